/*
 * Presents a QCustomPlot as a list of series addressed by index, each either a graph or a curve.
 * addSeries hands out the index, and the data methods find the kind by casting, then work on that
 * kind's own container. Nothing here replots, so a caller makes its changes and then calls replot
 * to show them.
 */
#include "Chart.h"

Chart::Chart(const QString &name, QWidget *parent) : QCustomPlot(parent)
{
    setObjectName(name);
    setBackground(Qt::white);
    setNoAntialiasingOnDrag(true);
    legend->setVisible(false);
    xAxis->setRange(0, 1);
    // The margin of 0.01 keeps values of exactly -1 and 1 just inside the frame.
    yAxis->setRange(-1.01, 1.01);
}

// Gives null when the series is of the other kind, which the callers use to choose their branch.
QCPGraph *Chart::graphAt(int i) const { return qobject_cast<QCPGraph *>(series(i)); }
QCPCurve *Chart::curveAt(int i) const { return qobject_cast<QCPCurve *>(series(i)); }

// A graph keeps its points sorted by x, so a portrait, whose line may turn back in x, needs a
// curve. The plot owns the new series, and being the last one its index is the count less one: the
// third series gets 2.
int Chart::addSeries(QColor color, SeriesKind kind, const QString &title)
{
    QCPAbstractPlottable *p = nullptr;
    if (kind == SeriesKind::Portrait) {
        auto *c = new QCPCurve(xAxis, yAxis);
        c->setScatterSkip(0);
        p = c;
    } else {
        p = addGraph(xAxis, yAxis);
    }
    p->setPen(QPen(color, 1));
    p->setName(title);
    p->setAntialiased(false);
    return plottableCount() - 1;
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

// Only the points go; the series keeps its index, pen and title.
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
        c->addData(x, y);
}

// The x is the number of points already there: the first value lands at 0, the fourth at 3.
void Chart::appendValue(int i, double y) { addPoint(i, pointCount(i), y); }

int Chart::pointCount(int i) const
{
    if (QCPGraph *g = graphAt(i))
        return g->dataCount();
    if (QCPCurve *c = curveAt(i))
        return c->dataCount();
    return 0;
}

// k must lie between 0 and pointCount(i) - 1. In a graph it follows the order of x, not the order
// of adding.
QPointF Chart::point(int i, int k) const
{
    if (QCPGraph *g = graphAt(i)) {
        auto it = g->data()->at(k);
        return {it->key, it->value};
    }
    if (QCPCurve *c = curveAt(i)) {
        auto it = c->data()->at(k);
        return {it->key, it->value};
    }
    return {};
}

void Chart::setLeftRange(double min, double max) { yAxis->setRange(min, max); }
void Chart::setBottomRange(double min, double max) { xAxis->setRange(min, max); }
void Chart::setBottomMaximum(double max) { xAxis->setRangeUpper(max); }
// Hiding an axis hides its grid and zero line too, as the grid is a child of the axis.
void Chart::setLeftAxisVisible(bool visible) { yAxis->setVisible(visible); }
void Chart::setBottomAxisVisible(bool visible) { xAxis->setVisible(visible); }
bool Chart::isLeftAxisVisible() const { return yAxis->visible(); }
bool Chart::isBottomAxisVisible() const { return xAxis->visible(); }

void Chart::setAxisLabelsVisible(bool visible)
{
    xAxis->setTickLabels(visible);
    yAxis->setTickLabels(visible);
}

void Chart::setLeftGridDashed(bool dashed)
{
    // Width 0 is a cosmetic pen, one pixel wide at any scale.
    yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, dashed ? Qt::DashLine : Qt::SolidLine));
}

void Chart::setBottomGridVisible(bool visible) { xAxis->grid()->setVisible(visible); }

void Chart::setAxesThroughMiddle(bool horizontal, bool vertical)
{
    // The grid's zero lines stand for the axes through the middle of the fixed ranges.
    xAxis->grid()->setZeroLinePen(Qt::NoPen);
    // The horizontal line marks y = 0 and so belongs to the left axis' grid. A zero line is drawn
    // only when the range reaches both sides of 0: -1.01 to 1.01 shows it in the middle, 0 to 1
    // shows none.
    yAxis->grid()->setZeroLinePen(horizontal ? QPen(Qt::black, 1) : Qt::NoPen);
    xAxis->grid()->setZeroLinePen(vertical ? QPen(Qt::black, 1) : Qt::NoPen);
}

void Chart::setLegendVisible(bool visible) { legend->setVisible(visible); }
bool Chart::isLegendVisible() const { return legend->visible(); }
