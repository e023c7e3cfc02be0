// The suite's own controls as Qt tools see them (properties, signals, accessibility), and charts that
// keep their scale when the user zooms into them.
#include "Chart.h"
#include "Controls.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Drives the number stepper and the chart from outside, through the meta-object system, signal
// spies, accessibility interfaces and simulated mouse events, and checks that these routes agree
// with the C++ getters. The first two tests build a bare widget each and need no data. The zoom
// test opens a whole main window on a table that initTestCase writes into the temporary directory,
// so that step has to come first. It then checks the zoomed scale twice, from the axes' state and
// from the pixels drawn.
class ControlsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void initTestCase()
    {
        // The count 41 covers the name line and the 40 values after it, so the loop bound and this
        // header have to change together. Values are written with a decimal comma: i = 10 gives
        // sin(3) * 3 + 0.5, stored as "0,92336".
        path = dir.filePath("wave.qsdb");
        QByteArray table = "1\r\n41\r\nWave\r\n";
        for (int i = 0; i < 40; ++i)
            table += QByteArray::number(std::sin(i * 0.3) * 3 + i * 0.05).replace('.', ',') + "\r\n";
        writeFile(path, table);
    }

    void upDownIsAPropertyWithASignalAndASpinBoxToAssistiveTools()
    {
        UpDown u(QStringLiteral("UpDown9"), 1, 10, 7);
        const QMetaObject *mo = u.metaObject();
        // An unknown name gives index -1 and so an invalid property, which the next check stops on
        // before the notify signal is read.
        const QMetaProperty position = mo->property(mo->indexOfProperty("position"));
        QVERIFY(position.isValid() && position.isWritable() && position.hasNotifySignal());
        QCOMPARE(position.notifySignal().name(), QByteArray("positionChanged"));

        // Two signals are expected from three calls: 7 to 12 is clamped and reports 10, setting 10
        // again is silent, and the step down reports 9.
        QSignalSpy changed(&u, &UpDown::positionChanged);
        QVERIFY(u.setProperty("position", 12)); // clamped to the range
        QCOMPARE(u.position(), 10);
        QCOMPARE(u.property("position").toInt(), 10);
        u.setPosition(10); // no change, no signal
        u.step(-1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 10);
        QCOMPARE(changed.at(1).at(0).toInt(), 9);

        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&u);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::SpinBox);
        // Without an accessible name the object name is what is read out. The same interface is
        // kept through the changes below, so it has to answer from the control's present state.
        QCOMPARE(a->text(QAccessible::Name), "UpDown9");
        u.setAccessibleName(QStringLiteral("LSM degree"));
        QCOMPARE(a->text(QAccessible::Name), "LSM degree");
        QAccessibleValueInterface *value = a->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 9);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 10);
        // Writing through the accessibility interface has to move the control itself, not only the
        // value that interface reports.
        value->setCurrentValue(3);
        QCOMPARE(u.position(), 3);
        QCOMPARE(a->text(QAccessible::Value), "3");
    }

    void chartPropertiesAndAccessibility()
    {
        Chart c(QStringLiteral("Chart1"));
        QSignalSpy count(&c, &Chart::seriesCountChanged), legend(&c, &Chart::legendVisibleChanged),
            view(&c, &Chart::view3DChanged);
        c.addSixSeries();
        QCOMPARE(c.property("seriesCount").toInt(), 6);
        // One signal for each series added, not one for the whole call.
        QCOMPARE(count.count(), 6);
        QVERIFY(c.setProperty("legendVisible", true));
        QVERIFY(c.isLegendVisible());
        // Repeating the value already set must not notify, so the spy stays at 1.
        c.setLegendVisible(true);
        QCOMPARE(legend.count(), 1);
        QVERIFY(c.setProperty("view3D", true));
        QVERIFY(c.isView3D());
        QCOMPARE(view.count(), 1);
        for (const char *name : {"seriesCount", "legendVisible", "view3D", "zoomed"}) {
            const QMetaProperty p = c.metaObject()->property(c.metaObject()->indexOfProperty(name));
            QVERIFY2(p.isValid() && p.hasNotifySignal(), name);
        }

        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&c);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Chart);
        QCOMPARE(a->text(QAccessible::Name), "Chart1");
        c.setSeriesTitle(2, QStringLiteral("Wave-L"));
        // Only this one of the six series gets points, and the description names it alone.
        c.setPoints(2, {0, 0.5, 1}, {0, 1, -1});
        QCOMPARE(a->text(QAccessible::Description), "Wave-L: 3 points");
    }

    // A rubber-band zoom on a curve shows grid lines, ticks and tick labels for the range on view,
    // and undoing it returns to the design view.
    void zoomedChartsKeepTheirScale()
    {
        MainWindow f(QStringList{"QUARLEN_system", path});
        f.resize(934, 657);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        struct Case {
            QWidget *page;
            Chart *chart;
            QPushButton *construct;
        };
        // Each page is made current before its chart is built and dragged over, so that the chart
        // is on view when the mouse events reach it.
        for (const Case &c : {Case{control<QWidget>(f, "TabSheet2"), control<Chart>(f, "Chart1"), control<QPushButton>(f, "consGraph")}, Case{control<QWidget>(f, "TabSheet3"), control<Chart>(f, "Chart2"), control<QPushButton>(f, "Button5")},
                              Case{control<QWidget>(f, "TabSheet4"), control<Chart>(f, "Chart3"), control<QPushButton>(f, "Button6")}}) {
            control<QTabWidget>(f, "PageControl1")->setCurrentWidget(c.page);
            c.construct->click();
            Chart &chart = *c.chart;
            chart.setZoomSteps(2);
            chart.replot();
            // The rectangle and the range are read after the replot, once the layout matches the
            // built curve.
            const QRect r = chart.axisRect()->rect();
            const QCPRange home = chart.xAxis->range();
            // The band runs from 1/4 to 3/5 of the width, which is 35% of the range, so the zoomed
            // range passes the "less than half" check below.
            const QPoint from = r.topLeft() + QPoint(r.width() / 4, r.height() / 5);
            const QPoint to = r.topLeft() + QPoint(r.width() * 3 / 5, r.height() * 3 / 5);
            QSignalSpy zoomed(&chart, &Chart::zoomed);
            QTest::mousePress(&chart, Qt::LeftButton, {}, from);
            QTest::mouseMove(&chart, to);
            QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
            // The signal may come during the release or later from the event loop; testing the
            // count first avoids waiting for one that has already arrived.
            QVERIFY(zoomed.count() == 1 || zoomed.wait(3000));
            chart.replot(QCustomPlot::rpImmediateRefresh);

            const QString name = chart.objectName();
            QVERIFY2(chart.isZoomed() && chart.xAxis->range().size() < home.size() / 2, qPrintable(name));
            for (QCPAxis *axis : {chart.xAxis, chart.yAxis}) {
                // realVisibility also takes in the layer and the parents of the grid, so a grid
                // that is switched on but hidden by them fails.
                QVERIFY2(axis->visible() && axis->grid()->realVisibility() && axis->tickLabels(), qPrintable(name));
                const QList<double> ticks = axis->tickVector();
                QVERIFY2(ticks.size() >= 2, qPrintable(name));
                // A tick at the very end of the range may miss it by rounding, hence the tolerance
                // of 1e-9.
                for (double t : ticks)
                    QVERIFY2(axis->range().contains(t) || std::abs(t - axis->range().lower) < 1e-9 ||
                                 std::abs(t - axis->range().upper) < 1e-9,
                             qPrintable(name));
            }

            // The grid's pixels along the first inner vertical grid line, and tick labels left of the plot.
            const QImage image = chart.toPixmap(chart.width(), chart.height()).toImage();
            // Read again rather than reusing r, since tick labels can take margin from the plot.
            // The image has the chart's own size, so widget coordinates serve as pixel
            // coordinates.
            const QRect plot = chart.axisRect()->rect();
            const QColor gridColor = chart.xAxis->grid()->pen().color();
            int gridPixels = 0;
            for (double t : chart.xAxis->tickVector()) {
                const int px = int(std::lround(chart.xAxis->coordToPixel(t)));
                // Lines within a pixel of the plot's edge are skipped, as the border there could
                // be mistaken for grid or hide it.
                if (px <= plot.left() + 1 || px >= plot.right() - 1)
                    continue;
                // Only exact matches of the pen colour count, added up over the inner lines. The
                // threshold is low because the curve or a broken pen style leaves gaps: a plot 300
                // px high needs more than 30.
                for (int y = plot.top(); y <= plot.bottom(); ++y)
                    gridPixels += QColor(image.pixel(px, y)) == gridColor;
            }
            QVERIFY2(gridPixels > plot.height() / 10, qPrintable(name + ": " + QString::number(gridPixels)));
            int labelInk = 0;
            // Dark pixels between the chart's left edge and the plot stand for the labels' text.
            for (int x = 0; x < plot.left(); ++x)
                for (int y = plot.top(); y <= plot.bottom(); ++y)
                    labelInk += qGray(image.pixel(x, y)) < 128;
            QVERIFY2(labelInk > 20, qPrintable(name));

            chart.undoZoom();
            QVERIFY(!chart.isZoomed());
            // The range has to come back exactly, and the labels go off again while the axes stay
            // visible.
            QCOMPARE(chart.xAxis->range(), home);
            QVERIFY(!chart.xAxis->tickLabels() && !chart.yAxis->tickLabels());
            QVERIFY(chart.xAxis->visible() && chart.yAxis->visible());
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
