/*
 * Draws the banner and the icons with QPainter from computed curves and simple shapes, so no image
 * files are loaded. The banner is painted afresh on each call. An icon request only creates an
 * engine that remembers the name; the drawing happens when Qt asks that engine for a pixmap, and
 * the result is kept per size. Icons are also kept per name, so repeated requests for one name
 * share an engine and its drawn sizes.
 */
#include "Artwork.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A damped oscillation drawn against its own derivative: the suite's emblem.
QPainterPath portrait(QRectF box, int turns)
{
    QPainterPath path;
    const int steps = 60 * turns;
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps * turns * 2 * Pi;
        // The decay is scaled by the number of turns, so the spiral ends at exp(-2/2.2), about
        // 0.40 of its starting radius, whether it makes two turns or four.
        const double damp = std::exp(-t / (turns * 2.2 * Pi));
        const double x = std::cos(t) * damp;
        // Screen y grows downward, so the minus sign makes the curve rise first from its start at
        // the middle of the right edge.
        const double y = -std::sin(t) * damp * 0.92;
        const QPointF p(box.center().x() + x * box.width() / 2, box.center().y() + y * box.height() / 2);
        k == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

QPainterPath schedule(QRectF box, double phase)
{
    QPainterPath path;
    const int steps = 200;
    for (int k = 0; k <= steps; ++k) {
        const double u = double(k) / steps;
        // The two amplitudes add up to 0.78 at most, which keeps the curve inside the box. The
        // phase shifts only the slow wave, so two curves with different phases differ in shape and
        // not just in position.
        const double v = std::sin(u * 5 * Pi + phase) * 0.6 + std::sin(u * 13 * Pi) * 0.18;
        const QPointF p(box.left() + u * box.width(), box.center().y() - v * box.height() / 2);
        k == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

// Replaces the painter's pen and leaves it dashed, so callers set their own pen before drawing
// anything else.
void drawAxes(QPainter &p, QRectF box, QColor color)
{
    p.setPen(QPen(color, 1, Qt::DashLine));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
}

QPixmap drawIcon(const QString &name, int s)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below are laid out on a 32 by 32 grid and scaled to the requested side. Pen
    // widths and the font size scale too: at s = 16 a 1.5 pen is 0.75 pixels wide.
    p.scale(s / 32.0, s / 32.0);
    const QColor ink(40, 60, 90), red(200, 40, 40), blue(40, 90, 200), paper(250, 250, 245);
    auto sheet = [&](QRectF r) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(paper);
        p.drawRoundedRect(r, 2, 2);
    };
    // The brush is cleared because drawPath would otherwise fill the open curve with the brush
    // left by the previous shape.
    auto curve = [&](QRectF r, QColor c) {
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(schedule(r, 0));
    };
    if (name == "open" || name == "project") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(240, 200, 90));
        p.drawRoundedRect(QRectF(3, 9, 26, 19), 2, 2);
        p.setBrush(QColor(250, 220, 120));
        QPolygonF flap({QPointF(3, 28), QPointF(8, 15), QPointF(31, 15), QPointF(28, 28)});
        p.drawPolygon(flap);
        if (name == "project") {
            p.setPen(QPen(red, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(portrait(QRectF(12, 2, 16, 12), 2));
        } else {
            curve(QRectF(9, 3, 18, 9), blue);
        }
    } else if (name == "save") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(70, 110, 170));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        p.setBrush(paper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(8, 18, 16, 10));
    } else if (name == "picture") {
        sheet(QRectF(3, 5, 26, 22));
        drawAxes(p, QRectF(5, 7, 22, 18), QColor(150, 150, 150));
        curve(QRectF(5, 8, 22, 16), red);
    } else if (name == "print") {
        sheet(QRectF(8, 3, 16, 12));
        curve(QRectF(9, 5, 14, 8), blue);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(8, 21, 16, 8));
    } else if (name == "exit") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    } else if (name == "undo" || name == "redo") {
        if (name == "redo") {
            // Mirrors the undo arrow: x becomes 32 - x, so the tip at 3 lands at 29. The
            // translation must come first; in the other order the arrow would fall left of the
            // pixmap.
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(8, 14);
        arc.cubicTo(14, 6, 28, 8, 26, 20);
        arc.cubicTo(25, 26, 20, 28, 16, 28);
        p.drawPath(arc);
        p.setBrush(blue);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(13, 9), QPointF(6, 17)}));
    } else if (name == "options") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(170, 180, 195));
        QPainterPath gear;
        // Sixteen corners, 22.5 degrees apart, alternate between radius 13 and 10 and give eight
        // pointed teeth. The first corner is at (29, 16).
        for (int k = 0; k < 16; ++k) {
            const double a = k * Pi / 8;
            const double r = (k % 2 == 0) ? 13 : 10;
            const QPointF q(16 + r * std::cos(a), 16 + r * std::sin(a));
            k == 0 ? gear.moveTo(q) : gear.lineTo(q);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setBrush(paper);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    } else if (name == "management") {
        sheet(QRectF(3, 4, 26, 24));
        p.setBrush(QColor(70, 110, 170));
        p.drawRect(QRectF(3, 4, 26, 5));
        p.setBrush(QColor(220, 228, 240));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawRect(QRectF(6 + i * 12, 11 + j * 8, 9, 6));
    } else if (name == "help" || name == "about") {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(name == "help" ? QColor(70, 130, 200) : QColor(60, 150, 90));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::white);
        QFont f;
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, name == "help" ? QStringLiteral("?") : QStringLiteral("i"));
    } else { // "app"
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(245, 248, 252));
        p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
        drawAxes(p, QRectF(4, 4, 24, 24), QColor(160, 160, 160));
        p.setPen(QPen(red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(portrait(QRectF(5, 5, 22, 22), 3));
    }
    return pm;
}

} // namespace

