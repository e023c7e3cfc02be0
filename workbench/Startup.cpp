// What the main window does when it is first shown and when it closes.
#include "MainWindow.h"

#include "Messages.h"
#include "OptionsWindow.h"
#include "Help.h"
#include "ManagementWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

// For a check of an installed program: with QUARLEN_STARTUP_REPORT naming a file, the workbench
// writes what it opened at start into that file and closes itself.
void reportStartupAndClose(MainWindow *form)
{
    const QString path = qEnvironmentVariable("QUARLEN_STARTUP_REPORT");
    if (path.isEmpty())
        return;
    QTimer::singleShot(0, form, [form, path] {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString text = QStringLiteral("title=%1\nopened=%2\ncolumns=%3\nrows=%4\nlanguage=%5\n")
                                     .arg(form->windowTitle())
                                     .arg(form->dataOpened() ? 1 : 0)
                                     .arg(form->tableColumns())
                                     .arg(form->tableRows())
                                     .arg(form->settings().language());
            out.write(text.toUtf8());
        }
        form->close();
    });
}

} // namespace

void MainWindow::firstShow()
{
    // The management window has no parent (it is centred on the desktop); the main window deletes it.
    m_managementWindow = new ManagementWindow;
    m_managementWindow->setSettings(&m_settings);
    connect(m_managementWindow, &ManagementWindow::pageRequested, m_tabs, &QTabWidget::setCurrentIndex);
    connect(m_managementWindow, &ManagementWindow::openRequested, OpenAction, &QAction::trigger);
    reportStartupAndClose(this);

    m_optionsWindow->loadStoredSettings();
    if (m_settings.language() == QLatin1String("Rus") && !m_optionsWindow->applyLanguage(QStringLiteral("Rus")))
        return;

    if (m_arguments.size() < 2 && m_settings.managementWindowAtStart()) {
        m_managementWindow->exec();
        // Exit pressed before the application's event loop runs: end the program as soon as it starts.
        if (m_managementWindow && m_managementWindow->ExitPressed)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
}

void MainWindow::ManagementActionExecute()
{
    if (m_managementWindow)
        m_managementWindow->exec();
}

void MainWindow::HelpActionExecute() { Help::open(m_settings.language(), this); }

void MainWindow::storeSettingsAndHide()
{
    if (m_closed)
        return;
    m_closed = true;
    // Exit in the management window ends the program without storing this session's settings.
    QString error;
    if (!(m_managementWindow && m_managementWindow->ExitPressed) && !m_settings.save(&error))
        Messages::error(this, error);
    m_optionsWindow->hide();
    if (m_managementWindow)
        m_managementWindow->hide();
}
