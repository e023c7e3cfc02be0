// Draws the converter's pictures into the folder given as the argument: the splash picture
// (840 x 270), the About picture (800 x 270, transparent around its card) and the tool bar icons
// (48 x 48, shown at 24). The PNG files it writes are kept beside it and built into the program.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor navy(0x0f, 0x2a, 0x4a);
const QColor teal(0x1f, 0x7a, 0x8c);
const QColor amber(0xf2, 0xa9, 0x3b);
const QColor leaf(0x2e, 0x9d, 0x5b);

QFont font(int pixels, int weight = QFont::Normal)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A small spreadsheet: a header row and a few rows of cells.
void drawSheet(QPainter &p, const QRectF &r, const QColor &line, const QColor &header, const QColor &paper)
{
    // Pen widths and corner radii are fractions of the width, so the same code serves the splash's
    // 105 pixel sheet and the 26 pixel one of an icon.
    p.save();
    p.setPen(QPen(line, r.width() / 40));
    p.setBrush(paper);
    p.drawRoundedRect(r, r.width() / 16, r.width() / 16);
    const int cols = 3, rows = 4;
    // A tenth is left free on each side: the icon's 26 x 28 sheet has a 20.8 x 22.4 grid, in cells
    // about 6.9 wide and 5.6 high.
    const QRectF inner = r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    const double cw = inner.width() / cols, rh = inner.height() / rows;
    p.setPen(Qt::NoPen);
    // The header band is filled before the grid lines are drawn, otherwise it would hide the
    // column lines in the first row.
    p.setBrush(header);
    p.drawRect(QRectF(inner.left(), inner.top(), inner.width(), rh));
    p.setPen(QPen(line, r.width() / 60));
    p.setBrush(Qt::NoBrush);
    for (int c = 0; c <= cols; ++c)
        p.drawLine(QPointF(inner.left() + c * cw, inner.top()), QPointF(inner.left() + c * cw, inner.bottom()));
    for (int k = 0; k <= rows; ++k)
        p.drawLine(QPointF(inner.left(), inner.top() + k * rh), QPointF(inner.right(), inner.top() + k * rh));
    p.restore();
}

// A data base drawn as a cylinder of three discs.
void drawBase(QPainter &p, const QRectF &r, const QColor &body, const QColor &rim)
{
    p.save();
    // Height of each disc's ellipse. The straight sides run between the centres of the top and
    // bottom ellipses, half of it inside r.
    const double eh = r.height() * 0.24;
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, body.lighter(125));
    g.setColorAt(0.5, body);
    g.setColorAt(1, body.darker(130));
    QPainterPath side;
    side.moveTo(r.left(), r.top() + eh / 2);
    side.lineTo(r.left(), r.bottom() - eh / 2);
    // Angles are in degrees, counter-clockwise from three o'clock: from 180 by 180 goes from the
    // left edge through the lowest point to the right edge.
    side.arcTo(QRectF(r.left(), r.bottom() - eh, r.width(), eh), 180, 180);
    side.lineTo(r.right(), r.top() + eh / 2);
    side.closeSubpath();
    p.setPen(QPen(rim, r.width() / 30));
    p.setBrush(g);
    p.drawPath(side);
    // Drawn after the side, whose closing line runs straight across the middle of this ellipse and
    // would otherwise show.
    p.setBrush(body.lighter(140));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 2; ++k) {
        // The seams cut the straight side into thirds: with a height of 100, eh is 24 and they sit
        // at about 37.3 and 62.7. drawArc counts sixteenths of a degree, unlike arcTo, and only
        // the front half is drawn.
        const double y = r.top() + eh / 2 + k * (r.height() - eh) / 3;
        p.drawArc(QRectF(r.left(), y - eh / 2, r.width(), eh), 180 * 16, 180 * 16);
    }
    p.restore();
}

