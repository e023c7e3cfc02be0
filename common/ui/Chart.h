// The one chart component of the suite: a QCustomPlot with numbered series, each a line over its
// points (a QCPGraph, sorted by x) or, for portraits, a curve that keeps its points in the order
// added (a QCPCurve). Series are the plot's plottables in series order.
//
// Beyond the plot itself it offers what every chart of the suite needs: fixed axes, axes drawn
// through the middle of the plot, a 3D view (series as ribbons with depth before a back wall and
// above a floor), rubber-band zoom animated in a number of steps (drag a rectangle down and to the
// right to zoom in, drag up or to the left to undo), panning with the middle mouse button, saving
// as a BMP at the on-screen size, printing in landscape, and a replot queue that repaints at most
// once per frame however many points are added in between.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <qcustomplot.h>

class QPrinter;

class Chart : public QCustomPlot {
    Q_OBJECT
    Q_PROPERTY(int seriesCount READ seriesCount NOTIFY seriesCountChanged)
    Q_PROPERTY(bool legendVisible READ isLegendVisible WRITE setLegendVisible NOTIFY legendVisibleChanged)
    Q_PROPERTY(bool view3D READ isView3D WRITE setView3D NOTIFY view3DChanged)
    Q_PROPERTY(bool zoomed READ isZoomed NOTIFY zoomedChanged)
public:
    enum class SeriesKind { Line, Portrait };

    explicit Chart(const QString &name, QWidget *parent = nullptr);
    ~Chart() override;

    // Adds a series with one blank as its title; returns its index.
    int addSeries(QColor color, SeriesKind kind = SeriesKind::Line, const QString &title = QStringLiteral(" "));
    // The six series colours of the suite's line charts, in series order: red, orange, green,
    // black, blue, fuchsia.
    static QList<QColor> sixColors();
    // Adds six line series in those colours.
    void addSixSeries();
    int seriesCount() const { return plottableCount(); }
    QCPAbstractPlottable *series(int i) const { return const_cast<Chart *>(this)->plottable(i); }

    void setSeriesTitle(int i, const QString &title);
    QString seriesTitle(int i) const;
    void setSeriesWidth(int i, int width);
    int seriesWidth(int i) const;
    QColor seriesColor(int i) const;

    void clearSeries(int i);
    // Adds the point (x, y). A line series keeps its points sorted by x (a point beyond the last
    // one is appended in constant time); a portrait keeps them in the order added.
    void addPoint(int i, double x, double y);
    // Adds y at the next index of the series (x = 0, 1, 2, ...).
    void appendValue(int i, double y);
    // Replaces the points of series i by (x[k], y[k]) in one step. A line series needs x in rising
    // order; a portrait keeps the order given.
    void setPoints(int i, const QList<double> &x, const QList<double> &y);
    int pointCount(int i) const;
    QPointF point(int i, int k) const;

    // Fixed axis ranges: no automatic range. While the chart is zoomed or panned these set the
    // range that undoZoom returns to and leave the view as it is.
    void setLeftRange(double min, double max);
    void setBottomRange(double min, double max);
    void setBottomMaximum(double max);
    void setLeftAxisVisible(bool visible);
    void setBottomAxisVisible(bool visible);
    bool isLeftAxisVisible() const;
    bool isBottomAxisVisible() const;
    // The tick labels of both axes. While zoomed or panned the chart shows them whatever this says,
    // with the grid and ticks of the range on view, so that the user keeps the scale.
    void setAxisLabelsVisible(bool visible);
    bool areAxisLabelsVisible() const { return m_labelsWanted; }
    // The least room kept around the plot (beside what the axes need), for texts that stand by the
    // plot without covering it.
    void setMinimumPlotMargins(const QMargins &margins);
    void setLeftGridDashed(bool dashed);
    void setBottomGridVisible(bool visible);
    // Draws the horizontal axis (and with both, the vertical one) through zero of the other axis,
    // the middle of a plot whose ranges are symmetric, instead of along its edge; zoomed or panned
    // it stays at zero of the data (and is not drawn while zero is out of view), and it is hidden
    // with its axis. Tick labels, where shown, stay beside the plot.
    void setAxesThroughZero(bool horizontal, bool vertical);

