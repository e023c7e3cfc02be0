#include "Surfaces.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TPaintBox::lineTo(QPoint p)
{
    if (m_canvas.isNull())
        return;
    {
        QPainter painter(&m_canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(m_pen);
        if (p == m_penPos)
            painter.drawPoint(p);
        else
            painter.drawLine(m_penPos, p);
    }
    const int w = m_pen.width() + 1;
    update(QRect(m_penPos, p).normalized().adjusted(-w, -w, w, w));
    m_penPos = p;
}

void TPaintBox::fill(QColor color)
{
    m_canvas.fill(color);
    update();
}

void TPaintBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_canvas, event->rect());
}

void TPaintBox::resizeEvent(QResizeEvent *)
{
    const QSize needed = m_canvas.size().expandedTo(size());
    if (needed == m_canvas.size())
        return;
    QImage grown(needed, QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Window));
    if (!m_canvas.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_canvas);
    }
    m_canvas = grown;
}

TImageView::TImageView(const QString &name, QWidget *parent) : QWidget(parent) { setObjectName(name); }

void TImageView::setPicture(const QImage &picture)
{
    m_picture = picture;
    setMinimumSize(picture.size());
    updateGeometry();
    update();
}

void TImageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.drawImage(0, 0, m_picture);
}

TColorPanel::TColorPanel(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void TColorPanel::setColor(QColor color)
{
    m_color = color;
    update();
}

void TColorPanel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), m_color);
    }
    QFrame::paintEvent(event);
}
