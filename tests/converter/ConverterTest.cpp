// The converter's window driven as a user drives it: its dialogs answered, its actions run, the
// files it writes read back.
#include "About.h"
#include "BackgroundWork.h"
#include "DataBaseFile.h"
#include "Messages.h"
#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"
#include "ConverterWindow.h"
#include "Workbook.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QString workbookFixture(const char *name)
{
    return QDir::cleanPath(QStringLiteral(FIXTURES_DIR "/../../workbook/fixtures/") + QLatin1StringView(name));
}

QStringList fileLines(const QString &path)
{
    QString error;
    const std::optional<QStringList> lines = TextFile::readLines(path, &error);
    return lines.value_or(QStringList{QStringLiteral("unreadable: ") + error});
}

void writeLines(const QString &path, const QStringList &lines)
{
    QString error;
    QVERIFY2(TextFile::writeLines(path, lines, &error), qPrintable(error));
}

// The first worksheet's cells as openpyxl reads them, row by row: [type name, value] or null; on
// a failure, openpyxl's message.
QJsonArray openpyxlCells(const QString &workbook)
{
    QProcess python;
    python.start(QStringLiteral(PYTHON3),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                 "assert wb.sheetnames == ['Код 503'], wb.sheetnames\n"
                                 "print(json.dumps([[None if v is None else [type(v).__name__, v] for v in row]\n"
                                 "                  for row in wb.worksheets[0].iter_rows(values_only=True)]))\n"),
                  workbook});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {QStringLiteral("openpyxl failed: ") + QString::fromLocal8Bit(python.readAllStandardError())};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

class ConverterTest : public QObject {
    Q_OBJECT

    QStringList messages;
    QTemporaryDir dir;
    QTemporaryDir config;
    // What the last dialog showed when it came up: its folder and its filter.
    QString shownFolder, shownFilter;

