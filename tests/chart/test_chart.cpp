// The chart component driven as a user drives it: real mouse events on a shown chart (offscreen),
// pictures grabbed from it, files it writes.
#include "Chart.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// Returns null when the window does not get exposed in time, so callers check the pointer before
// using it. With 1 step a zoom is complete as soon as the button is released, which lets tests
// compare ranges straight after a drag.
std::unique_ptr<Chart> shownChart(int steps, QSize size = {640, 400})
{
    auto c = std::make_unique<Chart>(QStringLiteral("Chart1"));
    c->addSixSeries();
    c->setZoomSteps(steps);
    c->resize(size);
    c->show();
    if (!QTest::qWaitForWindowExposed(c.get()))
        return nullptr;
    // Brings the layout up to date at the final size, since callers take mouse positions and
    // expected ranges from axisRect() and the axes' pixel conversions.
    c->replot();
    return c;
}

// Sends a press, a move to the halfway point, a move to the end and a release, so the chart sees
// movement with the button held and not only two distant clicks. The points are widget pixels, and
// all events are delivered before it returns.
void drag(Chart &c, Qt::MouseButton button, QPoint from, QPoint to)
{
    QTest::mousePress(&c, button, {}, from);
    QTest::mouseMove(&c, (from + to) / 2);
    QTest::mouseMove(&c, to);
    QTest::mouseRelease(&c, button, {}, to);
}

// The tolerance grows with the expected range b but never falls below 1e-9: for 0 to 24 it is
// 2.4e-8, for 0.2 to 0.4 it stays 1e-9. Pass the expected range second.
bool same(const QCPRange &a, const QCPRange &b)
{
    const double tol = 1e-9 * std::max(1.0, b.size());
    return std::abs(a.lower - b.lower) < tol && std::abs(a.upper - b.upper) < tol;
}

// Spreads n points evenly over x from 0 to 1, both ends included, so n must be at least 2 or the
// division by n - 1 breaks down. The amplitude of 0.8 keeps the curve inside the default left
// range of -1.01 to 1.01.
void fillSine(Chart &c, int series, int n, double phase)
{
    for (int k = 0; k < n; ++k)
        c.addPoint(series, static_cast<double>(k) / (n - 1), 0.8 * std::sin(6.28 * k / (n - 1) + phase));
}

