// The converter: the splash picture first, painted at once; the main window (and with it the About
// box) is made while it shows; then the wait, and the picture goes. `--no-splash` starts without the
// picture and the wait.
#include "ConverterWindow.h"
#include "Resources.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QThread>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("\"QUARLEN\" Converter"));

    std::unique_ptr<SplashWindow> splash;
    if (!Startup::splashSkipped(QApplication::arguments())) {
        initConverterResources();
        splash = std::make_unique<SplashWindow>(QPixmap(QStringLiteral(":/converter/splash.png")), QSize(840, 270));
        splash->showNow();
    }

    ConverterWindow form;
    if (splash) {
        QThread::msleep(Startup::SplashMilliseconds);
        splash.reset();
    }
    form.show();
    return app.exec();
}
