/*
 * Builds a fixed-size picture window and places it on the desktop. The constructor makes the
 * resources available before loading the picture and sets the size before centring, because
 * centring reads the current width and height.
 */
#include "Unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// The pictures are compiled into the static library, whose resource initialiser the linker would drop.
void initGraphmakerResources() { Q_INIT_RESOURCE(graphmaker); }

void centreOnDesktop(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On an available area of 1920 x 1080 at the origin, an 840 x 270 window moves to (539, 404).
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initGraphmakerResources();
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(840, 270);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 840, 270);
    Image1->setPixmap(QPixmap(QStringLiteral(":/graphmaker/splash.png")));
    centreOnDesktop(this);
}
