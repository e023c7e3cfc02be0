// Plotwright: the splash is shown and painted, the application is initialised and the program waits
// 3000 ms with the splash on screen; then the main window (which creates the About box) is created,
// the splash destroyed and the message loop run.
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plotwright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Plotwright"));

    auto *splash = new TForm2;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QThread::msleep(3000);

    TForm1 form;
    splash->hide();
    delete splash;
    form.show();
    return app.exec();
}
