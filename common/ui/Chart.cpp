/*
 * Shows line and portrait series in a QCustomPlot widget, flat or as ribbons in a 3D box, with
 * mouse zoom, panning, a legend, bitmap export and printing. Series are addressed by index, and
 * the methods that touch their points pick the graph or the curve behind an index through graphAt
 * and curveAt. Layerables owned by the chart read its state during a replot; switching to 3D moves
 * the series to a hidden layer and lets the scene draw them from the same data. The home ranges
 * hold the unzoomed view, so the range setters write them and leave the axes alone while a zoom is
 * on. Mouse handlers and the zoom timer move the axes and ask for a merged repaint through
 * queueReplot, while the data and range setters leave the replot to their caller.
 */
#include "Chart.h"

#include <QAccessibleWidget>
#include <QPageLayout>
#include <QPainterPath>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

constexpr int FrameMs = 16;        // one repaint per frame at most
constexpr int ZoomMinPixels = 16;  // a smaller rectangle is taken for a click
constexpr int UndoMinPixels = 3;   // a drag up or left of at least this much undoes the zoom
constexpr int ZoomDurationMs = 300; // an animated zoom takes about this long whatever its steps

// The face swept by the segment a-b as it moves from offset d0 to offset d1. The corners run out
// along the near edge and back along the far one, so the outline does not cross itself.
QPolygonF quad(QPointF a, QPointF b, QPointF d0, QPointF d1) { return QPolygonF({a + d0, b + d0, b + d1, a + d1}); }

// What a screen reader learns of a chart: its role, its name (the object name unless one was given)
// and, as its description, the titles and point counts of the series that hold points.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Chart) {}
    QString text(QAccessible::Text t) const override
    {
        // A name or description set on the widget wins; the texts below fill in only where the
        // base class has none.
        QString s = QAccessibleWidget::text(t);
        if (!s.isEmpty())
            return s;
        // The cast holds because the factory below makes this object only for the class name
        // "Chart".
        const auto *chart = static_cast<const Chart *>(widget());
        if (t == QAccessible::Name)
            return chart->objectName();
        if (t == QAccessible::Description) {
            QStringList parts;
            for (int i = 0; i < chart->seriesCount(); ++i)
                if (const int n = chart->pointCount(i); n > 0)
                    parts << QStringLiteral("%1: %2 points").arg(chart->seriesTitle(i).trimmed()).arg(n);
            // With no points in the chart the list is empty and so is the description.
            return parts.join(QStringLiteral("; "));
        }
        return s;
    }
};

// Qt calls this with a class name while it looks for an accessible interface; null tells it to go
// on looking elsewhere.
QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Chart") && object && object->isWidgetType())
        return new ChartAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

// ---- axes through the middle ---------------------------------------------------------------

// Draws an axis line with its ticks across the middle of the plot; the axis at the edge keeps
// its labels but loses its line and ticks.
class Chart::MiddleAxes : public QCPLayerable {
public:
    // Placed on the "axes" layer, so it is painted together with the axes whose lines it stands in
    // for.
    explicit MiddleAxes(Chart *chart) : QCPLayerable(chart, QStringLiteral("axes")), m_chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeAxes);
    }
    // Ticks that reach past the plot area are cut off here.
    QRect clipRect() const override { return m_chart->axisRect()->rect(); }
    void draw(QCPPainter *painter) override
    {
        if (m_chart->m_view3D)
            return; // the 3D scene draws them on its back wall
        const QRect r = m_chart->axisRect()->rect();
        QCPAxis *x = m_chart->xAxis, *y = m_chart->yAxis;
        // Each line stands at zero of the other axis, and leaves the view with it when zoomed.
        const double zeroY = y->coordToPixel(0), zeroX = x->coordToPixel(0);
        if (m_chart->m_middleBottom && x->visible() && zeroY >= r.top() && zeroY <= r.bottom()) {
            // Rounded to a whole pixel, and the ticks below are measured from the same rounded
            // line, so they meet it exactly.
            const int my = static_cast<int>(std::lround(zeroY));
            painter->setPen(m_chart->m_bottomBasePen);
            painter->drawLine(QLineF(r.left(), my, r.right(), my));
            painter->setPen(m_chart->m_bottomTickPen);
            for (double tick : x->tickVector()) {
                const double px = x->coordToPixel(tick);
                // Screen y grows downwards: the inner part of a tick goes up from the line and the
                // outer part down, as on the axis at the bottom edge.
                painter->drawLine(QLineF(px, my - x->tickLengthIn(), px, my + x->tickLengthOut()));
            }
        }
        if (m_chart->m_middleLeft && y->visible() && zeroX >= r.left() && zeroX <= r.right()) {
            const int mx = static_cast<int>(std::lround(zeroX));
            painter->setPen(m_chart->m_leftBasePen);
            painter->drawLine(QLineF(mx, r.top(), mx, r.bottom()));
            painter->setPen(m_chart->m_leftTickPen);
            for (double tick : y->tickVector()) {
                const double py = y->coordToPixel(tick);
                // For the vertical axis, outward is to the left and inward to the right.
                painter->drawLine(QLineF(mx - y->tickLengthOut(), py, mx + y->tickLengthIn(), py));
            }
        }
    }

