// The four chart pages driven through their controls: construct, animate tick by tick, pause, abort,
// undo and redo, and the refusals of columns that cannot be drawn.
#include "Chart.h"
#include "Controls.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "pages/FivePage.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"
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
#include <QApplication>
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
// Values follow the order of the columns in Table, so a member serves directly as the index of a
// column box. The boxes of the five-schedules page have one more entry in front, for no column,
// and need 1 + the member. Inserting a column into Table without adding it here at the same place
// would shift every index after it.
enum Column { Sq, Line, One, Two, Wave, Three };
} // namespace

class PagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set once by initTestCase() and read by form(), so no form can be built from it earlier. The
    // file lies in dir and disappears with it.
    QString path;
    // The text of every message the form shows, in order. It is emptied before each test; a test
    // that expects several rounds of messages clears it itself between them.
    QStringList messages;

    // The slowest speed: ticks called one after another by a test are never behind the clock.
    std::unique_ptr<MainWindow> form()
    {
        auto f = std::make_unique<MainWindow>(QStringList{"QUARLEN_system", path});
        for (QSlider *speed : {control<QSlider>(*f, "TrackBar1"), control<QSlider>(*f, "TrackBar2"), control<QSlider>(*f, "TrackBar3"), control<QSlider>(*f, "TrackBar4")})
            speed->setValue(100);
        return f;
    }

    // Every page animates column Line ("5 Schedules" in its first chart).
    std::unique_ptr<MainWindow> animatingForm()
    {
        auto f = form();
        for (QCheckBox *animate : {control<QCheckBox>(*f, "CheckBox1"), control<QCheckBox>(*f, "CheckBox2"), control<QCheckBox>(*f, "CheckBox3")})
            animate->setChecked(true);
        for (QComboBox *column : {control<QComboBox>(*f, "ComboBox1"), control<QComboBox>(*f, "ComboBox2"), control<QComboBox>(*f, "ComboBox3"), control<QComboBox>(*f, "ComboBox4")})
            column->setCurrentIndex(Line);
        control<QComboBox>(*f, "ComboBox5")->setCurrentIndex(1 + Line);
        return f;
    }

