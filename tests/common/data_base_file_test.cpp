/*
 * Exercises a line-based text table format: the first two lines declare the columns and rows, and
 * the lines after them fill the grid column by column, a line that is not a number starting the
 * next column. The tests go from parsing bytes in memory, through files in several encodings and
 * error messages, to formatting, writing and reading back. Failures come back as an empty optional
 * or false plus a message in a QString. The default QLocale is state of the whole process, so the
 * tests that change it set it back to C at their end for the tests that follow.
 */
#include "DataBaseFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {
using Cells = std::vector<std::tuple<int, int, const char *>>;

// Parses under WorkbenchLimit unless a test passes another limit, as the tall table below does.
std::optional<TextTable> parse(const QByteArray &text, QString *error, int limit = DataBaseFile::WorkbenchLimit)
{
    return DataBaseFile::parse(text, limit, error);
}

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal assertions return without a value and
// so compile only in void functions.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(DataBaseFile, ReadingRuleAndItsConsequences)
{
    // A number of more than 300 digits is too large for a double, so it is a name.
    const std::string longName(70, 'x'), longNumber(130, '7'), tooLarge = "-" + std::string(301, '1');
    // Cells are (column, row, text), row 0 being the column's name. The texts are bare pointers,
    // so the long strings above must outlive this array.
    const struct {
        const char *what;
        QByteArray file;
        int columns, rows;
        Cells cells;
    } cases[] = {
        {"names start columns", "2\r\n3\r\nA\r\n1\r\n2\r\nB\r\n3\r\n", 2, 3,
         {{0, 0, "A"}, {0, 1, "1"}, {0, 2, "2"}, {1, 0, "B"}, {1, 1, "3"}}},
        {"a first line that is a number still belongs to column 0", "2\n3\n5\n6\nB\n7\n", 2, 3,
         {{0, 0, "5"}, {0, 1, "6"}, {1, 0, "B"}, {1, 1, "7"}}},
        {"a name that is a number continues the previous column", "2\n4\nA\n1\n2010\n2\n", 2, 4,
         {{0, 0, "A"}, {0, 1, "1"}, {0, 2, "2010"}, {0, 3, "2"}}},
        {"a text among numbers starts a new column", "1\n3\nA\n1\nx\n2\n", 1, 3,
         {{0, 0, "A"}, {0, 1, "1"}, {1, 0, "x"}, {1, 1, "2"}}},
        {"a decimal comma and a decimal point are both numbers", "1\n3\nA\n0,25\n0.5\n-1e-3\n", 1, 3,
         {{0, 0, "A"}, {0, 1, "0,25"}, {0, 2, "0.5"}, {0, 3, "-1e-3"}}},
        {"a value with a blank inside is a name", "1\n3\nA\n1 234,5\n", 1, 3, {{0, 0, "A"}, {1, 0, "1 234,5"}}},
        {"two lines give an empty grid of the declared size", "4\r\n7\r\n", 4, 7, {}},
        {"cells beyond the declared size are kept", "1\n2\nA\n1\n2\n3\nB\n", 1, 2,
         {{0, 0, "A"}, {0, 3, "3"}, {1, 0, "B"}}},
        {"line ends of every kind", "1\r3\nA\r\n1\r2", 1, 3, {{0, 0, "A"}, {0, 1, "1"}, {0, 2, "2"}}},
        {"an empty line starts a column without a name", "2\n3\nA\n1\n\n5\n6\n", 2, 3,
         {{0, 0, "A"}, {0, 1, "1"}, {1, 0, ""}, {1, 1, "5"}, {1, 2, "6"}}},
        {"lines longer than a block, numbers or not, and a last line without its end",
         "1\n3\n" + QByteArray(70, 'x') + "\r\n" + QByteArray(130, '7') + "\r\n-" + QByteArray(301, '1') + "\r\n1,5", 1, 3,
         {{0, 0, longName.c_str()}, {0, 1, longNumber.c_str()}, {1, 0, tooLarge.c_str()}, {1, 1, "1,5"}}},
        {"a declared size of 65535 by 65535 with three cells", "65535\n65535\nA\n1\n2\n", 65535, 65535,
         {{0, 0, "A"}, {0, 2, "2"}, {1, 0, ""}}},
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<TextTable> t = parse(c.file, &error);
        // ASSERT stops the test here, so the optional is never dereferenced when empty.
        ASSERT_TRUE(t) << c.what << ": " << error.toStdString();
        EXPECT_EQ(t->columnCount(), c.columns) << c.what;
        EXPECT_EQ(t->rowCount(), c.rows) << c.what;
        // Just the listed cells are compared. The counts above are the declared ones even when
        // cells lie outside them: "1\n2\nA\n1\n2\n3\nB\n" stays 1 by 2 although "3" sits in row 3
        // and "B" in column 1.
        for (const auto &[col, row, text] : c.cells)
            EXPECT_EQ(t->cell(col, row), QString::fromUtf8(text)) << c.what << " at " << col << "," << row;
    }
}

