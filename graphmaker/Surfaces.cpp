#include "Surfaces.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace {

// What assistive tools learn of the three surfaces: a role (the drawing surface is a canvas, the
// picture view and the swatch are graphics), a name (the object name unless one was given) and, for
// the swatch, the colour it shows as its description.
class SurfaceAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QString text(QAccessible::Text t) const override
    {
        const QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            return widget()->objectName();
        // The swatch's tool tip names what the colour is for; the colour follows it.
        if (t == QAccessible::Description)
            if (const auto *panel = qobject_cast<const ColorSwatch *>(widget()))
                return s.isEmpty() ? panel->color().name() : s + QStringLiteral(": ") + panel->color().name();
        return s;
    }
};

QAccessibleInterface *surfaceAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("DrawingSurface"))
        return new SurfaceAccessible(widget, QAccessible::Canvas);
    if (className == QLatin1String("PictureView") || className == QLatin1String("ColorSwatch"))
        return new SurfaceAccessible(widget, QAccessible::Graphic);
    return nullptr;
}

void installSurfaceAccessible()
{
    // The static initialiser runs once per program, so the factory is registered once however many
    // surfaces are made.
    static const bool installed = (QAccessible::installFactory(surfaceAccessible), true);
    Q_UNUSED(installed);
}

} // namespace

DrawingSurface::DrawingSurface(const QString &name, QWidget *parent) : QWidget(parent)
{
    installSurfaceAccessible();
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void DrawingSurface::lineTo(QPoint p)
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

void DrawingSurface::fill(QColor color)
{
    m_canvas.fill(color);
    update();
}

void DrawingSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_canvas, event->rect());
}

void DrawingSurface::resizeEvent(QResizeEvent *)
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

PictureView::PictureView(const QString &name, QWidget *parent) : QWidget(parent)
{
    installSurfaceAccessible();
    setObjectName(name);
}

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    setMinimumSize(picture.size());
    updateGeometry();
    update();
    emit pictureChanged();
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.drawImage(0, 0, m_picture);
}

ColorSwatch::ColorSwatch(const QString &name, QWidget *parent) : QFrame(parent)
{
    installSurfaceAccessible();
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void ColorSwatch::setColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ColorSwatch::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), m_color);
    }
    QFrame::paintEvent(event);
}
