/*
 * Both functions lay a rectangle of the window's size over the middle of an area and move the
 * window to its top left corner. For an 800 by 600 window on a 1920 by 1080 area starting at (0,
 * 0), that is (560, 240).
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOn(QWidget *window, const QWidget *other)
{
    if (!other || !other->isVisible())
        return centreOnScreen(window);
    QRect frame(QPoint(), window->size());
    frame.moveCenter(other->frameGeometry().center());
    window->move(frame.topLeft());
}