    // Answers the next run of `dialog` as a user does, choosing the filter (from 1; 0 keeps the one
    // it shows) and typing the full path into the file name box, or cancels it. The dialog lists folders in the background
    // and may not take a file before it knows the folder: then the answer is given again.
    void answer(QFileDialog *dialog, const QString &path, int filter, int tries = 100)
    {
        QTimer::singleShot(tries == 100 ? 0 : 20, dialog, [this, dialog, path, filter, tries] {
            if (tries == 100) {
                shownFolder = dialog->directory().absolutePath();
                shownFilter = dialog->selectedNameFilter();
            }
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // A file the dialog refuses brings up a message box inside accept(): report and close it.
            QTimer::singleShot(50, dialog, [dialog] {
                QWidget *box = QApplication::activeModalWidget();
                if (!box || box == dialog)
                    return;
                const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                qWarning("the file dialog refused the file: %s", qPrintable(label ? label->text() : box->windowTitle()));
                box->close();
                dialog->reject();
            });
            if (filter > 0)
                dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
            // A file still selected in the list from the last run would win over the typed name.
            for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
                if (view->selectionModel())
                    view->clearSelection();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            static_cast<QDialog *>(dialog)->accept(); // as the Open / Save button does
            if (!dialog->isVisible())
                return;
            if (tries > 0) {
                answer(dialog, path, filter, tries - 1);
            } else {
                qWarning("the file dialog did not take %s", qPrintable(path));
                dialog->reject();
            }
        });
    }
    void open(ConverterWindow &form, const QString &path, int filter)
    {
        answer(form.OpenDialog1, path, filter);
        form.OpenAction->trigger();
        QTRY_VERIFY(!form.isBusy()); // the file is read on another thread
    }
    // Convert, as the menu item runs it, and the wait for its outcome (the job runs on another thread).
    void convert(ConverterWindow &form)
    {
        form.ConvertAction->trigger();
        QTRY_VERIFY(!form.isBusy());
    }
    void saveAs(ConverterWindow &form, const QString &path, int filter)
    {
        answer(form.SaveDialog1, path, filter);
        form.SaveAction->trigger();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString gridCell(ConverterWindow &form, int column, int row) const
    {
        return form.StringGrid1->model()->index(row, column).data().toString();
    }
    // A data base file of 4 columns, each a name and three values.
    QString fourColumns()
    {
        const QString file = path(QStringLiteral("four.qsdb"));
        writeLines(file, {"4", "4", "A", "1", "2", "3", "B", "4", "5", "6", "C", "7", "8", "9", "D", "1", "2", "3"});
        return file;
    }

    QString settingsFile() const
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                         QStringLiteral("Quarlen Converter"))
            .fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    }
    void init()
    {
        messages.clear();
        Messages::setResponder([this](Messages::Kind, const QString &text) { messages << text; });
    }
    void cleanup() { Messages::setResponder({}); }

    void startsWithOnlyOpenEnabled()
    {
        ConverterWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("\"QUARLEN\" Converter"));
        QVERIFY(!form.TableLoaded);
        QVERIFY(form.TargetName.isEmpty());
        QVERIFY(form.OpenAction->isEnabled());
        QVERIFY(!form.SaveAction->isEnabled());
        QVERIFY(!form.ConvertAction->isEnabled());
        // Menu items and tool buttons follow their actions.
        QVERIFY(form.Open1->isEnabled() && form.ToolButton1->isEnabled());
        QVERIFY(!form.Browse1->isEnabled() && !form.ToolButton2->isEnabled());
        QVERIFY(!form.Conver1->isEnabled() && !form.ToolButton6->isEnabled());
        QCOMPARE(form.ComboBox1->count(), 3);
        QCOMPARE(form.ComboBox1->itemText(0), QStringLiteral("qsdb"));
        QCOMPARE(form.ComboBox1->itemText(1), QStringLiteral("xls, xlsx"));
        QCOMPARE(form.ComboBox1->itemText(2), QStringLiteral("csv"));
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        QVERIFY(form.ComboBox1->isEditable());
        QCOMPARE(form.ConvertAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+C")));
        QCOMPARE(form.ConvertAction->toolTip(), QStringLiteral("Conver"));
        QCOMPARE(form.ToolButton1->toolTip(), QStringLiteral("Open data base"));
        QCOMPARE(form.ToolButton2->toolTip(), QStringLiteral("Save as..."));
        QCOMPARE(form.ToolButton6->toolTip(), QStringLiteral("Convert"));
        QCOMPARE(form.findChild<QAction *>("ConvQSDBAction")->text(), QStringLiteral("Convert To *.qsdb"));
        QCOMPARE(form.findChild<QAction *>("ConvXLSAction")->text(), QStringLiteral("Convert To *.xls"));
        QCOMPARE(form.findChild<QAction *>("ConvCSVAction")->text(), QStringLiteral("Convert To *.csv"));
        QCOMPARE(form.OpenDialog1->windowTitle(), QStringLiteral("Open data base"));
        QCOMPARE(form.OpenDialog1->nameFilters().size(), 5);
        QCOMPARE(form.OpenDialog1->nameFilters().at(3), QStringLiteral("CSV files (*.csv *.tsv)"));
        QCOMPARE(form.OpenDialog1->nameFilters().at(4), QStringLiteral("All tables (*.xls *.xlsx *.qsdb *.txt *.csv *.tsv)"));
        QCOMPARE(form.SaveDialog1->windowTitle(), QStringLiteral("Save as..."));
        QCOMPARE(form.SaveDialog1->nameFilters().size(), 3);
        QCOMPARE(form.SaveDialog1->nameFilters().at(2), QStringLiteral("CSV files (*.csv)"));
        QVERIFY(form.SaveDialog1->defaultSuffix().isEmpty());
        QCOMPARE(form.Exit1->text(), QStringLiteral("Exit"));
        QCOMPARE(form.Hidetoolbar1->text(), QStringLiteral("Hide toolbar"));
        QVERIFY(form.Hidetoolbar1->isCheckable() && !form.Hidetoolbar1->isChecked());
        QCOMPARE(form.About1->text(), QStringLiteral("About"));
        const QStringList menus{form.File1->title(), form.Tools1->title(), form.Service1->title(), form.Help1->title()};
        QCOMPARE(menus, (QStringList{"&File", "&Tools", "&Service", "&Help"}));
        QCOMPARE(form.StringGrid1->model()->flags(form.StringGrid1->model()->index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
        QCOMPARE(form.findChild<QTableView *>(QStringLiteral("StringGrid1")), form.StringGrid1);
        QCOMPARE(form.findChild<QToolBar *>(QStringLiteral("ToolBar1")), form.ToolBar1);
        QCOMPARE(form.centralWidget(), form.StringGrid1);
    }

    void opensAWorkbookAndWritesADataBaseFile()
    {
        ConverterWindow form;
        open(form, workbookFixture("libreoffice.xlsx"), 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(form.TableLoaded);
        QVERIFY(form.SaveAction->isEnabled() && form.Browse1->isEnabled());
        QVERIFY(!form.ConvertAction->isEnabled());
        // A1:G12 used: 7 columns and 12 + 2 rows.
        QCOMPARE(form.WorkbookCols, 7);
        QCOMPARE(form.WorkbookRows, 12);
        QCOMPARE(form.StringGrid1->model()->columnCount(), 7);
        QCOMPARE(form.StringGrid1->model()->rowCount(), 14);
        QCOMPARE(gridCell(form, 0, 0), QStringLiteral("Время"));
        QCOMPARE(gridCell(form, 5, 6), QStringLiteral("плюс"));

        saveAs(form, path(QStringLiteral("table")), 1);
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        QVERIFY(form.ConvertAction->isEnabled());
        convert(form);
        QCOMPARE(messages, QStringList{QStringLiteral("Converting completed")});
        const QStringList lines = fileLines(path(QStringLiteral("table.qsdb")));
        QCOMPARE(lines.mid(0, 3), (QStringList{"7", "14", "Время"}));
        QCOMPARE(qsizetype(lines.size()), qsizetype(2 + form.table().storedCellCount()));
        QVERIFY(!QFile::exists(path(QStringLiteral("table"))));

        // The file reads back into the same grid.
        QString error;
        const std::optional<TextTable> back = DataBaseFile::read(path(QStringLiteral("table.qsdb")), INT_MAX, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->columnCount(), 7);
        QCOMPARE(back->rowCount(), 14);
        QCOMPARE(back->cell(0, 2), QString(TchkVZpt(form.table().cell(0, 2))));
        QCOMPARE(back->cell(1, 0), QStringLiteral("послепропуска")); // a text in a column of numbers starts a column

        // Convert can be repeated into the same target; a name already ending in .qsdb keeps one.
        convert(form);
        QCOMPARE(messages.size(), 2);
        saveAs(form, path(QStringLiteral("named.qsdb")), 1);
        convert(form);
        QVERIFY(QFile::exists(path(QStringLiteral("named.qsdb"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("named.qsdb.qsdb"))));
    }

    void writesOneLinePerNonEmptyCell()
    {
        ConverterWindow form;
        // 3 columns of a name and 4 values: 15 cells, all filled.
        const QString full = path(QStringLiteral("full.qsdb"));
        writeLines(full, {"3", "5", "A", "1", "2", "3", "4", "B", "5", "6", "7", "8", "C", "9", "1", "2", "3"});
        open(form, full, 2);
        saveAs(form, path(QStringLiteral("full-out")), 1);
        convert(form);
        QCOMPARE(fileLines(path(QStringLiteral("full-out.qsdb"))).size(), 2 + 15);

        // A sheet A1:C5 written by openpyxl with one empty cell: 14 cells, declared 3 x 7.
        QProcess python;
        python.start(QStringLiteral(PYTHON3),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
                                     "for r in range(1, 6):\n    for c in range(1, 4):\n"
                                     "        ws.cell(r, c, None if (r, c) == (3, 2) else r * 10 + c)\nwb.save(sys.argv[1])\n"),
                      path(QStringLiteral("holey.xlsx"))});
        QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
        open(form, path(QStringLiteral("holey.xlsx")), 1);
        saveAs(form, path(QStringLiteral("holey-out")), 1);
        convert(form);
        const QStringList lines = fileLines(path(QStringLiteral("holey-out.qsdb")));
        QCOMPARE(lines.size(), 2 + 14);
        QCOMPARE(lines.mid(0, 2), (QStringList{"3", "7"}));

        // Blanks go and decimal points become commas; a cell of blanks only is left out.
        const QString text = path(QStringLiteral("cells.txt"));
        writeLines(text, {"Peak value", "0.25", "   ", "1 234,5", "0,25"});
        open(form, text, 3);
        saveAs(form, path(QStringLiteral("cells-out")), 1);
        convert(form);
        QCOMPARE(fileLines(path(QStringLiteral("cells-out.qsdb"))),
                 (QStringList{"1", "5", "Peakvalue", "0,25", "1234,5", "0,25"}));
        QVERIFY(messages.size() == 3 && messages.count(QStringLiteral("Converting completed")) == 3);
    }

    void saveAsOpensOnTheFilterOfTheChosenTarget()
    {
        ConverterWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        open(form, fourColumns(), 2);
        // "xls, xlsx" picked in the tool bar's list, then the "Save as..." button, keeping the filter.
        form.ComboBox1->setFocus();
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QCOMPARE(form.ComboBox1->currentIndex(), 1);
        answer(form.SaveDialog1, path(QStringLiteral("book")), 0);
        QTest::mouseClick(form.ToolButton2, Qt::LeftButton);
        QCOMPARE(shownFilter, form.SaveDialog1->nameFilters().at(1));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("xls, xlsx"));
        convert(form);
        QVERIFY2(QFile::exists(path(QStringLiteral("book.xlsx"))), qPrintable(messages.join(u'\n')));

        // And back: "qsdb" in the list opens the dialog on the data base filter.
        QTest::keyClick(form.ComboBox1, Qt::Key_Up);
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        answer(form.SaveDialog1, path(QStringLiteral("base")), 0);
        QTest::mouseClick(form.ToolButton2, Qt::LeftButton);
        QCOMPARE(shownFilter, form.SaveDialog1->nameFilters().at(0));
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        convert(form);
        QVERIFY(QFile::exists(path(QStringLiteral("base.qsdb"))));
    }

    void dialogsStartWhereTheUserLeftOff()
    {
        QFile::remove(settingsFile());
        const QString from = path(QStringLiteral("from")), to = path(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
        const QString table = from + QStringLiteral("/four.qsdb");
        QVERIFY(QFile::copy(fourColumns(), table));
        {
            ConverterWindow form;
            // The first time: the home folder.
            open(form, table, 2);
            QCOMPARE(shownFolder, QDir::homePath());
            // Then the folder of the file opened, of the file saved, whichever came last.
            saveAs(form, to + QStringLiteral("/out"), 1);
            QCOMPARE(shownFolder, from);
            open(form, table, 2);
            QCOMPARE(shownFolder, to);
            saveAs(form, QString(), 1); // a cancelled dialog changes nothing
            QCOMPARE(shownFolder, from);
            open(form, table, 2);
            QCOMPARE(shownFolder, from);
        }
        // The folder is kept with the settings: the next start begins there too.
        {
            ConverterWindow form;
            open(form, QString(), 2);
            QCOMPARE(shownFolder, from);
        }
        // A folder that is gone: the home folder again.
        QVERIFY(QDir(from).removeRecursively());
        ConverterWindow form;
        open(form, QString(), 1);
        QCOMPARE(shownFolder, QDir::homePath());
        QVERIFY(messages.isEmpty());
    }

    void aNewTableNeedsANewTarget()
    {
        ConverterWindow form;
        open(form, fourColumns(), 2);
        QCOMPARE(form.StringGrid1->model()->columnCount(), 4);
        saveAs(form, path(QStringLiteral("first")), 1);
        QVERIFY(form.ConvertAction->isEnabled());

        // A text file of 10 lines after it: one column of 10 rows, nothing left of the first table.
        const QString text = path(QStringLiteral("ten.txt"));
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QString::number(i * 0.5);
        writeLines(text, ten);
        open(form, text, 3);
        QCOMPARE(form.StringGrid1->model()->columnCount(), 1);
        QCOMPARE(form.StringGrid1->model()->rowCount(), 10);
        QCOMPARE(form.table().storedColumnCount(), 1);
        QCOMPARE(gridCell(form, 0, 9), QStringLiteral("4.5"));
        QVERIFY(!form.ConvertAction->isEnabled());
        QVERIFY(form.SaveAction->isEnabled());
        QCOMPARE(form.TargetName, path(QStringLiteral("first")));
    }

    void theListDecidesTheFormat()
    {
        ConverterWindow form;
        open(form, fourColumns(), 2);
        // "Excel files" chosen in the dialog, then "qsdb" in the list: a data base file.
        saveAs(form, path(QStringLiteral("mixed")), 2);
        QCOMPARE(form.ComboBox1->currentIndex(), 1);
        form.ComboBox1->setCurrentIndex(0);
        convert(form);
        QVERIFY(QFile::exists(path(QStringLiteral("mixed.qsdb"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("mixed.xlsx"))));

        // Workbooks are .xlsx whatever the name: added when missing, "x" added to ".xls".
        struct Case {
            const char *chosen, *written;
        };
        for (const Case &c : {Case{"book", "book.xlsx"}, Case{"old.xls", "old.xlsx"}, Case{"kept.XLSX", "kept.XLSX"}}) {
            saveAs(form, path(QLatin1StringView(c.chosen)), 2);
            QCOMPARE(form.ComboBox1->currentIndex(), 1);
            convert(form);
            QVERIFY2(QFile::exists(path(QLatin1StringView(c.written))), qPrintable(messages.join(u'\n')));
            QString error;
            const std::optional<TextTable> back = XlsToGrid(path(QLatin1StringView(c.written)), INT_MAX, &error);
            QVERIFY2(back, qPrintable(error));
            QCOMPARE(back->cell(0, 0), QStringLiteral("A"));
            QCOMPARE(back->cell(1, 1), QStringLiteral("4"));
        }
        QVERIFY(!QFile::exists(path(QStringLiteral("old.xls"))));
        QCOMPARE(messages.count(QStringLiteral("Converting completed")), 4);
    }

    void writesAWorkbookThatReadsBackAsTheGrid()
    {
        // One column of texts, each a number by the program's rule or a text kept as it is.
        const QStringList texts{
            "Name", "0,25", "-0", "007", "1,50", "+5", " 12 ", "1e-5", "2,5E3", "12345678901234567",
            "0.1", "-1000,000", ",5", "5,", "1,2,3", "12abc", "a&b<c>d \"q\"", "  lead", "trail ", "tab\there",
            "\x01" "ctl", "Код 503", QString::fromUtf8("😀 smile"), QString(401, u'0'), QString(20000, u'ж'),
            "-", "e5", "1e400",
        };
        const QString text = path(QStringLiteral("cells.txt"));
        writeLines(text, texts);
        ConverterWindow form;
        open(form, text, 3);
        saveAs(form, path(QStringLiteral("cells")), 2);
        convert(form);
        QCOMPARE(messages, QStringList{QStringLiteral("Converting completed")});
        const QString book = path(QStringLiteral("cells.xlsx"));

        // openpyxl: numbers as numbers of the same value, texts as strings. It does not decode the
        // format's _xHHHH_ escape, with which a control character is written.
        const QJsonArray rows = openpyxlCells(book);
        QCOMPARE(rows.size(), texts.size());
        for (qsizetype r = 0; r < texts.size(); ++r) {
            const QJsonArray cell = rows[r].toArray().at(0).toArray();
            const QString type = cell.at(0).toString();
            if (const std::optional<double> number = NumberText::parseReal(QStringView(texts[r]))) {
                QVERIFY2(type == u"int" || type == u"float", qPrintable(texts[r]));
                QCOMPARE(cell.at(1).toDouble(), *number);
            } else {
                QCOMPARE(type, QStringLiteral("str"));
                QCOMPARE(cell.at(1).toString(), texts[r] == u"\x01" "ctl" ? QStringLiteral("_x0001_ctl") : texts[r]);
            }
        }

        // The suite's own reader: the texts as they were, the numbers in their general form.
        QString error;
        const std::optional<TextTable> back = XlsToGrid(book, INT_MAX, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->rowCount(), int(texts.size()) + 2);
        for (qsizetype r = 0; r < texts.size(); ++r) {
            const std::optional<double> number = NumberText::parseReal(QStringView(texts[r]));
            QCOMPARE(back->cell(0, int(r)), number ? NumberText::general(*number) : texts[r]);
        }
    }

    void aWorkbookKeepsWhatXmlCannotCarry()
    {
        // Texts that reach the grid from workbooks: line breaks, control characters, the format's
        // own escape written as text, the two non-characters.
        TextTable grid(2, 3);
        const QString texts[] = {QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("\x02\x1f_x"),
                                 QStringLiteral("_x0041_ and _x00e9_"), QString(QChar(0xFFFF)) + QChar(0xFFFE) + QStringLiteral("ok"),
                                 QStringLiteral("_x004_"), QStringLiteral("x&#13;")};
        for (int i = 0; i < 6; ++i)
            grid.setCell(i / 3, i % 3, texts[i]);
        const QString book = path(QStringLiteral("escapes.xlsx"));
        QString error;
        QVERIFY2(GridToXls(grid, book, &error), qPrintable(error));
        const std::optional<TextTable> back = XlsToGrid(book, INT_MAX, &error);
        QVERIFY2(back, qPrintable(error));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(back->cell(i / 3, i % 3), texts[i]);
        // A valid package, each part's CRC checked.
        QProcess python;
        python.start(QStringLiteral(PYTHON3), {QStringLiteral("-c"),
                                               QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                                              "assert z.testzip() is None\nprint(len(z.namelist()))"),
                                               book});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(openpyxlCells(book).size(), 3);

        // A grid without cells makes an empty sheet that both readers open.
        const QString empty = path(QStringLiteral("empty.xlsx"));
        QVERIFY2(GridToXls(TextTable(1, 1), empty, &error), qPrintable(error));
        const std::optional<TextTable> none = XlsToGrid(empty, INT_MAX, &error);
        QVERIFY2(none, qPrintable(error));
        QCOMPARE(none->storedCellCount(), std::size_t(0));
        QCOMPARE(openpyxlCells(empty), QJsonArray());
    }

    void aLargeTableIsWrittenWholeOrNotAtAll()
    {
        // Large tables are written in two pieces made at once: every cell must come back, and a cell
        // that cannot be written stops the write wherever it lies.
        TextTable grid(3, 9000);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 9000; ++r)
                if ((r + c) % 7 != 3)
                    grid.setCell(c, r, r % 5 ? QString::number(r * 0.25 - c, 'f', 2).replace(u'.', u',')
                                             : QStringLiteral("text %1 & <%2>").arg(r).arg(c));
        const QString book = path(QStringLiteral("large.xlsx"));
        QString error;
        QVERIFY2(GridToXls(grid, book, &error), qPrintable(error));
        const std::optional<TextTable> back = XlsToGrid(book, INT_MAX, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->storedCellCount(), grid.storedCellCount());
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 9000; ++r) {
                const std::optional<double> number = NumberText::parseReal(QStringView(grid.cell(c, r)));
                QCOMPARE(back->cell(c, r), number ? NumberText::general(*number) : grid.cell(c, r));
            }
        const QJsonArray rows = openpyxlCells(book);
        QCOMPARE(rows.size(), 9000);
        QCOMPARE(rows[8999].toArray().at(2).toArray().at(1).toDouble(), 8999 * 0.25 - 2);

        for (int row : {10, 8990}) {
            TextTable bad = grid;
            bad.setCell(1, row, QString(40000, u'x'));
            QVERIFY(!GridToXls(bad, book, &error));
            QVERIFY2(error.contains(QStringLiteral("cell B%1 ").arg(row + 1)), qPrintable(error));
            QCOMPARE(XlsToGrid(book, INT_MAX, &error)->storedCellCount(), grid.storedCellCount());
        }
    }

    void convertsCsvFilesBothWays()
    {
        ConverterWindow form;
        // Semicolons, decimal commas, a quoted name with the separator, UTF-8 with a byte-order mark.
        const QString csv = path(QStringLiteral("measured.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F;\"U; V\";Peak value\r\n"
                    "0,5;1,25;3\r\n1;-2,5;\r\n");
        }
        open(form, csv, 4);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(form.TableLoaded && form.SaveAction->isEnabled());
        QCOMPARE(form.StringGrid1->model()->columnCount(), 3);
        QCOMPARE(form.StringGrid1->model()->rowCount(), 3);
        QCOMPARE(gridCell(form, 0, 0), QStringLiteral("Время"));
        QCOMPARE(gridCell(form, 1, 0), QStringLiteral("U; V"));
        QCOMPARE(gridCell(form, 1, 2), QStringLiteral("-2,5"));

        // To a data base file, as from any other source.
        saveAs(form, path(QStringLiteral("measured")), 1);
        convert(form);
        QCOMPARE(fileLines(path(QStringLiteral("measured.qsdb"))),
                 (QStringList{"3", "3", "Время", "0,5", "1", "U;V", "1,25", "-2,5", "Peakvalue", "3"}));

        // To CSV: chosen in the dialog, the list follows; ".csv" is added once.
        messages.clear();
        saveAs(form, path(QStringLiteral("again")), 3);
        QCOMPARE(form.ComboBox1->currentIndex(), 2);
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("csv"));
        convert(form);
        QCOMPARE(messages, QStringList{QStringLiteral("Converting completed")});
        const QString written = path(QStringLiteral("again.csv"));
        QVERIFY(!QFile::exists(path(QStringLiteral("again"))));
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F,\"U; V\",Peak value\r\n"
                                         "0.5,1.25,3\r\n1,-2.5,\r\n"));
        // pandas reads it with its defaults.
        QProcess python;
        python.start(QStringLiteral(PYTHON3),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, pandas; f = pandas.read_csv(sys.argv[1]); "
                                     "print('|'.join(f.columns), f.iloc[1, 1], f.iloc[0, 0] + f.iloc[1, 0])"),
                      written});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("Время|U; V|Peak value -2.5 1.5"));

        // The converted file opens as it was written.
        saveAs(form, written, 3);
        convert(form);
        open(form, written, 4);
        QCOMPARE(form.table().cell(1, 2), QStringLiteral("-2.5"));
        QCOMPARE(form.table().cell(1, 0), QStringLiteral("U; V"));
        QVERIFY(!QFile::exists(written + QStringLiteral(".csv")));

        // A file that cannot be read names its line and changes nothing.
        messages.clear();
        const QString bad = path(QStringLiteral("bad.tsv"));
        writeLines(bad, {"A\tB", "1\t2", "3\t4\t5"});
        open(form, bad, 4);
        QCOMPARE(messages, QStringList{QStringLiteral("\"bad.tsv\", line 3 holds more values than the 2 columns the "
                                                      "header names. A value that holds the separator (tab) must be in "
                                                      "double quotes.")});
        QCOMPARE(form.table().cell(1, 2), QStringLiteral("-2.5"));
        QVERIFY(form.TableLoaded && form.SaveAction->isEnabled());
    }

    void theFileChoosesItsReaderWhateverTheFilter()
    {
        ConverterWindow form;
        // A CSV file typed in under "Excel files", a workbook under "Txt files".
        {
            QFile f(path(QStringLiteral("sunspot.csv")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Year,Spots\r\n1700,5\r\n1701,11\r\n");
        }
        open(form, path(QStringLiteral("sunspot.csv")), 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(gridCell(form, 1, 2), QStringLiteral("11"));
        QVERIFY(form.TableLoaded && form.SaveAction->isEnabled());
        open(form, workbookFixture("libreoffice.xlsx"), 3);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(form.WorkbookRows, 12);
        QCOMPARE(form.StringGrid1->model()->rowCount(), 14);

        // The dialog comes up on the filter used last; "All tables" reads any of them.
        open(form, fourColumns(), 5);
        QCOMPARE(shownFilter, form.OpenDialog1->nameFilters().at(2));
        QCOMPARE(form.StringGrid1->model()->columnCount(), 4);
        open(form, QString(), 0);
        QCOMPARE(shownFilter, form.OpenDialog1->nameFilters().at(4));

        // A file that holds no table says so and keeps the table that was open.
        saveAs(form, path(QStringLiteral("kept")), 1);
        for (const char *name : {"empty.txt", "sizes.qsdb"}) {
            messages.clear();
            QFile f(path(QLatin1StringView(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(name) == "empty.txt" ? "" : "3\r\n4\r\n");
            f.close();
            open(form, f.fileName(), 0);
            QCOMPARE(messages, QStringList{QStringLiteral("\"%1\" holds no table: there is no cell in it to show.").arg(name)});
            QCOMPARE(gridCell(form, 3, 0), QStringLiteral("D"));
            QVERIFY(form.ConvertAction->isEnabled());
        }
    }

    void aLongConversionShowsProgressAndCancelLeavesTheFile()
    {
        // 20 columns of 65534 values: a workbook that takes a while to write.
        QStringList lines{"20", "65535"};
        for (int c = 0; c < 20; ++c) {
            lines << QStringLiteral("C%1").arg(c);
            for (int r = 1; r < 65535; ++r)
                lines << QString::number(r * 0.5 + c, 'f', 1).replace(u'.', u',');
        }
        writeLines(path(QStringLiteral("big.qsdb")), lines);
        ConverterWindow form;
        form.show();
        open(form, path(QStringLiteral("big.qsdb")), 2);
        saveAs(form, path(QStringLiteral("big")), 2);
        const QString book = path(QStringLiteral("big.xlsx"));
        {
            QFile f(book);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // The bar shows at once here; its Cancel leaves the old file and nothing else behind.
        form.setProgressDelay(0);
        form.ConvertAction->trigger();
        QVERIFY(form.isBusy());
        for (QAction *a : {form.OpenAction, form.SaveAction, form.ConvertAction})
            QVERIFY(!a->isEnabled());
        QProgressDialog *progress = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (progress = form.findChild<QProgressDialog *>()) && progress->isVisible(); }));
        QVERIFY(progress->isModal());
        QVERIFY(form.isBusy());
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!form.isBusy());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(!progress->isVisible());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QFile f(book);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        f.close();
        for (QAction *a : {form.OpenAction, form.SaveAction, form.ConvertAction})
            QVERIFY(a->isEnabled());

        // Not cancelled, it writes the workbook.
        convert(form);
        QCOMPARE(messages, QStringList{QStringLiteral("Converting completed")});
        QString error;
        const std::optional<TextTable> back = XlsToGrid(book, INT_MAX, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->cell(19, 65534), QStringLiteral("32786"));
    }

    void backgroundWorkLocksShowsProgressAndCancels()
    {
        // Work that runs until the test lets it end, as a long read or write does.
        QWidget window;
        window.show();
        QAction locked(&window), disabled(&window);
        disabled.setEnabled(false);
        BackgroundWork work(&window, {&locked, &disabled});
        work.setProgressDelay(0);
        std::atomic<bool> release{false};
        int finishes = 0;
        bool seenCancelled = false;
        QVERIFY(work.start(QStringLiteral("Working…"), [&release] { while (!release) QThread::msleep(1); },
                           [&](bool cancelled) {
                               ++finishes;
                               seenCancelled = cancelled;
                           }));
        QVERIFY(work.isRunning());
        QVERIFY(!locked.isEnabled() && !disabled.isEnabled());
        QVERIFY(!work.start(QStringLiteral("more"), [] {}, [&](bool) { ++finishes; })); // one piece at a time
        QProgressDialog *progress = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (progress = window.findChild<QProgressDialog *>()) && progress->isVisible(); }));
        QCOMPARE(progress->labelText(), QStringLiteral("Working…"));
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(work.cancelled());
        QTest::qWait(20);
        QVERIFY(work.isRunning()); // until the work itself has ended
        release = true;
        QVERIFY(QTest::qWaitFor([&] { return !work.isRunning(); }));
        QCOMPARE(finishes, 1);
        QVERIFY(seenCancelled);
        QVERIFY(locked.isEnabled() && !disabled.isEnabled()); // each as it was
        QVERIFY(!progress->isVisible());

        // Quick work ends before its bar would show.
        work.setProgressDelay(500);
        QVERIFY(work.start(QStringLiteral("quick"), [] {}, [&](bool cancelled) { seenCancelled = cancelled; }));
        QVERIFY(QTest::qWaitFor([&] { return !work.isRunning(); }));
        QVERIFY(!seenCancelled && !work.cancelled());
        QVERIFY(!progress->isVisible());
    }

    void aShortConversionShowsNoProgress()
    {
        ConverterWindow form;
        form.show();
        open(form, fourColumns(), 2);
        saveAs(form, path(QStringLiteral("short")), 1);
        convert(form);
        QCOMPARE(messages, QStringList{QStringLiteral("Converting completed")});
        const QProgressDialog *progress = form.findChild<QProgressDialog *>();
        QVERIFY(!progress || !progress->isVisible());
    }

    void aFailedOpenChangesNothing()
    {
        ConverterWindow form;
        // Before any table: the failure leaves "Save as..." disabled.
        open(form, workbookFixture("truncated.xlsx"), 1);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("\"truncated.xlsx\"")));
        QVERIFY(!form.TableLoaded && !form.SaveAction->isEnabled());

        open(form, fourColumns(), 2);
        saveAs(form, path(QStringLiteral("target")), 1);
        const QString bad = path(QStringLiteral("bad.qsdb"));
        writeLines(bad, {"four", "4", "A"});
        // More rows than the grid can lay out (it would overflow the view, not just be slow).
        const QString huge = path(QStringLiteral("huge.qsdb"));
        writeLines(huge, {"3", "2000000000", "A", "1"});
        struct Case {
            QString file;
            int filter;
        };
        for (const Case &c : {Case{workbookFixture("encrypted.xlsx"), 1}, Case{workbookFixture("bomb.xlsx"), 1},
                              Case{workbookFixture("encrypted.xls"), 1}, Case{bad, 2}, Case{huge, 2}}) {
            messages.clear();
            open(form, c.file, c.filter);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QFileInfo(c.file).fileName()), qPrintable(messages[0]));
            QCOMPARE(form.StringGrid1->model()->columnCount(), 4);
            QCOMPARE(gridCell(form, 3, 0), QStringLiteral("D"));
            QVERIFY(form.TableLoaded && form.ConvertAction->isEnabled());
        }
    }

    void aFailedWriteSaysWhyAndNeverCompletes()
    {
        ConverterWindow form;
        open(form, fourColumns(), 2);
        // Folders stand where the files would go.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.qsdb")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.xlsx")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.csv")));
        for (int filter : {1, 2, 3}) {
            messages.clear();
            saveAs(form, path(QStringLiteral("blocked")), filter);
            convert(form);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QStringLiteral("blocked.")), qPrintable(messages[0]));
            QVERIFY(!messages.contains(QStringLiteral("Converting completed")));
        }
    }

    void aTypedFormatWritesNothing()
    {
        ConverterWindow form;
        open(form, fourColumns(), 2);
        saveAs(form, path(QStringLiteral("typed")), 1);
        form.ComboBox1->setEditText(QStringLiteral("ods"));
        QCOMPARE(form.selectedItem(), -1);
        for (bool hidden : {false, true}) {
            if (hidden)
                form.Hidetoolbar1->trigger();
            messages.clear();
            convert(form);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QStringLiteral("\"ods\"")), qPrintable(messages[0]));
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("typed*")}, QDir::Files), QStringList());
        // Typing an item's text selects it again.
        form.ComboBox1->setEditText(QStringLiteral("xls, xlsx"));
        QCOMPARE(form.selectedItem(), 1);
    }

    void cancelledDialogsChangeNothing()
    {
        ConverterWindow form;
        open(form, QString(), 1);
        QVERIFY(!form.TableLoaded && !form.SaveAction->isEnabled());
        open(form, fourColumns(), 2);
        saveAs(form, QString(), 1);
        QVERIFY(form.TargetName.isEmpty() && !form.ConvertAction->isEnabled());
        QVERIFY(messages.isEmpty());
    }

    void hideToolbarTogglesTheToolBarAndItsMark()
    {
        ConverterWindow form;
        form.show();
        QVERIFY(form.ToolBar1->isVisible() && form.ComboBox1->isVisible());
        form.Hidetoolbar1->trigger();
        QVERIFY(!form.ToolBar1->isVisible() && !form.ComboBox1->isVisible());
        QVERIFY(form.Hidetoolbar1->isChecked());
        form.Hidetoolbar1->trigger();
        QVERIFY(form.ToolBar1->isVisible() && form.ComboBox1->isVisible());
        QVERIFY(!form.Hidetoolbar1->isChecked());
    }

    void aboutBoxClosesOnAClickAndExitCloses()
    {
        ConverterWindow form;
        form.show();
        bool shown = false;
        QTimer::singleShot(0, form.AboutBox, [&] {
            shown = form.AboutBox->isVisible() && form.AboutBox->isModal();
            QCOMPARE(form.AboutBox->size(), QSize(800, 270));
            QVERIFY(!form.AboutBox->Image1->pixmap().isNull());
            QTest::mouseClick(form.AboutBox->Image1, Qt::LeftButton);
        });
        form.About1->trigger();
        QVERIFY(shown);
        QVERIFY(!form.AboutBox->isVisible());
        form.Exit1->trigger();
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(ConverterTest)
#include "ConverterTest.moc"