int countPixels(const QImage &image, const std::function<bool(QColor)> &test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Accepts strong red only: pure red passes, while red mixed half with white (255, 128, 128) fails
// on green and blue, and Qt::darkRed (128, 0, 0) fails on red.
bool reddish(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data runs first and
// supplies the rows for the slot of the same name without that ending.
class TestChart : public QObject {
    Q_OBJECT
private slots:
    void zoomsInStepsAndUndoes_data();
    void zoomsInStepsAndUndoes();
    void smallOrDisabledDragsDoNotZoom();
    void middleButtonPans();
    void fixedRangesChangedWhileZoomed();
    void portraitKeepsOrderAdded();
    void view3DDrawsRibbons();
    void axisThroughMiddleFollowsAxisVisibility();
    void zeroLinesStayAtZeroWhenZoomed_data();
    void zeroLinesStayAtZeroWhenZoomed();
    void legendListsDrawnSeries();
    void savesBitmapAtOnScreenSize();
    void printsLandscapePage();
    void queuedReplotsAreCoalesced();
};

// Only the step count reaches the test; the row names are labels, and every row uses the same kind
// of chart from shownChart().
void TestChart::zoomsInStepsAndUndoes_data()
{
    QTest::addColumn<int>("steps");
    QTest::newRow("Chart1, 100 steps") << 100;
    QTest::newRow("portrait, 10 steps") << 10;
    QTest::newRow("not animated") << 1;
}

void TestChart::zoomsInStepsAndUndoes()
{
    QFETCH(int, steps);
    auto c = shownChart(steps);
    QVERIFY(c);
    QSignalSpy zoomed(c.get(), &Chart::zoomed), undone(c.get(), &Chart::zoomUndone);
    // rangeChanged has two overloads, so the one that passes just the new range is picked
    // explicitly. Every step of the animation changes the x range once, which makes this spy a
    // step counter.
    QSignalSpy rangeSteps(c->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged));
    const QRect r = c->axisRect()->rect();
    const QPoint from = r.topLeft() + QPoint(r.width() / 4, r.height() / 4);
    const QPoint to = r.topLeft() + QPoint(r.width() / 2, r.height() * 3 / 4);
    // Worked out before the drag, because pixelToCoord() follows the current range and would give
    // other values once zoomed. Pixel rows grow downwards while the y axis grows upwards, so the
    // end point of the drag gives the lower y limit.
    const QCPRange wantX(c->xAxis->pixelToCoord(from.x()), c->xAxis->pixelToCoord(to.x()));
    const QCPRange wantY(c->yAxis->pixelToCoord(to.y()), c->yAxis->pixelToCoord(from.y()));

    drag(*c, Qt::LeftButton, from, to);
    // With several steps the zoom runs on timed events after the release, so zoomed must not have
    // been emitted yet and the test has to run the event loop until it is. With 1 step the signal
    // has already come.
    if (steps > 1) {
        QCOMPARE(zoomed.count(), 0); // still on its way
        QVERIFY(c->isZoomAnimating());
        QVERIFY(zoomed.wait(5000));
    }
    QCOMPARE(zoomed.count(), 1);
    // Exactly one range change per step, 100 for 100 steps, so no step is skipped and the target
    // is not set a second time at the end.
    QCOMPARE(rangeSteps.count(), steps);
    QVERIFY(c->isZoomed());
    QVERIFY(same(c->xAxis->range(), wantX));
    QVERIFY(same(c->yAxis->range(), wantY));

    // Up and to the left: back to the fixed ranges at once.
    drag(*c, Qt::LeftButton, to, from);
    QCOMPARE(undone.count(), 1);
    QVERIFY(!c->isZoomed());
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 1)));
    QVERIFY(same(c->yAxis->range(), QCPRange(-1.01, 1.01)));

    // Down and to the left undoes too; undoZoom always tells, zoomed or not.
    drag(*c, Qt::LeftButton, to, QPoint(from.x(), to.y() + 5));
    // The chart was not zoomed any more before this drag, yet the signal is emitted again.
    QCOMPARE(undone.count(), 2);
    c->undoZoom();
    QCOMPARE(undone.count(), 3);
    // None of the three undos may count as a zoom.
    QCOMPARE(zoomed.count(), 1);
}

void TestChart::smallOrDisabledDragsDoNotZoom()
{
    auto c = shownChart(1);
    QVERIFY(c);
    QSignalSpy zoomed(c.get(), &Chart::zoomed), undone(c.get(), &Chart::zoomUndone);
    // A click without movement and a drag of 8 pixels each way are too small to zoom, and since
    // they go right and down they are no undo either.
    const QPoint mid = c->axisRect()->rect().center();
    QTest::mouseClick(c.get(), Qt::LeftButton, {}, mid);
    drag(*c, Qt::LeftButton, mid, mid + QPoint(8, 8));
    QCOMPARE(zoomed.count(), 0);
    QCOMPARE(undone.count(), 0);

    // The next drag covers 120 pixels each way, far more than the one above, so only the switch
    // can keep it from zooming.
    c->setZoomEnabled(false);
    drag(*c, Qt::LeftButton, mid - QPoint(60, 60), mid + QPoint(60, 60));
    QCOMPARE(zoomed.count(), 0);
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 1)));
}

void TestChart::middleButtonPans()
{
    auto c = shownChart(1);
    QVERIFY(c);
    QSignalSpy zoomed(c.get(), &Chart::zoomed);
    const QRect r = c->axisRect()->rect();
    const QPoint mid = r.center();
    // The shift in axis units is the pixel distance divided by the plot's size, times the range.
    // In a plot 600 pixels wide and 300 high, 60 pixels right give x from -0.1 to 0.9, and 30 down
    // add 0.202 to both y limits.
    drag(*c, Qt::MiddleButton, mid, mid + QPoint(60, 30));
    // The plot follows the mouse: right and down shows what lies left and above.
    QVERIFY(same(c->xAxis->range(), QCPRange(-60.0 / r.width(), 1 - 60.0 / r.width())));
    QVERIFY(same(c->yAxis->range(), QCPRange(-1.01 + 2.02 * 30 / r.height(), 1.01 + 2.02 * 30 / r.height())));
    // Panning does not report a zoom, but undoZoom() takes it back all the same.
    QCOMPARE(zoomed.count(), 0);
    c->undoZoom();
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 1)));

    c->setPanEnabled(false);
    drag(*c, Qt::MiddleButton, mid, mid + QPoint(60, 30));
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 1)));
    QVERIFY(same(c->yAxis->range(), QCPRange(-1.01, 1.01)));
}