TEST(DataBaseFile, MalformedFilesAndLimitsAreRefusedNamingTheLine)
{
    QByteArray tall = "1\n5\nA\n";
    for (int i = 0; i < 65536; ++i)
        tall += "1\n";
    QByteArray wide = "1\n5\n";
    for (int i = 0; i < 65537; ++i)
        wide += "c\n";
    const struct {
        QByteArray file;
        const char *message;
    } cases[] = {
        {"", "empty"},
        {"3\n", "line 2"},
        {"abc\n2\n", "line 1: \"abc\" is not a whole number"},
        {"2\n1,5\n", "line 2: \"1,5\" is not a whole number"},
        {"-1\n2\n", "line 1"},
        {"2\n65536\n", "line 2"},
        {"65536\n2\n", "line 1"},
        {tall, "line 65538: the table would have more than 65535 rows"},
        {wide, "line 65538: the table would have more than 65535 columns"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(parse(c.file, &error)) << c.message;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
    // The converter counts in 32 bits and takes the same files.
    QString error;
    // A limit of 1073741824 leaves room for the 65537 rows that were refused above.
    EXPECT_TRUE(parse(tall, &error, 1 << 30));
}

TEST(DataBaseFile, ReadsEveryEncodingOfTheSameTable)
{
    QLocale::setDefault(QLocale(QLocale::Russian));
    for (const char *name : {"cyrillic-1251.qsdb", "cyrillic-utf16.qsdb", "cyrillic-utf8-bom.qsdb", "cyrillic-utf8.qsdb"}) {
        QString error;
        // FIXTURES_DIR has to be a string literal macro, since it is joined with "/" at compile
        // time.
        const std::optional<TextTable> t =
            DataBaseFile::read(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name), 65535, &error);
        ASSERT_TRUE(t) << name << ": " << error.toStdString();
        EXPECT_EQ(t->cell(0, 0), QString::fromUtf8("Время")) << name;
        EXPECT_EQ(t->cell(0, 2), "2") << name;
        EXPECT_EQ(t->cell(1, 0), QString::fromUtf8("Давление")) << name;
        EXPECT_EQ(t->cell(1, 1), "0,5") << name;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(DataBaseFile, ErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.qsdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2\nabc\nA\n");
    // Closing flushes the buffered bytes, so that the read below sees the whole file.
    f.close();
    QString error;
    EXPECT_FALSE(DataBaseFile::read(path, 65535, &error));
    // The message carries the bare file name, not the path of the temporary directory, in front of
    // the line the parser names.
    EXPECT_EQ(error, "\"broken.qsdb\", line 2: \"abc\" is not a whole number.");

    // Decoding speaks before the format, wherever the NUL is; a file that is not ASCII still reads.
    const QByteArray cells = "A\n" + QByteArray(100, '7') + "\n";
    // Arrays holding a NUL are built with an explicit length, because the constructor from a plain
    // literal stops at the first NUL. A null error means the file must read.
    const struct {
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"1\n2\n" + cells + QByteArray("8\0\n", 3), "it holds a NUL character"},
        {"1\n2\n" + cells + QByteArray("\0", 1), "it holds a NUL character"}, // in the last bytes
        {QByteArray("1\0\n2\n", 5) + cells, "it holds a NUL character"},
        {"1\nabc\n" + cells + QByteArray("\0", 1), "it holds a NUL character"},
        {"1\n2\n" + cells + "\xC4\n", nullptr},
        {"1\n2\n\xC3\x84\n" + cells, nullptr},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Clears the message of the previous case, which could otherwise satisfy the comparison
        // below.
        error.clear();
        const std::optional<TextTable> t = DataBaseFile::read(path, 65535, &error);
        if (c.error) {
            EXPECT_FALSE(t) << c.bytes.toStdString();
            EXPECT_EQ(error, QStringLiteral("Cannot read \"broken.qsdb\": %1, so it is not a text file.").arg(c.error));
        } else {
            ASSERT_TRUE(t) << error.toStdString();
            EXPECT_EQ(t->storedCellCount(), 3u);
            // The two names have one character each: "A" and the one outside ASCII. The bytes C3
            // 84 must thus decode to a single character, and so must the lone C4, which is not
            // valid UTF-8.
            EXPECT_EQ(t->cell(0, 0).size() + t->cell(1, 0).size(), 2) << c.bytes.toStdString();
        }
    }
}

TEST(DataBaseFile, WriterTransformsCellsAndReadsBackAsTheSameTable)
{
    TextTable t(3, 4);
    t.setCell(0, 0, u"Peak value");
    t.setCell(0, 1, u"0.25");
    t.setCell(0, 2, u"0,25");
    t.setCell(0, 3, u"1 234,5");
    // Column 1 has no name: its values continue column 0 in a reader.
    t.setCell(1, 1, u"7");
    t.setCell(1, 2, u"   "); // nothing but blanks: left out like an empty cell
    t.setCell(2, 0, u"Time 1");
    t.setCell(2, 2, u"3"); // an empty cell above moves this value up in a reader
    t.setCell(2, 9, u"beyond the declared rows");
    // The declared size comes first, then the columns in order. Blanks inside a cell are dropped,
    // a decimal point becomes a comma, and the cell in row 9 is left out because four rows are
    // declared.
    EXPECT_EQ(DataBaseFile::format(t),
              QStringList({"3", "4", "Peakvalue", "0,25", "0,25", "1234,5", "7", "Time1", "3"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("t.qsdb");
    QString error;
    // English uses a decimal point, so the commas expected in the file show that the writer does
    // not follow the locale.
    QLocale::setDefault(QLocale(QLocale::English));
    ASSERT_TRUE(DataBaseFile::write(path, t, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("3\r\n4\r\nPeakvalue\r\n0,25\r\n0,25\r\n1234,5\r\n7\r\nTime1\r\n3\r\n"));
    const std::optional<TextTable> back = DataBaseFile::read(path, 65535, &error);
    ASSERT_TRUE(back);
    // The format keeps no positions: "7" lands in row 4 of column 0, "Time1" moves from column 2
    // to 1, and "3" from row 2 to 1.
    EXPECT_EQ(back->cell(0, 4), "7");
    EXPECT_EQ(back->cell(1, 0), "Time1");
    EXPECT_EQ(back->cell(1, 1), "3");
    QLocale::setDefault(QLocale::c());
}

// A table read from a data base file and not changed since is written back as the bytes it was
// read from; any difference between the file and what the writer makes of the table (line ends,
// points, blanks, code page, a change to the table) gives the formatted lines instead.
TEST(DataBaseFile, WriterGivesBackTheFileATableWasReadFromOrFormatsWhatChanged)
{
    QLocale::setDefault(QLocale(QLocale::English));
    // Already in the writer's own form: CRLF after each line, decimal commas, no blanks. It
    // declares three columns but names two, and that header must survive.
    const QByteArray canonical = "3\r\n4\r\nPeak\r\n0,25\r\n-1E-5\r\n7\r\nTime1\r\n3\r\n4\r\n";
    const struct {
        const char *what;
        QByteArray file;
        std::function<void(TextTable &)> change;
    } cases[] = {
        {"unchanged", canonical, {}},
        {"LF line ends", "2\n2\nA\n1\nB\n2\n", {}},
        {"a point", "1\r\n2\r\nA\r\n1.5\r\n", {}},
        {"a blank in a name", "1\r\n2\r\nA B\r\n1\r\n", {}},
        {"no line end at the end", "1\r\n2\r\nA\r\n1", {}},
        {"a name outside ASCII", "1\r\n2\r\n\xD0\x9A\xD0\xB0\r\n1\r\n", {}},
        {"a cell beyond the declared rows", "1\r\n1\r\nA\r\n1\r\n", {}},
        {"a value changed", canonical, [](TextTable &t) { t.setCell(0, 2, u"8"); }},
        {"a value removed", canonical, [](TextTable &t) { t.setCell(1, 2, u""); }},
        {"a value with a point", canonical, [](TextTable &t) { t.setCell(1, 3, u"4.5"); }},
        {"fewer rows declared", canonical, [](TextTable &t) { t.resize(3, 2); }},
        {"the last cell cleared", canonical, [](TextTable &t) { t.setCell(1, 3, u""); }},
    };
    QString error;
    const std::optional<TextTable> read = DataBaseFile::parse(canonical, 65535, &error);
    ASSERT_TRUE(read);
    // Comparing const char pointers with EXPECT_EQ compares addresses, not text, so this holds
    // only while both byte arrays share one buffer.
    EXPECT_EQ(DataBaseFile::fileBytes(*read).constData(), read->store().constData()) << "the store itself, not a copy";
    for (const auto &c : cases) {
        std::optional<TextTable> t = DataBaseFile::parse(c.file, 65535, &error);
        ASSERT_TRUE(t) << c.what << ": " << error.toStdString();
        // An empty std::function tests false; calling it would throw std::bad_function_call.
        if (c.change)
            c.change(*t);
        QString text;
        for (const QString &line : DataBaseFile::format(*t))
            text += line + QStringLiteral("\r\n");
        // The expectation is built from the formatted lines for each case, changed or not. For the
        // untouched canonical file they must equal its own bytes.
        const QByteArray expected = TextFile::encode(text);
        EXPECT_EQ(DataBaseFile::fileBytes(*t), expected) << c.what;

        QTemporaryDir dir;
        const QString path = dir.filePath("t.qsdb");
        QFile old(path);
        // An existing file with other content makes the write below prove that it replaces the
        // file.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        ASSERT_TRUE(DataBaseFile::write(path, *t, &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(fileBytes(path), expected) << c.what;
        // Nothing but the target may remain in the directory, so a temporary or backup file left
        // by the write would fail here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.qsdb"}) << c.what;
    }
    QLocale::setDefault(QLocale::c());
}
