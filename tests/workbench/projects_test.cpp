// Projects through the window: curves built on three pages, saved, and rebuilt in a fresh window.
#include "Chart.h"
#include "Controls.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "pages/SchedulePage.h"
#include "Messages.h"
#include "project/ProjectFile.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "project/ProjectController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Splits on CRLF only, so a line written with a bare LF stays joined to its neighbour and the
// comparison fails. Latin-1 turns each byte into one character, so no byte is lost in decoding. A
// file that cannot be opened gives an empty list, which fails the caller's QCOMPARE instead of
// stopping the run here.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Text that ends in CRLF splits into one extra empty string. Just that one is dropped, so a
    // further blank line at the end still counts in lines.size().
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A canvas that logs what it is asked and refuses the columns it is told to.
struct LoggingCanvas : ProjectCanvas {
    QStringList log;
    QList<int> refusedColumns;
    // The call is logged before the refusal is decided, so a refused column still shows up in the
    // log. The refusal text carries the column number, for example "no 4", which lets a test find
    // it again in the controller's message.
    DrawOutcome answer(const QString &call, int column)
    {
        log << call;
        return refusedColumns.contains(column) ? DrawOutcome::refused(QStringLiteral("no %1").arg(column))
                                               : DrawOutcome::done();
    }
    DrawOutcome drawSchedule(const ScheduleChoice &c) override { return answer(QStringLiteral("schedule %1").arg(c.column), c.column); }
    DrawOutcome drawPhase(const PhaseChoice &c) override { return answer(QStringLiteral("phase %1").arg(c.column), c.column); }
    void noPhase() override { log << QStringLiteral("no phase"); }
    // The pseudo-phase portrait is logged and refused by its Y column alone; the X column leaves
    // no trace in the log.
    DrawOutcome drawPseudo(const PseudoChoice &c) override { return answer(QStringLiteral("pseudo %1").arg(c.yColumn), c.yColumn); }
    void noPseudo() override { log << QStringLiteral("no pseudo"); }
};

// A project of a table of `columns` x `rows`: file lines 3, 4, ... as `records` says, the rest of
// lines 3 to 33 "-1", then the cell block.
QByteArray projectText(int columns, int rows, const QList<int> &records, const QByteArray &cells)
{
    QByteArray text = QByteArray::number(columns) + "\r\n" + QByteArray::number(rows) + "\r\n";
    // records[i] lands on file line i + 3. The 31 lines are six schedule records of four lines (3
    // to 26), the phase portrait's three lines (27 to 29) and the pseudo-phase portrait's four (30
    // to 33).
    for (int i = 0; i < 31; ++i)
        text += QByteArray::number(i < records.size() ? records[i] : -1) + "\r\n";
    return text + cells;
}

// Three columns: A (5 values), B (8 values, one named by a number), C (6 values).
const QByteArray Table = "3\r\n9\r\nA\r\n1\r\n4\r\n2\r\n8\r\n5\r\nB\r\n0\r\n1\r\n2010\r\n3\r\n2\r\n1\r\n0\r\n1\r\n"
                         "C\r\n-1\r\n2\r\n0,5\r\n4\r\n3\r\n1\r\n";
} // namespace

// The tests work the real window through its named controls and read the results from charts,
// records and saved files. They share one temporary directory, so each test uses its own project
// file name and no test depends on a file left by another.
class ProjectsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Holds the text of each message the program raised in the current test. An empty list
    // therefore means that every step so far passed without a complaint.
    QStringList messages;

    // Rewrites t.qsdb and passes it as the command-line argument after the program name, so the
    // table is loaded without a file dialog. The file name matters: tests expect "t.qsdb" in the
    // window title.
    std::unique_ptr<MainWindow> withTable()
    {
        const QString path = dir.filePath("t.qsdb");
        writeFile(path, Table);
        return std::make_unique<MainWindow>(QStringList{"QUARLEN_system", path});
    }

    // Sets up the choices first and clicks consGraph last, since the click is what starts the
    // curve. The degree is applied only for RadioButton1, the LSM choice; with the other buttons
    // UpDown2 keeps its position, and that position still goes into the record. The degree must be
    // one UpDown2 can reach, because the loop ends only on equality.
    static void schedule(MainWindow &f, int column, QRadioButton *smoothing, int degree, bool derivative)
    {
        control<QComboBox>(f, "ComboBox1")->setCurrentIndex(column);
        smoothing->setChecked(true);
        if (smoothing == control<QRadioButton>(f, "RadioButton1")) {
            while (control<UpDown>(f, "UpDown2")->position() != degree)
                control<UpDown>(f, "UpDown2")->step(control<UpDown>(f, "UpDown2")->position() < degree ? 1 : -1);
        }
        control<QCheckBox>(f, "CheckBox5")->setChecked(derivative);
        control<QPushButton>(f, "consGraph")->click();
    }

