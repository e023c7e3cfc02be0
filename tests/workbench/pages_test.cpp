// The four chart pages driven through their controls: construct, animate tick by tick, pause, abort,
// undo and redo, and the refusals of columns that cannot be drawn.
#include "Chart.h"
#include "Controls.h"
#include "MainWindow.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>
#include <QDir>
#include <QImage>
#include <cmath>
#include <functional>

namespace {
// Columns: Sq 0 1 4 9 | Line 0 .. 9 | One 5 | Two 3 4 | Wave (20 values) | Three 1 2 3
const QByteArray Table = "6\r\n21\r\n"
                         "Sq\r\n0\r\n1\r\n4\r\n9\r\n"
                         "Line\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
                         "One\r\n5\r\n"
                         "Two\r\n3\r\n4\r\n"
                         "Wave\r\n0,5\r\n1,5\r\n0.25\r\n-2\r\n3\r\n1\r\n0\r\n-1\r\n2\r\n4\r\n"
                         "3\r\n1\r\n-3\r\n0\r\n2\r\n5\r\n1\r\n-2\r\n-1\r\n0\r\n"
                         "Three\r\n1\r\n2\r\n3\r\n";
enum Column { Sq, Line, One, Two, Wave, Three };
} // namespace

class PagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    QStringList messages;

    // The slowest speed: ticks called one after another by a test are never behind the clock.
    std::unique_ptr<MainWindow> form()
    {
        auto f = std::make_unique<MainWindow>(QStringList{"QUARLEN_system", path});
        for (QSlider *speed : {f->TrackBar1, f->TrackBar2, f->TrackBar3, f->TrackBar4})
            speed->setValue(100);
        return f;
    }

    // Every page animates column Line ("5 Schedules" in its first chart).
    std::unique_ptr<MainWindow> animatingForm()
    {
        auto f = form();
        for (QCheckBox *animate : {f->CheckBox1, f->CheckBox2, f->CheckBox3})
            animate->setChecked(true);
        for (QComboBox *column : {f->ComboBox1, f->ComboBox2, f->ComboBox3, f->ComboBox4})
            column->setCurrentIndex(Line);
        f->ComboBox5->setCurrentIndex(1 + Line);
        return f;
    }