void TestChart::fixedRangesChangedWhileZoomed()
{
    auto c = shownChart(1);
    QVERIFY(c);
    // With 1 step the zoomed ranges are in place when this returns. Changing a fixed limit while
    // zoomed must leave the view alone and show only after the undo; once nothing is zoomed, a new
    // fixed range applies at once.
    c->zoomTo(QCPRange(0.2, 0.4), QCPRange(0, 0.5));
    c->setBottomMaximum(24);
    QVERIFY(same(c->xAxis->range(), QCPRange(0.2, 0.4)));
    c->undoZoom();
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 24)));
    c->setBottomRange(0, 5);
    QVERIFY(same(c->xAxis->range(), QCPRange(0, 5)));
}

void TestChart::portraitKeepsOrderAdded()
{
    Chart c(QStringLiteral("Chart2"));
    const int portrait = c.addSeries(Qt::darkRed, Chart::SeriesKind::Portrait);
    const int line = c.addSeries(Qt::red);
    // The points are out of order in x and two share x = 0.5, so any sorting or merging by x would
    // show in the portrait series. The line series must instead begin at -1 and end at 1.
    const QList<QPointF> points{{1, 0}, {-1, 0.5}, {0.5, -1}, {0.5, 1}, {-0.2, 0}};
    for (QPointF p : points) {
        c.addPoint(portrait, p.x(), p.y());
        c.addPoint(line, p.x(), p.y());
    }
    QCOMPARE(c.pointCount(portrait), points.size());
    for (int k = 0; k < points.size(); ++k)
        QCOMPARE(c.point(portrait, k), points[k]);
    QCOMPARE(c.point(line, 0).x(), -1.0); // a line series is sorted by x
    QCOMPARE(c.point(line, 4).x(), 1.0);

    // The second value appended after clearing lands at x = 1, so the x of appended values starts
    // afresh with the cleared series and does not go on from the five old points.
    c.clearSeries(portrait);
    c.appendValue(portrait, 3);
    c.appendValue(portrait, 4);
    QCOMPARE(c.point(portrait, 1), QPointF(1, 4));
}

void TestChart::view3DDrawsRibbons()
{
    auto c = shownChart(1);
    QVERIFY(c);
    fillSine(*c, 0, 2000, 0);
    fillSine(*c, 4, 2000, 1.5);
    c->replot();
    // Kept to the end of the test, where switching the 3D view off must bring back this picture
    // pixel for pixel.
    const QImage flat = c->grab().toImage();

    c->setView3D(true);
    QVERIFY(c->isView3D());
    c->replot();
    const QImage deep = c->grab().toImage();
    QVERIFY(flat != deep);
    // A ribbon covers an area where the flat line is a thin stroke; the walls are grey.
    const int redFlat = countPixels(flat, reddish), redDeep = countPixels(deep, reddish);
    QVERIFY2(redDeep > 3 * redFlat, qPrintable(QStringLiteral("%1 vs %2").arg(redDeep).arg(redFlat)));
    // Matches two exact greys, so a change of the wall colours in the chart has to be repeated
    // here.
    const auto wallGrey = [](QColor p) { return p == QColor(214, 214, 214) || p == QColor(236, 236, 236); };
    QVERIFY(countPixels(flat, wallGrey) < 50); // a few in the labels' antialiasing
    QVERIFY(countPixels(deep, wallGrey) > 1000);
    // The front of the box shrinks to make room for the depth.
    const QRect front = c->axisRect()->rect();

    c->setView3D(false);
    c->replot();
    QVERIFY(c->axisRect()->rect().width() > front.width());
    QCOMPARE(c->grab().toImage(), flat);
}

