// What the main window does when it is first shown and when it closes.
#include "MainWindow.h"

#include "Messages.h"
#include "OptionsWindow.h"
#include "ManagementWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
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
                                     .arg(form->DataOpened ? 1 : 0)
                                     .arg(form->TableColumns)
                                     .arg(form->TableRows)
                                     .arg(form->settings().language());
            out.write(text.toUtf8());
        }
        form->close();
    });
}

} // namespace

void MainWindow::FormShow()
{
    // The management window has no parent (it is centred on the desktop); the main window deletes it.
    Form5 = new ManagementWindow;
    Form5->setSettings(&m_settings);
    connect(Form5, &ManagementWindow::pageRequested, PageControl1, &QTabWidget::setCurrentIndex);
    connect(Form5, &ManagementWindow::openRequested, OpenAction, &QAction::trigger);
    reportStartupAndClose(this);

    Form4->razm();
    if (m_settings.language() == QLatin1String("Rus") && !Form4->landvibor(QStringLiteral("Rus")))
        return;

    if (arguments().size() < 2 && m_settings.managementWindowAtStart()) {
        Form5->exec();
        // Exit pressed before the application's event loop runs: end the program as soon as it starts.
        if (Form5 && Form5->ExitPressed)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
}

void MainWindow::mwactionExecute()
{
    if (Form5)
        Form5->exec();
}

void MainWindow::HelpActionExecute() { Help::open(m_settings.language(), this); }

void MainWindow::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Exit in the management window ends the program without storing this session's settings.
    QString error;
    if (!(Form5 && Form5->ExitPressed) && !m_settings.save(&error))
        Messages::error(this, error);
    Form4->hide();
    if (Form5)
        Form5->hide();
}
