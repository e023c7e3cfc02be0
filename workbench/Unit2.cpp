/*
 * Builds a frameless splash window of fixed size, filled by one banner picture and centred on the
 * primary screen.
 */
#include "Unit2.h"

#include "Artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(831, 263);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 833, 262);
    Image1->setPixmap(Artwork::banner(QSize(833, 262), QStringLiteral("QUARLEN system"),
                                      QStringLiteral("Schedules, phase and pseudo-phase portraits of measured series")));
    // Without a screen the pointer is null, and the window is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
