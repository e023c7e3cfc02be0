/*
 * A left press on the picture travels as the clicked signal to Image1Click, which accepts the
 * dialog; the constructor registers the resources from which showEvent later reads the picture.
 */
#include "About.h"

#include "Resources.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

void TAboutImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    // accept() only hides this dialog, as it is not set to delete on close, so the label still
    // exists once the signal returns.
    QLabel::mousePressEvent(event);
}

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    initConverterResources();
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(800, 270);
    Image1 = new TAboutImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setGeometry(0, 0, 800, 270);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Click to close"));
    connect(Image1, &TAboutImage::clicked, this, &AboutWindow::Image1Click);
}

void AboutWindow::Image1Click() { accept(); }

void AboutWindow::showEvent(QShowEvent *event)
{
    // Centred on the desktop each time it is shown; the picture is read the first time, as most
    // starts never show it.
    centreOnScreen(this);
    // A picture that failed to load stays null, so the next show tries again.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/converter/about.png")));
    QDialog::showEvent(event);
}
