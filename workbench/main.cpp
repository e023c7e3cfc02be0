// The workbench: the splash picture is shown and painted, the application is initialised and the
// program waits with the picture on screen; then the main window is made and the picture goes.
// `--no-splash`, or the option "Show the picture at start" unticked, starts without the picture and the wait.
#include "Artwork.h"
#include "MainWindow.h"
#include "SplashWindow.h"
#include "settings/WorkbenchSettings.h"

#include <QApplication>
#include <QThread>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<SplashWindow> splash;
    if (!Startup::splashSkipped(QApplication::arguments()) && WorkbenchSettings::storedPictureAtStart()) {
        splash = std::make_unique<SplashWindow>(
            Artwork::banner(QSize(833, 262), QStringLiteral("QUARLEN system"),
                            QStringLiteral("Schedules, phase and pseudo-phase portraits of measured series")),
            QSize(831, 263));
        splash->showNow();
    }

    QApplication::setApplicationName(QStringLiteral("QUARLEN system"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    if (splash) {
        QThread::msleep(Startup::SplashMilliseconds);
        splash.reset();
    }
    MainWindow form;
    form.showMaximized();
    return app.exec();
}
