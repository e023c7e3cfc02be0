// The main window driven as a user drives it: started with a file, opened through its dialog, cleared.
#include "Chart.h"
#include "FindControl.h"
#include "MainWindow.h"
#include "pages/FivePage.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"
#include "Messages.h"
#include "OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "TestFiles.h"
#include "Help.h"
#include "ManagementWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

namespace {

// The title while no table is open. After a failed start it must read just this; once a file is
// taken, " - " and the file's name follow it.
const QString Design = QStringLiteral("\"QUARLEN\" system");

// Copies the entries in index order, so one comparison checks number, order and blanks at once:
// {"", "Time", "P"} differs from {"Time", "P"}.
QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The nine column lists: pages "Schedule", "Phase portrait", "Pseudo-phase portait" (two) and "5 Schedules".
std::array<QComboBox *, 9> columnLists(const MainWindow &form)
{
    std::array<QComboBox *, 9> lists{};
    // The names count from 1 and the array from 0, so index 0 holds ComboBox1 and index 8
    // ComboBox9. The temporary behind constData() lives until the call ends, which is as long as
    // the pointer is needed.
    for (std::size_t i = 0; i < lists.size(); ++i)
        lists[i] = control<QComboBox>(form, QStringLiteral("ComboBox%1").arg(i + 1).toLatin1().constData());
    return lists;
}

// Answers the next run of the window's open dialog with a file and a filter.
void answerOpenDialog(MainWindow &form, const QString &path, int filter)
{
    // Call this before triggering the action. The dialog runs its own event loop inside trigger(),
    // and the queued timer fires there; queued afterwards, it would come too late. The path and
    // filter are copied because this function has returned by then, while the form is held by
    // reference and must still exist.
    QTimer::singleShot(0, &form, [&form, path, filter] {
        QFileDialog *d = fileDialog(form, "OpenDialog1");
        QVERIFY(d->isVisible());
        // The filter is a position in the dialog's list: 0 Excel, 1 data base, 2 TXT, 3 CSV, 4 all
        // tables. A change in the order of the designed filters changes what the numbers in the
        // tests mean.
        d->selectNameFilter(d->nameFilters().at(filter));
        // Typed into the name field, as a user does; a file made a moment ago may not be listed yet.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The name field is found by the object name Qt gives it in its own dialog; a native
        // dialog of the platform has no such child widget.
        QVERIFY(name);
        name->setText(path);
        // The cast is needed for access: accept() is protected in QFileDialog and public in
        // QDialog. As it is virtual, the call still reaches QFileDialog's version.
        static_cast<QDialog *>(d)->accept(); // QFileDialog::accept checks the file as the button does
    });
}

// Has to be queued before the action is triggered, for the same reason as in answerOpenDialog.
void cancelOpenDialog(MainWindow &form)
{
    QTimer::singleShot(0, &form, [&form] { fileDialog(form, "OpenDialog1")->reject(); });
}

} // namespace

