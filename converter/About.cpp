/*
 * Shows a frameless, fixed-size picture as a dialog that a left click dismisses: the image label
 * turns the press into its clicked signal, and the dialog's slot answers with accept(), which ends
 * a running exec().
 */
#include "About.h"

#include "Unit2.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

void TAboutImage::mousePressEvent(QMouseEvent *event)
{
    // Other buttons emit nothing; QLabel gets the event in either case.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Comes before the pixmap is loaded from its :/converter/ path.
    initConverterResources();
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(800, 270);
    Image1 = new TAboutImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(QPixmap(QStringLiteral(":/converter/about.png")));
    Image1->setGeometry(0, 0, 800, 270);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Click to close"));
    connect(Image1, &TAboutImage::clicked, this, &TAboutBox::Image1Click);
}

void TAboutBox::Image1Click() { accept(); }

void TAboutBox::showEvent(QShowEvent *event)
{
    // Centred on the desktop each time it is shown.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1040 available area starting at 0, 0 the box lands at 560, 385.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