QPixmap Artwork::banner(QSize size, const QString &title, const QString &subtitle)
{
    // A new pixmap has undefined contents, so the gradient has to cover the whole area before
    // anything else is drawn.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QLinearGradient g(all.topLeft(), all.bottomRight());
    g.setColorAt(0, QColor(18, 38, 70));
    g.setColorAt(1, QColor(40, 86, 140));
    p.fillRect(all, g);

    // Left: a phase portrait on its axes.
    const double side = all.height() - 40;
    const QRectF box(24, 20, side, side);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int k = 1; k < 8; ++k) {
        p.drawLine(QPointF(box.left() + k * side / 8, box.top()), QPointF(box.left() + k * side / 8, box.bottom()));
        p.drawLine(QPointF(box.left(), box.top() + k * side / 8), QPointF(box.right(), box.top() + k * side / 8));
    }
    drawAxes(p, box, QColor(255, 255, 255, 110));
    p.setPen(QPen(QColor(255, 120, 90), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(portrait(box.adjusted(8, 8, -8, -8), 4));

    // Right: the title over two schedules.
    const QRectF text(box.right() + 30, 20, all.width() - box.right() - 50, all.height() - 40);
    const QRectF curves(text.left(), text.top() + text.height() * 0.55, text.width(), text.height() * 0.45);
    p.setPen(QPen(QColor(120, 200, 255), 2));
    p.drawPath(schedule(curves, 0));
    p.setPen(QPen(QColor(255, 210, 110), 1.6));
    p.drawPath(schedule(curves.adjusted(0, 10, 0, -10), 1.3));

    // The title in bold at a fifth of the height, smaller where it would not fit the width.
    QFont f;
    f.setBold(true);
    // At height 270 the search starts at 54 pixels and goes down one pixel at a time. It stops at
    // 9 even if the title is still too wide.
    for (int px = int(all.height() * 0.2); px > 8; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(title) <= text.width() - 2)
            break;
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(text.left(), text.top(), text.width(), text.height() * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               title);
    f.setPixelSize(int(all.height() * 0.075));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRectF(text.left(), text.top() + text.height() * 0.3, text.width(), text.height() * 0.22),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
    return pm;
}

namespace {

// Draws an icon at the size a tool bar or menu asks for, the first time it asks: a window with thirty
// actions shows a few of them at one size, and drawing every icon at every size at start costs more
// than building the rest of the window.
class DrawnIconEngine : public QIconEngine {
public:
    // The name is not checked here; drawIcon interprets it at the first drawing.
    explicit DrawnIconEngine(QString name) : m_name(std::move(name)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The shorter edge decides, so a request for 24 by 16 gives a 16 pixel square. The lower
        // bound of 1 keeps an empty request from producing a null pixmap that cannot be painted
        // on.
        const int side = std::max(1, std::min(size.width(), size.height()));
        auto it = m_drawn.find(side);
        if (it == m_drawn.end())
            it = m_drawn.insert(side, drawIcon(m_name, side));
        // Only the plain drawing is stored. Active and selected icons look the same as normal
        // ones, while the disabled look is derived from the stored picture by the current style on
        // every call, so it follows a change of style.
        if (mode != QIcon::Disabled)
            return *it;
        QStyleOption option;
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, *it, &option);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Reports the same square that pixmap() draws, so layouts reserve no room for the longer
        // edge.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These are the sizes offered to callers that ask; pixmap() still draws any other size on
        // request.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }
    // The copy takes along the pictures drawn so far, which Qt shares until one side changes, and
    // afterwards each engine adds sizes to its own table.
    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("DrawnIconEngine"); }

private:
    QString m_name;
    // Keyed by side length in pixels. Entries are never removed, so it grows with the number of
    // different sizes requested.
    QHash<int, QPixmap> m_drawn;
};

} // namespace

QIcon Artwork::icon(const QString &name)
{
    // Lives until the program ends and has no lock, so calls belong on the GUI thread, as QPixmap
    // work generally does.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    // QIcon takes ownership of the engine. The copy in the cache and the one returned refer to the
    // same engine, so a size drawn through one is ready for the other.
    const QIcon icon(new DrawnIconEngine(name));
    cache.insert(name, icon);
    return icon;
}
