/*
 * Builds the splash as a frameless window of fixed size whose one label shows the built-in
 * picture; the resources are registered first, because the picture is loaded by its resource path.
 */
#include "Unit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// Stands outside any namespace, as Q_INIT_RESOURCE requires.
void initConverterResources() { Q_INIT_RESOURCE(converter); }

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initConverterResources();
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QPixmap picture(QStringLiteral(":/converter/splash.png"));
    setFixedSize(840, 270);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, 840, 270);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}
