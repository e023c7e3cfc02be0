// The format table and the conversion job, without a window: which reader a file gets, what an
// opened table says of its size, and what a conversion leaves on disk when it is written, refused,
// failed or cancelled.
#include "Conversion.h"
#include "DataBaseFile.h"
#include "FileFormats.h"
#include "TextFile.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Formats::FileFormat;

// Searches the format table by filter name and returns the address of the entry itself. The tests
// compare formats by address, so a copy with the same fields would not count as equal. An unknown
// name gives a recorded failure and a null pointer.
const FileFormat *format(const char *filterName)
{
    for (const FileFormat &f : Formats::all())
        if (QLatin1StringView(f.filterName) == QLatin1StringView(filterName))
            return &f;
    ADD_FAILURE() << "no format " << filterName;
    return nullptr;
}
const FileFormat *workbook() { return format("Excel files"); }
const FileFormat *dataBase() { return format("QUARLEN system data base"); }
const FileFormat *text() { return format("Txt files"); }
const FileFormat *csv() { return format("CSV files"); }

QByteArray workbookBytes(const char *name)
{
    QFile f(QStringLiteral(FIXTURES_DIR "/../../workbook/fixtures/") + QLatin1StringView(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// A folder that is deleted with its contents when the object goes. A test that uses one starts
// with it empty, so entries() shows exactly what the test and its conversions left there.
class Folder {
public:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // "(missing)" keeps a file that is not there apart from an empty one, and shows as such in a
    // failed comparison.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // Every entry, hidden ones too: a conversion leaves no file of its own behind.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(FileFormats, FiltersOfTheDialogs)
{
    EXPECT_EQ(Formats::openFilters(Formats::Program::Workbench),
              QStringList({"Excel files (*.xls *.xlsx)", "QUARLEN system data base (*.qsdb)", "TXT (*.txt)",
                           "CSV files (*.csv *.tsv)", "All tables (*.xls *.xlsx *.qsdb *.txt *.csv *.tsv)"}));
    EXPECT_EQ(Formats::openFilters(Formats::Program::Converter).at(2), QStringLiteral("Txt files (*.txt)"));
    // Positions count from zero in the order of openFilters: 2 is the text format, and 4, one past
    // the four formats, stands for no single format and gives null.
    EXPECT_EQ(Formats::formatOfOpenFilter(2), text());
    EXPECT_EQ(Formats::formatOfOpenFilter(4), nullptr); // "All tables"
    QStringList saveFilters;
    for (const FileFormat *f : Formats::writable())
        saveFilters << f->saveFilter();
    // The save list has its own order, with the data base first and no text format, so a position
    // in it must not be looked up with formatOfOpenFilter.
    EXPECT_EQ(saveFilters, QStringList({"QUARLEN system data base (*.qsdb)", "Excel files (*.xls *.xlsx)", "CSV files (*.csv)"}));
}

TEST(FileFormats, TheNameAndTheContentsChooseTheReader)
{
    const QByteArray xlsx = workbookBytes("openpyxl.xlsx"), xls = workbookBytes("xlwt.xls");
    const struct {
        const char *what;
        QByteArray head;
        // named is the format the file's name gives, shown the one of the dialog's filter, chosen
        // the one expected. A null named means the name tells nothing, a null shown means "All
        // tables". Contents with NUL bytes carry their length, since a plain literal would end at
        // the first NUL: the UTF-16 case is 2 bytes of byte order mark and three lines of 4 bytes,
        // 14 in all.
        const FileFormat *named, *shown, *chosen;
    } cases[] = {
        {"a csv file under the Excel filter", "Time,U\r\n0,1\r\n", csv(), workbook(), csv()},
        {"a workbook's signature outweighs the name", xlsx, text(), text(), workbook()},
        {"an .xls under any name", xls, dataBase(), nullptr, workbook()},
        {"a broken workbook is read by its name's reader, which says why", "PK", workbook(), text(), workbook()},
        {"a broken data base file likewise", "2\nabc\n", dataBase(), workbook(), dataBase()},
        {"NUL bytes in a .qsdb", QByteArray("1\n2\nA\0B\n", 9), dataBase(), nullptr, dataBase()},
        {"no name: the filter shown wins a tie", "5\n7\n9\n", nullptr, text(), text()},
        {"no name: and over a likelier format", "Time,U\n0,1\n", nullptr, text(), text()},
        {"no name: not when it cannot read the file", "3\n4\nTime\n0,5\n", nullptr, workbook(), dataBase()},
        {"no name, all tables: a data base file", "3\n4\nTime\n0,5\n", nullptr, nullptr, dataBase()},
        {"no name, all tables: a data base file in UTF-16", QByteArray("\xFF\xFE" "3\0\n\0" "1\0\n\0" "A\0\n\0", 14), nullptr,
         nullptr, dataBase()},
        {"no name, all tables: separated values", "Time;U\n0,5;1\n", nullptr, nullptr, csv()},
        {"no name, all tables: a series of one column", "Sine\n0,5\n1\n", nullptr, nullptr, text()},
        {"no name, all tables: an empty file", "", nullptr, nullptr, text()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(&Formats::choose(c.head, c.named, c.shown), c.chosen) << c.what;

    // The extension names a format whatever its letter case; the command line takes only its forms.
    EXPECT_EQ(Formats::formatNamedBy("/x/sunspot.CSV"), csv());
    // Only the last part of the path counts: the extension here belongs to the folder, and "table"
    // has none.
    EXPECT_EQ(Formats::formatNamedBy("/x.qsdb/table"), nullptr);
    // The mixed form XLSx is accepted, and it is the one targetPath makes from OLD.XLS. XLSX and
    // Csv are refused here, although formatNamedBy ignores letter case.
    EXPECT_EQ(Formats::formatOfCommandLine("b.XLSx"), workbook());
    EXPECT_EQ(Formats::formatOfCommandLine("b.XLSX"), nullptr);
    EXPECT_EQ(Formats::formatOfCommandLine("t.Csv"), nullptr);
}

TEST(FileFormats, OpenedTablesAndFilesThatHoldNone)
{
    Folder dir;
    QString error;
    // A workbook under a text file's name: read as the workbook it is, its padding rows not counted.
    const QString book = dir.write("book.txt", workbookBytes("openpyxl.xlsx"));
    std::optional<Formats::OpenedTable> opened = Formats::open(book, text(), 65535, &error);
    ASSERT_TRUE(opened) << qPrintable(error);
    EXPECT_EQ(opened->format, workbook());
    // The grid has the sheet's 12 used rows and 2 padding rows, 14 in all; usedRows leaves the
    // padding out.
    EXPECT_EQ(opened->grid.rowCount(), 14);
    EXPECT_EQ(opened->usedRows, 12);
    EXPECT_EQ(opened->usedColumns, 7);

    opened = Formats::open(dir.write("sunspot.csv", "Year,Spots\n1700,5\n1701,11\n"), workbook(), 65535, &error);
    ASSERT_TRUE(opened) << qPrintable(error);
    EXPECT_EQ(opened->format, csv());
    // cell takes the column first, then the row, both from zero: column 1, row 2 is Spots in 1701.
    // The row of names counts among the three used rows.
    EXPECT_EQ(opened->grid.cell(1, 2), QStringLiteral("11"));
    EXPECT_EQ(opened->usedRows, 3);

    // Files that hold no cell say so, whatever reads them.
    for (const auto &[name, bytes] : {std::pair<const char *, QByteArray>{"empty.txt", ""}, {"blank.txt", "\r\n\r\n"},
                                      {"bom.csv", "\xEF\xBB\xBF"}, {"sizes.qsdb", "2\r\n3\r\n"}, {"none.qsdb", "0\n0\nA\n"}}) {
        // Cleared on each round, so a message left by the round before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(Formats::open(dir.write(name, bytes), nullptr, 65535, &error)) << name;
        EXPECT_EQ(error, QStringLiteral("\"%1\" holds no table: there is no cell in it to show.").arg(name));
    }

    // A pipe (a reader would wait on it for ever) and a folder are no tables.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("pipe.txt")).constData(), 0600), 0);
    for (const char *name : {"pipe.txt", "."}) {
        EXPECT_FALSE(Formats::open(dir.path(name), nullptr, 65535, &error)) << name;
        EXPECT_TRUE(error.endsWith(QStringLiteral("\" is not a file that holds a table."))) << qPrintable(error);
    }

    // A text file longer than the table's limit.
    EXPECT_FALSE(Formats::open(dir.write("long.txt", "A\n1\n2\n3\n"), nullptr, 3, &error));
    // The line of names counts too: A, 1, 2 and 3 are 4 lines against a limit of 3.
    EXPECT_EQ(error, QStringLiteral("\"long.txt\" has 4 lines; a table holds at most 3 rows."));
}

TEST(Conversion, TargetNames)
{
    const Formats::Writer &xlsx = *workbook()->writer, &qsdb = *dataBase()->writer, &csvWriter = *csv()->writer;
    const struct {
        // An extension that fits the writer is kept in its letter case. For the workbook writer
        // .xls only gets an x added, so OLD.XLS becomes OLD.XLSx; an extension of another format
        // stays and the writer's own is appended, as t.xls becomes t.xls.qsdb.
        const char *chosen;
        const Formats::Writer *writer;
        const char *written;
    } cases[] = {
        {"book", &xlsx, "book.xlsx"},          {"old.xls", &xlsx, "old.xlsx"},     {"OLD.XLS", &xlsx, "OLD.XLSx"},
        {"kept.XLSX", &xlsx, "kept.XLSX"},     {"t.qsdb", &qsdb, "t.qsdb"},        {"t.QSDB", &qsdb, "t.QSDB"},
        {"t", &qsdb, "t.qsdb"},                {"t.xls", &qsdb, "t.xls.qsdb"},     {"t.txt", &csvWriter, "t.txt.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Formats::targetPath(QLatin1StringView(c.chosen), *c.writer), QLatin1StringView(c.written)) << c.chosen;
}

TEST(Conversion, WrittenRefusedAndFailed)
{
    Folder dir;
    TextTable table(2, 6); // a sheet's grid: 4 used rows and 2 padding rows
    // Row r, column c holds r * 10 + c, from 0 to 31, so the eight cells differ and a swapped pair
    // would show.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            table.setCell(c, r, QString::number(r * 10 + c));
    dir.write("t.qsdb", "old");
    // The target has no extension; convert adds .qsdb and so meets the "old" file already there.
    // The null pointer means there is no cancel flag.
    Formats::Conversion job{&table, *dataBase()->writer, dir.path("t"), nullptr};
    Formats::ConversionOutcome outcome = Formats::convert(job);
    EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Written);
    EXPECT_EQ(outcome.path, dir.path("t.qsdb"));
    EXPECT_EQ(dir.read("t.qsdb"), DataBaseFile::fileBytes(table));
    EXPECT_EQ(dir.entries(), QStringList{"t.qsdb"});
    // A file replaced keeps its permissions.
    QFile::setPermissions(dir.path("t.qsdb"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Formats::convert(job).result, Formats::ConversionOutcome::Result::Written);
    const QFile::Permissions kept = QFileInfo(dir.path("t.qsdb")).permissions();
    EXPECT_TRUE(kept.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // A file created afresh under a common umask would be readable by group and others, so these
    // bits show whether the old mode was carried over.
    EXPECT_FALSE(kept & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    // A table larger than the format holds is refused before anything is written; padding rows and
    // cells beyond the declared size do not count.
    table.setCell(1, 9, QStringLiteral("not shown"));
    // Limits equal to the 4 used rows and 2 columns still pass, although the table declares 6 rows
    // and has a cell on row 9.
    job.writer.maxRows = 4;
    job.writer.maxColumns = 2;
    EXPECT_EQ(Formats::convert(job).result, Formats::ConversionOutcome::Result::Written);
    for (const auto &[rows, columns, message] :
         {std::tuple{3, 2, "\"t.qsdb\" is not written: a .qsdb file holds at most 3 rows and the table has 4. Choose another "
                           "format for a table this large."},
          std::tuple{4, 1, "\"t.qsdb\" is not written: a .qsdb file holds at most 1 columns and the table has 2. Choose "
                           "another format for a table this large."}}) {
        // An earlier conversion wrote the table here; "old" is put back so that the check below
        // can tell whether the refused one touched the file.
        dir.write("t.qsdb", "old");
        job.writer.maxRows = rows;
        job.writer.maxColumns = columns;
        outcome = Formats::convert(job);
        EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Failed);
        EXPECT_EQ(outcome.message, QLatin1StringView(message));
        EXPECT_EQ(dir.read("t.qsdb"), "old");
    }

    // The workbook's own limits: a cell on sheet row 1 048 577 is one too many, on 1 048 576 it fits.
    TextTable tall(1, 1'048'577);
    tall.setCell(0, 0, QStringLiteral("A"));
    // Rows count from zero, so index 1048576 is the 1048577th row.
    tall.setCell(0, 1'048'576, QStringLiteral("1"));
    outcome = Formats::convert({&tall, *workbook()->writer, dir.path("tall"), nullptr});
    EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("a .xlsx file holds at most 1048576 rows and the table has 1048577")))
        << qPrintable(outcome.message);
    // With the last cell emptied the last used row is the 1048576th and fits, though the table
    // still declares 1048577.
    tall.setCell(0, 1'048'576, QString());
    tall.setCell(0, 1'048'575, QStringLiteral("1"));
    EXPECT_EQ(Formats::convert({&tall, *workbook()->writer, dir.path("tall"), nullptr}).result,
              Formats::ConversionOutcome::Result::Written);
    QString error;
    const std::optional<TextTable> back = XlsToGrid(dir.path("tall.xlsx"), INT_MAX, &error);
    ASSERT_TRUE(back) << qPrintable(error);
    EXPECT_EQ(back->rowCount(), 1'048'576 + 2);
    EXPECT_EQ(back->cell(0, 1'048'575), QStringLiteral("1"));
    // Removed so that the list of entries at the end holds only what the failures below leave.
    QFile::remove(dir.path("tall.xlsx"));

    // A folder where the file would go, a folder that does not exist: the reason, no file left behind.
    QDir(dir.path(QString())).mkdir(QStringLiteral("blocked.csv"));
    outcome = Formats::convert({&table, *csv()->writer, dir.path("blocked"), nullptr});
    EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Failed);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("\"blocked.csv\" cannot be written"))) << qPrintable(outcome.message);
    outcome = Formats::convert({&table, *csv()->writer, dir.path("gone/x"), nullptr});
    EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("\"x.csv\" cannot be written"))) << qPrintable(outcome.message);
    // blocked.csv is the folder made above, not a file of the conversion.
    EXPECT_EQ(dir.entries(), QStringList({"blocked.csv", "t.qsdb"}));
}

namespace {
// A writer during which the user presses Cancel.
std::atomic<bool> cancelledWhileWriting{false};
bool writeThenCancel(const QString &path, const TextTable &table, QString *error)
{
    const bool written = DataBaseFile::write(path, table, error);
    // Set after the write has finished, so only a check made once the writer returns can see it.
    cancelledWhileWriting = true;
    return written;
}
} // namespace

TEST(Conversion, AWriterOutOfMemoryIsAFailedOutcome)
{
    // The job runs on a worker thread, where an exception would end the program.
    Folder dir;
    dir.write("t.qsdb", "old");
    TextTable table(1, 1);
    table.setCell(0, 0, QStringLiteral("A"));
    Formats::Writer writer = *dataBase()->writer;
    // The return type is spelled out because a body that only throws would be deduced as void.
    // writer is a copy, so the format table keeps its own function.
    writer.write = [](const QString &, const TextTable &, QString *) -> bool { throw std::bad_alloc(); };
    const Formats::ConversionOutcome outcome = Formats::convert({&table, writer, dir.path("t"), nullptr});
    EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Failed);
    EXPECT_EQ(outcome.message, QStringLiteral("There is not enough memory to convert this table."));
    EXPECT_EQ(dir.entries(), QStringList{"t.qsdb"});
    EXPECT_EQ(dir.read("t.qsdb"), "old");
}

TEST(Conversion, CancelLeavesTheFilesAsTheyWere)
{
    Folder dir;
    TextTable table(1, 2);
    table.setCell(0, 0, QStringLiteral("A"));
    table.setCell(0, 1, QStringLiteral("1"));
    for (const bool before : {true, false}) {
        for (const bool existed : {true, false}) {
            QFile::remove(dir.path("t.qsdb"));
            if (existed)
                dir.write("t.qsdb", "old");
            // writeThenCancel leaves the flag set, so it is set anew each round: true is a cancel
            // before the conversion starts, false one that comes during the write.
            cancelledWhileWriting = before;
            Formats::Writer writer = *dataBase()->writer;
            writer.write = writeThenCancel;
            const Formats::ConversionOutcome outcome = Formats::convert({&table, writer, dir.path("t"), &cancelledWhileWriting});
            EXPECT_EQ(outcome.result, Formats::ConversionOutcome::Result::Cancelled);
            // A table already written in full when the cancel comes must not appear either: the
            // folder holds the old file or nothing.
            EXPECT_EQ(dir.entries(), existed ? QStringList{"t.qsdb"} : QStringList());
            if (existed) {
                EXPECT_EQ(dir.read("t.qsdb"), "old");
            }
        }
    }
}