private:
    Chart *m_chart;
};

// ---- the 3D scene --------------------------------------------------------------------------

// In 3D the front of the box is the axis rectangle; the box goes back by the depth, up and to the
// right at 45 degrees. The series are not drawn flat: each becomes a ribbon in its slice of the
// depth, drawn back to front after the walls and their grid.
class Chart::Scene3D : public QCPLayerable {
public:
    explicit Scene3D(Chart *chart) : QCPLayerable(chart, QStringLiteral("main")), m_chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aePlottables);
    }
    void draw(QCPPainter *painter) override
    {
        // The scene stays on its layer in the flat view too, and simply draws nothing there.
        if (!m_chart->m_view3D)
            return;
        const QRectF f = m_chart->axisRect()->rect();
        const double depth = m_chart->m_depth;
        // The y part is negative because screen y grows downwards: a depth of 60 moves the back
        // wall by (60, -60), right and up.
        const QPointF back(depth, -depth);
        drawWalls(painter, f, back);
        const int n = m_chart->seriesCount();
        // Series 0 stands in front, so the last one is painted first and nearer ribbons cover it.
        // With three series and a depth of 60, series 2 fills the offsets from (40, -40) to (60,
        // -60) and series 0 those from (0, 0) to (20, -20). A series without points still takes up
        // its slice. With no series the loop does not run, so n is not zero in the divisions.
        for (int i = n - 1; i >= 0; --i) {
            const QPointF d0 = back * (static_cast<double>(i) / n);
            const QPointF d1 = back * (static_cast<double>(i + 1) / n);
            drawRibbon(painter, i, f, d0, d1);
        }
    }