private slots:
    // Qt Test runs this before each test function and each data row, so messages never carry over.
    // The responder collects message texts in the list, where the tests can count and compare
    // them.
    void init()
    {
        messages.clear();
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }

    // Builds two schedule curves and both portraits in one window, checks the saved file line by
    // line, then compares the charts of a second window with the first. A third window takes the
    // same project from its command line.
    void recordsAndRoundTrip()
    {
        auto f = withTable();
        schedule(*f, 0, control<QRadioButton>(*f, "RadioButton1"), 3, true);
        schedule(*f, 2, control<QRadioButton>(*f, "RadioButton3"), 3, false);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        control<QComboBox>(*f, "ComboBox2")->setCurrentIndex(2);
        control<QRadioButton>(*f, "RadioButton5")->setChecked(true);
        control<QPushButton>(*f, "Button5")->click();
        control<QComboBox>(*f, "ComboBox3")->setCurrentIndex(0);
        control<QComboBox>(*f, "ComboBox4")->setCurrentIndex(2);
        for (int i = 0; i < 5; ++i)
            control<UpDown>(*f, "UpDown1")->step(-1);
        control<QPushButton>(*f, "Button6")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));

        const QString project = dir.filePath("work.qsp");
        answer(fileDialog(*f, "SaveDialog2"), project);
        control<QAction>(*f, "SaveProjectAction")->trigger(); // no project file yet: behaves as "Save project as"
        QCOMPARE(f->projectFileName(), project);
        QCOMPARE(f->windowTitle(), QStringLiteral("\"QUARLEN\" system - t.qsdb")); // saving keeps the title
        QVERIFY(!control<QAction>(*f, "SaveProjectAction")->isEnabled());

        const QStringList lines = readLines(project);
        // After the sizes 3 and 9 come two records of column, smoothing, derivative and degree. "0
        // 2 1 3" is column A by LSM with derivative, degree 3. "2 1 0 3" is raw column C; its 3 is
        // merely where UpDown2 was left by the first curve.
        QCOMPARE(lines.mid(0, 10), QStringList({"3", "9", "0", "2", "1", "3", "2", "1", "0", "3"}));
        // Four of the six schedule records are unused, 4 x 4 = 16 lines, and each is filled with
        // "-1".
        QCOMPARE(lines.mid(10, 16), QStringList(16, "-1"));
        QCOMPARE(lines.mid(26, 7), QStringList({"2", "2", "7", "0", "2", "1", "2"}));
        // The cells without any transform: column A, then B with "2010" among its values, then C.
        QCOMPARE(lines.mid(33, 7), QStringList({"A", "1", "4", "2", "8", "5", "B"}));
        // The cell block has one line per filled cell, with no padding up to 9 rows: A takes 6
        // lines, B 9 and C 7, each counting its name.
        QCOMPARE(lines.size(), 33 + 6 + 9 + 7);

        MainWindow g(QStringList{"QUARLEN_system"});
        answer(fileDialog(g, "OpenDialog2"), project);
        control<QAction>(g, "OpenProjectAction")->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(g.windowTitle(), QStringLiteral("\"QUARLEN\" system - work.qsp"));
        QCOMPARE(g.projectFileName(), project);
        // cell takes the column first, then the row, and row 0 is the column's name. Row 3 is thus
        // the third value: "2010" in B, read as a value and not as the start of a new column, and
        // "0,5" in C with its comma kept.
        QCOMPARE(g.table().cell(1, 3), "2010");
        QCOMPARE(g.table().cell(2, 3), "0,5");
        QCOMPARE(int(control<SchedulePage>(g, "TabSheet2")->curveCount()), 2);
        for (Chart *c : {control<Chart>(*f, "Chart1"), control<Chart>(*f, "Chart2"), control<Chart>(*f, "Chart3")}) {
            Chart *d = g.findChild<Chart *>(c->objectName());
            // Chart1 carries the two schedule curves, the other two charts one portrait each. The
            // matching chart in the new window is found by its object name.
            for (int s = 0; s < (c == control<Chart>(*f, "Chart1") ? 2 : 1); ++s) {
                QCOMPARE(d->seriesTitle(s), c->seriesTitle(s));
                QCOMPARE(d->pointCount(s), c->pointCount(s));
                for (int k = 0; k < c->pointCount(s); ++k)
                    QCOMPARE(d->point(s, k), c->point(s, k));
            }
        }
        QCOMPARE(g.projectRecords().scheduleLines(), f->projectRecords().scheduleLines());
        QVERIFY(control<QPushButton>(g, "consGraph")->isEnabled() && !control<QAction>(g, "SaveProjectAction")->isEnabled() && control<QAction>(g, "SaveProjectasAction")->isEnabled());
        QVERIFY(!control<QCheckBox>(g, "CheckBox1")->isChecked());

        // Started with the project on the command line, the window rebuilds the same curves.
        MainWindow h(QStringList{"QUARLEN_system", project});
        QCOMPARE(int(control<SchedulePage>(h, "TabSheet2")->curveCount()), 2);
        QCOMPARE(control<Chart>(h, "Chart3")->pointCount(0), control<Chart>(*f, "Chart3")->pointCount(0));
        QCOMPARE(h.projectFileName(), project);
    }

    // Undo takes a curve off the chart but leaves its record, and the file has room for six
    // records only. Together these decide which curves return when the project is opened.
    void undoneCurvesAndLongRecordLists()
    {
        auto f = withTable();
        for (int i = 0; i < 6; ++i)
            schedule(*f, i % 3, control<QRadioButton>(*f, "RadioButton3"), 7, false);
        // Undo makes room on the full chart. With six curves standing consGraph is disabled, and a
        // click on a disabled button does nothing.
        control<QAction>(*f, "UndoAction")->trigger();
        schedule(*f, 1, control<QRadioButton>(*f, "RadioButton2"), 7, false); // a seventh record
        // Seven records of four lines: the undone curve is still counted, and the list in memory
        // is not cut to the six that fit in a file.
        QCOMPARE(f->projectRecords().scheduleLines().size(), 28);
        const QString project = dir.filePath("seven.qsp");
        answer(fileDialog(*f, "SaveDialog2"), project);
        control<QAction>(*f, "SaveProjectasAction")->trigger();
        const QStringList lines = readLines(project);
        QCOMPARE(lines.mid(2, 24), f->projectRecords().scheduleLines().mid(0, 24));

        // The undone sixth curve comes back; the seventh is not in the file.
        MainWindow g(QStringList{"QUARLEN_system", project});
        QCOMPARE(int(control<SchedulePage>(g, "TabSheet2")->curveCount()), 6);
        QVERIFY(!control<QPushButton>(g, "consGraph")->isEnabled());
        // The columns cycle A, B, C, A, B, C, so the undone sixth curve is C, whereas the seventh
        // was B. The title shows which of the two was restored.
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(5), "C");
    }

    // A curve is recorded once it stands on the chart: an aborted animation leaves no record, one
    // that ends records the choices of its Construct.
    void onlyCurvesOnTheChartAreRecorded()
    {
        auto f = withTable();
        schedule(*f, 0, control<QRadioButton>(*f, "RadioButton3"), 7, false);
        // Switched on after the first curve, which is therefore drawn and recorded at once. The
        // curves that follow are drawn step by step by Timer1.
        control<QCheckBox>(*f, "CheckBox1")->setChecked(true);
        schedule(*f, 2, control<QRadioButton>(*f, "RadioButton1"), 3, true);
        // One tick is made by calling the slot directly, so the curve is under way but unfinished
        // and no event loop is needed.
        control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        QCOMPARE(f->projectRecords().scheduleLines().size(), 4); // not yet on the chart
        control<QAction>(*f, "AbortAction")->trigger();
        QCOMPARE(f->projectRecords().scheduleLines(), QStringList({"0", "1", "0", "7"}));

        schedule(*f, 1, control<QRadioButton>(*f, "RadioButton2"), 3, false);
        control<QComboBox>(*f, "ComboBox1")->setCurrentIndex(0); // changed while the curve is drawn
        while (control<QTimer>(*f, "Timer1")->isActive())
            control<SchedulePage>(*f, "TabSheet2")->Timer1Timer();
        // The second record holds column 1, although ComboBox1 showed 0 by the time the curve
        // ended. Its degree 3 was left in UpDown2 by the aborted LSM curve.
        QCOMPARE(f->projectRecords().scheduleLines(), QStringList({"0", "1", "0", "7", "1", "3", "0", "3"}));

        const QString project = dir.filePath("aborted.qsp");
        answer(fileDialog(*f, "SaveDialog2"), project);
        control<QAction>(*f, "SaveProjectasAction")->trigger();
        QCOMPARE(readLines(project).mid(2, 12), QStringList({"0", "1", "0", "7", "1", "3", "0", "3", "-1", "-1", "-1", "-1"}));
        MainWindow g(QStringList{"QUARLEN_system", project});
        QCOMPARE(int(control<SchedulePage>(g, "TabSheet2")->curveCount()), 2);
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(0), "A");
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(1), "B-S");
        QCOMPARE(control<Chart>(g, "Chart1")->pointCount(2), 0);
    }

    void absentRecordsAndColumnsBeyondTheTable()
    {
        const QString project = dir.filePath("absent.qsp");
        // Line 3: column 5 is beyond the two columns; line 7: column 1 raw; line 11 ends the records.
        // No phase portrait; the pseudo-phase Y column 9 is missing.
        QList<int> records{5, 1, 0, 7, 1, 1, 0, 7};
        records.resize(27, -1);
        records << 0 << 9 << 1 << 7;
        writeFile(project, projectText(2, 3, records, "P\r\n1\r\n2\r\nQ\r\n3\r\n4\r\n"));
        MainWindow g(QStringList{"QUARLEN_system", project});
        // Both missing columns are reported in a single message, and the curve between them is
        // still built.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("column 5") && messages[0].contains("pseudo-phase"), qPrintable(messages[0]));
        QCOMPARE(int(control<SchedulePage>(g, "TabSheet2")->curveCount()), 1);
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(0), "Q");
        QCOMPARE(control<QComboBox>(g, "ComboBox2")->currentIndex(), 1); // line 27 "-1": the second item, nothing drawn
        QCOMPARE(control<Chart>(g, "Chart2")->pointCount(0), 0);
    }

    // Column indexes 299 and 260 do not fit in one byte. If one were cut to 8 bits anywhere on the
    // way, 299 would come back as 43 and 260 as 4, and the titles would differ.
    void columnIndexesAbove255SurviveAProject()
    {
        QByteArray wide = "300\r\n3\r\n";
        for (int c = 0; c < 300; ++c)
            wide += "c" + QByteArray::number(c) + "\r\n1\r\n" + QByteArray::number(c) + "\r\n";
        const QString path = dir.filePath("wide.qsdb");
        writeFile(path, wide);
        MainWindow f(QStringList{"QUARLEN_system", path});
        schedule(f, 299, control<QRadioButton>(f, "RadioButton3"), 7, false);
        control<QComboBox>(f, "ComboBox2")->setCurrentIndex(260);
        // Each column holds just two values, too few for a high-degree fit, so the degree is
        // lowered before the portrait is built.
        for (int i = 0; i < 6; ++i)
            control<UpDown>(f, "UpDown3")->step(-1);
        control<QPushButton>(f, "Button5")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        const QString project = dir.filePath("wide.qsp");
        answer(fileDialog(f, "SaveDialog2"), project);
        control<QAction>(f, "SaveProjectasAction")->trigger();
        MainWindow g(QStringList{"QUARLEN_system", project});
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(0), "c299");
        QCOMPARE(control<QComboBox>(g, "ComboBox2")->currentIndex(), 260);
        QCOMPARE(control<Chart>(g, "Chart2")->seriesTitle(0), "c260-LSM");
    }

    // Each skipped curve is reported with its own reason.
    void eachSkippedCurveGivesItsOwnReason()
    {
        const QString project = dir.filePath("reasons.qsp");
        // Column P raw (one value), Q by LSM of degree 5 (three values), Q raw.
        writeFile(project, projectText(2, 4, {0, 1, 0, 7, 1, 2, 0, 5, 1, 1, 0, 5}, "P\r\n1\r\nQ\r\n3\r\n4\r\n5\r\n"));
        MainWindow g(QStringList{"QUARLEN_system", project});
        QCOMPARE(messages.size(), 1);
        const QStringList lines = messages[0].split(u'\n');
        // One heading line plus one line for each of the two refused curves; the third curve, raw
        // Q, is drawn and adds none.
        QVERIFY2(lines.size() == 3, qPrintable(messages[0]));
        QCOMPARE(lines[1], "schedule curve of line 3: The column holds only one value; a curve needs at least two.");
        QVERIFY2(lines[2].startsWith("schedule curve of line 7: LSM of degree 5"), qPrintable(lines[2]));
        // Guards against the first curve's reason being carried over to the second: Q has three
        // values, so only its degree can be at fault.
        QVERIFY2(!lines[2].contains("one value"), qPrintable(lines[2]));
        QCOMPARE(int(control<SchedulePage>(g, "TabSheet2")->curveCount()), 1);
        QCOMPARE(control<Chart>(g, "Chart1")->seriesTitle(0), "Q");
    }

    // The controller asks each page in the file's order and reports what the pages refused.
    void rebuildAsksThePagesInOrder()
    {
        ProjectRecords records;
        records.schedule = {{0, SmoothingKind::Lsm, true, 3}, {4, SmoothingKind::None, false, 3}, {1, std::nullopt, false, 7}};
        records.pseudo = PseudoChoice{1, 4, SmoothingKind::Spline, 7};
        LoggingCanvas canvas;
        // Column 4 is both the second schedule curve and the pseudo-phase Y column, so one entry
        // yields two refusals. The refused schedule curve does not stop the third one from being
        // asked for.
        canvas.refusedColumns = {4};
        const QString message = ProjectController::rebuild(records, canvas);
        QCOMPARE(canvas.log, QStringList({"schedule 0", "schedule 4", "schedule 1", "no phase", "pseudo 4"}));
        QCOMPARE(message, "Some curves of the project could not be rebuilt:\nschedule curve of line 7: no 4\n"
                          "pseudo-phase portrait: no 4");

        // Six records fill the file: nothing ends them early.
        records.schedule.resize(6);
        records.phase = PhaseChoice{2, SmoothingKind::Lsm, 5};
        records.pseudo.reset();
        LoggingCanvas all;
        QVERIFY(ProjectController::rebuild(records, all).isEmpty());
        // The first six log entries are the schedule curves, so the portraits start at index 6. An
        // absent portrait is passed on as an explicit call, not skipped.
        QCOMPARE(all.log.mid(6), QStringList({"phase 2", "no pseudo"}));
    }

    // Project files of today's layout read into records and written from them again give the same
    // bytes: the examples and a file with six records and both portraits.
    void todaysLayoutRoundTrips_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("co2 example") << QStringLiteral(EXAMPLES_DIR "/mauna-loa-co2.qsp");
        QTest::newRow("oscillators example") << QStringLiteral(EXAMPLES_DIR "/oscillators.qsp");
        const QString sixPath = dir.filePath("six.qsp");
        // 24 numbers fill all six schedule records and 7 more fill both portraits, so no "-1" is
        // left anywhere. projectText writes the sizes itself, hence Table without its first 6
        // bytes.
        writeFile(sixPath, projectText(3, 9, {0, 2, 1, 3, 2, 1, 0, 3, 1, 3, 1, 3, 1, 3, 0, 10, 0, 2, 0, 1, 2, 1, 0, 1,
                                              2, 2, 7, 0, 2, 1, 2},
                                       Table.mid(6)));
        QTest::newRow("six records, both portraits") << sixPath;
    }

    void todaysLayoutRoundTrips()
    {
        QFETCH(QString, path);
        QString error;
        // The raw bytes are kept as the reference while the parser gets the UTF-8 text. The final
        // comparison thus covers encoding and line ends as well as the values.
        const std::optional<QByteArray> bytes = TextFile::readBytes(path, &error);
        QVERIFY2(bytes, qPrintable(error));
        const std::optional<QByteArray> utf8 = TextFile::readUtf8(path, &error);
        QVERIFY2(utf8, qPrintable(error));
        const std::optional<ProjectFile> project = ProjectFile::parse(*utf8, 65535, &error);
        QVERIFY2(project, qPrintable(error));
        const ProjectRecords records = ProjectRecords::fromFile(*project);
        QVERIFY(!records.schedule.empty());

        const QString again = dir.filePath("again.qsp");
        QVERIFY2(TextFile::writeLines(again, records.fileLines(project->columns, project->rows, project->table), &error),
                 qPrintable(error));
        QFile written(again);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), *bytes);
    }

    void malformedProjectsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // Makes a project of 33 lines, 1 column by 2 rows with no records, and replaces one line,
        // counted from 1 as in the error messages. Just that line differs, so the message must
        // name it.
        auto file = [](int line, const char *text) {
            QList<QByteArray> lines{"1", "2"};
            for (int i = 0; i < 31; ++i)
                lines << "-1";
            lines[line - 1] = text;
            return lines.join("\r\n") + "\r\n";
        };
        QTest::newRow("short") << QByteArray("1\r\n2\r\n-1\r\n") << "3 lines";
        QTest::newRow("a text in line 5") << file(5, "x1") << "line 5";
        QTest::newRow("a negative size") << file(1, "-3") << "line 1";
        QTest::newRow("a size beyond the limit") << file(2, "70000") << "line 2";
        QTest::newRow("a record below -1") << file(30, "-2") << "line 30";
        // The length 6 is given explicitly because a QByteArray built from the literal alone would
        // end at the NUL.
        QTest::newRow("not a text file") << QByteArray("1\r\n\0\r\n", 6) << "NUL";
    }

    // A project that cannot be read must leave the window as it was. The curve drawn beforehand,
    // its 5 points, the table and the title are each checked after the failed open, along with a
    // message naming the file and the cause.
    void malformedProjectsChangeNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        auto f = withTable();
        schedule(*f, 0, control<QRadioButton>(*f, "RadioButton3"), 7, false);
        const QString project = dir.filePath("bad.qsp");
        writeFile(project, text);
        answer(fileDialog(*f, "OpenDialog2"), project);
        control<QAction>(*f, "OpenProjectAction")->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message) && messages[0].contains("bad.qsp"), qPrintable(messages[0]));
        QCOMPARE(int(control<SchedulePage>(*f, "TabSheet2")->curveCount()), 1);
        QCOMPARE(control<Chart>(*f, "Chart1")->pointCount(0), 5);
        QCOMPARE(f->table().cell(0, 0), "A");
        QCOMPARE(f->windowTitle(), QStringLiteral("\"QUARLEN\" system - t.qsdb"));
    }

    void aFailedSaveKeepsThePreviousFile()
    {
        auto f = withTable();
        schedule(*f, 0, control<QRadioButton>(*f, "RadioButton3"), 7, false);
        // The folders missing/folder do not exist in the temporary directory, so the file cannot
        // be created there.
        answer(fileDialog(*f, "SaveDialog2"), dir.filePath("missing/folder/p.qsp"));
        control<QAction>(*f, "SaveProjectasAction")->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("p.qsp"), qPrintable(messages[0]));
        // The name is taken over only after a successful save. Otherwise "Save project" would go
        // on aiming at a file that was never written.
        QVERIFY(f->projectFileName().isEmpty());
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProjectsTest)
#include "projects_test.moc"
