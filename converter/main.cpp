#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("\"QUARLEN\" Converter"));

    // The splash picture first, painted at once; the main window (and with it the About box) is
    // made while it shows; then the 3 s pause, and the splash goes.
    auto *splash = new TForm2;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TForm1 form;
    QThread::msleep(3000);
    splash->hide();
    delete splash;

    form.show();
    return app.exec();
}