// The tip lies exactly at `to`. The two points must differ, since the direction is their
// difference divided by its length, and the head alone takes 2.6 widths of the distance.
void drawArrow(QPainter &p, QPointF from, QPointF to, const QColor &color, double width)
{
    p.save();
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    const QPointF tip = to, base = to - u * width * 2.6;
    // The shaft stops at the base of the head, so its round cap is hidden there and does not stick
    // out past the tip.
    p.drawLine(from, base);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({tip, base + n * width * 1.8, base - n * width * 1.8}));
    p.restore();
}

// A measured series: a damped oscillation with some drift, as the suite draws them.
QPolygonF series(const QRectF &r, double phase)
{
    // t runs from 0 to 1 in 201 points. The two sines add up to at most 0.88, so the curve stays
    // within r without clipping; the slow one fades from 0.8 to about 0.16. y is subtracted
    // because the image's y axis points down.
    QPolygonF points;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        const double y = std::sin(t * 14 + phase) * std::exp(-t * 1.6) * 0.8 + std::sin(t * 41 + phase) * 0.08;
        points << QPointF(r.left() + t * r.width(), r.center().y() - y * r.height() / 2);
    }
    return points;
}

// The converter's emblem: a workbook sheet, an arrow, a data base.
void drawEmblem(QPainter &p, const QRectF &r, bool onDark)
{
    const QColor line = onDark ? QColor(255, 255, 255, 230) : navy;
    // The parts share r's width: sheet 0 to 0.42, arrow 0.47 to 0.62, data base 0.66 to 1. In the
    // splash's 250 pixels the arrow is 37.5 long with a head of about 23, leaving some 14 for the
    // shaft.
    drawSheet(p, QRectF(r.left(), r.top() + r.height() * 0.12, r.width() * 0.42, r.height() * 0.76), line,
              leaf.lighter(onDark ? 110 : 130), onDark ? QColor(255, 255, 255, 40) : QColor(255, 255, 255));
    drawArrow(p, QPointF(r.left() + r.width() * 0.47, r.center().y()), QPointF(r.left() + r.width() * 0.62, r.center().y()),
              amber, r.width() / 28);
    drawBase(p, QRectF(r.left() + r.width() * 0.66, r.top() + r.height() * 0.14, r.width() * 0.34, r.height() * 0.72),
             teal.lighter(onDark ? 150 : 100), line);
}

