// The one chart component of the suite: a QCustomPlot with numbered series, each a line over its
// points (a QCPGraph, sorted by x) or, for portraits, a curve that keeps its points in the order
// added (a QCPCurve). Series are the plot's plottables in series order.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <qcustomplot.h>

class Chart : public QCustomPlot {
    Q_OBJECT
public:
    enum class SeriesKind { Line, Portrait };

    explicit Chart(const QString &name, QWidget *parent = nullptr);

    // Adds a series with one blank as its title; returns its index.
    int addSeries(QColor color, SeriesKind kind = SeriesKind::Line, const QString &title = QStringLiteral(" "));
    int seriesCount() const { return plottableCount(); }
    QCPAbstractPlottable *series(int i) const { return const_cast<Chart *>(this)->plottable(i); }

    void setSeriesTitle(int i, const QString &title);
    QString seriesTitle(int i) const;
    void setSeriesWidth(int i, int width);
    int seriesWidth(int i) const;
    QColor seriesColor(int i) const;

    void clearSeries(int i);
    // Adds the point (x, y).
    void addPoint(int i, double x, double y);
    // Adds y at the next index of the series (x = 0, 1, 2, ...).
    void appendValue(int i, double y);
    int pointCount(int i) const;
    QPointF point(int i, int k) const;

    // Fixed axis ranges: no automatic range.
    void setLeftRange(double min, double max);
    void setBottomRange(double min, double max);
    void setBottomMaximum(double max);
    void setLeftAxisVisible(bool visible);
    void setBottomAxisVisible(bool visible);
    bool isLeftAxisVisible() const;
    bool isBottomAxisVisible() const;
    void setAxisLabelsVisible(bool visible);
    void setLeftGridDashed(bool dashed);
    void setBottomGridVisible(bool visible);
    // Draws the horizontal axis (and with both, the vertical one) through the middle of the plot.
    void setAxesThroughMiddle(bool horizontal, bool vertical);

    void setLegendVisible(bool visible);
    bool isLegendVisible() const;

    // Asks for one replot at the next frame; many requests before it are one replot.
    void queueReplot() { replot(QCustomPlot::rpQueuedReplot); }

private:
    QCPGraph *graphAt(int i) const;
    QCPCurve *curveAt(int i) const;
};
