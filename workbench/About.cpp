/*
 * Shows a frameless dialog filled by one label whose picture is a generated banner. The
 * constructor fixes the size that the banner is later drawn to. The label lets mouse events pass
 * through, so the dialog itself receives the click and closes.
 */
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
    // The picture is drawn when the box is first shown; a start that never shows it does not pay for it.
    Image1->resize(size());
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    centreOnScreen(this);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    // A null pixmap marks the first show; later shows reuse the picture, with the version text it
    // was drawn with, 1.0 if none was set.
    if (Image1->pixmap().isNull()) {
        Image1->setPixmap(Artwork::banner(
            size(), QStringLiteral("QUARLEN system"),
            QStringLiteral("Version %1 · the workbench, the converter and Plotwright · click to close")
                .arg(QApplication::applicationVersion().isEmpty() ? QStringLiteral("1.0")
                                                                  : QApplication::applicationVersion())));
        Image1->adjustSize();
    }
    QDialog::showEvent(event);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && Image1->geometry().contains(event->position().toPoint()))
        Image1Click();
}