void TestChart::axisThroughMiddleFollowsAxisVisibility()
{
    auto c = shownChart(1);
    QVERIFY(c);
    // Symmetric limits put zero halfway up the plot, well away from the bottom edge that is
    // checked too.
    c->setLeftRange(-1, 1);
    c->setAxesThroughZero(true, false);
    c->replot();
    const QRect r = c->axisRect()->rect();
    // Taken after the replot, because the layout and with it the pixel of zero can move when the
    // axes change.
    const int middle = int(std::lround(c->yAxis->coordToPixel(0)));
    // Clear of the left axis and its ticks.
    const auto darkInRow = [&](const QImage &image, int y) {
        int n = 0;
        for (int x = r.left() + 8; x < r.right() - 5; ++x)
            n += image.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        return n;
    };
    const QImage shown = c->grab().toImage();
    // The scan covers the plot's width less 14 pixels, and more than the width less 20 must be
    // dark, so at most five pixels may be light.
    QVERIFY(darkInRow(shown, middle) > r.width() - 20);
    QCOMPARE(darkInRow(shown, r.bottom()), 0); // not along the edge any more
    // Hiding the bottom axis must also remove its line through zero, not send it back to the edge.
    c->setBottomAxisVisible(false);
    c->replot();
    QCOMPARE(darkInRow(c->grab().toImage(), middle), 0);
}

// The first row puts zero 20% from the left and 30% from the top. In the third, zero of the bottom
// axis falls exactly on the middle column, the one place where a line in the middle is right.
void TestChart::zeroLinesStayAtZeroWhenZoomed_data()
{
    QTest::addColumn<QCPRange>("bottom");
    QTest::addColumn<QCPRange>("left");
    QTest::newRow("both zeros in view, off centre") << QCPRange(-0.2, 0.8) << QCPRange(-0.7, 0.3);
    QTest::newRow("zero of the bottom axis out of view") << QCPRange(0.2, 0.9) << QCPRange(-0.3, 0.5);
    QTest::newRow("zero of the left axis out of view") << QCPRange(-0.5, 0.5) << QCPRange(0.1, 0.6);
}

// Zoomed, each axis through zero is drawn where zero of the data is, or not at all when zero is out
// of view; never in the middle of the view.
void TestChart::zeroLinesStayAtZeroWhenZoomed()
{
    QFETCH(QCPRange, bottom);
    QFETCH(QCPRange, left);
    auto c = shownChart(1);
    QVERIFY(c);
    c->setLeftRange(-1, 1);
    c->setBottomRange(-1, 1);
    c->setAxesThroughZero(true, true);
    c->setAxisLabelsVisible(false);
    c->zoomTo(bottom, left);
    c->replot();
    const QRect r = c->axisRect()->rect();
    const QImage image = c->grab().toImage();
    // Dark pixels along a row or a column, clear of the edges and of the other line's ticks.
    const auto darkInRow = [&](int y) {
        int n = 0;
        for (int x = r.left() + 8; x < r.right() - 8; ++x)
            n += image.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        return n;
    };
    const auto darkInColumn = [&](int x) {
        int n = 0;
        for (int y = r.top() + 8; y < r.bottom() - 8; ++y)
            n += image.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        return n;
    };
    const int rowOfZero = int(std::lround(c->yAxis->coordToPixel(0)));
    const int columnOfZero = int(std::lround(c->xAxis->coordToPixel(0)));
    // When zero is out of view its pixel lies outside the plot, so the row or column of zero is
    // scanned only when the range contains it.
    const bool rowShown = left.contains(0), columnShown = bottom.contains(0);
    if (rowShown)
        QVERIFY(darkInRow(rowOfZero) > r.width() - 40);
    if (columnShown)
        QVERIFY(darkInColumn(columnOfZero) > r.height() - 40);
    // Nothing along the middle of the view, where the lines stood before zooming.
    const int middleRow = r.top() + r.height() / 2, middleColumn = r.left() + r.width() / 2;
    // The middle is skipped when the line belongs within 2 pixels of it. Up to 19 dark pixels are
    // let through, as the other axis's line may cross here.
    if (!rowShown || std::abs(middleRow - rowOfZero) > 2)
        QVERIFY2(darkInRow(middleRow) < 20, qPrintable(QString::number(darkInRow(middleRow))));
    if (!columnShown || std::abs(middleColumn - columnOfZero) > 2)
        QVERIFY2(darkInColumn(middleColumn) < 20, qPrintable(QString::number(darkInColumn(middleColumn))));
}