private:
    void drawWalls(QCPPainter *painter, const QRectF &f, QPointF back)
    {
        QCPAxis *x = m_chart->xAxis, *y = m_chart->yAxis;
        painter->setPen(QPen(QColor(128, 128, 128), 0));
        painter->setBrush(QColor(236, 236, 236));
        // The left wall joins the front's left side to the same side moved back; the floor below
        // is built the same way from the bottom side.
        painter->drawPolygon(QPolygonF({f.topLeft(), f.topLeft() + back, f.bottomLeft() + back, f.bottomLeft()}));
        painter->setBrush(QColor(214, 214, 214));
        painter->drawPolygon(QPolygonF({f.bottomLeft(), f.bottomLeft() + back, f.bottomRight() + back, f.bottomRight()}));
        painter->setBrush(Qt::white);
        // The back wall is the front rectangle moved by the full depth. It comes after the other
        // two walls, and the grid must follow it or the white fill would cover the lines.
        painter->drawRect(f.translated(back));
        painter->setBrush(Qt::NoBrush);

        // The grid runs along the left wall and the floor and across the back wall.
        if (y->visible() && y->grid()->visible()) {
            painter->setPen(y->grid()->pen());
            for (double tick : y->tickVector()) {
                const double py = y->coordToPixel(tick);
                // A tick outside the front rectangle would put its line beside the box, as nothing
                // clips to the walls here.
                if (py < f.top() || py > f.bottom())
                    continue;
                // One grid value makes a bent line: first back along the left wall, then across
                // the back wall from where the first piece ended.
                painter->drawLine(QLineF(QPointF(f.left(), py), QPointF(f.left(), py) + back));
                painter->drawLine(QLineF(QPointF(f.left(), py) + back, QPointF(f.right(), py) + back));
            }
        }
        if (x->visible() && x->grid()->visible()) {
            painter->setPen(x->grid()->pen());
            for (double tick : x->tickVector()) {
                const double px = x->coordToPixel(tick);
                if (px < f.left() || px > f.right())
                    continue;
                // The same bend for the bottom axis: back along the floor, then up the back wall.
                painter->drawLine(QLineF(QPointF(px, f.bottom()), QPointF(px, f.bottom()) + back));
                painter->drawLine(QLineF(QPointF(px, f.bottom()) + back, QPointF(px, f.top()) + back));
            }
        }
        if (m_chart->m_middleBottom && x->visible()) {
            painter->setPen(m_chart->m_bottomBasePen);
            const double my = f.top() + f.height() / 2;
            painter->drawLine(QLineF(QPointF(f.left(), my) + back, QPointF(f.right(), my) + back));
        }
        if (m_chart->m_middleLeft && y->visible()) {
            painter->setPen(m_chart->m_leftBasePen);
            const double mx = f.left() + f.width() / 2;
            painter->drawLine(QLineF(QPointF(mx, f.top()) + back, QPointF(mx, f.bottom()) + back));
        }
    }

    // The series' points on the front plane, gaps (NaN) splitting them into runs. A line series
    // keeps at most its first, lowest, highest and last point per pixel column; a portrait drops
    // points within a pixel of the one before.
    QList<QPolygonF> runs(int i) const
    {
        QList<QPolygonF> out;
        QPolygonF run;
        QCPAxis *x = m_chart->xAxis, *y = m_chart->yAxis;
        // A ribbon needs two points to have a segment, so a lone portrait point between gaps is
        // dropped. A line series does not lose one this way, since closeColumn adds four points
        // even for a single value.
        const auto flush = [&] {
            if (run.size() > 1)
                out.append(run);
            run.clear();
        };
        if (QCPGraph *g = m_chart->graphAt(i)) {
            // Both searches rely on the graph's data being sorted by key. By default they take in
            // one more point on either side of the visible range, so the ribbon runs up to the
            // edge of the plot instead of stopping at the last visible point.
            auto it = g->data()->findBegin(x->range().lower);
            const auto end = g->data()->findEnd(x->range().upper);
            int column = 0;
            bool open = false;
            QPointF first, low, high, last;
            // Turns the points gathered for one pixel column into four. Pixel heights 50, 80, 20,
            // 40 from left to right give exactly those four, and a hundred values in the column
            // still give four. Where a point plays more than one part it is repeated, which only
            // adds segments of no length.
            const auto closeColumn = [&] {
                if (!open)
                    return;
                run.append(first);
                // The two extremes go in by their x position, so that the run does not double back
                // within the column.
                if (low.x() <= high.x()) {
                    run.append(low);
                    run.append(high);
                } else {
                    run.append(high);
                    run.append(low);
                }
                run.append(last);
                open = false;
            };
            for (; it != end; ++it) {
                if (std::isnan(it->value)) {
                    // The open column belongs to the run before the gap and must be added before
                    // flush ends that run; otherwise its points would join the run after the gap.
                    closeColumn();
                    flush();
                    continue;
                }
                const QPointF p(x->coordToPixel(it->key), y->coordToPixel(it->value));
                // Rounding down keeps columns one pixel wide left of zero as well: -0.5 falls into
                // column -1, where a plain cast would put it into column 0 with 0.5.
                const int c = static_cast<int>(std::floor(p.x()));
                if (!open || c != column) {
                    closeColumn();
                    open = true;
                    column = c;
                    first = low = high = last = p;
                } else {
                    // Low and high are meant as seen on the screen, so the lowest point has the
                    // largest pixel y.
                    if (p.y() > low.y())
                        low = p;
                    if (p.y() < high.y())
                        high = p;
                    last = p;
                }
            }
            // The last column has no successor to close it inside the loop.
            closeColumn();
        } else if (QCPCurve *c = m_chart->curveAt(i)) {
            QPointF kept;
            // A portrait is ordered by its parameter and not by x, so the visible part cannot be
            // found by a search; the whole curve is walked and the clip in drawRibbon cuts it.
            for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it) {
                if (std::isnan(it->key) || std::isnan(it->value)) {
                    flush();
                    continue;
                }
                const QPointF p(x->coordToPixel(it->key), y->coordToPixel(it->value));
                // The final point is kept however close it is, so the ribbon ends where the data
                // ends.
                const bool lastPoint = it + 1 == c->data()->constEnd();
                // The distance is the sum of both offsets from the last point kept, not from the
                // last one read, so slow movement adds up until it counts. A point one pixel to
                // the right (1.0) is dropped, one that is also a pixel lower (2.0) is kept. On an
                // empty run the first test decides, before a stale kept point can matter.
                if (run.isEmpty() || lastPoint || std::abs(p.x() - kept.x()) + std::abs(p.y() - kept.y()) >= 1.5) {
                    run.append(p);
                    kept = p;
                }
            }
        }
        flush();
        return out;
    }

    // Paints one series as a band between the offsets d0 (near) and d1 (far): first the faces
    // between neighbouring points, then the two long edges over them.
    void drawRibbon(QCPPainter *painter, int i, const QRectF &f, QPointF d0, QPointF d1)
    {
        const QList<QPolygonF> parts = runs(i);
        if (parts.isEmpty())
            return;
        const QPen seriesPen = m_chart->series(i)->pen();
        const QColor color = seriesPen.color();
        const QColor shade = color.darker(140);
        const QColor edge = color.darker(160);

        // The clip set below must end with this ribbon, or the next series would be cut to this
        // one's slice as well.
        painter->save();
        // Within the box's slice of this series: the front rectangle swept back to the ribbon's
        // far edge.
        QPainterPath clip;
        clip.addPolygon(QPolygonF({f.bottomLeft() + d0, f.topLeft() + d0, f.topLeft() + d1, f.topRight() + d1,
                                   f.bottomRight() + d1, f.bottomRight() + d0, f.bottomLeft() + d0}));
        // The runs can reach beyond the visible ranges, by a neighbouring point in a line series
        // and by any distance in a portrait, so the clip is what keeps the ribbon inside the box.
        // Intersecting leaves the clip already in force in effect.
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->setPen(Qt::NoPen);
        for (const QPolygonF &run : parts) {
            for (qsizetype k = 0; k + 1 < run.size(); ++k) {
                const QPointF a = run[k], b = run[k + 1];
                const double dx = b.x() - a.x(), dy = b.y() - a.y();
                // The depth goes up: a face whose segment falls, or rises less steeply than the
                // depth, shows its top; a steeper rise shows its underside, in shadow.
                const bool top = dx >= 0 ? dx + dy >= 0 : dx + dy <= 0;
                // A step of 10 right and 5 up has dx + dy = 5 and shows its top; 10 right and 20
                // up gives -10 and shows the shaded side. Walked backwards, the second is dx =
                // -10, dy = 20 with the sum 10, which the other comparison also takes as shaded,
                // so the direction of drawing does not change the colour.
                painter->setBrush(top ? color : shade);
                painter->drawPolygon(quad(a, b, d0, d1));
            }
        }
        // The edge is one pixel thinner than the series' own pen, but not below 1.
        QPen edgePen(edge, std::max(1, seriesPen.width() - 1));
        painter->setPen(edgePen);
        painter->setBrush(Qt::NoBrush);
        for (const QPolygonF &run : parts) {
            // The far edge goes first, so that the near one lies on top where they cross.
            painter->drawPolyline(run.translated(d1));
            painter->drawPolyline(run.translated(d0));
        }
        painter->restore();
    }

    Chart *m_chart;
};

