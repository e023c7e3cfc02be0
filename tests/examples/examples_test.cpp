// The files of examples/ opened in the workbench's window: the tables fill the grid and draw on the
// chart pages, the projects open with their curves drawn, the workbook holds what openpyxl reads from
// it, and the derived tables are what the generator makes.
#include "Chart.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "pages/FivePage.h"
#include "pages/SchedulePage.h"
#include "Messages.h"
#include "NumberText.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
QString example(const QString &name) { return QStringLiteral(EXAMPLES_DIR "/") + name; }

// The values of a column: its cells below the name, down to the first empty one.
int valueCount(const TextTable &table, int column)
{
    // Row 0 holds the name, so counting starts at 1: with values in rows 1 to 3 and row 4 empty,
    // row stops at 4 and the result is 3. A column full to the end stops at rowCount. Values after
    // a gap are not counted.
    int row = 1;
    while (row < table.rowCount() && !table.isCellEmpty(column, row))
        ++row;
    return row - 1;
}

// Runs Python to its end and returns what it printed. On a failed start, a wait of over two
// minutes, a crash or an exit code other than 0 it returns an empty string and puts the standard
// error text in *error. On success *error is untouched, so callers pass it in empty.
QString python(const QStringList &arguments, QString *error)
{
    QProcess p;
    p.start(QStringLiteral(PYTHON3), arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Qt Test runs the private slots as tests, calling init first for each test and each data row; a
// slot whose name ends in _data fills the rows that QFETCH reads. messages is the only member the
// tests share.
class ExamplesTest : public QObject {
    Q_OBJECT

    QStringList messages;

    // QVERIFY2 returns from this function only: the failure is recorded and the calling test goes
    // on.
    void checkNoMessages() { QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QStringLiteral(" | ")))); }