private slots:
    void initTestCase()
    {
        path = dir.filePath("pages.qsdb");
        writeFile(path, Table);
    }

    void init()
    {
        messages.clear();
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }

    void scheduleCurvesAndTheirTitles()
    {
        auto f = form();
        struct Case {
            QRadioButton *smoothing;
            bool derivative;
            const char *title;
            int points;
        };
        const Case cases[] = {
            {f->RadioButton3, false, "Sq", 4},      {f->RadioButton1, false, "Sq-L", 4},
            {f->RadioButton1, true, "d(Sq-L)", 4},  {f->RadioButton2, false, "Sq-S", 150},
            {f->RadioButton2, true, "d(Sq-S)", 150}, {f->RadioButton3, false, "Sq", 4},
        };
        f->ComboBox1->setCurrentIndex(Sq);
        f->UpDown2->setPosition(2);
        f->Label11->setText("2");
        int series = 0;
        for (const Case &c : cases) {
            c.smoothing->setChecked(true);
            f->CheckBox5->setChecked(c.derivative);
            f->consGraph->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            QCOMPARE(f->Chart1->seriesTitle(series), QString::fromLatin1(c.title));
            QCOMPARE(f->Chart1->pointCount(series), c.points);
            QCOMPARE(f->Chart1->point(series, 0).x(), 0.0);
            ++series;
        }
        QCOMPARE(f->ScheduleSeriesIndex, 6);
        QVERIFY(!f->consGraph->isEnabled());
        QVERIFY(f->ClearAction->isEnabled() && f->UndoAction->isEnabled() && f->SaveProjectAction->isEnabled());
        QCOMPARE(f->Label4->text(), "Sq max= 9");
        QCOMPARE(f->Label5->text(), "T= 1 s.");

        // Raw: x = i / (n - 1), y scaled by the largest absolute value.
        QCOMPARE(f->Chart1->point(0, 3), QPointF(1, 1));
        QCOMPARE(f->Chart1->point(0, 2), QPointF(2.0 / 3, 4.0 / 9));
        // The least-squares parabola through 0 1 4 9 is the data; its derivative 0 2 4 6 scaled by 6.
        QVERIFY(std::abs(f->Chart1->point(1, 1).y() - 1.0 / 9) < 1e-9);
        QVERIFY(std::abs(f->Chart1->point(2, 2).y() - 4.0 / 6) < 1e-9);
        // A spline of n values has 50 (n - 1) points at x = k / (50 (n - 1)); it meets the knots.
        QCOMPARE(f->Chart1->point(3, 149).x(), 149.0 / 150);
        QVERIFY(std::abs(f->Chart1->point(3, 99).y() - 4.0 / 9) < 1e-9);
        // The derivative box is switched off and disabled with "No".
        QVERIFY(!f->CheckBox5->isChecked() && !f->CheckBox5->isEnabled());

        QCOMPARE(f->ScheduleRecordList.mid(0, 8), QStringList({"0", "1", "0", "2", "0", "2", "0", "2"}));
        QCOMPARE(f->ScheduleRecordList.mid(12, 4), QStringList({"0", "3", "0", "2"}));

        f->UndoAction->trigger();
        QCOMPARE(f->ScheduleSeriesIndex, 5);
        QVERIFY(f->consGraph->isEnabled());
        QCOMPARE(f->Chart1->pointCount(5), 0);
        f->ClearAction->trigger();
        QCOMPARE(f->ScheduleSeriesIndex, 0);
        QVERIFY(f->consGraph->isEnabled());
    }

    void scheduleAnimation()
    {
        auto f = form();
        f->ComboBox1->setCurrentIndex(Sq);
        f->UpDown2->setPosition(2);
        f->CheckBox1->setChecked(true);
        QCOMPARE(f->GroupBox2->height(), 149);
        f->consGraph->click();
        QVERIFY(f->Timer1->isActive());
        QVERIFY(!f->UndoAction->isEnabled()); // no finished curve yet
        for (QPushButton *b : {f->consGraph, f->Button5, f->Button6, f->Button9})
            QVERIFY(!b->isEnabled());
        QVERIFY(f->SSAction->isEnabled() && f->AbortAction->isEnabled());

        QStringList times;
        for (int tick = 0; tick < 4; ++tick) {
            f->Timer1Timer();
            times << f->Label5->text();
            QCOMPARE(f->Chart1->pointCount(0), tick + 1);
        }
        QCOMPARE(times, QStringList({"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s."}));
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->ScheduleSeriesIndex, 1);
        for (QPushButton *b : {f->consGraph, f->Button5, f->Button6, f->Button9})
            QVERIFY(b->isEnabled());
        QVERIFY(f->RedoAction->isEnabled() && f->UndoAction->isEnabled() && f->ClearAction->isEnabled());
        QVERIFY(!f->SSAction->isEnabled());

        // A spline of three values animates in two ticks of 50 points.
        f->ComboBox1->setCurrentIndex(Three);
        f->RadioButton2->setChecked(true);
        f->consGraph->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        f->Timer1Timer();
        QCOMPARE(f->Chart1->pointCount(1), 50);
        QVERIFY(f->Timer1->isActive());
        f->Timer1Timer();
        QCOMPARE(f->Chart1->pointCount(1), 100);
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->ScheduleSeriesIndex, 2);
    }

    // The first tick comes one interval after Construct and, like every tick that comes on time,
    // draws one step: one sample, or one spline interval of 50 points.
    void aTickOnTimeDrawsOneStep()
    {
        auto f = form(); // 100 ms/p: a tick 130 ms after the start is on time
        // Starts the drawing with `construct` and ticks 130 ms later. A machine too busy to tick
        // within 200 ms of the start would make the tick late, which is another case.
        auto onTime = [](QAbstractButton *construct, const std::function<void()> &tick) {
            QElapsedTimer since;
            since.start();
            construct->click();
            QTest::qSleep(130);
            tick();
            return since.elapsed() < 200;
        };
        f->ComboBox1->setCurrentIndex(Line);
        f->RadioButton3->setChecked(true);
        f->CheckBox1->setChecked(true);
        if (!onTime(f->consGraph, [&] { f->Timer1Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart1->pointCount(0), 1);
        QCOMPARE(f->ProgressBar1->value(), 1);
        f->AbortAction->trigger();

        // A spline of three values shows 0, then 50, then 100 points.
        f->ComboBox1->setCurrentIndex(Three);
        f->RadioButton2->setChecked(true);
        if (!onTime(f->consGraph, [&] { f->Timer1Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart1->pointCount(0), 50);
        QTest::qSleep(100);
        f->Timer1Timer();
        QCOMPARE(f->Chart1->pointCount(0), 100);
        QVERIFY(!f->Timer1->isActive());

        f->ComboBox2->setCurrentIndex(Line);
        f->RadioButton5->setChecked(true);
        f->CheckBox2->setChecked(true);
        if (!onTime(f->Button5, [&] { f->Timer2Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart2->pointCount(0), 50);
        f->Button4->click();

        f->ComboBox3->setCurrentIndex(Wave);
        f->ComboBox4->setCurrentIndex(Line);
        f->CheckBox3->setChecked(true);
        if (!onTime(f->Button6, [&] { f->Timer3Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart3->pointCount(0), 1);
        f->Button7->click();

        f->ComboBox5->setCurrentIndex(1 + Line);
        f->RadioButton8->setChecked(true);
        if (!onTime(f->Button9, [&] { f->Timer4Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart4->pointCount(0), 1);
        f->Button11->click();
        f->RadioButton10->setChecked(true);
        if (!onTime(f->Button9, [&] { f->Timer5Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(f->Chart4->pointCount(0), 50);
        f->Button11->click();
    }

    void aLateTickCatchesUpWithTheClock()
    {
        auto f = form();
        f->TrackBar1->setValue(1);
        QCOMPARE(f->Label12->text(), "1 ms/p");
        f->ComboBox1->setCurrentIndex(Wave);
        f->CheckBox1->setChecked(true);
        f->consGraph->click();
        QTest::qSleep(12); // the window was busy for twelve intervals
        f->Timer1Timer();
        QVERIFY2(f->Chart1->pointCount(0) >= 10, qPrintable(QString::number(f->Chart1->pointCount(0))));
        QCOMPARE(f->ProgressBar1->value(), f->Chart1->pointCount(0));
        while (f->Timer1->isActive())
            f->Timer1Timer();
        QCOMPARE(f->Chart1->pointCount(0), 20); // never beyond the curve's last point
        QCOMPARE(f->ScheduleSeriesIndex, 1);
    }

    void schedulePauseAndAbort()
    {
        auto f = form();
        f->ComboBox1->setCurrentIndex(Line);
        f->CheckBox1->setChecked(true);
        f->consGraph->click();
        f->Timer1Timer();
        f->Timer1Timer();
        f->BStartStop->click();
        QCOMPARE(f->BStartStop->text(), "Start");
        QVERIFY(!f->Timer1->isActive());
        f->BStartStop->click();
        QCOMPARE(f->BStartStop->text(), "Stop");
        QVERIFY(f->Timer1->isActive());
        f->Timer1Timer();
        QCOMPARE(f->Chart1->pointCount(0), 3); // resumed where it stopped

        f->BStartStop->click();
        f->Button1->click(); // Abort while paused
        QCOMPARE(f->BStartStop->text(), "Stop");
        QCOMPARE(f->Chart1->pointCount(0), 0);
        QCOMPARE(f->Chart1->seriesTitle(0), " ");
        QVERIFY(f->Label4->text().isEmpty() && f->Label5->text().isEmpty());
        QCOMPARE(f->ScheduleSeriesIndex, 0);
        QVERIFY(!f->ClearAction->isEnabled() && !f->UndoAction->isEnabled());
        QVERIFY(f->consGraph->isEnabled() && f->Button9->isEnabled());

        // The next curve goes into the same series.
        f->CheckBox1->setChecked(false);
        f->consGraph->click();
        QCOMPARE(f->Chart1->pointCount(0), 10);
        QCOMPARE(f->Chart1->seriesTitle(0), "Line-L");
    }

    void undoAndRedo()
    {
        auto f = form();
        f->ComboBox1->setCurrentIndex(Sq);
        f->UpDown2->setPosition(2);
        f->consGraph->click();
        f->ComboBox1->setCurrentIndex(Line);
        f->RadioButton2->setChecked(true);
        f->CheckBox5->setChecked(true);
        f->consGraph->click();
        f->UndoAction->trigger();
        f->UndoAction->trigger();
        QCOMPARE(f->ScheduleSeriesIndex, 0);
        QVERIFY(!f->UndoAction->isEnabled() && !f->ClearAction->isEnabled());

        // Redo rebuilds the last constructed curve with its choices, whatever the controls show now.
        f->RadioButton1->setChecked(true);
        f->UpDown2->step(+1);
        QCOMPARE(f->Label11->text(), "3");
        f->RadioButton3->setChecked(true);
        f->ComboBox1->setCurrentIndex(One);
        f->RedoAction->trigger();
        QCOMPARE(f->ScheduleSeriesIndex, 1);
        QCOMPARE(f->Chart1->seriesTitle(0), "d(Line-S)");
        QCOMPARE(f->Chart1->pointCount(0), 450);
        QVERIFY(!f->RedoAction->isEnabled());
        // The record holds the degree the rebuilt curve had (2), not the one shown before Redo.
        QCOMPARE(f->ScheduleRecordList.mid(8), QStringList({"1", "3", "1", "2"}));
    }

    void refusedColumnsDrawNothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("smoothing");
        QTest::addColumn<QString>("message");
        QTest::newRow("one value, raw") << int(One) << "No" << "value";
        QTest::newRow("fewer values than the degree asks") << int(Two) << "LSM" << "degree";
        QTest::newRow("two values for a spline") << int(Two) << "Spline" << "three";
    }

    void refusedColumnsDrawNothing()
    {
        QFETCH(int, column);
        QFETCH(QString, smoothing);
        QFETCH(QString, message);
        auto f = form();
        f->ComboBox1->setCurrentIndex(Sq);
        f->UpDown2->setPosition(2);
        f->consGraph->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        f->UpDown2->setPosition(7);
        (smoothing == "No" ? f->RadioButton3 : smoothing == "LSM" ? f->RadioButton1 : f->RadioButton2)->setChecked(true);
        f->ComboBox1->setCurrentIndex(column);
        f->consGraph->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
        QCOMPARE(f->ScheduleSeriesIndex, 1);
        QCOMPARE(f->Chart1->pointCount(1), 0);
        QCOMPARE(f->Label4->text(), "Sq max= 9");
        QVERIFY(f->RadioButton1->isEnabled() && f->RadioButton2->isEnabled() && f->ClearAction->isEnabled());

        // The portrait pages refuse the same columns and keep their previous portrait.
        messages.clear();
        f->ComboBox2->setCurrentIndex(Sq);
        f->UpDown3->setPosition(2);
        f->Button5->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        f->UpDown3->setPosition(7);
        const int before = f->Chart2->pointCount(0);
        (smoothing == "Spline" ? f->RadioButton5 : f->RadioButton4)->setChecked(true);
        f->ComboBox2->setCurrentIndex(column);
        f->Button5->click();
        if (smoothing != "No") {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(f->Chart2->pointCount(0), before);
            QCOMPARE(f->Label2->text(), "Sq-LSM");
        }
    }

    void cellsThatAreNoNumbers()
    {
        // A data base file cannot hold such a cell (it would start a column); a text file can.
        const QString text = dir.filePath("bad.txt");
        writeFile(text, "Bad\n 1 234,5 \n2.5\nabc\n");
        MainWindow f(QStringList{"QUARLEN_system", text});
        f.consGraph->click();
        QCOMPARE(messages, QStringList({"'abc' is not a valid floating point value (column 1, row 3)."}));
        QCOMPARE(f.DataCount, 0); // the failed extraction left the state as it was
        QCOMPARE(f.Chart1->pointCount(0), 0);
        QVERIFY(f.RadioButton1->isEnabled() && f.UpDown2->isEnabled() && f.CheckBox5->isEnabled());

        // Rows 1 and 2 passed: blanks are removed and a point is a decimal separator.
        messages.clear();
        f.CM(3); // no such column: its first cell is empty
        QCOMPARE(messages, QStringList({"There is no number in column!"}));
        QVERIFY(f.ColumnHasNoNumber);
    }

    void phasePortrait()
    {
        auto f = form();
        // A straight line with a spline: the derivative is 1 everywhere, so every point has one y.
        f->ComboBox2->setCurrentIndex(Line);
        f->RadioButton5->setChecked(true);
        f->Button5->click();
        QCOMPARE(f->Chart2->pointCount(0), 450);
        for (int k = 0; k < 450; k += 50)
            QVERIFY(std::abs(f->Chart2->point(0, k).y() - 1) < 1e-9);
        QVERIFY(f->Chart2->point(0, 10).x() < f->Chart2->point(0, 11).x()); // kept in the order added
        QCOMPARE(f->Label2->text(), "Line-Spline");
        QCOMPARE(f->Label1->text(), "d(Line-Spline)");
        QCOMPARE(f->Label32->text(), "Line max= 9");
        QCOMPARE(f->Label33->text(), "d(Line)");
        QVERIFY(f->PhasePortraitBuilt);
        QCOMPARE(f->PhaseSmoothing, 2);
        QCOMPARE(f->Chart9->pointCount(0), 0); // companion hidden: not filled

        // Animated: one interval of 50 samples per tick, n - 1 ticks; the companion fills from the
        // moment it is shown.
        f->CheckBox2->setChecked(true);
        f->Button5->click();
        QVERIFY(!f->consGraph->isEnabled() && !f->Button9->isEnabled());
        f->Timer2Timer();
        f->Chart9->show();
        f->Timer2Timer();
        QCOMPARE(f->Chart2->pointCount(0), 100);
        QCOMPARE(f->Chart9->pointCount(0), 50);
        f->Button3->click();
        QCOMPARE(f->Button3->text(), "Start");
        f->Button3->click();
        QCOMPARE(f->Button3->text(), "Stop");
        for (int tick = 2; tick < 9; ++tick)
            f->Timer2Timer();
        QVERIFY(!f->Timer2->isActive());
        QCOMPARE(f->Chart2->pointCount(0), 450);
        QVERIFY(f->consGraph->isEnabled() && f->Button5->isEnabled() && !f->Button4->isEnabled());

        // Abort in mid-animation empties the portrait, its labels and both schedules.
        f->Button5->click();
        f->Timer2Timer();
        f->Button4->click();
        QCOMPARE(f->Chart2->pointCount(0), 0);
        QCOMPARE(f->Chart9->pointCount(1), 0);
        QVERIFY(f->Label1->text().isEmpty() && f->Label32->text().isEmpty());
        QVERIFY(f->Button5->isEnabled() && f->Button6->isEnabled());
    }

    void pseudoPhasePortrait()
    {
        auto f = form();
        // The same column on both axes lies on the diagonal.
        f->ComboBox3->setCurrentIndex(Wave);
        f->ComboBox4->setCurrentIndex(Wave);
        f->Button6->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(f->Chart3->seriesTitle(0), "Wave (Wave)");
        QCOMPARE(f->Chart3->pointCount(0), 20);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(f->Chart3->point(0, k).x(), f->Chart3->point(0, k).y());
        QCOMPARE(f->Label22->text(), "Wave-LSM");
        QCOMPARE(f->Label34->text(), "Wave max= 5");
        QVERIFY(f->Button6->isEnabled() && f->consGraph->isEnabled());

        // A shorter X column gives the common length; animated spline advances per interval.
        f->ComboBox3->setCurrentIndex(Sq);
        f->ComboBox4->setCurrentIndex(Line);
        f->RadioButton7->setChecked(true);
        f->CheckBox3->setChecked(true);
        f->Button6->click();
        QVERIFY(!f->Button5->isEnabled() && !f->Button9->isEnabled());
        int ticks = 0;
        while (f->Timer3->isActive() && ticks < 100)
            f->Timer3Timer(), ++ticks;
        QCOMPARE(ticks, 3);
        QCOMPARE(f->Chart3->pointCount(0), 150);
        QCOMPARE(f->ProgressBar3->maximum(), 10); // the Y column's values

        f->Button6->click();
        f->Timer3Timer();
        f->Button8->click();
        f->Button7->click();
        QCOMPARE(f->Button8->text(), "Stop");
        QCOMPARE(f->Chart3->pointCount(0), 0);
        QVERIFY(f->Label34->text().isEmpty());
        QVERIFY(!f->UpDown1->isEnabled()); // "Spline" is selected
        QVERIFY(f->Button6->isEnabled());
    }

    void oneDrawingAtATime()
    {
        auto f = animatingForm();
        // Every Construct and the Options window's language group, in this order.
        auto usable = [&f] {
            return QList<bool>{f->consGraph->isEnabled(), f->Button5->isEnabled(), f->Button6->isEnabled(),
                               f->Button9->isEnabled(), f->Form4->GroupBox3->isEnabled()};
        };
        struct Case {
            const char *page;
            QPushButton *construct;
            QTimer *timer;
            std::function<void()> abort;
        };
        const Case cases[] = {
            {"Schedule", f->consGraph, f->Timer1, [&f] { f->AbortAction->trigger(); }},
            {"Phase", f->Button5, f->Timer2, [&f] { f->Button4->click(); }},
            {"Pseudo", f->Button6, f->Timer3, [&f] { f->Button7->click(); }},
            {"Five", f->Button9, f->Timer4, [&f] { f->Button11->click(); }},
        };
        for (const Case &c : cases) {
            QCOMPARE(usable(), QList<bool>(5, true));
            c.construct->click();
            QVERIFY2(c.timer->isActive(), c.page);
            QCOMPARE(usable(), QList<bool>(5, false));
            c.abort();
            QVERIFY2(!c.timer->isActive(), c.page);
        }
        QCOMPARE(usable(), QList<bool>(5, true));

        // A refused column ends the drawing it began.
        f->ComboBox2->setCurrentIndex(One);
        f->Button5->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(usable(), QList<bool>(5, true));

        // Closing the window ends the drawing on view.
        f->Button6->click();
        QVERIFY(f->Timer3->isActive());
        f->close();
        QVERIFY(!f->Timer3->isActive());
        QCOMPARE(usable(), QList<bool>(5, true));
    }

    void pauseIsThePagesState()
    {
        auto f = animatingForm();
        struct Case {
            const char *page;
            std::function<void()> construct, pause, abort;
            std::function<QString()> caption;
            std::function<void(const QString &)> setCaption;
            QTimer *timer;
        };
        const Case cases[] = {
            {"Schedule", [&f] { f->consGraph->click(); }, [&f] { f->SSAction->trigger(); },
             [&f] { f->AbortAction->trigger(); }, [&f] { return f->SSAction->text(); },
             [&f](const QString &t) { f->SSAction->setText(t); }, f->Timer1},
            {"Phase", [&f] { f->Button5->click(); }, [&f] { f->Button3->click(); }, [&f] { f->Button4->click(); },
             [&f] { return f->Button3->text(); }, [&f](const QString &t) { f->Button3->setText(t); }, f->Timer2},
            {"Pseudo", [&f] { f->Button6->click(); }, [&f] { f->Button8->click(); }, [&f] { f->Button7->click(); },
             [&f] { return f->Button8->text(); }, [&f](const QString &t) { f->Button8->setText(t); }, f->Timer3},
            {"Five", [&f] { f->Button9->click(); }, [&f] { f->Button10->click(); }, [&f] { f->Button11->click(); },
             [&f] { return f->Button10->text(); }, [&f](const QString &t) { f->Button10->setText(t); }, f->Timer4},
        };
        for (const Case &c : cases) {
            // The Russian captions, as a language file sets them while nothing is drawn.
            c.setCaption(QStringLiteral("Пауза"));
            c.construct();
            c.pause();
            QVERIFY2(!c.timer->isActive(), c.page);
            QCOMPARE(c.caption(), QStringLiteral("Возобн."));
            c.pause();
            QVERIFY2(c.timer->isActive(), c.page);
            QCOMPARE(c.caption(), QStringLiteral("Пауза"));
            // Paused, then aborted: running again shows the running caption, and a new animation runs.
            c.pause();
            c.abort();
            QCOMPARE(c.caption(), QStringLiteral("Пауза"));
            c.construct();
            QVERIFY2(c.timer->isActive(), c.page);
            c.pause();
            QCOMPARE(c.caption(), QStringLiteral("Возобн."));
            c.abort();
            c.setCaption(QStringLiteral("Stop"));
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    }

    void fiveSchedules()
    {
        auto f = form();
        // Nothing chosen: charts and labels emptied, no timer, every control usable.
        f->Button9->click();
        QVERIFY(!f->Timer4->isActive() && !f->Timer5->isActive());
        QVERIFY(f->Button9->isEnabled() && f->ComboBox5->isEnabled() && f->RadioButton8->isEnabled());

        // Charts 1 and 3: the shorter column stops at its own last value.
        f->ComboBox5->setCurrentIndex(1 + Sq);
        f->ComboBox7->setCurrentIndex(1 + Line);
        f->RadioButton8->setChecked(true);
        f->Button9->click();
        QVERIFY(f->Timer4->isActive());
        QVERIFY(!f->consGraph->isEnabled() && !f->ComboBox5->isEnabled());
        QCOMPARE(f->Label26->text(), "Line");
        QCOMPARE(f->Label27->text(), "9");
        int ticks = 0;
        while (f->Timer4->isActive() && ticks < 100)
            f->Timer4Timer(), ++ticks;
        QCOMPARE(ticks, 10);
        QCOMPARE(f->Chart4->pointCount(0), 4);
        QCOMPARE(f->Chart6->pointCount(2), 10);
        QCOMPARE(f->Chart5->pointCount(1), 0);
        QCOMPARE(f->Label20->text(), "T= 4 s.");
        QVERIFY(f->consGraph->isEnabled() && f->Button9->isEnabled());

        QTest::mouseClick(f->Label27, Qt::LeftButton);
        QCOMPARE(messages.last(), "Line\n\rLine max = 9");

        // Spline: one second every 100 sub-points, one interval per tick.
        f->RadioButton10->setChecked(true);
        f->ComboBox5->setCurrentIndex(0);
        f->Button9->click();
        QVERIFY(f->Timer5->isActive());
        f->Timer5Timer();
        f->Timer5Timer();
        f->Timer5Timer();
        QCOMPARE(f->Chart6->pointCount(2), 150);
        QCOMPARE(f->Label20->text(), "T= 1 s.");
        f->Button10->click();
        QVERIFY(!f->Timer5->isActive());
        f->Button11->click();
        QCOMPARE(f->Button10->text(), "Stop");
        QCOMPARE(f->Chart6->pointCount(2), 0);
        QCOMPARE(f->Label20->text(), "T= 0 s.");
        QVERIFY(f->Label26->text().isEmpty());
    }

    // Five schedules run until the longest curve is complete; each chart stops at its own last value.
    void fiveSchedulesRunUntilTheLongestCurveEnds_data()
    {
        QTest::addColumn<QString>("smoothing");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("longPoints");
        QTest::addColumn<int>("shortPoints");
        QTest::newRow("No") << "No" << 20 << 20 << 4;
        QTest::newRow("LSM") << "LSM" << 20 << 20 << 4;
        QTest::newRow("Spline") << "Spline" << 19 << 950 << 150;
    }

    void fiveSchedulesRunUntilTheLongestCurveEnds()
    {
        QFETCH(QString, smoothing);
        QFETCH(int, ticks);
        QFETCH(int, longPoints);
        QFETCH(int, shortPoints);
        auto f = form();
        (smoothing == "No" ? f->RadioButton8 : smoothing == "LSM" ? f->RadioButton9 : f->RadioButton10)
            ->setChecked(true);
        f->UpDown4->setPosition(2);
        f->ComboBox5->setCurrentIndex(1 + Wave); // 20 values above
        f->ComboBox6->setCurrentIndex(1 + Sq);   // 4 values below
        f->Button9->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QTimer *timer = smoothing == "Spline" ? f->Timer5 : f->Timer4;
        int n = 0;
        while (timer->isActive() && n < 2000)
            (smoothing == "Spline" ? f->Timer5Timer() : f->Timer4Timer()), ++n;
        QCOMPARE(n, ticks);
        QCOMPARE(f->Chart4->pointCount(0), longPoints);
        QCOMPARE(f->Chart5->pointCount(1), shortPoints);
        QCOMPARE(f->Label20->text(), "T= 9 s."); // the longest curve's time
    }

    void exportAndPrintByPage()
    {
        auto f = form();
        f->resize(900, 600);
        QTemporaryDir out;
        auto save = [&](int page, const QString &name) {
            f->PageControl1->setCurrentIndex(page);
            QTimer::singleShot(0, f.get(), [&] {
                f->SaveDialog1->findChild<QLineEdit *>("fileNameEdit")->setText(out.filePath(name));
                static_cast<QDialog *>(f->SaveDialog1)->accept();
            });
            f->SaveToBitmapAction->trigger();
        };
        save(0, "table");
        save(4, "five");
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty()); // nothing to save on those pages
        QCOMPARE(messages.size(), 2); // and the user is told so
        for (const QString &m : messages)
            QVERIFY2(m.contains("no picture to save"), qPrintable(m));
        messages.clear();
        save(1, "run");
        save(2, "run");
        save(3, "run.bmp");
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"run-Phase portait.bmp", "run.bmp", "run.bmp-Pseudo-phase portait.bmp"}));
        const QImage picture(out.filePath("run.bmp"));
        QCOMPARE(picture.size(), f->Chart1->size());
        QVERIFY(messages.isEmpty());
    }

    // Pictures for papers: the filter or a typed extension chooses the format, the names follow the
    // bitmap's rule, every picture has the chart's on-screen size.
    void picturesInEveryFormat()
    {
        auto f = form();
        f->resize(900, 600);
        f->ComboBox1->setCurrentIndex(Wave);
        f->consGraph->click();
        f->ComboBox2->setCurrentIndex(Wave);
        f->Button5->click();
        f->ComboBox3->setCurrentIndex(Wave);
        f->ComboBox4->setCurrentIndex(Line);
        f->Button6->click();
        QTemporaryDir out;
        auto save = [&](int page, const QString &name, int filter) {
            f->PageControl1->setCurrentIndex(page);
            QTimer::singleShot(0, f.get(), [&] {
                f->SaveDialog1->selectNameFilter(f->SaveDialog1->nameFilters().at(filter));
                f->SaveDialog1->findChild<QLineEdit *>("fileNameEdit")->setText(out.filePath(name));
                static_cast<QDialog *>(f->SaveDialog1)->accept();
            });
            f->SaveToBitmapAction->trigger();
        };
        QCOMPARE(f->SaveDialog1->nameFilters(),
                 QStringList({"bitmap file(*.bmp)", "PNG picture(*.png)", "SVG drawing(*.svg)", "PDF document(*.pdf)"}));
        save(1, "run", 0);
        save(1, "run", 1);
        save(2, "run", 2);
        save(3, "run", 3);
        save(2, "typed.pdf", 0); // the typed extension wins over the filter
        save(3, "typed.svg", 1);
        save(1, "typed.bmp", 3); // a bitmap keeps its rule: the extension always follows the name
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"run-Phase portait.svg", "run-Pseudo-phase portait.pdf", "run.bmp", "run.png",
                              "typed-Phase portait.pdf", "typed-Pseudo-phase portait.svg", "typed.bmp.bmp"}));

        // PNG: the very picture the bitmap holds.
        const QImage bmp(out.filePath("run.bmp")), png(out.filePath("run.png"));
        QCOMPARE(png.size(), f->Chart1->size());
        QCOMPARE(png.convertToFormat(QImage::Format_RGB32), bmp.convertToFormat(QImage::Format_RGB32));

        // SVG: an XML drawing of the chart's size whose curve is one line through all its points, in
        // the series' colour.
        for (const auto &[name, chart] : {std::pair{QString("run-Phase portait.svg"), f->Chart2},
                                         std::pair{QString("typed-Pseudo-phase portait.svg"), f->Chart3}}) {
            QFile svg(out.filePath(name));
            QVERIFY(svg.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&svg);
            int lines = 0, curvePoints = 0;
            QStringList strokes; // of the enclosing groups
            QString viewBox;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g"))
                    strokes.removeLast();
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("svg"))
                    viewBox = xml.attributes().value("viewBox").toString();
                if (xml.name() == QLatin1String("g"))
                    strokes << xml.attributes().value("stroke").toString();
                if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
                    ++lines;
                    if (!strokes.isEmpty() && QColor(strokes.last()) == chart->seriesColor(0))
                        curvePoints = std::max<int>(curvePoints, xml.attributes().value("points").split(u' ', Qt::SkipEmptyParts).size());
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(viewBox, QString("0 0 %1 %2").arg(chart->width()).arg(chart->height()));
            QVERIFY(lines > 10);
            QCOMPARE(curvePoints, chart->pointCount(0));
        }

        // PDF: one page of the chart's size, a point to a pixel; drawn back by poppler where it is.
        for (const auto &[name, chart] : {std::pair{QString("run-Pseudo-phase portait.pdf"), f->Chart3},
                                         std::pair{QString("typed-Phase portait.pdf"), f->Chart2}}) {
            QFile pdf(out.filePath(name));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
            const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
            if (pdftoppm.isEmpty())
                continue;
            const QString raster = out.filePath("raster");
            QCOMPARE(QProcess::execute(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf.fileName(), raster}), 0);
            const QImage page(raster + ".png");
            QCOMPARE(page.size(), chart->size());
            const QColor curve = chart->seriesColor(0);
            int curvePixels = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    curvePixels += page.pixelColor(x, y) == curve;
            QVERIFY2(curvePixels > 50, qPrintable(QString::number(curvePixels)));
        }

        // A folder that does not exist: a message, and no file anywhere.
        save(1, "missing/run", 1);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("missing/run.png"), qPrintable(messages[0]));
        QVERIFY(!QFileInfo::exists(out.filePath("missing")));
    }

    void openingATableEndsAnAnimation()
    {
        auto f = form();
        f->ComboBox1->setCurrentIndex(Line);
        f->CheckBox1->setChecked(true);
        f->consGraph->click();
        f->Timer1Timer();
        QTimer::singleShot(0, f.get(), [&] {
            auto *name = f->OpenDialog1->findChild<QLineEdit *>("fileNameEdit");
            f->OpenDialog1->selectNameFilter(f->OpenDialog1->nameFilters().at(1));
            name->setText(path);
            static_cast<QDialog *>(f->OpenDialog1)->accept();
        });
        f->OpenAction->trigger();
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->Chart1->pointCount(0), 0);
        QVERIFY(f->consGraph->isEnabled() && f->Button5->isEnabled());
    }
};

QTEST_MAIN(PagesTest)
#include "pages_test.moc"
