/*
 * Connects settings and language signals to the main window's shell.
 */
#include "PageBindings.h"

#include "Language.h"
#include "MainWindow.h"
#include "OptionsWindow.h"
#include "WorkbenchSettings.h"

#include <QToolBar>

void bindShell(MainWindow &form, WorkbenchSettings &settings)
{
    // With the form as context, Qt drops the connection when the form is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(&settings, &WorkbenchSettings::toolBarHiddenChanged, &form, [&form](bool hidden) {
        form.ToolBar1->setHidden(hidden);
        form.FormResize();
    });
    QObject::connect(form.Form4, &OptionsWindow::languageLoaded, &form, [&form](const QStringList &lines) {
        Language::apply(lines, form, *form.Form4, form.Form5, form.AboutBox);
    });
}