QImage splash()
{
    QImage img(840, 270, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 840, 270);
    bg.setColorAt(0, navy);
    bg.setColorAt(1, teal);
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(QColor(255, 255, 255, 36), 2));
    p.drawPolyline(series(QRectF(0, 40, 840, 200), 0.3));
    p.setPen(QPen(QColor(242, 169, 59, 60), 2));
    p.drawPolyline(series(QRectF(0, 60, 840, 170), 1.9));

    drawEmblem(p, QRectF(40, 55, 250, 160), true);

    p.setPen(Qt::white);
    p.setFont(font(64, QFont::Bold));
    p.drawText(QRectF(330, 40, 500, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUARLEN"));
    p.setFont(font(40));
    p.setPen(QColor(255, 255, 255, 225));
    p.drawText(QRectF(333, 112, 500, 54), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Converter"));
    p.setPen(amber);
    p.drawLine(QPointF(335, 172), QPointF(790, 172));
    p.setFont(font(17));
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRectF(335, 182, 480, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Workbooks, data base files and text files"));
    p.drawText(QRectF(335, 208, 480, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("to .qsdb data base files and .xlsx workbooks"));
    return img;
}

QImage about()
{
    QImage img(800, 270, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The splash paints its background over all of them; here
    // the margin round the card stays bare and must be cleared first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(6, 6, 788, 258);
    QLinearGradient bg(card.topLeft(), card.bottomRight());
    bg.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
    bg.setColorAt(1, QColor(0xd9, 0xea, 0xf3));
    p.setPen(QPen(navy, 2));
    p.setBrush(bg);
    p.drawRoundedRect(card, 22, 22);
    p.setPen(QPen(QColor(31, 122, 140, 45), 2));
    p.drawPolyline(series(QRectF(card.left() + 20, 150, card.width() - 40, 110), 0.8));

    drawEmblem(p, QRectF(36, 60, 220, 140), false);

    p.setPen(navy);
    p.setFont(font(34, QFont::Bold));
    p.drawText(QRectF(290, 28, 495, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\"QUARLEN\" Converter"));
    p.setFont(font(18));
    p.setPen(teal.darker(120));
    p.drawText(QRectF(292, 84, 480, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 1.0 · the data base converter"));
    p.setPen(QColor(0x33, 0x3d, 0x47));
    p.setFont(font(15));
    p.drawText(QRectF(292, 122, 470, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Opens workbooks (.xls, .xlsx), data base files (.qsdb) and text files, and writes "
                              "them as data base files for the QUARLEN system or as .xlsx workbooks."));
    p.setFont(font(13));
    p.setPen(QColor(0x55, 0x66, 0x77));
    p.drawText(QRectF(292, 222, 470, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Part of the QUARLEN system  ·  click to close"));
    return img;
}

QImage icon(int kind)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) { // open: a folder with a sheet in it
        // Painted first: the folder then covers its lower part, leaving about the top 16 pixels in
        // sight.
        drawSheet(p, QRectF(14, 4, 26, 28), navy, leaf.lighter(130), Qt::white);
        QPainterPath folder;
        folder.moveTo(3, 16);
        folder.lineTo(3, 42);
        folder.lineTo(41, 42);
        folder.lineTo(45, 20);
        folder.lineTo(19, 20);
        folder.lineTo(16, 16);
        folder.closeSubpath();
        QLinearGradient g(0, 16, 0, 42);
        g.setColorAt(0, amber.lighter(120));
        g.setColorAt(1, amber.darker(115));
        p.setPen(QPen(amber.darker(170), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPath(folder);
    } else if (kind == 1) { // save as: a page with a pencil
        QPainterPath page;
        page.moveTo(8, 4);
        page.lineTo(30, 4);
        page.lineTo(38, 12);
        page.lineTo(38, 44);
        page.lineTo(8, 44);
        page.closeSubpath();
        p.setPen(QPen(navy, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPath(page);
        // The outline cuts the corner from (30, 4) to (38, 12); these two strokes add the folded
        // flap.
        p.drawPolyline(QPolygonF({QPointF(30, 4), QPointF(30, 12), QPointF(38, 12)}));
        p.setPen(QPen(teal, 2));
        // Gives three lines of writing, at 18, 24 and 30; the next would be 36.
        for (int y = 18; y <= 34; y += 6)
            p.drawLine(QPointF(13, y), QPointF(31, y));
        p.save();
        // Moving before turning makes the pencil turn about (36, 30), not about the image's
        // corner. Its tip at (0, 13) lands near (26.8, 39.2), on the page, and its blunt end near
        // (45.9, 20.1).
        p.translate(36, 30);
        p.rotate(45);
        p.setPen(QPen(amber.darker(170), 1.5));
        p.setBrush(amber);
        p.drawRect(QRectF(-3.5, -14, 7, 20));
        p.setBrush(QColor(0xf6, 0xd7, 0xa7));
        p.drawPolygon(QPolygonF({QPointF(-3.5, 6), QPointF(3.5, 6), QPointF(0, 13)}));
        p.restore();
    } else { // convert: sheet, arrow, data base
        drawEmblem(p, QRectF(1, 4, 46, 40), false);
    }
    return img;
}

// The folder has to exist, as QImage does not create it. A failure is reported on stderr with the
// path and handed back for main's exit code.
bool save(const QImage &img, const QString &folder, const char *name)
{
    const QString path = folder + u'/' + QLatin1StringView(name);
    if (img.save(path, "PNG", 9))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the application object, which picks its platform plugin when constructed;
    // offscreen lets the tool run without a display. The application itself is needed for drawing
    // text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // && stops at the first failure: the remaining pictures are neither drawn nor written, those
    // already saved stay, and the exit code is 1.
    const bool ok = save(splash(), folder, "splash.png") && save(about(), folder, "about.png") &&
                    save(icon(0), folder, "open.png") && save(icon(1), folder, "save.png") &&
                    save(icon(2), folder, "convert.png");
    return ok ? 0 : 1;
}