private slots:
    void init()
    {
        messages.clear();
        // The responder collects the texts, so a test can open files and press buttons and then
        // ask whether the program had anything to say.
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }

    void tablesFillTheGridAndDraw_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        // rows counts the row of names as well: the years 1875 to 1934 are 60 values, and the
        // annual table has 61 rows.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("workbook") << "mauna-loa-co2.xlsx" << 3 << 469
                                  << QStringList{"Year", "Month", "CO2 (ppm)"};
        QTest::newRow("annual") << "annual-series-1875-1934.qsdb" << 4 << 61
                                << QStringList{"Year", "Nile_flow", "Huron_level_ft", "Lynx_trapped"};
        QTest::newRow("beavers") << "beaver-body-temperature.qsdb" << 6 << 115
                                 << QStringList{"Beaver1_time", "Beaver1_temp_C", "Beaver1_active", "Beaver2_time",
                                                "Beaver2_temp_C", "Beaver2_active"};
        QTest::newRow("geyser") << "old-faithful.qsdb" << 2 << 273 << QStringList{"Eruption_min", "Waiting_min"};
        QTest::newRow("oscillators") << "oscillators.qsdb" << 8 << 1001
                                     << QStringList{"t", "VanderPol_x", "VanderPol_v", "Pendulum_angle",
                                                    "Pendulum_velocity", "Lorenz_x", "Lorenz_y", "Lorenz_z"};
    }

    void tablesFillTheGridAndDraw()
    {
        QFETCH(QString, file);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QStringList, names);
        // The list stands for a command line, program name first. The file is opened by the
        // constructor, so the checks can follow at once.
        MainWindow f(QStringList{"QUARLEN_system", example(file)});
        checkNoMessages();
        QVERIFY(f.dataOpened());
        QCOMPARE(f.windowTitle(), "\"QUARLEN\" system - " + file);
        QCOMPARE(int(f.tableColumns()), columns);
        QCOMPARE(int(f.tableRows()), rows);
        QCOMPARE(control<QTableView>(f, "StringGrid1")->model()->columnCount(), columns);
        // A workbook's grid has two rows more than the sheet's used range; a data base file's the rows it declares.
        QCOMPARE(control<QTableView>(f, "StringGrid1")->model()->rowCount(), rows + (file.endsWith(".xlsx") ? 2 : 0));
        QCOMPARE(control<QComboBox>(f, "ComboBox1")->count(), columns);
        for (int c = 0; c < columns; ++c)
            QCOMPARE(control<QComboBox>(f, "ComboBox1")->itemText(c), names[c]);

        // Every column is a series of numbers: its raw schedule has a point for each value.
        const int drawn = std::min(columns, 6);
        // Only the first six columns are drawn, so of the eight in oscillators.qsdb two are left
        // out. Column c is expected in series c, so the columns are drawn from the first on, one
        // click each.
        for (int c = 0; c < drawn; ++c) {
            control<QComboBox>(f, "ComboBox1")->setCurrentIndex(c);
            control<QRadioButton>(f, "RadioButton3")->setChecked(true);
            control<QPushButton>(f, "consGraph")->click();
            checkNoMessages();
            // Without this an empty column would match an empty series and pass.
            QVERIFY(valueCount(f.table(), c) > 40);
            QCOMPARE(control<Chart>(f, "Chart1")->pointCount(c), valueCount(f.table(), c));
            QCOMPARE(control<Chart>(f, "Chart1")->seriesTitle(c), names[c]);
        }

        // The last two columns against each other, by least squares.
        control<QComboBox>(f, "ComboBox3")->setCurrentIndex(columns - 2);
        // Counted from the end, so it fits every table here: 0 and 1 for two columns, 6 and 7 for
        // eight.
        control<QComboBox>(f, "ComboBox4")->setCurrentIndex(columns - 1);
        control<QRadioButton>(f, "RadioButton6")->setChecked(true);
        control<QPushButton>(f, "Button6")->click();
        checkNoMessages();
        QVERIFY(control<Chart>(f, "Chart3")->pointCount(0) > 40);

        // Five schedules of the first columns, raw, until the animation ends.
        QComboBox *lists[] = {control<QComboBox>(f, "ComboBox5"), control<QComboBox>(f, "ComboBox6"), control<QComboBox>(f, "ComboBox7"), control<QComboBox>(f, "ComboBox8"), control<QComboBox>(f, "ComboBox9")};
        // lists and charts run in step: the choice in lists[k] is drawn on charts[k], in series k.
        Chart *charts[] = {control<Chart>(f, "Chart4"), control<Chart>(f, "Chart5"), control<Chart>(f, "Chart6"), control<Chart>(f, "Chart7"), control<Chart>(f, "Chart8")};
        const int five = std::min(columns, 5);
        // Item 1 + k is column k, as the comparison at the end shows, so item 0 is not a column. A
        // table of two columns sets two lists only.
        for (int k = 0; k < five; ++k)
            lists[k]->setCurrentIndex(1 + k);
        control<QRadioButton>(f, "RadioButton8")->setChecked(true);
        control<QPushButton>(f, "Button9")->click();
        // The timer's handler is called directly, without waiting for the timer. The animation is
        // over once the timer is inactive, and the count of 70000 ticks bounds the loop if it
        // stays active.
        for (int ticks = 0; control<QTimer>(f, "Timer4")->isActive() && ticks < 70000; ++ticks)
            control<FivePage>(f, "TabSheet5")->Timer4Timer();
        checkNoMessages();
        // The animation runs until the longest curve is complete; each chart holds all its values.
        for (int k = 0; k < five; ++k)
            QCOMPARE(charts[k]->pointCount(k), valueCount(f.table(), k));
    }

    void projectsOpenWithTheirCurvesDrawn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("curves");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("pseudo");
        QTest::newRow("co2") << "mauna-loa-co2.qsp" << QStringList{"CO2_ppm", "CO2_ppm", "CO2_ppm"} << "CO2_ppm-Spline"
                             << false;
        QTest::newRow("oscillators") << "oscillators.qsp"
                                     << QStringList{"VanderPol_x", "Pendulum_angle", "Pendulum_angle"}
                                     << "Pendulum_angle-Spline" << true;
    }

    void projectsOpenWithTheirCurvesDrawn()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, curves);
        QFETCH(QString, phase);
        QFETCH(bool, pseudo);
        MainWindow f(QStringList{"QUARLEN_system", example(file)});
        checkNoMessages();
        QCOMPARE(f.windowTitle(), "\"QUARLEN\" system - " + file);
        QCOMPARE(f.projectFileName(), example(file));
        QCOMPARE(int(int(control<SchedulePage>(f, "TabSheet2")->curveCount())), int(curves.size()));
        for (int s = 0; s < curves.size(); ++s) {
            QVERIFY2(control<Chart>(f, "Chart1")->seriesTitle(s).contains(curves[s]), qPrintable(control<Chart>(f, "Chart1")->seriesTitle(s)));
            QVERIFY(control<Chart>(f, "Chart1")->pointCount(s) > 400);
        }
        // The series after the last expected one is empty, so the project drew no further curve
        // there.
        QVERIFY(control<Chart>(f, "Chart1")->pointCount(curves.size()) == 0);
        QCOMPARE(control<Chart>(f, "Chart2")->seriesTitle(0), phase);
        QVERIFY(control<Chart>(f, "Chart2")->pointCount(0) > 400);
        QCOMPARE(control<Chart>(f, "Chart3")->pointCount(0) > 400, pseudo);

        const QString dir = qEnvironmentVariable("QUARLEN_SCREENSHOTS");
        if (!dir.isEmpty()) {
            // Pictures for the AppStream metadata: the window at a size a software centre shows.
            f.resize(1200, 750);
            f.show();
            control<QTabWidget>(f, "PageControl1")->setCurrentIndex(2);
            // Layout and painting queued by the lines above run as events, so they are processed
            // before the picture is taken.
            QApplication::processEvents();
            // The folder must exist, since save does not create it; mauna-loa-co2.qsp gives
            // mauna-loa-co2.png.
            QVERIFY(f.grab().save(QDir(dir).filePath(QFileInfo(file).baseName() + ".png")));
        }
    }

    // openpyxl, an independent reader, finds in the workbook the values the grid shows.
    void theWorkbookHoldsWhatOpenpyxlReads()
    {
        QString error;
        // repr prints a float with enough digits to read back the same number, and tabs separate
        // the values of a row.
        const QString out = python({"-c", "import openpyxl, sys\n"
                                          "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                                          "    print('\\t'.join(repr(v) for v in row))\n",
                                    example("mauna-loa-co2.xlsx")},
                                   &error);
        QVERIFY2(!out.isEmpty(), qPrintable(error));
        const QStringList lines = out.trimmed().split('\n');
        MainWindow f(QStringList{"QUARLEN_system", example("mauna-loa-co2.xlsx")});
        QCOMPARE(lines.size(), 469);
        for (int r = 1; r < lines.size(); ++r) {
            const QStringList values = lines[r].split('\t');
            QCOMPARE(values.size(), 3);
            for (int c = 0; c < 3; ++c) {
                const auto grid = NumberText::parseReal(f.table().cell(c, r));
                QVERIFY2(grid, qPrintable(f.table().cell(c, r)));
                QCOMPARE(*grid, values[c].toDouble());
            }
        }
    }

    // The tables and projects are what examples/generate.py makes, byte for byte: the integrated
    // series always, the measured ones where R is installed to read its datasets again.
    void theFilesAreTheGeneratorsOutput()
    {
        // The generator writes to a temporary folder, so the shipped files are only read.
        QTemporaryDir out;
        QStringList arguments{example("generate.py"), "--out", out.path()};
        const bool withR = !QStandardPaths::findExecutable("Rscript").isEmpty();
        if (!withR)
            arguments << "--derived-only";
        QString error;
        python(arguments, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList made = QDir(out.path()).entryList({"*.qsdb", "*.qsp"}, QDir::Files, QDir::Name);
        // With R there are six files, .qsdb tables and .qsp projects together; the workbook is not
        // among the patterns. Without R only the two derived ones are made.
        QCOMPARE(made.size(), withR ? 6 : 2);
        for (const QString &name : made) {
            QFile file(out.filePath(name)), shipped(example(name));
            QVERIFY(file.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == shipped.readAll(), qPrintable(name));
        }
        // Comes after the loop, so the derived files have been compared by then; the skip only
        // marks that the others were not.
        if (!withR)
            QSKIP("Rscript is not installed: the measured tables were not made again");
    }
};

// QTEST_MAIN creates the application object before the tests, which the windows need. The class
// has Q_OBJECT in a .cpp file, so the moc output is included below it.
QTEST_MAIN(ExamplesTest)
#include "examples_test.moc"
