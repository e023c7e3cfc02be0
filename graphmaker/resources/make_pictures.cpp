// Renders the pictures of Plotwright into the folder given as the only argument: the splash
// (840 x 270), the About picture (800 x 270, transparent ground), the program icon and the 32 x 32
// tool-button icons. Run by hand when a picture changes; the PNG files are kept in resources/.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The fill is needed because a new QImage holds undefined pixels; whatever a picture does not
// paint over stays transparent in its PNG.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Joins samples + 1 evenly spaced points with straight lines, so samples must be above zero, or t
// would be 0 / 0. Nothing is clipped: a value outside -1..1 leaves the box.
QPainterPath curve(QRectF box, int samples, const std::function<double(double)> &f)
{
    // f maps 0..1 to -1..1; the path spans the box.
    QPainterPath path;
    // The end is inclusive so that the last t is exactly 1 and the path reaches the right edge.
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        // The value is subtracted because y grows downwards: in a box from y = 0 to 100, a value
        // of 1 gives 0 (the top), 0 gives 50 and -1 gives 100.
        const QPointF p(box.left() + t * box.width(), box.center().y() - f(t) * box.height() / 2);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

// A small chart: white panel, grid, axes and three curves, one of them with digitized dots.
void drawChart(QPainter &p, QRectF box)
{
    p.setPen(QPen(QColor(40, 60, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 10, 10);
    // Uneven margins leave the plot inside the panel: the 330 x 214 box of the splash gives a plot
    // of 288 x 172, with grid cells of 36 x 43.
    const QRectF plot = box.adjusted(26, 18, -16, -24);
    p.setPen(QPen(QColor(222, 228, 236), 1));
    for (int i = 0; i <= 8; ++i) {
        const double x = plot.left() + i * plot.width() / 8;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int i = 0; i <= 4; ++i) {
        const double y = plot.top() + i * plot.height() / 4;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    // The horizontal axis runs through the vertical centre because that is where curve() places
    // the value 0.
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right() + 6, plot.center().y()));
    p.drawLine(QPointF(plot.left(), plot.bottom() + 4), QPointF(plot.left(), plot.top() - 6));
    // Without this the white brush of the panel would also fill the area under each open curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 110, 220), 2.4, Qt::SolidLine, Qt::RoundCap));
    // A damped cosine of three and a half periods, starting at 0.9 and fading to about -0.1 at the
    // right edge.
    p.drawPath(curve(plot, 200, [](double t) { return 0.9 * std::exp(-2.2 * t) * std::cos(7 * Pi * t); }));
    p.setPen(QPen(QColor(40, 160, 80), 2.4, Qt::SolidLine, Qt::RoundCap));
    // A parabola with its lowest point, -0.75, in the middle and 0.29 at both ends, so it stays
    // within the range of the plot.
    p.drawPath(curve(plot, 200, [](double t) { return 1.6 * (t - 0.5) * (t - 0.5) * 2.6 - 0.75; }));
    p.setPen(QPen(QColor(225, 30, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // Kept in a variable because the dots below evaluate the same function; a second copy could
    // drift away from the drawn curve.
    const auto sine = [](double t) { return 0.7 * std::sin(2 * Pi * t * 1.5); };
    p.drawPath(curve(plot, 200, sine));
    p.setPen(QPen(QColor(120, 10, 20), 1.2));
    p.setBrush(QColor(255, 220, 60));
    // Eleven dots, leaving out both ends of the curve. For i = 2, t is 1/6 and the sine reaches
    // its peak of 0.7, so the dot sits at 70 % of the half height above the axis.
    for (int i = 1; i < 12; ++i) {
        const double t = i / 12.0;
        p.drawEllipse(QPointF(plot.left() + t * plot.width(), plot.center().y() - sine(t) * plot.height() / 2), 3.2,
                      3.2);
    }
}

// Paints from back to front: the gradient, the faint curves, the chart panel that covers part of
// them, then the text to its right. drawChart() leaves its own pen and brush set, so the text sets
// its pen again.
void splash(const QString &dir)
{
    QImage img = canvas(840, 270);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 840, 270);
    g.setColorAt(0, QColor(14, 32, 64));
    g.setColorAt(1, QColor(30, 82, 140));
    p.fillRect(img.rect(), g);
    // Faint curves across the whole ground.
    p.setPen(QPen(QColor(255, 255, 255, 28), 2));
    // The bands are 60 high but only 40 apart, so neighbours overlap by 20 and the last one ends
    // at y = 260, inside the picture. Each k adds half a period and shifts the phase by 0.3 of a
    // period, which keeps the curves from running parallel.
    for (int k = 0; k < 5; ++k)
        p.drawPath(curve(QRectF(0, 40 + 40 * k, 840, 60), 300,
                         [k](double t) { return std::sin(2 * Pi * (t * (2 + k * 0.5) + k * 0.3)); }));
    drawChart(p, QRectF(24, 28, 330, 214));

    p.setPen(Qt::white);
    // The size of 1 is only there to reach the weight argument; setPixelSize() replaces it, which
    // ties the text to the pixels of the picture and not to the screen resolution.
    QFont title(QStringLiteral("DejaVu Sans"), 1, QFont::Bold);
    title.setPixelSize(62);
    p.setFont(title);
    p.drawText(QRectF(390, 46, 440, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Plotwright"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(20);
    p.setFont(sub);
    p.setPen(QColor(170, 205, 245));
    p.drawText(QRectF(394, 126, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("The graph maker of the QUARLEN suite"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(16);
    p.setFont(small);
    p.setPen(QColor(235, 240, 250));
    p.drawText(QRectF(394, 168, 440, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Formula  \u00b7  Drawing  \u00b7  Digitizing"));
    p.setPen(QColor(150, 180, 220));
    p.drawText(QRectF(394, 212, 430, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 1.0"));
    // Painting is ended before the image is read for saving.
    p.end();
    img.save(dir + QStringLiteral("/splash.png"));
}

// Only the rounded rectangle is filled, so the corners outside it keep the transparent ground. Its
// inset of 3 leaves room for the outer half of the 3 wide border.
void about(const QString &dir)
{
    QImage img = canvas(800, 270);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 270);
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(222, 232, 246));
    p.setPen(QPen(QColor(30, 82, 140), 3));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 3, 794, 264), 26, 26);
    drawChart(p, QRectF(24, 28, 300, 214));

    QFont title(QStringLiteral("DejaVu Sans"), 1, QFont::Bold);
    title.setPixelSize(46);
    p.setFont(title);
    p.setPen(QColor(20, 48, 92));
    p.drawText(QRectF(350, 30, 430, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Plotwright"));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(16);
    p.setFont(body);
    p.setPen(QColor(50, 70, 100));
    p.drawText(QRectF(352, 92, 420, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version 1.0 \u2014 part of the QUARLEN suite"));
    p.setPen(QColor(30, 30, 40));
    p.drawText(QRectF(352, 126, 420, 80), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Makes a series of values from a formula, a freehand drawing or the curve "
                              "of one colour in a picture, and saves it as a text file that the workbench "
                              "opens as one column."));
    QFont hint(QStringLiteral("DejaVu Sans"));
    hint.setPixelSize(13);
    hint.setItalic(true);
    p.setFont(hint);
    p.setPen(QColor(110, 120, 140));
    p.drawText(QRectF(352, 222, 420, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Click to close"));
    p.end();
    img.save(dir + QStringLiteral("/about.png"));
}

// The draw function always works on a 32 x 32 grid, whatever the size of the file. A size of 64
// scales by 2, pen widths included, so a 1.5 wide line becomes 3 pixels; 32 leaves the grid
// unchanged.
void icon(const QString &path, int size, const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    p.end();
    img.save(path);
}

// One and a quarter periods, so the wave starts on the centre line and ends on a crest. The factor
// 0.85 keeps the stroke away from the top and bottom of the box.
QPainterPath smallWave(QRectF box)
{
    return curve(box, 40, [](double t) { return std::sin(2 * Pi * t * 1.25) * 0.85; });
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object exists, since the platform is chosen when that is
    // constructed. It lets the program run without a display; the object itself is still needed
    // for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is constructed because Qt removes the options it recognises
    // from argc and argv, so only the folder should be left.
    if (argc != 2) {
        std::fprintf(stderr, "usage: graphmaker_pictures <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, which saving an image does not do; an existing folder is
    // no error.
    QDir().mkpath(dir);
    splash(dir);
    about(dir);

    // Program icon: a red curve on axes in a white rounded square.
    icon(dir + QStringLiteral("/plotwright.png"), 64, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 82, 140), 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.setPen(QPen(QColor(70, 70, 70), 1.4));
        p.drawLine(QPointF(6, 26), QPointF(28, 26));
        p.drawLine(QPointF(6, 26), QPointF(6, 4));
        p.setPen(QPen(QColor(225, 30, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smallWave(QRectF(7, 8, 20, 14)));
    });

    // Save: a blue disk with a label that holds a red curve.
    icon(dir + QStringLiteral("/save.png"), 32, [](QPainter &p) {
        QPainterPath disk;
        disk.moveTo(3, 3);
        disk.lineTo(25, 3);
        disk.lineTo(29, 7);
        disk.lineTo(29, 29);
        disk.lineTo(3, 29);
        disk.closeSubpath();
        p.setPen(QPen(QColor(16, 50, 110), 1.5));
        p.setBrush(QColor(44, 104, 196));
        p.drawPath(disk);
        // No outline from here on, so the shutter, its slot and the label are plain filled shapes
        // on the outlined disk.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 212, 228));
        p.drawRect(QRectF(9, 3.8, 14, 8));
        p.setBrush(QColor(16, 50, 110));
        p.drawRect(QRectF(18, 5, 3, 5.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6.5, 15, 19, 12), 1.5, 1.5);
        p.setPen(QPen(QColor(225, 30, 40), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smallWave(QRectF(8.5, 17, 15, 8)));
    });

    // Clear: a sheet with a curve and an eraser wiping it.
    icon(dir + QStringLiteral("/clear.png"), 32, [](QPainter &p) {
        p.setPen(QPen(QColor(120, 130, 150), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 4.5, 22, 24));
        p.setPen(QPen(QColor(225, 30, 40), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smallWave(QRectF(4.5, 9, 12, 12)));
        // The shift and rotation apply to the eraser alone; restore() brings back the plain grid.
        p.save();
        p.translate(21, 19);
        // Following the shift, this turns the eraser about (21, 19). A negative angle is
        // counter-clockwise on screen, so its top leans left.
        p.rotate(-40);
        p.setPen(QPen(QColor(90, 40, 60), 1.2));
        p.setBrush(QColor(240, 120, 150));
        p.drawRoundedRect(QRectF(-6, -11, 12, 14), 2, 2);
        p.setBrush(QColor(70, 120, 210));
        // Starts at y = 3, where the pink part ends (-11 + 14), so the two parts meet without a
        // gap and the whole eraser is centred on the turning point.
        p.drawRoundedRect(QRectF(-6, 3, 12, 8), 2, 2);
        p.restore();
    });

    // Open picture: a yellow folder in front of a picture of a curve.
    icon(dir + QStringLiteral("/open.png"), 32, [](QPainter &p) {
        p.setPen(QPen(QColor(60, 80, 110), 1));
        p.setBrush(QColor(220, 236, 255));
        p.drawRect(QRectF(9.5, 2.5, 20, 16));
        p.setPen(QPen(QColor(30, 140, 70), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smallWave(QRectF(11, 5, 17, 11)));
        // Drawn after the picture so that it covers the lower left part of it, which makes the
        // picture seem to stick out of the folder.
        QPainterPath folder;
        folder.moveTo(2, 12);
        folder.lineTo(9, 12);
        folder.lineTo(11, 14);
        folder.lineTo(24, 14);
        folder.lineTo(24, 29);
        folder.lineTo(2, 29);
        folder.closeSubpath();
        p.setPen(QPen(QColor(150, 100, 10), 1.2));
        p.setBrush(QColor(246, 196, 60));
        p.drawPath(folder);
        // The front flap shares the bottom left corner of the folder, but its top edge is moved to
        // the right, which makes the folder look open. It keeps the folder's outline pen and takes
        // a lighter fill.
        QPainterPath flap;
        flap.moveTo(5, 17);
        flap.lineTo(30, 17);
        flap.lineTo(26, 29);
        flap.lineTo(2, 29);
        flap.closeSubpath();
        p.setBrush(QColor(252, 215, 100));
        p.drawPath(flap);
    });

    // Digitize: a curve sampled into points, with a cross-hair on one of them.
    icon(dir + QStringLiteral("/digitize.png"), 32, [](QPainter &p) {
        p.setPen(QPen(QColor(150, 160, 175), 1));
        p.drawLine(QPointF(3, 29), QPointF(30, 29));
        p.drawLine(QPointF(3, 29), QPointF(3, 2));
        const QRectF box(4, 6, 25, 18);
        // One function serves the curve, the dots and the cross-hair, so all three stay aligned
        // when the shape changes.
        const auto f = [](double t) { return std::sin(2 * Pi * t * 1.25) * 0.85; };
        p.setPen(QPen(QColor(225, 30, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curve(box, 40, f));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 82, 180));
        for (int i = 0; i <= 6; ++i) {
            const double t = i / 6.0;
            p.drawEllipse(QPointF(box.left() + t * box.width(), box.center().y() - f(t) * box.height() / 2), 1.8, 1.8);
        }
        // A third of the width is the dot of i = 2 in the loop above (2 / 6). There f is 0.425,
        // which puts the centre at about (12.3, 11.2). Changing the number of dots may leave the
        // cross-hair between two of them.
        const QPointF c(box.left() + box.width() / 3, box.center().y() - f(1 / 3.0) * box.height() / 2);
        p.setPen(QPen(QColor(20, 20, 20), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 4.5, 4.5);
        // The four hairs run from 3 to 8 units off the centre, crossing the ring of radius 4.5 but
        // leaving the dot of radius 1.8 uncovered.
        p.drawLine(c + QPointF(-8, 0), c + QPointF(-3, 0));
        p.drawLine(c + QPointF(3, 0), c + QPointF(8, 0));
        p.drawLine(c + QPointF(0, -8), c + QPointF(0, -3));
        p.drawLine(c + QPointF(0, 3), c + QPointF(0, 8));
    });
    return 0;
}
