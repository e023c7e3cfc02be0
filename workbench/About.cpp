#include "About.h"

#include "WindowPlacement.h"

#include "Artwork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(800, 270);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Artwork::banner(QSize(800, 270), QStringLiteral("QUARLEN system"),
                                      QStringLiteral("Version %1 · the workbench, the converter and Plotwright · "
                                                     "click to close")
                                          .arg(QApplication::applicationVersion().isEmpty()
                                                   ? QStringLiteral("1.0")
                                                   : QApplication::applicationVersion())));
    Image1->adjustSize();
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    centreOnScreen(this);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && Image1->geometry().contains(event->position().toPoint()))
        Image1Click();
}