// ---- the zoom rectangle --------------------------------------------------------------------

class Chart::ZoomBand : public QCPLayerable {
public:
    // QCustomPlot keeps the "overlay" layer in a buffer of its own, so the band can follow the
    // mouse by replotting that layer without drawing the series again.
    explicit ZoomBand(Chart *chart) : QCPLayerable(chart, QStringLiteral("overlay")), m_chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override
    {
        applyAntialiasingHint(painter, false, QCP::aeOther);
    }
    void draw(QCPPainter *painter) override
    {
        if (m_chart->m_drag != Drag::Zoom)
            return;
        painter->setPen(m_chart->m_zoomPen);
        painter->setBrush(Qt::NoBrush);
        // The corners come in the order of the drag, which may run up or left; normalizing gives a
        // proper rectangle in those cases too.
        painter->drawRect(QRect(m_chart->m_pressPos, m_chart->m_dragPos).normalized());
    }

private:
    Chart *m_chart;
};

// ---- the chart -----------------------------------------------------------------------------

Chart::Chart(const QString &name, QWidget *parent) : QCustomPlot(parent)
{
    // A static initializer runs once, so further charts do not install the factory again. The
    // comma supplies a value because installFactory returns none.
    static const bool accessibleInstalled = (QAccessible::installFactory(chartAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setBackground(Qt::white);
    setNoAntialiasingOnDrag(true);
    legend->setVisible(false);
    xAxis->setRange(0, 1);
    yAxis->setRange(-1.01, 1.01);
    // Taken after the ranges are set: this is the view that undoZoom returns to until a range
    // setter changes it.
    m_homeBottom = xAxis->range();
    m_homeLeft = yAxis->range();
    m_zoomPen = QPen(Qt::black, 1, Qt::DotLine);

    // The margins before any room for the 3D box is added; updateDepth starts from these, so
    // switching back and forth does not pile up margins.
    m_flatMargins = axisRect()->minimumMargins();
    m_flatLayer = layer(QStringLiteral("main"));
    addLayer(QStringLiteral("chart-hidden"), m_flatLayer, limBelow);
    m_hiddenLayer = layer(QStringLiteral("chart-hidden"));
    // Series on this layer keep their data and their legend entries but are not painted; setView3D
    // parks them here while the scene draws them.
    m_hiddenLayer->setVisible(false);
    setCurrentLayer(m_flatLayer);
    // These three objects become children of the chart and are deleted with it, so the destructor
    // has nothing to do for them.
    m_scene3D = new Scene3D(this);
    m_middleAxes = new MiddleAxes(this);
    m_band = new ZoomBand(this);

    m_zoomTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_zoomTimer, &QTimer::timeout, this, &Chart::zoomStep);
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replotTimer, &QTimer::timeout, this, [this] { replot(); });
    // Started here because queueReplot reads the elapsed time, possibly before the first replot
    // has happened.
    m_sinceReplot.start();
    // The legend is brought up to date inside the replot that shows it, so adding or clearing
    // points needs no call of its own.
    connect(this, &QCustomPlot::beforeReplot, this, &Chart::syncLegend);
    // The time is counted from the end of any replot, also one that did not come through
    // queueReplot.
    connect(this, &QCustomPlot::afterReplot, this, [this] { m_sinceReplot.restart(); });
}

Chart::~Chart() = default;

// Null when the series is of the other kind; the methods below use that to choose between graph
// and curve.
QCPGraph *Chart::graphAt(int i) const { return qobject_cast<QCPGraph *>(series(i)); }
QCPCurve *Chart::curveAt(int i) const { return qobject_cast<QCPCurve *>(series(i)); }