    // The legend lists the titles of the series that hold points.
    void setLegendVisible(bool visible);
    bool isLegendVisible() const;
    void setLegendSymbolsVisible(bool visible);

    // 3D view: each series a ribbon in its own slice of depth (series 0 in front), before a back
    // wall, above a floor and beside a left wall that carry the grid.
    void setView3D(bool on);
    bool isView3D() const { return m_view3D; }

    // Rubber-band zoom with the left mouse button; steps > 1 animates it over that many steps.
    void setZoomEnabled(bool enabled);
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomSteps(int steps);
    int zoomSteps() const { return m_zoomSteps; }
    void setZoomPen(const QPen &pen) { m_zoomPen = pen; }
    // Zooms to the given ranges (animated); emits zoomed() when there.
    void zoomTo(const QCPRange &bottom, const QCPRange &left);
    // Returns at once to the fixed ranges and emits zoomUndone(), zoomed or not.
    void undoZoom();
    bool isZoomed() const { return m_zoomed; }
    bool isZoomAnimating() const { return m_zoomTimer.isActive(); }
    // Panning with the middle mouse button.
    void setPanEnabled(bool enabled) { m_panEnabled = enabled; }
    bool isPanEnabled() const { return m_panEnabled; }

    // Writes the chart as a BMP file of its on-screen size. The file appears whole or not at all;
    // on failure returns false and, given error, a sentence for the user.
    bool saveBitmap(const QString &path, QString *error = nullptr);
    // Prints the chart on one landscape page of the printer, filling its printable area.
    bool print(QPrinter &printer, QString *error = nullptr);
    // The same on the system's default printer, without a dialog. Without a default printer the
    // print dialog is shown, set to print into a PDF file (landscape); cancelling it prints nothing
    // and is no failure.
    bool printOnDefaultPrinter(QString *error = nullptr);

    // Asks for one replot; requests are gathered so that the chart repaints at most once per
    // frame (about 60 times a second), however often it is asked.
    void queueReplot();

signals:
    void seriesCountChanged(int count);
    void legendVisibleChanged(bool visible);
    void view3DChanged(bool on);
    // Entering or leaving a zoomed or panned view.
    void zoomedChanged(bool zoomed);
    // The user's zoom has reached its rectangle (after the last animation step).
    void zoomed();
    // The zoom was undone, by a drag up or to the left or by undoZoom().
    void zoomUndone();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class MiddleAxes;
    class Scene3D;
    class ZoomBand;
    friend class MiddleAxes;
    friend class Scene3D;
    friend class ZoomBand;

    QCPGraph *graphAt(int i) const;
    QCPCurve *curveAt(int i) const;
    void setViewRanges(const QCPRange &bottom, const QCPRange &left);
    void zoomStep();
    void updateDepth();
    void syncLegend();
    void setZoomedState(bool zoomed);
    int depth() const { return m_view3D ? m_depth : 0; }

    enum class Drag { None, Zoom, Pan };

    bool m_view3D = false;
    int m_depth = 0;
    QMargins m_flatMargins; // the axis rectangle's own minimum margins, without depth
    bool m_middleBottom = false, m_middleLeft = false;
    QPen m_bottomBasePen, m_bottomTickPen, m_leftBasePen, m_leftTickPen;
    bool m_legendWanted = false;
    bool m_labelsWanted = true;

    QCPRange m_homeBottom, m_homeLeft; // the fixed ranges
    bool m_zoomed = false;
    bool m_zoomEnabled = true;
    bool m_panEnabled = true;
    int m_zoomSteps = 8;
    QPen m_zoomPen;
    QTimer m_zoomTimer;
    int m_zoomStep = 0;
    QCPRange m_zoomFromBottom, m_zoomFromLeft, m_zoomToBottom, m_zoomToLeft;

    Drag m_drag = Drag::None;
    QPoint m_pressPos, m_dragPos;
    QCPRange m_panBottom, m_panLeft;

    QTimer m_replotTimer;
    QElapsedTimer m_sinceReplot;

    MiddleAxes *m_middleAxes = nullptr;
    Scene3D *m_scene3D = nullptr;
    ZoomBand *m_band = nullptr;
    QCPLayer *m_flatLayer = nullptr;   // where the series draw themselves in 2D ("main")
    QCPLayer *m_hiddenLayer = nullptr; // where they wait, undrawn, while the 3D scene draws them
};