private slots:
    // Qt Test calls this once before the first test, which is what lets every form() find the
    // file.
    void initTestCase()
    {
        path = dir.filePath("pages.qsdb");
        writeFile(path, Table);
    }

    // Qt Test calls this before every test function and again before each row of a data-driven
    // one, so no row sees the messages of the row before.
    void init()
    {
        messages.clear();
        // The kind of message is dropped, so the tests compare texts alone. The lambda holds this
        // object, which outlives all forms built by its tests.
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
            {control<QRadioButton>(*f, "RadioButton3"), false, "Sq", 4},      {control<QRadioButton>(*f, "RadioButton1"), false, "Sq-L", 4},
            {control<QRadioButton>(*f, "RadioButton1"), true, "d(Sq-L)", 4},  {control<QRadioButton>(*f, "RadioButton2"), false, "Sq-S", 150},
            {control<QRadioButton>(*f, "RadioButton2"), true, "d(Sq-S)", 150}, {control<QRadioButton>(*f, "RadioButton3"), false, "Sq", 4},
        };
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Sq);
        control<UpDown>(*f, "UpDown2")->setPosition(2);
        control<QLabel>(*f, "Label11")->setText("2");
        int series = 0;
        for (const Case &c : cases) {
            c.smoothing->setChecked(true);
            control<QCheckBox>(*f, "CheckBox5")->setChecked(c.derivative);
            control<QPushButton>(*f, "consGraph")->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            QCOMPARE(control<Chart>(*f, "Chart1")->seriesTitle(series), QString::fromLatin1(c.title));
            QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(series), c.points);
            QCOMPARE(control<Chart>(*f, "Chart1")->point(series, 0).x(), 0.0);
            ++series;
        }
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 6);
        QVERIFY(!control<QPushButton>(*f, "consGraph")->isEnabled());
        QVERIFY(control<QAction>(*f, "ClearAction")->isEnabled() && control<QAction>(*f, "UndoAction")->isEnabled() && control<QAction>(*f, "SaveProjectAction")->isEnabled());
        QCOMPARE(control<QLabel>(*f, "Label4")->text(), "Sq max= 9");
        QCOMPARE(control<QLabel>(*f, "Label5")->text(), "T= 1 s.");

        // Raw: x = i / (n - 1), y scaled by the largest absolute value.
        QCOMPARE(control<Chart>(*f, "Chart1")->point(0, 3), QPointF(1, 1));
        QCOMPARE(control<Chart>(*f, "Chart1")->point(0, 2), QPointF(2.0 / 3, 4.0 / 9));
        // The least-squares parabola through 0 1 4 9 is the data; its derivative 0 2 4 6 scaled by 6.
        QVERIFY(std::abs(control<Chart>(*f, "Chart1")->point(1, 1).y() - 1.0 / 9) < 1e-9);
        QVERIFY(std::abs(control<Chart>(*f, "Chart1")->point(2, 2).y() - 4.0 / 6) < 1e-9);
        // A spline of n values has 50 (n - 1) points at x = k / (50 (n - 1)); it meets the knots.
        QCOMPARE(control<Chart>(*f, "Chart1")->point(3, 149).x(), 149.0 / 150);
        QVERIFY(std::abs(control<Chart>(*f, "Chart1")->point(3, 99).y() - 4.0 / 9) < 1e-9);
        // The derivative box is switched off and disabled with "No".
        QVERIFY(!control<QCheckBox>(*f, "CheckBox5")->isChecked() && !control<QCheckBox>(*f, "CheckBox5")->isEnabled());

        QCOMPARE(f->projectRecords().scheduleLines().mid(0, 8), QStringList({"0", "1", "0", "2", "0", "2", "0", "2"}));
        QCOMPARE(f->projectRecords().scheduleLines().mid(12, 4), QStringList({"0", "3", "0", "2"}));

        control<QAction>(*f, "UndoAction")->trigger();
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 5);
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled());
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(5), 0);
        control<QAction>(*f, "ClearAction")->trigger();
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 0);
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled());
    }

    void scheduleAnimation()
    {
        auto f = form();
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Sq);
        control<UpDown>(*f, "UpDown2")->setPosition(2);
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        QCOMPARE(control<QGroupBox>(*f, "GroupBox2")->height(), 149);
        control<QPushButton>(*f, "consGraph")->click();
        QVERIFY(control<QTimer>(*f, "Timer1")->isActive());
        QVERIFY(!control<QAction>(*f, "UndoAction")->isEnabled()); // no finished curve yet
        for (QPushButton *b : {control<QPushButton>(*f, "consGraph"), control<QPushButton>(*f, "Button5"), control<QPushButton>(*f, "Button6"), control<QPushButton>(*f, "Button9")})
            QVERIFY(!b->isEnabled());
        QVERIFY(control<QAction>(*f, "SSAction")->isEnabled() && control<QAction>(*f, "AbortAction")->isEnabled());

        QStringList times;
        for (int tick = 0; tick < 4; ++tick) {
            control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
            times << control<QLabel>(*f, "Label5")->text();
            QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), tick + 1);
        }
        QCOMPARE(times, QStringList({"T= 0 s.", "T= 0 s.", "T= 1 s.", "T= 1 s."}));
        QVERIFY(!control<QTimer>(*f, "Timer1")->isActive());
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 1);
        for (QPushButton *b : {control<QPushButton>(*f, "consGraph"), control<QPushButton>(*f, "Button5"), control<QPushButton>(*f, "Button6"), control<QPushButton>(*f, "Button9")})
            QVERIFY(b->isEnabled());
        QVERIFY(control<QAction>(*f, "RedoAction")->isEnabled() && control<QAction>(*f, "UndoAction")->isEnabled() && control<QAction>(*f, "ClearAction")->isEnabled());
        QVERIFY(!control<QAction>(*f, "SSAction")->isEnabled());

        // A spline of three values animates in two ticks of 50 points.
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Three);
        control<QRadioButton>(*f, "RadioButton2")->setChecked(true);
        control<QPushButton>(*f, "consGraph")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(1), 50);
        QVERIFY(control<QTimer>(*f, "Timer1")->isActive());
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(1), 100);
        QVERIFY(!control<QTimer>(*f, "Timer1")->isActive());
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 2);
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
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Line);
        control<QRadioButton>(*f, "RadioButton3")->setChecked(true);
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "consGraph"), [&] { control<SchedulePage>(*f, "TabSheet2")->Timer1Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 1);
        QCOMPARE(control<QProgressBar>(*f, "ProgressBar1")->value(), 1);
        control<QAction>(*f, "AbortAction")->trigger();

        // A spline of three values shows 0, then 50, then 100 points.
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Three);
        control<QRadioButton>(*f, "RadioButton2")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "consGraph"), [&] { control<SchedulePage>(*f, "TabSheet2")->Timer1Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 50);
        QTest::qSleep(100);
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 100);
        QVERIFY(!control<QTimer>(*f, "Timer1")->isActive());

        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(Line);
        control<QRadioButton>(*f, "RadioButton5")->setChecked(true);
        control<QCheckBox>(*f, "CheckBox2")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "Button5"), [&] { control<PhasePage>(*f, "TabSheet3")->Timer2Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), 50);
        control<QPushButton>(*f, "Button4")->click();

        control<QComboBox>(*f, "ComboBox3")->setCurrentIndex(Wave);
        control<QComboBox>(*f, "ComboBox4")->setCurrentIndex(Line);
        control<QCheckBox>(*f, "CheckBox3")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "Button6"), [&] { control<PseudoPage>(*f, "TabSheet4")->Timer3Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart3")->pointCount(0), 1);
        control<QPushButton>(*f, "Button7")->click();

        control<QComboBox>(*f, "ComboBox5")->setCurrentIndex(1 + Line);
        control<QRadioButton>(*f, "RadioButton8")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "Button9"), [&] { control<FivePage>(*f, "TabSheet5")->Timer4Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart4")->pointCount(0), 1);
        control<QPushButton>(*f, "Button11")->click();
        control<QRadioButton>(*f, "RadioButton10")->setChecked(true);
        if (!onTime(control<QPushButton>(*f, "Button9"), [&] { control<FivePage>(*f, "TabSheet5")->Timer5Timer(); }))
            QSKIP("the machine was too busy for a tick on time");
        QCOMPARE(control<Chart>(*f, "Chart4")->pointCount(0), 50);
        control<QPushButton>(*f, "Button11")->click();
    }

    void aLateTickCatchesUpWithTheClock()
    {
        auto f = form();
        control<QSlider>(*f, "TrackBar1")->setValue(1);
        QCOMPARE(control<QLabel>(*f, "Label12")->text(), "1 ms/p");
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Wave);
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        control<QPushButton>(*f, "consGraph")->click();
        QTest::qSleep(12); // the window was busy for twelve intervals
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QVERIFY2(control<Chart>(*f, "Chart1")->pointCount(0) >= 10, qPrintable(QString::number(control<Chart>(*f, "Chart1")->pointCount(0))));
        QCOMPARE(control<QProgressBar>(*f, "ProgressBar1")->value(), control<Chart>(*f, "Chart1")->pointCount(0));
        while (control<QTimer>(*f, "Timer1")->isActive())
            control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 20); // never beyond the curve's last point
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 1);
    }

    void schedulePauseAndAbort()
    {
        auto f = form();
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Line);
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        control<QPushButton>(*f, "consGraph")->click();
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        control<QPushButton>(*f, "BStartStop")->click();
        QCOMPARE(control<QPushButton>(*f, "BStartStop")->text(), "Start");
        QVERIFY(!control<QTimer>(*f, "Timer1")->isActive());
        control<QPushButton>(*f, "BStartStop")->click();
        QCOMPARE(control<QPushButton>(*f, "BStartStop")->text(), "Stop");
        QVERIFY(control<QTimer>(*f, "Timer1")->isActive());
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 3); // resumed where it stopped

        control<QPushButton>(*f, "BStartStop")->click();
        control<QPushButton>(*f, "Button1")->click(); // Abort while paused
        QCOMPARE(control<QPushButton>(*f, "BStartStop")->text(), "Stop");
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 0);
        QCOMPARE(control<Chart>(*f, "Chart1")->seriesTitle(0), " ");
        QVERIFY(control<QLabel>(*f, "Label4")->text().isEmpty() && control<QLabel>(*f, "Label5")->text().isEmpty());
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 0);
        QVERIFY(!control<QAction>(*f, "ClearAction")->isEnabled() && !control<QAction>(*f, "UndoAction")->isEnabled());
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled() && control<QPushButton>(*f, "Button9")->isEnabled());

        // The next curve goes into the same series.
        control<QCheckBox>(*f, "CheckBox1")->setChecked(false);
        control<QPushButton>(*f, "consGraph")->click();
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 10);
        QCOMPARE(control<Chart>(*f, "Chart1")->seriesTitle(0), "Line-L");
    }

    void undoAndRedo()
    {
        auto f = form();
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Sq);
        control<UpDown>(*f, "UpDown2")->setPosition(2);
        control<QPushButton>(*f, "consGraph")->click();
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Line);
        control<QRadioButton>(*f, "RadioButton2")->setChecked(true);
        control<QCheckBox>(*f, "CheckBox5")->setChecked(true);
        control<QPushButton>(*f, "consGraph")->click();
        control<QAction>(*f, "UndoAction")->trigger();
        control<QAction>(*f, "UndoAction")->trigger();
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 0);
        QVERIFY(!control<QAction>(*f, "UndoAction")->isEnabled() && !control<QAction>(*f, "ClearAction")->isEnabled());

        // Redo rebuilds the last constructed curve with its choices, whatever the controls show now.
        control<QRadioButton>(*f, "RadioButton1")->setChecked(true);
        control<UpDown>(*f, "UpDown2")->step(+1);
        QCOMPARE(control<QLabel>(*f, "Label11")->text(), "3");
        control<QRadioButton>(*f, "RadioButton3")->setChecked(true);
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(One);
        control<QAction>(*f, "RedoAction")->trigger();
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 1);
        QCOMPARE(control<Chart>(*f, "Chart1")->seriesTitle(0), "d(Line-S)");
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 450);
        QVERIFY(!control<QAction>(*f, "RedoAction")->isEnabled());
        // The record holds the degree the rebuilt curve had (2), not the one shown before Redo.
        QCOMPARE(f->projectRecords().scheduleLines().mid(8), QStringList({"1", "3", "1", "2"}));
    }

    // The message column holds just a word that the text must contain, so the wording around it
    // may change. The smoothing is a name because the test maps it to different radio buttons on
    // the two pages.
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
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Sq);
        control<UpDown>(*f, "UpDown2")->setPosition(2);
        control<QPushButton>(*f, "consGraph")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        control<UpDown>(*f, "UpDown2")->setPosition(7);
        (smoothing == "No" ? control<QRadioButton>(*f, "RadioButton3") : smoothing == "LSM" ? control<QRadioButton>(*f, "RadioButton1") : control<QRadioButton>(*f, "RadioButton2"))->setChecked(true);
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(column);
        control<QPushButton>(*f, "consGraph")->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 1);
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(1), 0);
        QCOMPARE(control<QLabel>(*f, "Label4")->text(), "Sq max= 9");
        QVERIFY(control<QRadioButton>(*f, "RadioButton1")->isEnabled() && control<QRadioButton>(*f, "RadioButton2")->isEnabled() && control<QAction>(*f, "ClearAction")->isEnabled());

        // The portrait pages refuse the same columns and keep their previous portrait.
        messages.clear();
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(Sq);
        control<UpDown>(*f, "UpDown3")->setPosition(2);
        control<QPushButton>(*f, "Button5")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        control<UpDown>(*f, "UpDown3")->setPosition(7);
        const int before = control<Chart>(*f, "Chart2")->pointCount(0);
        (smoothing == "Spline" ? control<QRadioButton>(*f, "RadioButton5") : control<QRadioButton>(*f, "RadioButton4"))->setChecked(true);
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(column);
        control<QPushButton>(*f, "Button5")->click();
        if (smoothing != "No") {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), before);
            QCOMPARE(control<QLabel>(*f, "Label2")->text(), "Sq-LSM");
        }
    }

    void cellsThatAreNoNumbers()
    {
        // A data base file cannot hold such a cell (it would start a column); a text file can.
        const QString text = dir.filePath("bad.txt");
        writeFile(text, "Bad\n 1 234,5 \n2.5\nabc\n");
        MainWindow f(QStringList{"QUARLEN_system", text});
        control<QPushButton>(f, "consGraph")->click();
        QCOMPARE(messages, QStringList({"'abc' is not a valid floating point value (column 1, row 3)."}));
        QCOMPARE(control<Chart>(f, "Chart1")->pointCount(0), 0);
        QVERIFY(control<QRadioButton>(f, "RadioButton1")->isEnabled() && control<UpDown>(f, "UpDown2")->isEnabled() && control<QCheckBox>(f, "CheckBox5")->isEnabled());

        // Rows 1 and 2 passed: blanks are removed and a point is a decimal separator. A column whose
        // first cell is empty has no number.
        const Analysis::Outcome<Analysis::Column> none = Analysis::readColumn(f.table(), 3);
        QVERIFY(!none);
        QCOMPARE(none.refusal().reason, Analysis::Refusal::Reason::NoNumber);
        QCOMPARE(none.refusal().text, "There is no number in column!");
    }

    void phasePortrait()
    {
        auto f = form();
        // A straight line with a spline: the derivative is 1 everywhere, so every point has one y.
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(Line);
        control<QRadioButton>(*f, "RadioButton5")->setChecked(true);
        control<QPushButton>(*f, "Button5")->click();
        QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), 450);
        for (int k = 0; k < 450; k += 50)
            QVERIFY(std::abs(control<Chart>(*f, "Chart2")->point(0, k).y() - 1) < 1e-9);
        QVERIFY(control<Chart>(*f, "Chart2")->point(0, 10).x() < control<Chart>(*f, "Chart2")->point(0, 11).x()); // kept in the order added
        QCOMPARE(control<QLabel>(*f, "Label2")->text(), "Line-Spline");
        QCOMPARE(control<QLabel>(*f, "Label1")->text(), "d(Line-Spline)");
        QCOMPARE(control<QLabel>(*f, "Label32")->text(), "Line max= 9");
        QCOMPARE(control<QLabel>(*f, "Label33")->text(), "d(Line)");
        QVERIFY(f->projectRecords().phase);
        QVERIFY(f->projectRecords().phase->smoothing == SmoothingKind::Spline);
        QCOMPARE(control<Chart>(*f, "Chart9")->pointCount(0), 0); // companion hidden: not filled

        // Animated: one interval of 50 samples per tick, n - 1 ticks; the companion fills from the
        // moment it is shown.
        control<QCheckBox>(*f, "CheckBox2")->setChecked(true);
        control<QPushButton>(*f, "Button5")->click();
        QVERIFY(!control<QPushButton>(*f, "consGraph")->isEnabled() && !control<QPushButton>(*f, "Button9")->isEnabled());
        control<PhasePage>(*f, "TabSheet3")->Timer2Timer();
        control<Chart>(*f, "Chart9")->show();
        control<PhasePage>(*f, "TabSheet3")->Timer2Timer();
        QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), 100);
        QCOMPARE(control<Chart>(*f, "Chart9")->pointCount(0), 50);
        control<QPushButton>(*f, "Button3")->click();
        QCOMPARE(control<QPushButton>(*f, "Button3")->text(), "Start");
        control<QPushButton>(*f, "Button3")->click();
        QCOMPARE(control<QPushButton>(*f, "Button3")->text(), "Stop");
        for (int tick = 2; tick < 9; ++tick)
            control<PhasePage>(*f, "TabSheet3")->Timer2Timer();
        QVERIFY(!control<QTimer>(*f, "Timer2")->isActive());
        QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), 450);
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled() && control<QPushButton>(*f, "Button5")->isEnabled() && !control<QPushButton>(*f, "Button4")->isEnabled());

        // Abort in mid-animation empties the portrait, its labels and both schedules.
        control<QPushButton>(*f, "Button5")->click();
        control<PhasePage>(*f, "TabSheet3")->Timer2Timer();
        control<QPushButton>(*f, "Button4")->click();
        QCOMPARE(control<Chart>(*f, "Chart2")->pointCount(0), 0);
        QCOMPARE(control<Chart>(*f, "Chart9")->pointCount(1), 0);
        QVERIFY(control<QLabel>(*f, "Label1")->text().isEmpty() && control<QLabel>(*f, "Label32")->text().isEmpty());
        QVERIFY(control<QPushButton>(*f, "Button5")->isEnabled() && control<QPushButton>(*f, "Button6")->isEnabled());
    }

    void pseudoPhasePortrait()
    {
        auto f = form();
        // The same column on both axes lies on the diagonal.
        control<QComboBox>(*f, "ComboBox3")->setCurrentIndex(Wave);
        control<QComboBox>(*f, "ComboBox4")->setCurrentIndex(Wave);
        control<QPushButton>(*f, "Button6")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(control<Chart>(*f, "Chart3")->seriesTitle(0), "Wave (Wave)");
        QCOMPARE(control<Chart>(*f, "Chart3")->pointCount(0), 20);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(control<Chart>(*f, "Chart3")->point(0, k).x(), control<Chart>(*f, "Chart3")->point(0, k).y());
        QCOMPARE(control<QLabel>(*f, "Label22")->text(), "Wave-LSM");
        QCOMPARE(control<QLabel>(*f, "Label34")->text(), "Wave max= 5");
        QVERIFY(control<QPushButton>(*f, "Button6")->isEnabled() && control<QPushButton>(*f, "consGraph")->isEnabled());

        // A shorter X column gives the common length; animated spline advances per interval.
        control<QComboBox>(*f, "ComboBox3")->setCurrentIndex(Sq);
        control<QComboBox>(*f, "ComboBox4")->setCurrentIndex(Line);
        control<QRadioButton>(*f, "RadioButton7")->setChecked(true);
        control<QCheckBox>(*f, "CheckBox3")->setChecked(true);
        control<QPushButton>(*f, "Button6")->click();
        QVERIFY(!control<QPushButton>(*f, "Button5")->isEnabled() && !control<QPushButton>(*f, "Button9")->isEnabled());
        int ticks = 0;
        while (control<QTimer>(*f, "Timer3")->isActive() && ticks < 100)
            control<PseudoPage>(*f, "TabSheet4")->Timer3Timer(), ++ticks;
        QCOMPARE(ticks, 3);
        QCOMPARE(control<Chart>(*f, "Chart3")->pointCount(0), 150);
        QCOMPARE(control<QProgressBar>(*f, "ProgressBar3")->maximum(), 10); // the Y column's values

        control<QPushButton>(*f, "Button6")->click();
        control<PseudoPage>(*f, "TabSheet4")->Timer3Timer();
        control<QPushButton>(*f, "Button8")->click();
        control<QPushButton>(*f, "Button7")->click();
        QCOMPARE(control<QPushButton>(*f, "Button8")->text(), "Stop");
        QCOMPARE(control<Chart>(*f, "Chart3")->pointCount(0), 0);
        QVERIFY(control<QLabel>(*f, "Label34")->text().isEmpty());
        QVERIFY(!control<UpDown>(*f, "UpDown1")->isEnabled()); // "Spline" is selected
        QVERIFY(control<QPushButton>(*f, "Button6")->isEnabled());
    }

    void oneDrawingAtATime()
    {
        auto f = animatingForm();
        // Every Construct and the Options window's language group, in this order.
        auto usable = [&f] {
            return QList<bool>{control<QPushButton>(*f, "consGraph")->isEnabled(), control<QPushButton>(*f, "Button5")->isEnabled(), control<QPushButton>(*f, "Button6")->isEnabled(),
                               control<QPushButton>(*f, "Button9")->isEnabled(), f->optionsWindow()->GroupBox3->isEnabled()};
        };
        struct Case {
            const char *page;
            QPushButton *construct;
            QTimer *timer;
            std::function<void()> abort;
        };
        const Case cases[] = {
            {"Schedule", control<QPushButton>(*f, "consGraph"), control<QTimer>(*f, "Timer1"), [&f] { control<QAction>(*f, "AbortAction")->trigger(); }},
            {"Phase", control<QPushButton>(*f, "Button5"), control<QTimer>(*f, "Timer2"), [&f] { control<QPushButton>(*f, "Button4")->click(); }},
            {"Pseudo", control<QPushButton>(*f, "Button6"), control<QTimer>(*f, "Timer3"), [&f] { control<QPushButton>(*f, "Button7")->click(); }},
            {"Five", control<QPushButton>(*f, "Button9"), control<QTimer>(*f, "Timer4"), [&f] { control<QPushButton>(*f, "Button11")->click(); }},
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
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(One);
        control<QPushButton>(*f, "Button5")->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(usable(), QList<bool>(5, true));

        // Closing the window ends the drawing on view.
        control<QPushButton>(*f, "Button6")->click();
        QVERIFY(control<QTimer>(*f, "Timer3")->isActive());
        f->close();
        QVERIFY(!control<QTimer>(*f, "Timer3")->isActive());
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
            {"Schedule", [&f] { control<QPushButton>(*f, "consGraph")->click(); }, [&f] { control<QAction>(*f, "SSAction")->trigger(); },
             [&f] { control<QAction>(*f, "AbortAction")->trigger(); }, [&f] { return control<QAction>(*f, "SSAction")->text(); },
             [&f](const QString &t) { control<QAction>(*f, "SSAction")->setText(t); }, control<QTimer>(*f, "Timer1")},
            {"Phase", [&f] { control<QPushButton>(*f, "Button5")->click(); }, [&f] { control<QPushButton>(*f, "Button3")->click(); }, [&f] { control<QPushButton>(*f, "Button4")->click(); },
             [&f] { return control<QPushButton>(*f, "Button3")->text(); }, [&f](const QString &t) { control<QPushButton>(*f, "Button3")->setText(t); }, control<QTimer>(*f, "Timer2")},
            {"Pseudo", [&f] { control<QPushButton>(*f, "Button6")->click(); }, [&f] { control<QPushButton>(*f, "Button8")->click(); }, [&f] { control<QPushButton>(*f, "Button7")->click(); },
             [&f] { return control<QPushButton>(*f, "Button8")->text(); }, [&f](const QString &t) { control<QPushButton>(*f, "Button8")->setText(t); }, control<QTimer>(*f, "Timer3")},
            {"Five", [&f] { control<QPushButton>(*f, "Button9")->click(); }, [&f] { control<QPushButton>(*f, "Button10")->click(); }, [&f] { control<QPushButton>(*f, "Button11")->click(); },
             [&f] { return control<QPushButton>(*f, "Button10")->text(); }, [&f](const QString &t) { control<QPushButton>(*f, "Button10")->setText(t); }, control<QTimer>(*f, "Timer4")},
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
        control<QPushButton>(*f, "Button9")->click();
        QVERIFY(!control<QTimer>(*f, "Timer4")->isActive() && !control<QTimer>(*f, "Timer5")->isActive());
        QVERIFY(control<QPushButton>(*f, "Button9")->isEnabled() && control<QComboBox>(*f, "ComboBox5")->isEnabled() && control<QRadioButton>(*f, "RadioButton8")->isEnabled());

        // Charts 1 and 3: the shorter column stops at its own last value.
        control<QComboBox>(*f, "ComboBox5")->setCurrentIndex(1 + Sq);
        control<QComboBox>(*f, "ComboBox7")->setCurrentIndex(1 + Line);
        control<QRadioButton>(*f, "RadioButton8")->setChecked(true);
        control<QPushButton>(*f, "Button9")->click();
        QVERIFY(control<QTimer>(*f, "Timer4")->isActive());
        QVERIFY(!control<QPushButton>(*f, "consGraph")->isEnabled() && !control<QComboBox>(*f, "ComboBox5")->isEnabled());
        QCOMPARE(control<QLabel>(*f, "Label26")->text(), "Line");
        QCOMPARE(control<QLabel>(*f, "Label27")->text(), "9");
        int ticks = 0;
        while (control<QTimer>(*f, "Timer4")->isActive() && ticks < 100)
            control<FivePage>(*f, "TabSheet5")->Timer4Timer(), ++ticks;
        QCOMPARE(ticks, 10);
        QCOMPARE(control<Chart>(*f, "Chart4")->pointCount(0), 4);
        QCOMPARE(control<Chart>(*f, "Chart6")->pointCount(2), 10);
        QCOMPARE(control<Chart>(*f, "Chart5")->pointCount(1), 0);
        QCOMPARE(control<QLabel>(*f, "Label20")->text(), "T= 4 s.");
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled() && control<QPushButton>(*f, "Button9")->isEnabled());

        QTest::mouseClick(control<QLabel>(*f, "Label27"), Qt::LeftButton);
        QCOMPARE(messages.last(), "Line\n\rLine max = 9");

        // Spline: one second every 100 sub-points, one interval per tick.
        control<QRadioButton>(*f, "RadioButton10")->setChecked(true);
        control<QComboBox>(*f, "ComboBox5")->setCurrentIndex(0);
        control<QPushButton>(*f, "Button9")->click();
        QVERIFY(control<QTimer>(*f, "Timer5")->isActive());
        control<FivePage>(*f, "TabSheet5")->Timer5Timer();
        control<FivePage>(*f, "TabSheet5")->Timer5Timer();
        control<FivePage>(*f, "TabSheet5")->Timer5Timer();
        QCOMPARE(control<Chart>(*f, "Chart6")->pointCount(2), 150);
        QCOMPARE(control<QLabel>(*f, "Label20")->text(), "T= 1 s.");
        control<QPushButton>(*f, "Button10")->click();
        QVERIFY(!control<QTimer>(*f, "Timer5")->isActive());
        control<QPushButton>(*f, "Button11")->click();
        QCOMPARE(control<QPushButton>(*f, "Button10")->text(), "Stop");
        QCOMPARE(control<Chart>(*f, "Chart6")->pointCount(2), 0);
        QCOMPARE(control<QLabel>(*f, "Label20")->text(), "T= 0 s.");
        QVERIFY(control<QLabel>(*f, "Label26")->text().isEmpty());
    }

    // Five schedules run until the longest curve is complete; each chart stops at its own last value.
    void fiveSchedulesRunUntilTheLongestCurveEnds_data()
    {
        QTest::addColumn<QString>("smoothing");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("longPoints");
        QTest::addColumn<int>("shortPoints");
        // Wave has 20 values and Sq has 4, so value by value the run takes 20 ticks. The spline
        // row counts gaps instead: 19 ticks, 19 * 50 = 950 points for Wave and 3 * 50 = 150 for
        // Sq.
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
        (smoothing == "No" ? control<QRadioButton>(*f, "RadioButton8") : smoothing == "LSM" ? control<QRadioButton>(*f, "RadioButton9") : control<QRadioButton>(*f, "RadioButton10"))
            ->setChecked(true);
        control<UpDown>(*f, "UpDown4")->setPosition(2);
        control<QComboBox>(*f, "ComboBox5")->setCurrentIndex(1 + Wave); // 20 values above
        control<QComboBox>(*f, "ComboBox6")->setCurrentIndex(1 + Sq);   // 4 values below
        control<QPushButton>(*f, "Button9")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QTimer *timer = smoothing == "Spline" ? control<QTimer>(*f, "Timer5") : control<QTimer>(*f, "Timer4");
        int n = 0;
        while (timer->isActive() && n < 2000)
            (smoothing == "Spline" ? control<FivePage>(*f, "TabSheet5")->Timer5Timer() : control<FivePage>(*f, "TabSheet5")->Timer4Timer()), ++n;
        QCOMPARE(n, ticks);
        QCOMPARE(control<Chart>(*f, "Chart4")->pointCount(0), longPoints);
        QCOMPARE(control<Chart>(*f, "Chart5")->pointCount(1), shortPoints);
        QCOMPARE(control<QLabel>(*f, "Label20")->text(), "T= 9 s."); // the longest curve's time
    }

    void exportAndPrintByPage()
    {
        auto f = form();
        f->resize(900, 600);
        QTemporaryDir out;
        auto save = [&](int page, const QString &name) {
            control<QTabWidget>(*f, "PageControl1")->setCurrentIndex(page);
            QTimer::singleShot(0, f.get(), [&] {
                fileDialog(*f, "SaveDialog1")->findChild<QLineEdit *>("fileNameEdit")->setText(out.filePath(name));
                static_cast<QDialog *>(fileDialog(*f, "SaveDialog1"))->accept();
            });
            control<QAction>(*f, "SaveToBitmapAction")->trigger();
        };
        // "Data Base" and "5 Schedules" have no picture: the user is told so before any file name is
        // asked for.
        for (int page : {0, 4}) {
            control<QTabWidget>(*f, "PageControl1")->setCurrentIndex(page);
            bool asked = false;
            QTimer::singleShot(0, f.get(), [&asked] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    asked = true;
                    static_cast<QDialog *>(dialog)->reject();
                }
            });
            control<QAction>(*f, "SaveToBitmapAction")->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(!asked, qPrintable(QString::number(page)));
        }
        QCOMPARE(messages.size(), 2);
        for (const QString &m : messages)
            QVERIFY2(m.contains("no picture to save"), qPrintable(m));
        messages.clear();
        save(1, "run");
        save(2, "run");
        save(3, "run.bmp");
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"run-Phase portait.bmp", "run.bmp", "run.bmp-Pseudo-phase portait.bmp"}));
        const QImage picture(out.filePath("run.bmp"));
        QCOMPARE(picture.size(), control<Chart>(*f, "Chart1")->size());
        QVERIFY(messages.isEmpty());
    }

    // Pictures for papers: the filter or a typed extension chooses the format, the names follow the
    // bitmap's rule, every picture has the chart's on-screen size.
    void picturesInEveryFormat()
    {
        auto f = form();
        f->resize(900, 600);
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Wave);
        control<QPushButton>(*f, "consGraph")->click();
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(Wave);
        control<QPushButton>(*f, "Button5")->click();
        control<QComboBox>(*f, "ComboBox3")->setCurrentIndex(Wave);
        control<QComboBox>(*f, "ComboBox4")->setCurrentIndex(Line);
        control<QPushButton>(*f, "Button6")->click();
        QTemporaryDir out;
        auto save = [&](int page, const QString &name, int filter) {
            control<QTabWidget>(*f, "PageControl1")->setCurrentIndex(page);
            QTimer::singleShot(0, f.get(), [&] {
                fileDialog(*f, "SaveDialog1")->selectNameFilter(fileDialog(*f, "SaveDialog1")->nameFilters().at(filter));
                fileDialog(*f, "SaveDialog1")->findChild<QLineEdit *>("fileNameEdit")->setText(out.filePath(name));
                static_cast<QDialog *>(fileDialog(*f, "SaveDialog1"))->accept();
            });
            control<QAction>(*f, "SaveToBitmapAction")->trigger();
        };
        QCOMPARE(fileDialog(*f, "SaveDialog1")->nameFilters(),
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
        QCOMPARE(png.size(), control<Chart>(*f, "Chart1")->size());
        QCOMPARE(png.convertToFormat(QImage::Format_RGB32), bmp.convertToFormat(QImage::Format_RGB32));

        // SVG: an XML drawing of the chart's size whose curve is one line through all its points, in
        // the series' colour.
        for (const auto &[name, chart] : {std::pair{QString("run-Phase portait.svg"), control<Chart>(*f, "Chart2")},
                                         std::pair{QString("typed-Pseudo-phase portait.svg"), control<Chart>(*f, "Chart3")}}) {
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
        for (const auto &[name, chart] : {std::pair{QString("run-Pseudo-phase portait.pdf"), control<Chart>(*f, "Chart3")},
                                         std::pair{QString("typed-Phase portait.pdf"), control<Chart>(*f, "Chart2")}}) {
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
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(Line);
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        control<QPushButton>(*f, "consGraph")->click();
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QTimer::singleShot(0, f.get(), [&] {
            auto *name = fileDialog(*f, "OpenDialog1")->findChild<QLineEdit *>("fileNameEdit");
            fileDialog(*f, "OpenDialog1")->selectNameFilter(fileDialog(*f, "OpenDialog1")->nameFilters().at(1));
            name->setText(path);
            static_cast<QDialog *>(fileDialog(*f, "OpenDialog1"))->accept();
        });
        control<QAction>(*f, "OpenAction")->trigger();
        QVERIFY(!control<QTimer>(*f, "Timer1")->isActive());
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 0);
        QVERIFY(control<QPushButton>(*f, "consGraph")->isEnabled() && control<QPushButton>(*f, "Button5")->isEnabled());
    }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this source and not in a header, so moc's result has to be included after it.
QTEST_MAIN(PagesTest)
#include "pages_test.moc"
