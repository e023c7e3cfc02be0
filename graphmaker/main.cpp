// Plotwright: the splash is shown and painted, the application is initialised and the program waits
// with the splash on screen; then the main window (which creates the About box) is created, the
// splash destroyed and the message loop run. `--no-splash` starts without the picture and the wait.
#include "PlotwrightWindow.h"
#include "Resources.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QThread>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plotwright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Plotwright"));

    std::unique_ptr<SplashWindow> splash;
    if (!Startup::splashSkipped(QApplication::arguments())) {
        initGraphmakerResources();
        splash = std::make_unique<SplashWindow>(QPixmap(QStringLiteral(":/graphmaker/splash.png")), QSize(840, 270));
        splash->showNow();
        QThread::msleep(Startup::SplashMilliseconds);
    }

    PlotwrightWindow form;
    splash.reset();
    form.show();
    return app.exec();
}