int Chart::addSeries(QColor color, SeriesKind kind, const QString &title)
{
    QCPAbstractPlottable *p = nullptr;
    if (kind == SeriesKind::Portrait) {
        // The curve registers itself with the plot that owns the axes, which then owns it, so it
        // needs no adding by hand.
        auto *c = new QCPCurve(xAxis, yAxis);
        c->setScatterSkip(0);
        p = c;
    } else {
        p = addGraph(xAxis, yAxis);
    }
    p->setPen(QPen(color, 1));
    p->setName(title);
    p->setAntialiased(false);
    // A series added in 3D must start on the hidden layer, or it would be drawn flat as well as in
    // the box.
    p->setLayer(m_view3D ? m_hiddenLayer : m_flatLayer);
    emit seriesCountChanged(plottableCount());
    // The new series is the last one, so its index is the count less one.
    return plottableCount() - 1;
}

QList<QColor> Chart::sixColors()
{
    return {QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 128, 0),
            QColor(0, 0, 0),   QColor(0, 0, 255),   QColor(255, 0, 255)};
}

void Chart::addSixSeries()
{
    for (const QColor &c : sixColors())
        addSeries(c);
}

void Chart::setSeriesTitle(int i, const QString &title) { plottable(i)->setName(title); }
QString Chart::seriesTitle(int i) const { return series(i)->name(); }
QColor Chart::seriesColor(int i) const { return series(i)->pen().color(); }
int Chart::seriesWidth(int i) const { return series(i)->pen().width(); }

void Chart::setSeriesWidth(int i, int width)
{
    QPen pen = plottable(i)->pen();
    pen.setWidth(width);
    plottable(i)->setPen(pen);
}

void Chart::clearSeries(int i)
{
    if (QCPGraph *g = graphAt(i))
        g->data()->clear();
    else if (QCPCurve *c = curveAt(i))
        c->data()->clear();
}

void Chart::addPoint(int i, double x, double y)
{
    if (QCPGraph *g = graphAt(i))
        g->addData(x, y);
    else if (QCPCurve *c = curveAt(i))
        c->addData(x, y); // the curve's parameter is the last one + 1: an append
}

// The number of points so far serves as x: the first value lands at 0, the next at 1, and after
// clearSeries counting starts at 0 again.
void Chart::appendValue(int i, double y) { addPoint(i, pointCount(i), y); }

void Chart::setPoints(int i, const QList<double> &x, const QList<double> &y)
{
    if (QCPGraph *g = graphAt(i)) {
        // The flag says that x is already in ascending order. Unsorted values would break the
        // searches by key that drawing relies on.
        g->setData(x, y, true);
    } else if (QCPCurve *c = curveAt(i)) {
        // The point's position becomes the curve's parameter, so a portrait is joined up in the
        // order given, even where x goes back.
        QList<double> t(x.size());
        for (qsizetype k = 0; k < t.size(); ++k)
            t[k] = double(k);
        c->setData(t, x, y, true);
    }
}

int Chart::pointCount(int i) const
{
    if (QCPGraph *g = graphAt(i))
        return g->dataCount();
    if (QCPCurve *c = curveAt(i))
        return c->dataCount();
    return 0;
}

QPointF Chart::point(int i, int k) const
{
    if (QCPGraph *g = graphAt(i)) {
        // k must be from 0 to pointCount(i) - 1, since the iterator is read without a check.
        auto it = g->data()->at(k);
        return {it->key, it->value};
    }
    if (QCPCurve *c = curveAt(i)) {
        auto it = c->data()->at(k);
        return {it->key, it->value};
    }
    return {};
}

// ---- axes ----------------------------------------------------------------------------------

void Chart::setLeftRange(double min, double max)
{
    // Remembered even while zoomed: the axis keeps its zoomed range and undoZoom brings in the new
    // one. Normalizing swaps the limits when min is above max.
    m_homeLeft = QCPRange(min, max);
    m_homeLeft.normalize();
    if (!m_zoomed)
        yAxis->setRange(m_homeLeft);
}

void Chart::setBottomRange(double min, double max)
{
    m_homeBottom = QCPRange(min, max);
    m_homeBottom.normalize();
    if (!m_zoomed)
        xAxis->setRange(m_homeBottom);
}

void Chart::setBottomMaximum(double max)
{
    // Moves only the upper end, which suits a plot that grows: a home range of 0 to 100 with a new
    // maximum of 200 becomes 0 to 200.
    m_homeBottom.upper = max;
    m_homeBottom.normalize();
    if (!m_zoomed)
        xAxis->setRange(m_homeBottom);
}

void Chart::setLeftAxisVisible(bool visible) { yAxis->setVisible(visible); }
void Chart::setBottomAxisVisible(bool visible) { xAxis->setVisible(visible); }
bool Chart::isLeftAxisVisible() const { return yAxis->visible(); }
bool Chart::isBottomAxisVisible() const { return xAxis->visible(); }

