#include "About.h"

#include "Resources.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QLabel>

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    initGraphmakerResources();
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(800, 270);
    // Black shown transparent: only the picture's own opaque parts are seen.
    setAttribute(Qt::WA_TranslucentBackground);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 800, 270);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);
    centreOnScreen(this);
}

void AboutWindow::Image1Click() { accept(); }

void AboutWindow::showEvent(QShowEvent *event)
{
    // The picture is read the first time the box shows: most starts never show it.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/graphmaker/about.png")));
    QDialog::showEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