void TestChart::legendListsDrawnSeries()
{
    auto c = shownChart(1);
    QVERIFY(c);
    c->setLegendVisible(true);
    c->replot();
    // isLegendVisible() tells what was asked for, legend->visible() whether it is drawn; the two
    // differ while no series has data.
    QVERIFY(c->isLegendVisible());
    QVERIFY(!c->legend->visible()); // nothing drawn yet: no legend of six blanks
    c->setSeriesTitle(2, QStringLiteral("A-L"));
    // Series 2 gets its data before series 0, yet the legend must list them in the order of the
    // series.
    c->appendValue(2, 0.5);
    c->appendValue(0, 0.1);
    c->replot();
    QVERIFY(c->legend->visible());
    QCOMPARE(c->legend->itemCount(), 2);
    QCOMPARE(c->legend->itemWithPlottable(c->series(0)), c->legend->item(0));
    QCOMPARE(c->legend->itemWithPlottable(c->series(2)), c->legend->item(1));
    c->clearSeries(0);
    c->setLegendVisible(false);
    c->replot();
    QVERIFY(!c->legend->visible());
    QVERIFY(!c->isLegendVisible());
    // The entries follow the data even while the legend is hidden: series 0 was cleared, so only
    // series 2 is left.
    QCOMPARE(c->legend->itemCount(), 1);
}

void TestChart::savesBitmapAtOnScreenSize()
{
    auto c = shownChart(1, QSize(517, 333));
    QVERIFY(c);
    fillSine(*c, 0, 100, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.bmp"));
    QString error;
    QVERIFY2(c->saveBitmap(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));
    const QImage image(path, "BMP");
    QCOMPARE(image.size(), QSize(517, 333));
    QCOMPARE(image.size(), c->size());

    // A failed save must return false, name the path in the message and leave no file behind.
    const QString nowhere = dir.filePath(QStringLiteral("no such folder/run.bmp"));
    QVERIFY(!c->saveBitmap(nowhere, &error));
    QVERIFY(error.contains(nowhere));
    QVERIFY(!QFile::exists(nowhere));
}

void TestChart::printsLandscapePage()
{
    auto c = shownChart(1);
    QVERIFY(c);
    fillSine(*c, 0, 500, 0);
    c->setView3D(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QString error;
    QVERIFY2(c->print(printer, &error), qPrintable(error));
    // The test never sets the orientation, so print() itself must have turned the page.
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Captures the page's width and height in points from the PDF itself; A4 landscape gives about
    // 842 by 595, so the first must be larger.
    const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const auto m = box.match(QString::fromLatin1(pdf));
    QVERIFY(m.hasMatch());
    QVERIFY2(m.captured(1).toDouble() > m.captured(2).toDouble(), qPrintable(m.captured(0)));
    // The character after /Page keeps the /Type /Pages node of the page tree from being counted as
    // a page.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
}

void TestChart::queuedReplotsAreCoalesced()
{
    auto c = shownChart(1);
    QVERIFY(c);
    // Lets repaints left over from showing the chart finish, so that the spy counts only those
    // asked for below.
    QTest::qWait(50);
    QSignalSpy replots(c.get(), &QCustomPlot::afterReplot);
    // The loop never returns to the event loop, so all 1000 requests are pending together and must
    // end in one repaint. The wait of 60 ms after it gives a second one time to appear.
    for (int k = 0; k < 1000; ++k) {
        c->appendValue(0, std::sin(k * 0.01));
        c->queueReplot();
    }
    QTRY_COMPARE(replots.count(), 1);
    QTest::qWait(60);
    QCOMPARE(replots.count(), 1);

    // Asked on every turn of the event loop for half a second: one repaint per frame at most.
    replots.clear();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) {
        c->appendValue(0, 0.5);
        c->queueReplot();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // 500 / 16 + 2 is 33 repaints at most. The lower bound of 5 catches the opposite mistake,
    // where each new request pushes the repaint further off and the chart stands still.
    QVERIFY2(replots.count() <= 500 / 16 + 2, qPrintable(QString::number(replots.count())));
    QVERIFY(replots.count() >= 5);
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