void Chart::setAxisLabelsVisible(bool visible)
{
    // The wish is kept apart from what is shown, because a zoomed chart has its labels on
    // regardless. setZoomedState calls this again with the stored wish, which hides them once the
    // zoom is undone.
    m_labelsWanted = visible;
    xAxis->setTickLabels(visible || m_zoomed);
    yAxis->setTickLabels(visible || m_zoomed);
}

void Chart::setMinimumPlotMargins(const QMargins &margins)
{
    m_flatMargins = margins;
    updateDepth();
}

void Chart::setLeftGridDashed(bool dashed)
{
    yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, dashed ? Qt::DashLine : Qt::SolidLine));
}

void Chart::setBottomGridVisible(bool visible) { xAxis->grid()->setVisible(visible); }

void Chart::setAxesThroughZero(bool horizontal, bool vertical)
{
    const auto move = [](QCPAxis *axis, bool middle, bool &isMiddle, QPen &basePen, QPen &tickPen) {
        // The axis pens are saved only on the way into the middle. A second call with the same
        // setting must not save again, or it would replace them with the empty pens set here.
        // MiddleAxes draws with the saved ones.
        if (middle && !isMiddle) {
            basePen = axis->basePen();
            tickPen = axis->tickPen();
            axis->setBasePen(Qt::NoPen);
            axis->setTickPen(Qt::NoPen);
            axis->setSubTickPen(Qt::NoPen);
        } else if (!middle && isMiddle) {
            axis->setBasePen(basePen);
            axis->setTickPen(tickPen);
            axis->setSubTickPen(tickPen);
        }
        isMiddle = middle;
    };
    move(xAxis, horizontal, m_middleBottom, m_bottomBasePen, m_bottomTickPen);
    move(yAxis, vertical, m_middleLeft, m_leftBasePen, m_leftTickPen);
    // The axes through the middle stand for the zero lines.
    xAxis->grid()->setZeroLinePen(Qt::NoPen);
    yAxis->grid()->setZeroLinePen(Qt::NoPen);
}

// ---- legend --------------------------------------------------------------------------------

void Chart::setLegendVisible(bool visible)
{
    // Compared before the wish is stored, and signalled after the legend has been updated, so a
    // receiver finds the new state.
    const bool changed = visible != m_legendWanted;
    m_legendWanted = visible;
    syncLegend();
    if (changed)
        emit legendVisibleChanged(visible);
}

bool Chart::isLegendVisible() const { return m_legendWanted; }

void Chart::setLegendSymbolsVisible(bool visible)
{
    legend->setIconSize(visible ? QSize(32, 18) : QSize(0, 0));
    legend->setIconTextPadding(visible ? 7 : 0);
}

// Lists, in series order, the series that hold points; an empty legend is not drawn at all.
void Chart::syncLegend()
{
    // Checks first and rebuilds only on a difference, as this runs before every replot. The loop
    // stops at the first series whose entry is wrong.
    bool same = true;
    int listed = 0;
    for (int i = 0; i < seriesCount() && same; ++i) {
        const bool wanted = pointCount(i) > 0;
        if (wanted != legend->hasItemWithPlottable(series(i)))
            same = false;
        listed += wanted ? 1 : 0;
    }
    // The count catches entries that belong to no series. When the loop stopped early the count is
    // incomplete, but then the first test has already decided.
    if (!same || listed != legend->itemCount()) {
        // Emptied and filled afresh, since adding only the missing entries would put them at the
        // end and lose the series order.
        legend->clearItems();
        for (int i = 0; i < seriesCount(); ++i)
            if (pointCount(i) > 0)
                series(i)->addToLegend(legend);
    }
    legend->setVisible(m_legendWanted && legend->itemCount() > 0);
}

// ---- 3D ------------------------------------------------------------------------------------

void Chart::setView3D(bool on)
{
    if (on == m_view3D)
        return;
    m_view3D = on;
    for (int i = 0; i < seriesCount(); ++i)
        series(i)->setLayer(on ? m_hiddenLayer : m_flatLayer);
    // The scene draws its own grid on the walls; the flat one would show through in front of the
    // box.
    layer(QStringLiteral("grid"))->setVisible(!on);
    updateDepth();
    queueReplot();
    emit view3DChanged(on);
}

// A chart of 800 by 600 gives 90, cut to 80; one of 400 by 300 gives 45. The depth is worked out
// in the flat view too, but only 3D adds it to the margins.
void Chart::updateDepth()
{
    // The depth of the box: 15 % of the chart's smaller side, room for it kept above and to the
    // right of the front.
    m_depth = std::clamp(static_cast<int>(0.15 * std::min(width(), height())), 6, 80);
    const QMargins extra = m_view3D ? QMargins(0, m_depth, m_depth, 0) : QMargins();
    axisRect()->setMinimumMargins(m_flatMargins + extra);
}

void Chart::resizeEvent(QResizeEvent *event)
{
    QCustomPlot::resizeEvent(event);
    // The depth follows the size, so the margins change after the base class has dealt with the
    // resize, and another replot has to lay the plot out with them.
    if (m_view3D) {
        updateDepth();
        replot(rpQueuedReplot);
    }
}

