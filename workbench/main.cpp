/*
 * Shows a splash window for three seconds, blocking the thread, then opens the main window; the
 * splash is painted explicitly because the event loop starts last.
 */
#include "Main.h"
#include "Unit2.h"

#include <QApplication>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto *splash = new TForm2;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("QUARLEN system"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QThread::msleep(3000);

    splash->hide();
    delete splash;
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
