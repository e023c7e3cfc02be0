/*
 * A fixed-size window is filled and centred when constructed, then painted by showNow() without
 * waiting for the event loop; the Startup functions deal with the option that leaves it out.
 */
#include "SplashWindow.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QLabel>

SplashWindow::SplashWindow(const QPixmap &picture, QSize size, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(size);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(), picture.isNull() ? size : picture.deviceIndependentSize().toSize()));
    Image1->setPixmap(picture);
    // Comes after setFixedSize, because centring reads the window's size.
    centreOnScreen(this);
}

void SplashWindow::showNow()
{
    show();
    repaint();
    QApplication::processEvents();
}

bool Startup::splashSkipped(const QStringList &arguments)
{
    // The search starts after the program's name; a missing option gives -1.
    return arguments.indexOf(QLatin1String(NoSplashOption), 1) > 0;
}

QStringList Startup::withoutStartupOptions(QStringList arguments)
{
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (qsizetype i = arguments.size() - 1; i >= 1; --i)
        if (arguments[i] == QLatin1String(NoSplashOption))
            arguments.removeAt(i);
    return arguments;
}