// ---- zoom and panning ----------------------------------------------------------------------

void Chart::setZoomEnabled(bool enabled)
{
    m_zoomEnabled = enabled;
    // Switching zoom off during a drag drops the rectangle: with no drag under way the release
    // does not zoom, and replotting the layer wipes the band.
    if (!enabled && m_drag == Drag::Zoom) {
        m_drag = Drag::None;
        m_band->layer()->replot();
    }
}

void Chart::setZoomedState(bool zoomed)
{
    if (zoomed == m_zoomed)
        return;
    // Must be set before the labels are updated, as setAxisLabelsVisible reads it.
    m_zoomed = zoomed;
    setAxisLabelsVisible(m_labelsWanted);
    emit zoomedChanged(zoomed);
}

// At least 1, because the step count is a divisor in zoomTo and zoomStep.
void Chart::setZoomSteps(int steps) { m_zoomSteps = std::max(1, steps); }

void Chart::setViewRanges(const QCPRange &bottom, const QCPRange &left)
{
    xAxis->setRange(bottom);
    yAxis->setRange(left);
}

void Chart::zoomTo(const QCPRange &bottom, const QCPRange &left)
{
    // Starts from what is on the screen now, so a zoom begun during another one goes on from there
    // without a jump.
    m_zoomFromBottom = xAxis->range();
    m_zoomFromLeft = yAxis->range();
    m_zoomToBottom = bottom;
    m_zoomToLeft = left;
    m_zoomToBottom.normalize();
    m_zoomToLeft.normalize();
    // Set before the first step, so that a range setter called during the animation changes only
    // the home range and does not fight the timer.
    setZoomedState(true);
    m_zoomStep = 0;
    m_zoomTimer.stop();
    if (m_zoomSteps <= 1) {
        // With a single step there is nothing to animate: zoomStep counts up to 1, sets the target
        // and emits zoomed() before this method returns.
        m_zoomStep = m_zoomSteps - 1;
        zoomStep();
        return;
    }
    // Ten steps come 30 ms apart. Above 300 steps the division gives 0, so 1 ms is used and the
    // zoom takes longer than the intended time.
    m_zoomTimer.start(std::max(1, ZoomDurationMs / m_zoomSteps));
}

void Chart::zoomStep()
{
    ++m_zoomStep;
    const double f = static_cast<double>(m_zoomStep) / m_zoomSteps;
    // The last step takes the target itself, free of rounding. Going from 0..100 to 20..40 in ten
    // steps, step 5 shows 10..70. Comparing with >= also ends the zoom when the number of steps
    // was lowered on the way.
    const bool last = m_zoomStep >= m_zoomSteps;
    const auto between = [f, last](const QCPRange &a, const QCPRange &b) {
        return last ? b : QCPRange(a.lower + (b.lower - a.lower) * f, a.upper + (b.upper - a.upper) * f);
    };
    setViewRanges(between(m_zoomFromBottom, m_zoomToBottom), between(m_zoomFromLeft, m_zoomToLeft));
    queueReplot();
    if (m_zoomStep >= m_zoomSteps) {
        // Stopped before the signal, so that a receiver can start another zoom without having its
        // timer stopped here.
        m_zoomTimer.stop();
        emit zoomed();
    }
}

void Chart::undoZoom()
{
    // A tick still to come would move the axes back towards the zoom target. A zoom cut short this
    // way does not emit zoomed().
    m_zoomTimer.stop();
    setViewRanges(m_homeBottom, m_homeLeft);
    setZoomedState(false);
    queueReplot();
    emit zoomUndone();
}

void Chart::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A drag starts only inside the plot area and while no other is under way, so a second button
    // cannot take over a drag.
    if (m_drag == Drag::None && axisRect()->rect().contains(pos)) {
        if (event->button() == Qt::LeftButton && m_zoomEnabled) {
            m_drag = Drag::Zoom;
            m_pressPos = m_dragPos = pos;
            m_band->layer()->replot();
        } else if (event->button() == Qt::MiddleButton && m_panEnabled) {
            m_drag = Drag::Pan;
            m_pressPos = m_dragPos = pos;
            // The ranges at the press are the fixed base for the whole pan: later moves are
            // measured from them, so rounding does not add up from one event to the next.
            m_panBottom = xAxis->range();
            m_panLeft = yAxis->range();
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::Zoom) {
        m_dragPos = pos;
        m_band->layer()->replot();
    } else if (m_drag == Drag::Pan) {
        // The plot follows the mouse: moving right shows what lies to the left.
        const QRect r = axisRect()->rect();
        // A range of 0..100 across 500 pixels is 0.2 per pixel, so moving 50 pixels right shifts
        // the view by 10, to -10..90.
        const double perPixelX = m_panBottom.size() / std::max(1, r.width());
        const double perPixelY = m_panLeft.size() / std::max(1, r.height());
        const double dx = (pos.x() - m_pressPos.x()) * perPixelX * (xAxis->rangeReversed() ? -1 : 1);
        // Screen y grows downwards while values grow upwards, so this shift is added to the range
        // where the horizontal one is subtracted.
        const double dy = (pos.y() - m_pressPos.y()) * perPixelY * (yAxis->rangeReversed() ? -1 : 1);
        setViewRanges(QCPRange(m_panBottom.lower - dx, m_panBottom.upper - dx),
                      QCPRange(m_panLeft.lower + dy, m_panLeft.upper + dy));
        // A panned view counts as zoomed: the labels appear and the range setters leave it alone
        // until undoZoom.
        setZoomedState(true);
        queueReplot();
    }
    QCustomPlot::mouseMoveEvent(event);
}