// Each private slot is one test, and most build a window of their own from an argument list: the
// program's name first, then perhaps a file to open. Files are made in one temporary folder that
// lasts as long as this object, so they outlive the test that wrote them. Message texts are
// gathered in a list through the responder set in init(), which lets a test check both what was
// said and that nothing was said.
class ShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Texts in the order they were raised. Many checks compare the whole list, so a test that
    // provokes several messages in turn has to clear it in between.
    QStringList messages;

    // Returns the full path, so the call can stand directly in a window's arguments or in
    // answerOpenDialog; the file is written before either uses it.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // startWithAFile don't see one another's messages.
    void init()
    {
        messages.clear();
        // The kind of message is dropped; the tests judge by the text alone.
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }

    void startState()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        QCOMPARE(form.windowTitle(), Design);
        QCOMPARE(control<QTabWidget>(form, "PageControl1")->count(), 5);
        // The window comes up on the second tab, "Schedule", although "Data Base" stands first.
        QCOMPARE(control<QTabWidget>(form, "PageControl1")->currentWidget(), control<QWidget>(form, "TabSheet2"));
        const QStringList captions{"Data Base", "Schedule", "Phase portrait", "Pseudo-phase portait", "5 Schedules"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(control<QTabWidget>(form, "PageControl1")->tabText(i), captions[i]);

        // An empty hint means that the tooltip is not checked; an empty shortcut means that the
        // action must have none.
        const struct {
            const char *name, *caption, *hint, *shortcut;
            bool enabled;
        } actions[] = {
            {"OpenAction", "&Open data base", "Open data base", "Ctrl+O", true},
            {"OpenProjectAction", "Open project", "Open project", "Ctrl+F11", true},
            {"SaveProjectAction", "Save project", "Save project", "Ctrl+S", false},
            {"SaveProjectasAction", "Save project as", "Save project as", "Ctrl+Alt+S", false},
            {"SaveToBitmapAction", "&Save to file", "Save as a picture", "Ctrl+Shift+S", true},
            {"PrintAction", "&Print", "Print", "Ctrl+P", true},
            {"ExitAction", "E&xit", "Exit", "Alt+F4", true},
            {"UndoAction", "Undo", "", "Ctrl+Z", false},
            {"RedoAction", "Redo", "", "Ctrl+Shift+Z", false},
            {"ClearAction", "Clear", "", "", false},
            {"AbortAction", "Abort", "", "", false},
            {"SSAction", "Stop", "", "", false},
            {"OptionsAction", "Options", "Options", "Shift+F1", true},
            {"mwaction", "Management window", "", "", true},
            {"HelpAction", "QUARLEN system help", "Help", "F1", true},
            {"AboutAction", "&About", "About", "Ctrl+A", true},
        };
        for (const auto &a : actions) {
            auto *action = form.findChild<QAction *>(a.name);
            QVERIFY2(action, a.name);
            QCOMPARE(action->text(), QString::fromUtf8(a.caption));
            // QAction::toolTip() falls back on the action's text when no tooltip is set. For
            // "Undo" it would give "Undo" and not "", so a row without a hint has nothing to
            // compare.
            if (*a.hint)
                QCOMPARE(action->toolTip(), QString::fromUtf8(a.hint));
            // QKeySequence made from an empty string is the empty sequence, which equals the
            // shortcut of an action that has none.
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(a.shortcut)));
            QCOMPARE(action->isEnabled(), a.enabled);
        }
        // These wait for a table. startWithAFile expects Button5, Button6 and Button9 to be
        // enabled for any existing file it names, but consGraph only when cells were read from it.
        for (const char *b : {"consGraph", "Button5", "Button6", "Button9"})
            QVERIFY(!form.findChild<QPushButton *>(b)->isEnabled());
        for (const char *t : {"Timer1", "Timer2", "Timer3", "Timer4", "Timer5"})
            QVERIFY(!form.findChild<QTimer *>(t)->isActive());
        // An empty table is one column by one row, not zero by zero, while the column lists have
        // no entry at all.
        QCOMPARE(form.table().columnCount(), 1);
        QCOMPARE(form.table().rowCount(), 1);
        QCOMPARE(control<QComboBox>(form, "ComboBox1")->count(), 0);
        // The series exist before anything is drawn, which lets other tests put points straight
        // into one by its index.
        QCOMPARE(control<Chart>(form, "Chart1")->seriesCount(), 6);
        QCOMPARE(control<Chart>(form, "Chart2")->seriesCount(), 1);
        QCOMPARE(control<Chart>(form, "Chart4")->seriesCount(), 6);

        // A disabled action does nothing, also when code executes it.
        control<QAction>(form, "ClearAction")->trigger();
        QVERIFY(!control<QPushButton>(form, "consGraph")->isEnabled());
    }

    void menusAndPopup()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        // Writes each item as name=text and a separator as "-", so a single comparison covers the
        // order, object names, captions and grouping of a menu.
        auto texts = [&form](const char *menu) {
            QStringList out;
            for (QAction *a : form.findChild<QMenu *>(menu)->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text());
            return out;
        };
        // The items are objects of their own with their own texts: Save1 reads "&Save as a
        // picture" while SaveToBitmapAction reads "&Save to file". A caption changed in one place
        // does not show up in the other list of expected texts.
        QCOMPARE(texts("File1"), QStringList({"Open1=&Open data base", "Openproject1=Open project",
                                              "Saveproject2=Save project", "Saveproject1=Save project as",
                                              "Save1=&Save as a picture", "Print1=&Print", "-", "Exit1=E&xit"}));
        QCOMPARE(texts("Edit7"), QStringList({"Undo1=Undo", "re1=Redo"}));
        QCOMPARE(texts("ools1"), QStringList({"Converter1=QUARLEN converter", "Plotwright1=Plotwright",
                                              "Managementwindow1=Management window"}));
        QCOMPARE(texts("Servise1"), QStringList({"Options1=Options"}));
        QCOMPARE(texts("Help2"), QStringList({"QUARLENsystemhelp1=QUARLEN system help", "Help1=&About"}));
        QCOMPARE(texts("PopupMenu1"),
                 QStringList({"Undo2=Undo", "re2=Redo", "Clear1=Clear", "Abort1=Abort", "Stop1=Stop"}));

        // Items follow their action's state and shortcut.
        auto *save = form.findChild<QAction *>("Saveproject2");
        QVERIFY(!save->isEnabled());
        // Enabled by hand, as nothing has been drawn. Only the action is touched, so the item's
        // change must come from the link between the two.
        control<QAction>(form, "SaveProjectAction")->setEnabled(true);
        QVERIFY(save->isEnabled());
        QCOMPARE(form.findChild<QAction *>("Open1")->shortcut(), QKeySequence("Ctrl+O"));

        QStringList bar;
        // Unlike the menus, the tool bar holds the actions themselves: the names are OpenAction
        // and HelpAction, not Open1. helpSaysWhenNoViewerOpens relies on this to find the button
        // of HelpAction.
        for (QAction *a : control<QToolBar>(form, "ToolBar1")->actions())
            bar << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(bar, QStringList({"OpenAction", "OpenProjectAction", "-", "SaveProjectAction", "SaveToBitmapAction",
                                   "PrintAction", "-", "OptionsAction", "mwaction", "HelpAction"}));
    }

    void startWithAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loaded");
        // The first two lines give the number of columns and of rows, here 2 and 3; the cells
        // follow, one to a line.
        const QByteArray qsdb = "2\r\n3\r\nA\r\n1\r\n2\r\nB\r\n5\r\n";
        QTest::newRow(".qsdb") << "t.qsdb" << qsdb << true;
        QTest::newRow(".QSDB") << "t.QSDB" << qsdb << true;
        // The extension must be spelled in one of the known forms. The bytes are the same as in
        // the two rows above, so the spelling alone decides that nothing is read.
        QTest::newRow(".Qsdb matches nothing") << "t.Qsdb" << qsdb << false;
        QTest::newRow(".txt") << "t.txt" << QByteArray("A\n1\n2\n") << true;
        QTest::newRow(".TXT") << "t.TXT" << QByteArray("A\n1\n2\n") << true;
        // The workbook forms are the four in startWithAWorkbook_data, and ".XLSX" is not among
        // them. No reader is picked, so the content, which is no workbook, brings no message
        // either.
        QTest::newRow(".XLSX matches nothing") << "t.XLSX" << qsdb << false;
        QTest::newRow(".csv") << "t.csv" << QByteArray("A,B\n1,2\n") << true;
        // With semicolons between the values the comma is a decimal sign: "1,5;2" is the two
        // values 1,5 and 2, and the header gives two columns.
        QTest::newRow(".CSV") << "t.CSV" << QByteArray("A;B\r\n1,5;2\r\n") << true;
        QTest::newRow(".tsv") << "t.tsv" << QByteArray("A\tB\n1\t2\n") << true;
        QTest::newRow(".TSV") << "t.TSV" << QByteArray("A\tB\n1\t2\n") << true;
        QTest::newRow(".Csv matches nothing") << "t.Csv" << QByteArray("A,B\n1,2\n") << false;
        QTest::newRow("no extension") << "table" << qsdb << false;
    }

    void startWithAFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loaded);
        const QString path = file(name, bytes);
        MainWindow form(QStringList{"QUARLEN_system", path});
        // True even for the rows that load nothing: an existing file with an unmatched extension
        // counts as opened, with an empty table and its name in the title. A file that a reader
        // rejects does not, as startWithoutAUsableFile shows.
        QVERIFY(form.dataOpened());
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - ") + name);
        QVERIFY(control<QPushButton>(form, "Button5")->isEnabled() && control<QPushButton>(form, "Button6")->isEnabled() && control<QPushButton>(form, "Button9")->isEnabled());
        QVERIFY(control<QAction>(form, "SaveProjectasAction")->isEnabled());
        // A table alone gives nothing to save under a known name, so this stays disabled while
        // "Save project as" is enabled.
        QVERIFY(!control<QAction>(form, "SaveProjectAction")->isEnabled());
        QCOMPARE(control<QPushButton>(form, "consGraph")->isEnabled(), loaded);
        QCOMPARE(form.table().cell(0, 0), loaded ? QStringLiteral("A") : QString());
        // The text sample has one column and the others two, and a file that was not read gives no
        // entries: "t.TXT" expects 1, "t.CSV" 2 and "t.Csv" 0. The comparison ignores case so that
        // ".TXT" is counted with ".txt".
        QCOMPARE(control<QComboBox>(form, "ComboBox1")->count(), loaded ? (name.endsWith("txt", Qt::CaseInsensitive) ? 1 : 2) : 0);
        QVERIFY(messages.isEmpty());
    }

    void startWithAWorkbook_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *e : {".XLS", ".xls", ".xlsx", ".XLSx"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    void startWithAWorkbook()
    {
        // A workbook is read by its content, whatever of the four forms its name ends in.
        QFETCH(QString, extension);
        const QString path = dir.filePath("book" + extension);
        // QFile::copy refuses to overwrite. Where the file system ignores case, "book.xls" is the
        // "book.XLS" left by the row before, so it has to go first; that there may be nothing to
        // remove does not matter.
        QFile::remove(path);
        QVERIFY(QFile::copy(QDir::cleanPath(QStringLiteral(FIXTURES_DIR "/../../workbook/fixtures/openpyxl.xlsx")), path));
        MainWindow form(QStringList{"QUARLEN_system", path});
        // Checked first and with the texts joined, so that a reading failure shows its own message
        // instead of a wrong count further down.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QVERIFY(control<QPushButton>(form, "consGraph")->isEnabled());
        // The used range A1:G12: seven columns, twelve rows, and two empty rows below in the grid.
        QCOMPARE(form.tableColumns(), 7);
        QCOMPARE(form.tableRows(), 12);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->rowCount(), 14);
        QCOMPARE(control<QComboBox>(form, "ComboBox1")->itemText(0), QString::fromUtf8("Время"));
        // Seven columns and a blank entry in front make 8. ComboBox1 to ComboBox4 have no such
        // blank.
        QCOMPARE(control<QComboBox>(form, "ComboBox5")->count(), 8);
    }

    void startWithoutAUsableFile()
    {
        {
            MainWindow form(QStringList{"QUARLEN_system", dir.filePath("absent.qsdb")});
            QVERIFY(!form.dataOpened());
            QCOMPARE(form.windowTitle(), Design);
            QVERIFY(!control<QPushButton>(form, "Button9")->isEnabled());
        }
        {
            // A broken data base file: the message names the file and line, the window stays empty.
            const QString path = file("bad.qsdb", "2\nabc\n");
            MainWindow form(QStringList{"QUARLEN_system", path});
            QCOMPARE(messages, QStringList({"\"bad.qsdb\", line 2: \"abc\" is not a whole number."}));
            QVERIFY(!form.dataOpened());
            QCOMPARE(form.windowTitle(), Design);
            QVERIFY(!control<QPushButton>(form, "consGraph")->isEnabled());
        }
        {
            // A file that holds no table says so, as a broken one does.
            messages.clear();
            MainWindow form(QStringList{"QUARLEN_system", file("nothing.txt", "")});
            // An empty text file is readable yet leaves the window unopened and says why, unlike
            // an unmatched extension, which opens an empty table without a word.
            QCOMPARE(messages, QStringList({"\"nothing.txt\" holds no table: there is no cell in it to show."}));
            QVERIFY(!form.dataOpened());
            QCOMPARE(form.windowTitle(), Design);
        }
    }

    void openThroughTheDialog()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        // The answer is queued first, then the action opens the dialog. trigger() returns once the
        // dialog has closed, so the checks below can follow at once.
        answerOpenDialog(form, file("three.qsdb", "3\n4\nTime\n0,5\n1.5\nP\n2\nQ\n"), 1);
        control<QAction>(form, "OpenAction")->trigger();
        QVERIFY(messages.isEmpty());
        QVERIFY(form.dataOpened());
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - three.qsdb"));
        QCOMPARE(form.tableColumns(), 3);
        QCOMPARE(form.tableRows(), 4);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->columnCount(), 3);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->rowCount(), 4);
        // The model's index is row, then column. Row 0 is the heading "Time" and row 1 is "0,5",
        // so row 2 is "1.5"; cells keep their text as written, with either decimal sign.
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->index(2, 0).data().toString(), "1.5");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(items(columnLists(form)[std::size_t(i)]), QStringList({"Time", "P", "Q"}));
        // The last five lists start with a blank entry, which stands for no column chosen.
        for (int i = 4; i < 9; ++i)
            QCOMPARE(items(columnLists(form)[std::size_t(i)]), QStringList({"", "Time", "P", "Q"}));
        // Index 0 is thus "Time" in the first four lists and the blank in the other five.
        for (QComboBox *c : columnLists(form))
            QCOMPARE(c->currentIndex(), 0);
        for (QPushButton *b : {control<QPushButton>(form, "consGraph"), control<QPushButton>(form, "Button5"), control<QPushButton>(form, "Button6"), control<QPushButton>(form, "Button9")})
            QVERIFY(b->isEnabled());
        QVERIFY(control<QAction>(form, "SaveProjectasAction")->isEnabled());
        QVERIFY(!control<QAction>(form, "SaveProjectAction")->isEnabled());
        QVERIFY(form.optionsWindow()->GroupBox3->isEnabled());

        // The text filter reads any file as one column, whatever its extension.
        answerOpenDialog(form, file("values.dat", "5\n7\n9\n"), 2);
        control<QAction>(form, "OpenAction")->trigger();
        // The first line is the heading even when it is a number, so "5" names the column. The
        // names from three.qsdb are gone: opening replaces the lists and does not add to them.
        QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"5"}));
        QCOMPARE(items(control<QComboBox>(form, "ComboBox5")), QStringList({"", "5"}));
        QCOMPARE(form.tableColumns(), 1);
        QCOMPARE(form.tableRows(), 3);
        // cell() takes the column first and then the row, the reverse of the model's index() used
        // above.
        QCOMPARE(form.table().cell(0, 2), "9");
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - values.dat"));

        // A file that holds no table says so and keeps the table that was open.
        for (const auto &[name, bytes] : {std::pair<const char *, QByteArray>{"empty.txt", ""}, {"sizes.qsdb", "2\r\n3\r\n"}}) {
            messages.clear();
            // Both go through the text filter. Read as text, "sizes.qsdb" would be a column with
            // the cells 2 and 3; that it holds no table shows that its extension chose the data
            // base reader.
            answerOpenDialog(form, file(name, bytes), 2);
            control<QAction>(form, "OpenAction")->trigger();
            QCOMPARE(messages, QStringList{QStringLiteral("\"%1\" holds no table: there is no cell in it to show.").arg(name)});
            QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"5"}));
            QCOMPARE(form.tableRows(), 3);
            QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - values.dat"));
        }
    }

    void theFileChoosesItsReaderWhateverTheFilter()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        // "sunspot.csv" typed in under "Excel files"; a workbook under "TXT".
        answerOpenDialog(form, file("sunspot.csv", "Year,Spots\r\n1700,5\r\n1701,11\r\n"), 0);
        control<QAction>(form, "OpenAction")->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        // Two entries show that the commas were taken as separators; read as plain text, the
        // heading would be the single entry "Year,Spots".
        QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"Year", "Spots"}));
        QCOMPARE(form.tableRows(), 3);
        answerOpenDialog(form, QDir::cleanPath(QStringLiteral(FIXTURES_DIR "/../../workbook/fixtures/openpyxl.xlsx")), 2);
        control<QAction>(form, "OpenAction")->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(form.tableRows(), 12);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->rowCount(), 14);

        // The designed filters, then every readable extension; the dialog comes up on the one used last.
        QCOMPARE(fileDialog(form, "OpenDialog1")->nameFilters().at(4), QStringLiteral("All tables (*.xls *.xlsx *.qsdb *.txt *.csv *.tsv)"));
        answerOpenDialog(form, file("all.qsdb", "1\n3\nA\n1\n2\n"), 4);
        control<QAction>(form, "OpenAction")->trigger();
        QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"A"}));
        QString shown;
        // Queued like answerOpenDialog, but the filter is left alone, so what is read is what the
        // dialog came up with. The string may be captured by reference because trigger() does not
        // return before the dialog is closed.
        QTimer::singleShot(0, &form, [&form, &shown] {
            shown = fileDialog(form, "OpenDialog1")->selectedNameFilter();
            fileDialog(form, "OpenDialog1")->reject();
        });
        control<QAction>(form, "OpenAction")->trigger();
        QCOMPARE(shown, fileDialog(form, "OpenDialog1")->nameFilters().at(4));
    }

    void openCsvThroughTheDialog()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        // The order matters as well as the texts, since the tests pick a filter by its position.
        // The fifth is checked in theFileChoosesItsReaderWhateverTheFilter.
        QCOMPARE(fileDialog(form, "OpenDialog1")->nameFilters().mid(0, 4),
                 QStringList({"Excel files (*.xls *.xlsx)", "QUARLEN system data base (*.qsdb)", "TXT (*.txt)",
                              "CSV files (*.csv *.tsv)"}));
        // As a spreadsheet program saves it under a comma-decimal locale: semicolons, CR LF, a byte-order mark.
        const QByteArray csv = "\xEF\xBB\xBFTime;\"U; V\";Peak\r\n0;1,5;2\r\n0,5;-2,25;4\r\n1;3;8\r\n2;0,5;16\r\n";
        answerOpenDialog(form, file("measured.csv", csv), 3);
        control<QAction>(form, "OpenAction")->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - measured.csv"));
        QCOMPARE(form.tableColumns(), 3);
        QCOMPARE(form.tableRows(), 5);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->columnCount(), 3);
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->rowCount(), 5);
        // The cell keeps its decimal comma; the text becomes the number -2.25 only for drawing, as
        // the points below show.
        QCOMPARE(control<QTableView>(form, "StringGrid1")->model()->index(2, 1).data().toString(), "-2,25");
        // "Time" comes without the byte-order mark, and the quoted "U; V" is one heading: the
        // semicolon inside the quotes does not split it.
        QCOMPARE(items(control<QComboBox>(form, "ComboBox3")), QStringList({"Time", "U; V", "Peak"}));
        QCOMPARE(items(control<QComboBox>(form, "ComboBox9")), QStringList({"", "Time", "U; V", "Peak"}));
        for (QPushButton *b : {control<QPushButton>(form, "consGraph"), control<QPushButton>(form, "Button5"), control<QPushButton>(form, "Button6"), control<QPushButton>(form, "Button9")})
            QVERIFY(b->isEnabled());

        // Its values draw as those of any other table.
        control<QComboBox>(form, "ComboBox1")->setCurrentIndex(1);
        control<QRadioButton>(form, "RadioButton3")->setChecked(true); // drawn as it is
        // ComboBox1 has no blank entry, so index 1, set above, is the second column, "U; V".
        control<QPushButton>(form, "consGraph")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        // Five rows less the heading leave four values.
        QCOMPARE(control<Chart>(form, "Chart1")->pointCount(0), 4);
        // Drawn as they are, scaled by the largest magnitude.
        const std::vector<double> values{1.5, -2.25, 3, 0.5};
        // The largest magnitude is 3, so the points stand at 1.5 / 3 = 0.5, -2.25 / 3 = -0.75, 1
        // and 0.5 / 3. The sign is kept, and the smallest value is not moved to zero.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(control<Chart>(form, "Chart1")->point(0, k).y(), values[std::size_t(k)] / 3);

        // Another table, whose line 3 cannot be read: the message names file and line, nothing changes.
        answerOpenDialog(form, file("broken.csv", "A,B\n1,2\n3,\"4\n"), 3);
        control<QAction>(form, "OpenAction")->trigger();
        QCOMPARE(messages, QStringList({"\"broken.csv\", line 3: a value opened with a double quote here is not closed "
                                        "by another before the end of the file."}));
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" system - measured.csv"));
        QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"Time", "U; V", "Peak"}));
        // The curve drawn from the earlier table is still there: a failed opening leaves the
        // charts alone as well as the lists and the title.
        QCOMPARE(control<Chart>(form, "Chart1")->pointCount(0), 4);
    }

    void failedOrCancelledOpenChangesNothing()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        answerOpenDialog(form, file("good.qsdb", "1\n3\nA\n1\n2\n"), 1);
        control<QAction>(form, "OpenAction")->trigger();
        // A mark for the loop below: if a failed opening cleared this chart, its count would fall
        // from 1 to 0.
        control<Chart>(form, "Chart2")->addPoint(0, 0.5, 0.5);
        const QString title = form.windowTitle();

        // Three kinds of failure: a row count that is refused, a NUL byte among the cells, and a
        // workbook that ends after the two letters a zip archive starts with. The second needs its
        // length stated, because an array made from the literal alone would stop at the NUL.
        const struct {
            const char *name;
            QByteArray bytes;
            int filter;
            // A part the message must contain, not its full text.
            const char *message;
        } bad[] = {
            {"rows.qsdb", "1\n70000\nA\n", 1, "line 2"},
            {"nul.qsdb", QByteArray("1\n2\nA\0B\n", 9), 1, "NUL"},
            {"book.xlsx", "PK", 0, "book.xlsx"},
        };
        for (const auto &b : bad) {
            messages.clear();
            answerOpenDialog(form, file(b.name, b.bytes), b.filter);
            control<QAction>(form, "OpenAction")->trigger();
            // Comes before messages[0] is read: a failed comparison leaves the test, so the index
            // below is valid.
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QLatin1String(b.message)), qPrintable(messages[0]));
            QCOMPARE(form.windowTitle(), title);
            // The last cell of good.qsdb, which shows that the old table is still whole and not
            // just its heading.
            QCOMPARE(form.table().cell(0, 2), "2");
            QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"A"}));
            QCOMPARE(control<Chart>(form, "Chart2")->pointCount(0), 1);
        }
        cancelOpenDialog(form);
        control<QAction>(form, "OpenAction")->trigger();
        QCOMPARE(items(control<QComboBox>(form, "ComboBox1")), QStringList({"A"}));
        QCOMPARE(form.windowTitle(), title);
    }

    void clearTheScheduleAndThePortraits()
    {
        MainWindow form(QStringList{"QUARLEN_system", file("clear.csv", "A\n1\n2\n3\n")});
        control<QRadioButton>(form, "RadioButton3")->setChecked(true); // drawn as it is
        // Two clicks on an unchanged selection draw the same column twice, as two curves.
        control<QPushButton>(form, "consGraph")->click();
        control<QPushButton>(form, "consGraph")->click();
        QCOMPARE(int(control<SchedulePage>(form, "TabSheet2")->curveCount()), 2);
        // Each curve adds four lines to the project's records. The curves were drawn alike, so the
        // same four appear twice.
        QCOMPARE(form.projectRecords().scheduleLines(), QStringList({"0", "1", "0", "7", "0", "1", "0", "7"}));
        // With two curves drawn, series 0 and 1 are in use and the index stands at 2. This point
        // lies just past them, to show where the clearing stops.
        control<Chart>(form, "Chart1")->addPoint(2, 0, 0.5);
        control<Chart>(form, "Chart1")->setSeriesTitle(2, "A");
        QVERIFY(!control<QLabel>(form, "Label4")->text().isEmpty() && !control<QLabel>(form, "Label5")->text().isEmpty());
        // Nothing has been undone, so Redo is enabled by hand; otherwise its being disabled after
        // the clear would prove nothing.
        control<QAction>(form, "RedoAction")->setEnabled(true);
        for (QAction *a : {control<QAction>(form, "ClearAction"), control<QAction>(form, "SaveProjectAction"), control<QAction>(form, "UndoAction"), control<QAction>(form, "RedoAction")})
            QVERIFY(a->isEnabled());
        control<QAction>(form, "ClearAction")->trigger();
        QCOMPARE(int(control<SchedulePage>(form, "TabSheet2")->curveCount()), 0);
        QCOMPARE(control<Chart>(form, "Chart1")->pointCount(0), 0);
        QCOMPARE(control<Chart>(form, "Chart1")->pointCount(1), 0);
        // A cleared title is a single space, not an empty string.
        QCOMPARE(control<Chart>(form, "Chart1")->seriesTitle(1), " ");
        QCOMPARE(control<Chart>(form, "Chart1")->pointCount(2), 1); // only the curves below the index are cleared
        // The table is still open, so its columns can be drawn again straight away.
        QVERIFY(control<QPushButton>(form, "consGraph")->isEnabled());
        for (QAction *a : {control<QAction>(form, "ClearAction"), control<QAction>(form, "SaveProjectAction"), control<QAction>(form, "UndoAction"), control<QAction>(form, "RedoAction")})
            QVERIFY(!a->isEnabled());
        // The records go together with the curves, so the project holds no line for a curve that
        // is no longer shown.
        QVERIFY(form.projectRecords().scheduleLines().isEmpty());
        QVERIFY(control<QLabel>(form, "Label4")->text().isEmpty() && control<QLabel>(form, "Label5")->text().isEmpty());

        control<Chart>(form, "Chart2")->addPoint(0, 0.1, 0.2);
        control<Chart>(form, "Chart3")->addPoint(0, 0.1, 0.2);
        control<Chart>(form, "Chart2")->setSeriesTitle(0, "A-LSM");
        control<Chart>(form, "Chart9")->appendValue(0, 0.3);
        control<QLabel>(form, "Label1")->setText("d(A-LSM)");
        control<QLabel>(form, "Label22")->setText("B-LSM");
        // The pages are called directly here, not through the Clear action; what each may touch is
        // told apart by the marks set above.
        control<PhasePage>(form, "TabSheet3")->clearPortrait();
        control<PseudoPage>(form, "TabSheet4")->clearPortrait();
        QCOMPARE(control<Chart>(form, "Chart2")->pointCount(0), 0);
        QCOMPARE(control<Chart>(form, "Chart3")->pointCount(0), 0);
        QCOMPARE(control<Chart>(form, "Chart2")->seriesTitle(0), " ");
        QVERIFY(control<QLabel>(form, "Label1")->text().isEmpty());
        // Chart9's value and Label22's text outlast both calls: clearing a portrait empties its
        // own chart and names, not these.
        QCOMPARE(control<Chart>(form, "Chart9")->pointCount(0), 1);
        QCOMPARE(control<QLabel>(form, "Label22")->text(), "B-LSM");
    }

    // F1, the "?" button and the management window's help button say where the help page is when
    // the desktop opens no viewer for it.
    void helpSaysWhenNoViewerOpens()
    {
        const QString page = QCoreApplication::applicationDirPath() + "/Help/Eng/QUARLEN system help eng.htm";
        // A page that is already there is left as it is; the small one is written only where there
        // is none.
        if (!QFile::exists(page)) {
            QVERIFY(QDir().mkpath(QFileInfo(page).absolutePath()));
            writeFile(page, "<html><body>Help</body></html>\n");
        }
        QList<QUrl> asked;
        bool opens = false;
        // Takes the place of the desktop and notes each address it is asked for. Its result says
        // whether a viewer opened, and false has to lead to a message.
        Help::setOpener([&](const QUrl &url) {
            asked << url;
            return opens;
        });
        MainWindow form(QStringList{"QUARLEN_system"});
        ManagementWindow manager;
        // The bar makes a button for each action it holds, and widgetForAction() returns it as a
        // plain widget. The cast gives null if it is no QToolButton, hence the check before it is
        // clicked.
        QToolButton *button = qobject_cast<QToolButton *>(control<QToolBar>(form, "ToolBar1")->widgetForAction(control<QAction>(form, "HelpAction")));
        QVERIFY(button);
        control<QAction>(form, "HelpAction")->trigger();
        button->click();
        manager.Button7->click();
        // The opener refers to local variables of this test, so it is taken out again before they
        // go.
        Help::setOpener({});
        // Three ways of asking, the action, its button and the management window, lead to the same
        // page, one request each.
        QCOMPARE(asked, QList<QUrl>(3, QUrl::fromLocalFile(page)));
        QCOMPARE(messages.size(), 3);
        for (const QString &m : messages)
            QVERIFY2(m.contains(QDir::toNativeSeparators(page)), qPrintable(m));

        // A viewer that opens says nothing.
        messages.clear();
        opens = true;
        // The first opener has been taken out, so a new one is set; it now reports success for
        // both requests.
        Help::setOpener([&](const QUrl &) { return opens; });
        control<QAction>(form, "HelpAction")->trigger();
        manager.Button7->click();
        Help::setOpener({});
        QVERIFY(messages.isEmpty());
    }

    // The desktop's opener xdg-open starts whether or not a viewer exists; its exit status says
    // whether one took the page. An opener that finds none (3: no tool, 4: the action failed) brings
    // the message in the interface's language; one that opens the page brings none.
    void helpReadsTheOpenersExitStatus()
    {
        // Both pages are made ready beforehand, as the cases below switch between the languages.
        for (const QString language : {"Eng", "Rus"}) {
            const QString page = Help::pagePath(language);
            if (!QFile::exists(page)) {
                QVERIFY(QDir().mkpath(QFileInfo(page).absolutePath()));
                writeFile(page, "<html><body>Help</body></html>\n");
            }
        }
        QTemporaryDir bin;
        const QString asked = bin.filePath("asked");
        const QByteArray path = qgetenv("PATH");
        // The folder goes in front of the search path, so the script written there is found before
        // an installed xdg-open. The old value is kept and put back at the end.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        struct Case {
            const char *language;
            int status;
            bool message;
        };
        // Both failures must bring a message, each in its own language. The success comes last,
        // with the list cleared, so a message left from a failure cannot be mistaken for one of
        // its own.
        for (const Case c : {Case{"Eng", 3, true}, Case{"Rus", 4, true}, Case{"Eng", 0, false}}) {
            messages.clear();
            // Without this the file left by the previous case would end the wait below before this
            // case's script had run.
            QFile::remove(asked);
            writeFile(bin.filePath("xdg-open"),
                      QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1\"\nexit %2\n").arg(asked).arg(c.status).toUtf8());
            // A file just written is not executable, and without the owner's execute right the
            // script could not be started.
            QVERIFY(QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            Help::open(c.language, nullptr);
            // The script runs as a process of its own, so its traces are waited for and not
            // expected at once.
            QTRY_VERIFY(QFile::exists(asked));
            const QString page = Help::pagePath(c.language);
            if (c.message) {
                // The message can come only after the script has ended and its status is read,
                // which may be later than the file's appearance.
                QTRY_COMPARE(messages.size(), 1);
                QCOMPARE(messages[0], Help::notOpenedMessage(c.language, page));
                QVERIFY(messages[0].contains(QDir::toNativeSeparators(page)));
            } else {
                // There is no event to wait for when nothing should happen, so a wrong message is
                // given 200 ms to show itself.
                QTest::qWait(200);
                QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            }
            // trimmed() takes off the line end that echo adds. The text is compared as a URL, so
            // it does not matter how the spaces in the page's name are written.
            QFile in(asked);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(QUrl(QString::fromUtf8(in.readAll().trimmed())), QUrl::fromLocalFile(page));
        }
        QVERIFY(Help::notOpenedMessage("Rus", "x").startsWith(QStringLiteral("Страница справки")));
        qputenv("PATH", path);
    }

    // The management window's buttons show their pages of the main window, and its Open opens a
    // table into it.
    void managementWindowDrivesTheMainWindow()
    {
        MainWindow form(QStringList{"QUARLEN_system"});
        // The first showing may open the management window modally: its "Data Base" button closes it.
        QTimer::singleShot(0, &form, [&form] {
            // Queued before show(), since a modal window would hold show() until it is closed.
            // Both conditions are needed: the window may not exist yet, or may exist without being
            // on view.
            if (form.managementWindow() && form.managementWindow()->isVisible())
                form.managementWindow()->Button6->click();
        });
        form.show();
        QVERIFY(form.managementWindow());
        QVERIFY(!form.managementWindow()->isVisible());
        // The buttons are not numbered in the order of the pages: Button4 shows page 2 and Button3
        // page 3.
        const struct {
            QPushButton *ManagementWindow::*button;
            int page;
        } cases[] = {{&ManagementWindow::Button2, 1}, {&ManagementWindow::Button4, 2}, {&ManagementWindow::Button3, 3}, {&ManagementWindow::Button8, 4},
                     {&ManagementWindow::Button6, 0}};
        for (const auto &c : cases) {
            // Moves to some other page first, so that the click has to do the change: page 0 is
            // approached from page 1, the rest from page 0.
            control<QTabWidget>(form, "PageControl1")->setCurrentIndex(c.page == 0 ? 1 : 0);
            (form.managementWindow()->*c.button)->click();
            QCOMPARE(control<QTabWidget>(form, "PageControl1")->currentIndex(), c.page);
        }
        // Button1 uses the main window's own open dialog, so the usual answer works for it too.
        answerOpenDialog(form, file("managed.qsdb", "1\n3\nA\n1\n2\n"), 1);
        form.managementWindow()->Button1->click();
        QVERIFY(messages.isEmpty());
        QVERIFY(form.dataOpened());
        QCOMPARE(form.tableRows(), 3);
    }

    // Every open and save dialog starts in the folder the user last took a file from or saved to,
    // kept with the settings; the home folder the first time.
    void dialogsStartWhereTheUserLeftOff()
    {
        // QSettings offers no way to ask for the path in force, so the usual folder is noted here
        // for putting it back at the end.
        const QString defaultSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QTemporaryDir settings;
        // Points the settings at an empty folder before they are created. The user's own are not
        // touched, and no last folder is known at the start.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QVERIFY(Settings::ensureCreated());
        QTemporaryDir work;
        const QString data = work.filePath("data"), projects = work.filePath("projects");
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(projects));
        const QString table = data + "/t.qsdb";
        writeFile(table, "1\n3\nA\n1\n2\n");

        // Opens the dialogs one after another through their actions and notes the folder each
        // comes up in. Each is cancelled, so looking does not change what is looked at.
        auto startFolders = [](MainWindow &f) {
            QStringList seen;
            const std::pair<QFileDialog *, QAction *> dialogs[] = {{fileDialog(f, "OpenDialog1"), control<QAction>(f, "OpenAction")},
                                                                   {fileDialog(f, "OpenDialog2"), control<QAction>(f, "OpenProjectAction")},
                                                                   {fileDialog(f, "SaveDialog1"), control<QAction>(f, "SaveToBitmapAction")},
                                                                   {fileDialog(f, "SaveDialog2"), control<QAction>(f, "SaveProjectasAction")}};
            for (const auto &[dialog, action] : dialogs) {
                // Needed for more than speed: a disabled action opens nothing, yet the timer would
                // still fire and note the folder of a dialog that never appeared.
                if (!action->isEnabled())
                    continue; // its dialog does not open
                // A structured binding cannot be captured directly in C++17, so the dialog is
                // copied under a new name. The list is captured by reference, as trigger() waits
                // for the dialog to close.
                QTimer::singleShot(0, dialog, [&seen, d = dialog] {
                    seen << d->directory().absolutePath();
                    d->reject(); // a cancelled dialog moves nothing either
                });
                action->trigger();
            }
            return seen;
        };
        {
            // Without a table "Save project as" is disabled: three dialogs open.
            MainWindow fresh(QStringList{"QUARLEN_system", "no such file"});
            QCOMPARE(startFolders(fresh), QStringList(3, QDir::homePath()));
        }

        // A file named on the command line moves them as one opened through a dialog does.
        MainWindow form(QStringList{"QUARLEN_system", table});
        // With a table open "Save project as" is enabled, so there are four folders instead of
        // three.
        QCOMPARE(startFolders(form), QStringList(4, data));
        answerOpenDialog(form, table, 1);
        control<QAction>(form, "OpenAction")->trigger();
        QCOMPARE(startFolders(form), QStringList(4, data));

        QTimer::singleShot(0, &form, [&form, projects] {
            // Answers the save dialog the way answerOpenDialog answers the other: the full path is
            // typed into the name field, then accepted.
            fileDialog(form, "SaveDialog2")->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(projects + "/p.qsp");
            static_cast<QDialog *>(fileDialog(form, "SaveDialog2"))->accept();
        });
        control<QAction>(form, "SaveProjectasAction")->trigger();
        QVERIFY(QFile::exists(projects + "/p.qsp"));
        // One save moves the open dialogs too: the last folder is shared by all four.
        QCOMPARE(startFolders(form), QStringList(4, projects));

        // Kept with the settings for the next start; a folder that has gone gives the home folder.
        QSettings store(Settings::fileName(), QSettings::IniFormat);
        // The window that saved the project is still open, so the folder is written when it is
        // used and not at closing.
        QCOMPARE(store.value("LastFolder").toString(), projects);
        MainWindow next(QStringList{"QUARLEN_system", "no such file"});
        QCOMPARE(startFolders(next), QStringList(3, projects));
        QVERIFY(QDir(projects).removeRecursively());
        // The same window gave the projects folder a moment ago, so whether the folder exists is
        // looked at on each opening and not just at the start.
        QCOMPARE(startFolders(next), QStringList(3, QDir::homePath()));
        QVERIFY(messages.isEmpty());
        // The path holds for the whole process, so the tests that follow would otherwise keep
        // using the temporary folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, defaultSettings);
    }

    void gridShowsEveryRowOfEachTable()
    {
        // The grid's page is behind the schedule's at a start; brought forward, the grid shows the
        // table opened meanwhile down to its last row, and so for each table opened later, whether its
        // page is on view or not.
        auto column = [](int rows) {
            // The heading counts as a row: column(3) gives "Values", 1 and 2, three rows in all.
            QByteArray text = "Values\n";
            for (int k = 1; k < rows; ++k)
                text += QByteArray::number(k) + "\n";
            return text;
        };
        MainWindow form(QStringList{"QUARLEN_system", file("many.txt", column(500))});
        form.resize(800, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(control<QTabWidget>(form, "PageControl1")->currentWidget(), control<QWidget>(form, "TabSheet2"));
        QTableView *grid = control<QTableView>(form, "StringGrid1");
        // Pending events are handled first, so that the view has caught up with its model. Then
        // the row counts are compared, and the last row must really be reachable by scrolling.
        auto showsEveryRow = [grid](int rows) {
            QCoreApplication::processEvents();
            // The model may have all its rows while the header still lays out those of an earlier
            // table. Comparing the header's length catches this: 500 rows must be 500 times the
            // default height.
            if (grid->model()->rowCount() != rows || grid->verticalHeader()->count() != rows ||
                grid->verticalHeader()->length() != rows * grid->verticalHeader()->defaultSectionSize())
                return false;
            grid->scrollToBottom();
            QCoreApplication::processEvents();
            // The middle of the last row is tested, so a row cut off slightly at the edge still
            // counts as on view; rowAt() confirms that the place belongs to that row.
            const QRect last = grid->visualRect(grid->model()->index(rows - 1, 0));
            return grid->viewport()->rect().contains(last.center()) && grid->rowAt(last.center().y()) == rows - 1;
        };
        control<QTabWidget>(form, "PageControl1")->setCurrentWidget(control<QWidget>(form, "TabSheet1"));
        QVERIFY(showsEveryRow(500));

        control<QTabWidget>(form, "PageControl1")->setCurrentWidget(control<QWidget>(form, "TabSheet2"));
        // Opened while the grid's page is hidden, and far shorter than the table before: the other
        // 497 rows must be gone when the page is shown.
        answerOpenDialog(form, file("few.txt", column(3)), 2);
        control<QAction>(form, "OpenAction")->trigger();
        control<QTabWidget>(form, "PageControl1")->setCurrentWidget(control<QWidget>(form, "TabSheet1"));
        QVERIFY(showsEveryRow(3));

        // This time the grid is on view while its table grows from 3 rows to 700.
        answerOpenDialog(form, file("more.txt", column(700)), 2);
        control<QAction>(form, "OpenAction")->trigger();
        QVERIFY(showsEveryRow(700));
        QVERIFY(messages.isEmpty());
    }

    void layoutFollowsThePage()
    {
        // An argument, even one naming no file, keeps the management window from opening at start.
        MainWindow form(QStringList{"QUARLEN_system", "no such file"});
        form.resize(1200, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Measured after the window is exposed, when the pages have their real size; the expected
        // values below all derive from these two.
        const int W = control<QWidget>(form, "TabSheet2")->width(), H = control<QWidget>(form, "TabSheet2")->height();
        QCOMPARE(control<Chart>(form, "Chart1")->width(), W - 140);
        QCOMPARE(control<Chart>(form, "Chart1")->height(), H);
        QCOMPARE(control<Chart>(form, "Chart2")->height(), H);
        QCOMPARE(control<Chart>(form, "Chart2")->width(), W - 139);
        QCOMPARE(control<QLabel>(form, "Label1")->x(), control<Chart>(form, "Chart2")->width() / 2 + 20);
        // The horizontal axis's name stands below the plot, at the right end of its axis.
        QCOMPARE(control<QLabel>(form, "Label2")->geometry().right(), control<Chart>(form, "Chart2")->geometry().right() - 8);
        QVERIFY(control<QLabel>(form, "Label2")->geometry().bottom() <= control<Chart>(form, "Chart2")->geometry().bottom());

        // These two change the arrangement of the portrait's page, so the layout is asked for
        // again once both are shown.
        control<Chart>(form, "Chart9")->show();
        control<QGroupBox>(form, "GroupBox10")->show();
        form.layOutPages();
        // The division comes first and drops its remainder: a height of 701 gives 233 * 2 = 466,
        // where 701 * 2 / 3 would give 467. Chart9 is then 233 high and ends at the foot of the
        // page.
        QCOMPARE(control<Chart>(form, "Chart2")->height(), (H / 3) * 2);
        QCOMPARE(control<Chart>(form, "Chart2")->width(), control<Chart>(form, "Chart2")->height() + 100);
        QCOMPARE(control<Chart>(form, "Chart9")->height(), control<Chart>(form, "Chart2")->height() / 2);
        QCOMPARE(control<Chart>(form, "Chart9")->y() + control<Chart>(form, "Chart9")->height(), H);
        QCOMPARE(control<QLabel>(form, "Label32")->x(), control<Chart>(form, "Chart2")->x() + control<Chart>(form, "Chart2")->width() + 20);
        QCOMPARE(control<QLabel>(form, "Label33")->x(), control<QLabel>(form, "Label32")->x());
        QCOMPARE(control<QGroupBox>(form, "GroupBox10")->x(), control<Chart>(form, "Chart2")->x() + control<Chart>(form, "Chart2")->width() + 10);
        QCOMPARE(control<Chart>(form, "Chart3")->height(), H); // the other portrait keeps its full height

        // The charts share the height in fifths, with one pixel more between them from the second
        // on. For a page 700 high h is 140, and Chart5, Chart6 and Chart8 start at 140, 281 and
        // 563.
        const int h = H / 5;
        QCOMPARE(control<Chart>(form, "Chart4")->height(), h);
        QCOMPARE(control<Chart>(form, "Chart5")->y(), h);
        QCOMPARE(control<Chart>(form, "Chart6")->y(), 2 * h + 1);
        QCOMPARE(control<Chart>(form, "Chart8")->y(), 4 * h + 3);
        QCOMPARE(control<QLabel>(form, "Label31")->y(), control<Chart>(form, "Chart8")->y() + 25);
        QCOMPARE(control<Chart>(form, "Chart4")->width(), W - 204);
        // The charts take the width from their left edge on. Moving it from 204 to 139 makes them
        // 204 - 139 = 65 pixels wider.
        control<FivePage>(form, "TabSheet5")->setChartsLeft(139);
        form.layOutPages();
        QCOMPARE(control<Chart>(form, "Chart7")->width(), W - 204 + 65);

        // Resizing the window lays the pages out again.
        form.resize(1000, 700);
        // The page's width is read anew, because W belongs to the old size, and the comparison is
        // repeated until the resize has been handled.
        QTRY_COMPARE(control<Chart>(form, "Chart1")->width(), control<QWidget>(form, "TabSheet2")->width() - 140);
    }
};

// Supplies main() with the application object that widgets need. As the class is declared in a
// source file, its generated meta-object code has to be included below it.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