void Chart::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::Zoom && event->button() == Qt::LeftButton) {
        // Cleared before the layer is replotted, since the band draws itself as long as the drag
        // is on.
        m_drag = Drag::None;
        m_band->layer()->replot();
        const QRect r = axisRect()->rect();
        // A release outside the plot counts as one at its nearest edge, so the zoom cannot reach
        // beyond what was visible.
        const QPoint end(std::clamp(pos.x(), r.left(), r.right()), std::clamp(pos.y(), r.top(), r.bottom()));
        const int dx = end.x() - m_pressPos.x(), dy = end.y() - m_pressPos.y();
        if (dx > 0 && dy > 0) {
            if (dx >= ZoomMinPixels && dy >= ZoomMinPixels)
                zoomTo(QCPRange(xAxis->pixelToCoord(m_pressPos.x()), xAxis->pixelToCoord(end.x())),
                       QCPRange(yAxis->pixelToCoord(end.y()), yAxis->pixelToCoord(m_pressPos.y())));
        } else if (pos.x() - m_pressPos.x() <= -UndoMinPixels || pos.y() - m_pressPos.y() <= -UndoMinPixels) {
            // Measured from the unclamped position, so a drag that starts at the plot's left edge
            // and leaves it still counts. A press at (100, 100) released at (95, 140) undoes the
            // zoom, as 5 pixels to the left are enough whatever the vertical movement.
            undoZoom();
        }
    } else if (m_drag == Drag::Pan && event->button() == Qt::MiddleButton) {
        m_drag = Drag::None;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

// ---- replot, export, printing --------------------------------------------------------------

void Chart::queueReplot()
{
    // The waiting replot will draw the state as it is when it runs, so it covers this request too.
    if (m_replotTimer.isActive())
        return;
    const qint64 since = m_sinceReplot.elapsed();
    // If the last replot ended 5 ms ago the next comes in 11 ms; after 16 ms or more it runs as
    // soon as control returns to the event loop.
    m_replotTimer.start(since >= FrameMs ? 0 : static_cast<int>(FrameMs - since));
}

bool Chart::saveBitmap(const QString &path, QString *error)
{
    // Builds the message if the caller wants one and returns false, so each failure can leave in a
    // single statement.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The chart could not be saved as \"%1\": %2").arg(path, why);
        return false;
    };
    const QPixmap picture = toPixmap(width(), height(), 1.0);
    if (picture.isNull())
        return fail(QStringLiteral("the picture could not be made."));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
    // leaves an existing picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return fail(file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("writing the bitmap failed."));
    }
    // The new file takes its final name only here, and that can fail after all writing went well.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool Chart::print(QPrinter &printer, QString *error)
{
    // Set before painting begins and before the page is measured, as both depend on the
    // orientation.
    printer.setPageOrientation(QPageLayout::Landscape);
    // Fonts are sized in points: at the screen's resolution they keep their share of the chart.
    printer.setResolution(logicalDpiX());
    QCPPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer \"%1\" could not be started.").arg(printer.printerName());
        return false;
    }
    // Keeps the output as lines and text where the printer takes them, without the cached pixmaps
    // that are meant for the screen.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Laid out at the chart's on-screen width and the page's proportions, then scaled onto the
    // printable area.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int w = std::max(width(), 400);
    // For a chart 800 wide on a page of 1000 by 700 the layout is 800 by 560, and a scale of 1.25
    // fills the page both ways.
    const int h = std::max(1, static_cast<int>(std::lround(w * page.height() / page.width())));
    const double scale = page.width() / w;
    painter.scale(scale, scale);
    toPainter(&painter, w, h);
    painter.end();
    return true;
}

bool Chart::printOnDefaultPrinter(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        return print(printer, error);
    }
    // No printer: the print dialog offers printing into a PDF file, named after the chart.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system names no documents folder.
    const QDir into(folder.isEmpty() ? QDir::homePath() : folder);
    printer.setOutputFileName(into.filePath(objectName() + QStringLiteral(".pdf")));
    QPrintDialog dialog(&printer, window());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // Cancelling is not a failure: the caller gets true and no error text.
    if (dialog.exec() != QDialog::Accepted)
        return true; // the user chose not to print
    return print(printer, error);
}
