/*
 * Checks reading and writing of separated text, in memory and through files. Input goes through
 * separator detection and parsing into a TextTable, which is turned into rows of strings and
 * compared with the expected rows, or is refused with a message that is compared instead. Written
 * tables are compared byte for byte, read back, and exchanged in both directions with a Python
 * script. Two settings are global to the process, the default locale and the body size from which
 * two threads read; scope objects set them and put them back, so their lifetime decides which
 * reads they affect.
 */
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "TextFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<QString>>;
using Texts = std::vector<std::vector<const char *>>;

// UTF-8 to text, keeping a leading U+FEFF as the table does.
QString u8(const char *text) { return TextFile::fromUtf8(text); }

Rows rowsOf(const Texts &texts)
{
    Rows rows;
    for (const auto &row : texts) {
        rows.emplace_back();
        for (const char *cell : row)
            rows.back().push_back(u8(cell));
    }
    return rows;
}

// The table's cells as rows of text over its declared size.
Rows rowsOf(const TextTable &t)
{
    // Row 0 is the header. cell() takes the column first while Rows is indexed by row first, hence
    // the swapped indexes.
    Rows rows(std::size_t(t.rowCount()), std::vector<QString>(std::size_t(t.columnCount())));
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            rows[std::size_t(r)][std::size_t(c)] = t.cell(c, r);
    return rows;
}

// Puts each cell in brackets and spells out line breaks, so in a failure message a break inside a
// value cannot be taken for the end of a row.
std::string show(const Rows &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << u'[' + QString(c).replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r")) + u']';
        lines << cells.join(u' ');
    }
    return lines.join(u'\n').toStdString();
}

// Detects the separator from the same text without a preferred one, as for a file whose extension
// says nothing. On refusal the result is empty and the message is in error.
std::optional<TextTable> parse(QByteArrayView text, QString *error, int limit = DataBaseFile::WorkbenchLimit)
{
    return CsvFile::parse(text, CsvFile::detectSeparator(text), limit, error);
}

// ASSERT_TRUE leaves only this function, so after a failure the calling test goes on and fails
// later at the read. The bytes are flushed when the QFile goes out of scope, before the caller
// opens the file again.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function that returns void.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// toString() turns a JSON value that is no string into empty text, so a cell the script handed
// over as a number would show up as a mismatch.
Rows rowsOf(const QJsonArray &array)
{
    Rows rows;
    for (const QJsonValue &row : array) {
        rows.emplace_back();
        for (const QJsonValue &cell : row.toArray())
            rows.back().push_back(cell.toString());
    }
    return rows;
}

// Runs the script through the shell and waits for it, so its output file is complete on return.
// Arguments stand in single quotes, which lets paths hold blanks, but an argument must not itself
// hold a single quote. Only "read" gives a result: the JSON object in the file named by the third
// argument.
QJsonObject runOracle(const QStringList &arguments)
{
    std::string cmd = PYTHON3 " '" FIXTURES_DIR "/../csv_oracle.py'";
    for (const QString &a : arguments)
        cmd += " '" + a.toStdString() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    if (arguments.value(0) != QLatin1String("read"))
        return {};
    return QJsonDocument::fromJson(fileBytes(arguments.value(2))).object();
}

// Sets the default locale, which decides how bytes that are not UTF-8 are decoded. The destructor
// sets the C locale and not the one found before, so these scopes are not meant to be nested.
struct LocaleScope {
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(CsvFile, ReadsSeparatorsQuotesLineEndsAndRaggedRows)
{
    // Each case gives the separator that detection must find and the rows, header first. In
    // "A;B,C;D" with its two data lines, the semicolon splits the lines into 3, 3 and 3 values and
    // the comma into 2, 2 and 1, so the semicolon is expected.
    const struct {
        const char *what;
        QByteArray text;
        char separator;
        Texts rows;
    } cases[] = {
        {"comma, LF", "A,B\n1,2\n3,4\n", ',', {{"A", "B"}, {"1", "2"}, {"3", "4"}}},
        {"semicolon with decimal commas, CR LF", "Time;U\r\n0,5;1,25\r\n1;-2,5e-3\r\n", ';',
         {{"Time", "U"}, {"0,5", "1,25"}, {"1", "-2,5e-3"}}},
        {"tab, CR line ends, no line end at the end", "A\tB\r1\t2\r3\t4", '\t', {{"A", "B"}, {"1", "2"}, {"3", "4"}}},
        {"quotes: separators, doubled quotes and line breaks inside",
         "\"a,b\",\"say \"\"hi\"\"\"\r\n\"one\r\ntwo\",\"\"\"\"\n\"x\ny\",\"\"\n", ',',
         {{"a,b", "say \"hi\""}, {"one\r\ntwo", "\""}, {"x\ny", ""}}},
        {"a quote inside an unquoted value is a character; text after a closing quote stays",
         "Size,Name\n5\" wide,\"ab\"c d\n", ',', {{"Size", "Name"}, {"5\" wide", "abc d"}}},
        {"blanks are kept; a quote after a blank is a character", "A, B\n 1 , \"2\"\n", ',',
         {{"A", " B"}, {" 1 ", " \"2\""}}},
        {"short rows leave cells empty", "A,B,C\n1\n4,5\n", ',', {{"A", "B", "C"}, {"1", "", ""}, {"4", "5", ""}}},
        {"trailing separators give no column", "A;B;\n1;2;\n3;4;;\n", ';', {{"A", "B"}, {"1", "2"}, {"3", "4"}}},
        {"an unnamed last column that holds values stays", "A,B,\n1,2,3\n", ',', {{"A", "B", ""}, {"1", "2", "3"}}},
        {"blank lines: skipped before the header, empty rows inside, left out at the end",
         "\n\r\nA,B\n1,2\n\n3,4\n\n\n", ',', {{"A", "B"}, {"1", "2"}, {"", ""}, {"3", "4"}}},
        {"a header without a separator is one column, commas and all", "Value\n0,5\n1,25;2\n", CsvFile::NoSeparator,
         {{"Value"}, {"0,5"}, {"1,25;2"}}},
        {"one column keeps quoted line breaks", "V\n\"a\nb\"\n\"\"\nc\n", CsvFile::NoSeparator,
         {{"V"}, {"a\nb"}, {""}, {"c"}}},
        {"commas in names and decimal commas: the semicolon splits as many lines",
         "Time, s;U, V\n0,5;1,5\n1;2,5\n", ';', {{"Time, s", "U, V"}, {"0,5", "1,5"}, {"1", "2,5"}}},
        {"the separator that splits the lines as the header wins", "A;B,C;D\n1;2,5;3\n4;5;6\n", ';',
         {{"A", "B,C", "D"}, {"1", "2,5", "3"}, {"4", "5", "6"}}},
        {"separators inside quotes do not count", "\"a;b\",\"c;d\"\n1,2\n", ',', {{"a;b", "c;d"}, {"1", "2"}}},
        {"nor does a separator that would break the quotes", "\"a,b\",\"c;d\"\n", ',', {{"a,b", "c;d"}}},
        {"nor one that leaves quotes inside unquoted values", "A,\" s\"\"\",\"]; 25\",B\n", ',',
         {{"A", " s\"", "]; 25", "B"}}},
        {"only the header", "A,B,C", ',', {{"A", "B", "C"}}},
        {"an empty file", "", CsvFile::NoSeparator, {}},
        {"only blank lines", "\n\n", CsvFile::NoSeparator, {}},
        {"a separator at the very end", "A,B\n1,", ',', {{"A", "B"}, {"1", ""}}},
        {"UTF-8 text and a leading U+FEFF inside a quoted value", "Größe;\"\xEF\xBB\xBFx\"\n1;2\n", ';',
         {{"Größe", "\xEF\xBB\xBFx"}, {"1", "2"}}},
    };
    for (const auto &c : cases) {
        // Checked on its own first, so a wrong table can be told apart from a wrong separator.
        EXPECT_EQ(CsvFile::detectSeparator(c.text), c.separator) << c.what;
        QString error;
        const std::optional<TextTable> t = parse(c.text, &error);
        ASSERT_TRUE(t) << c.what << ": " << error.toStdString();
        const Rows expected = rowsOf(c.rows);
        // A text without any content is no error: it gives a table of one column and no rows. Rows
        // without entries cannot show the column count, so it is checked here.
        if (expected.empty()) {
            EXPECT_EQ(t->columnCount(), 1) << c.what;
        }
        EXPECT_EQ(rowsOf(*t), expected) << c.what << "\n" << show(rowsOf(*t));
    }
}

TEST(CsvFile, ATsvFilePrefersTheTab)
{
    // Both split every line alike; the tab wins by its extension, the semicolon by itself.
    const QByteArray text = "A;B\tC;D\n1;2\t3;4\n";
    EXPECT_EQ(CsvFile::detectSeparator(text, '\t'), '\t');
    EXPECT_EQ(CsvFile::detectSeparator("A;B\tC;D\n1;2;3\n"), ';');
    // The tab occurs only in the header, where it gives 2 and 1 values against the semicolon's 3
    // and 3. As the preferred separator it wins even so.
    EXPECT_EQ(CsvFile::detectSeparator("A;B\tC;D\n1;2;3\n", '\t'), '\t');
    // The preference does not force a tab that the text does not hold.
    EXPECT_EQ(CsvFile::detectSeparator("A;B\n1;2\n", '\t'), ';');
    // Not where the tab stands inside a quoted name of a comma-separated file.
    EXPECT_EQ(CsvFile::detectSeparator("x,\"a\tb\"\n1,2\n", '\t'), ',');
}

TEST(CsvFile, WhatCannotBeReadIsRefusedNamingTheLine)
{
    // The header plus 65535 data lines make 65536 rows, one more than the limit, because the
    // header counts as a row.
    QByteArray tall = "A\n";
    for (int i = 0; i < 65535; ++i)
        tall += "1\n";
    // As many columns as a workbook's sheet has, whatever the limit of rows.
    QByteArray wide = "c";
    // Starts at 1 because the first name is already there, so the header has exactly MaxColumns
    // names and one more ",c" is too many.
    for (int i = 1; i < CsvFile::MaxColumns; ++i)
        wide += ",c";
    const struct {
        QByteArray text;
        int limit;
        const char *message;
    } cases[] = {
        {"A,B\n1,\"2\n3,4\n", 65535, "line 2: a value opened with a double quote here is not closed"},
        {"A,B\n1,2\n3,4,5\n", 65535, "line 3 holds more values than the 2 columns the header names. A value "
                                     "that holds the separator (comma) must be in double quotes."},
        {"A;B\n0,5;1,5\n1,5;2;3\n", 65535, "line 3 holds more values than the 2 columns the header names. A value "
                                           "that holds the separator (semicolon) must be in double quotes."},
        {"A,B\n\"x\r\ny\",1\r\r\n1,2,3\n", 65535, "line 5 holds more values"},
        {"A\n1\n2\n3\n", 3, "line 4: the table would have more than 3 rows."},
        {"A,B,C,D\n", 3, "line 1: the header names more than 3 columns, more than can be opened."},
        {tall, 65535, "line 65536: the table would have more than 65535 rows."},
        {wide + ",c", 65535, "line 1: the header names more than 16384 columns, more than can be opened."},
        {"\n\n" + wide + ",\n", 30000000, "line 3: the header names more than 16384 columns"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(parse(c.text, &error, c.limit)) << c.message;
        // Compares only the beginning, so a case may give part of a long message. Cutting by
        // strlen() works because these messages are ASCII, one byte to a character.
        EXPECT_EQ(error.left(int(strlen(c.message))), QString::fromUtf8(c.message));
    }
    // At the limit everything is read, and empty rows past it are no rows.
    QString error;
    const std::optional<TextTable> t = parse("A,B,C\n1\n2,,\n,,\n\n", &error, 3);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->rowCount(), 3);
    // Drops the last "1" and its line end, which leaves 65535 rows with the header, just within
    // the limit.
    tall.chop(2);
    ASSERT_TRUE(parse(tall, &error)) << error.toStdString();
    // Even a data row with a single value must keep all the columns the header names.
    const std::optional<TextTable> widest = parse(wide + "\n1\n", &error, 30000000);
    ASSERT_TRUE(widest) << error.toStdString();
    EXPECT_EQ(widest->columnCount(), CsvFile::MaxColumns);
}

// The header's columns are counted under the separator the file's first MiB shows, while the file
// is read: commas in the names of a tab-separated file are no columns, and a header of too many
// columns is refused however far its line goes on.
TEST(CsvFile, TheHeadersColumnsAreCountedUnderTheFilesSeparator)
{
    QTemporaryDir dir;
    // Read with commas this header would have over 40000 columns and be refused; read with tabs it
    // is one long name followed by B and C.
    const QByteArray commas = QByteArray("a,").repeated(40000);
    const QByteArray rows = QByteArray("1\t2\t3\r\n").repeated(20);
    // In "long.csv" the third name alone is 3 MiB, so the header's end lies beyond the part that
    // detection looks at. In "wide.csv" the 20000 names are separated by the tab itself, so they
    // are real columns and too many.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message; // null: read as 3 columns
    } files[] = {
        {"named.csv", commas + "\tB\tC\r\n" + rows, nullptr},
        {"far.csv", "A\tB\tC\r\n" + rows.repeated(6000) + "x\r\n", nullptr}, // more than a MiB before the end
        {"long.csv", "A\tB\t" + QByteArray(3 << 20, 'c') + "\r\n" + rows, nullptr},
        {"wide.csv", QByteArray("a\t").repeated(20000) + "\r\n" + rows,
         "\"wide.csv\", line 1: the header names more than 16384 columns, more than can be opened."},
    };
    for (const auto &f : files) {
        const QString path = dir.filePath(QLatin1String(f.name));
        writeFile(path, f.bytes);
        QString error;
        // The limit is far above 16384, so only the fixed maximum of columns can refuse a file
        // here.
        const std::optional<TextTable> t = CsvFile::read(path, 30000000, &error);
        if (f.message) {
            EXPECT_FALSE(t) << f.name;
            EXPECT_EQ(error, u8(f.message));
            continue;
        }
        ASSERT_TRUE(t) << f.name << ": " << error.toStdString();
        EXPECT_EQ(t->columnCount(), 3) << f.name;
        EXPECT_EQ(t->cell(2, 1), u8("3")) << f.name;
    }
}

TEST(CsvFile, ReadsFilesInEveryEncodingAndNamesThemInMessages)
{
    QTemporaryDir dir;
    // Bytes that are not valid UTF-8 are decoded by the language's code page: F6 DF reads as "öß"
    // under German, C2 F0 E5 EC FF as "Время" under Russian. The UTF-16 text holds zero bytes, so
    // its length of 16 is given; otherwise it would end after the first letter.
    const struct {
        const char *name;
        QByteArray bytes;
        QLocale::Language language;
        const char *firstName;
    } files[] = {
        {"bom.csv", "\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F;U\r\n1;2\r\n", QLocale::English, "Время"},
        {"utf8.csv", "\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F;U\r\n1;2\r\n", QLocale::English, "Время"},
        {"western.csv", "Gr\xF6\xDF" "e;U\r\n1;2\r\n", QLocale::German, "Größe"},
        {"cyrillic.csv", "\xC2\xF0\xE5\xEC\xFF;U\r\n1;2\r\n", QLocale::Russian, "Время"},
        {"utf16.csv", QByteArray("\xFF\xFE" "A\0;\0U\0\n\0" "1\0;\0" "2\0", 16), QLocale::English, "A"},
        {"data.tsv", "A;B\tC\n1;2\t3\n", QLocale::English, "A;B"},
    };
    for (const auto &f : files) {
        // Must be in force before the read and ends with each turn of the loop, so no file is
        // decoded under the language of the one before.
        LocaleScope locale(f.language);
        const QString path = dir.filePath(QLatin1String(f.name));
        writeFile(path, f.bytes);
        QString error;
        const std::optional<TextTable> t = CsvFile::read(path, DataBaseFile::WorkbenchLimit, &error);
        ASSERT_TRUE(t) << f.name << ": " << error.toStdString();
        EXPECT_EQ(t->cell(0, 0), u8(f.firstName)) << f.name;
        EXPECT_EQ(t->columnCount(), 2) << f.name;
        // Semicolon and tab both split "data.tsv" into two columns, and its extension decides for
        // the tab. The second row is then "1;2" and "3", where the other files have "1" and "2".
        EXPECT_EQ(t->cell(1, 1), u8(f.name) == QLatin1String("data.tsv") ? u8("3") : u8("2")) << f.name;
    }
    // Here the message must name the file as well as the line, unlike the messages from parsing
    // text in memory. The length of 8 keeps the zero byte inside the array.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } bad[] = {
        {"nul.csv", QByteArray("A,B\n1,\0\n", 8), "Cannot read \"nul.csv\": it holds a NUL character"},
        {"ragged.csv", "A,B\n1,2,3\n", "\"ragged.csv\", line 2 holds more values"},
        {"quote.csv", "A\n\"1\n", "\"quote.csv\", line 2: a value opened with a double quote"},
    };
    for (const auto &b : bad) {
        const QString path = dir.filePath(QLatin1String(b.name));
        writeFile(path, b.bytes);
        QString error;
        EXPECT_FALSE(CsvFile::read(path, DataBaseFile::WorkbenchLimit, &error));
        EXPECT_TRUE(error.startsWith(u8(b.message))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(CsvFile::read(dir.filePath("missing.csv"), DataBaseFile::WorkbenchLimit, &error));
    EXPECT_TRUE(error.contains("missing.csv")) << error.toStdString();
}

TEST(CsvFile, WritesCommasPointsQuotesAndUtf8)
{
    // The constructor takes columns, then rows. Rows 4 and 5 are never filled and must not appear
    // in the output.
    TextTable t(3, 6); // the last two rows are empty, as below a workbook's sheet
    const Texts cells = {{"Time, s", "U", "Name"},    {"0,5", "1.25", "a \"b\""}, {" 2", "x;y", "tab\there"},
                        {"1,5e-3", "", "two\r\nlines"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            t.setCell(c, r, u8(cells[std::size_t(r)][std::size_t(c)]));
    // Numbers with a decimal comma are written with a point, so "0,5" becomes 0.5 and needs no
    // quotes, while "Time, s" is no number and is quoted with its comma. A leading blank, a
    // semicolon and a tab also bring quotes, although only the comma separates here. Plain ASCII
    // text gets no byte-order mark.
    EXPECT_EQ(CsvFile::format(t), QByteArray("\"Time, s\",U,Name\r\n"
                                             "0.5,1.25,\"a \"\"b\"\"\"\r\n"
                                             "\" 2\",\"x;y\",\"tab\there\"\r\n"
                                             "1.5e-3,,\"two\r\nlines\"\r\n"));
    // Cyrillic text: UTF-8 with a byte-order mark. One column keeps its empty rows as "".
    TextTable column(1, 4);
    // Row 1 is empty but has a value below it, so it has to be written; row 3 is empty at the end
    // and is left out.
    column.setCell(0, 0, u8("Время"));
    column.setCell(0, 2, u8("1,5"));
    EXPECT_EQ(CsvFile::format(column), QByteArray("\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F\r\n\"\"\r\n1.5\r\n"));
    // A table without any value gives an empty file, not a line end or a pair of quotes.
    EXPECT_EQ(CsvFile::format(TextTable(1, 1)), QByteArray());

    // Written atomically: a folder that does not exist leaves nothing behind and says so.
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(CsvFile::write(dir.filePath("no/such/folder/t.csv"), t, &error));
    EXPECT_TRUE(error.contains("t.csv")) << error.toStdString();
    const QString path = dir.filePath("t.csv");
    ASSERT_TRUE(CsvFile::write(path, t, &error)) << error.toStdString();
    // What lands on disk must be exactly what format() returns, so the checks on format() above
    // hold for files too.
    EXPECT_EQ(fileBytes(path), CsvFile::format(t));
}

TEST(CsvFile, PythonAndPandasReadWhatIsWritten)
{
    QTemporaryDir dir;
    TextTable t(4, 5);
    // Values that readers tend to change or split: blanks at either end, a lone tab, a line break,
    // a leading U+FEFF and a pair of quotes as the text itself. The table's fifth row stays empty
    // and must not come back.
    const Texts cells = {{"Время", "U, V", "Name \"q\"", "Peak value"},
                        {"0,5", "1.25", "multi\nline", " lead"},
                        {"trail ", "", "a;b", "\t"},
                        {"-3", "1,5E+10", "\xEF\xBB\xBF" "x", "\"\""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.setCell(c, r, u8(cells[std::size_t(r)][std::size_t(c)]));
    const QString path = dir.filePath("t.csv"), json = dir.filePath("t.json");
    QString error;
    ASSERT_TRUE(CsvFile::write(path, t, &error)) << error.toStdString();
    // The script reads the file once with Python's csv module and once with pandas, and returns
    // both results as rows of strings.
    const QJsonObject oracle = runOracle({"read", path, json});

    Rows expected = rowsOf(cells);
    // These two cells are the only numbers with a decimal comma, so they are the only ones
    // expected to differ from what was put in. "U, V" keeps its comma.
    expected[1][0] = "0.5";
    expected[3][1] = "1.5E+10";
    EXPECT_EQ(rowsOf(oracle["csv"].toArray()), expected) << show(rowsOf(oracle["csv"].toArray()));
    EXPECT_EQ(rowsOf(oracle["pandas"].toArray()), expected) << show(rowsOf(oracle["pandas"].toArray()));

    // And the file reads back as the table, decimal commas now points.
    const std::optional<TextTable> back = CsvFile::read(path, DataBaseFile::WorkbenchLimit, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(rowsOf(*back), expected);
}

TEST(CsvFile, ReadsWhatPythonWrites)
{
    QTemporaryDir dir;
    // The rows hold each of the three separators' trouble spots, and "0,5" must come back with its
    // comma: reading leaves numbers as they stand, only writing changes them.
    const Rows rows = {{"Time, s", "U; V", "Name \"q\"", "Größe"},
                       {"0,5", "1.25", "multi\nline", "x"},
                       {" lead", "trail ", "", "a\r\nb"},
                       {"1", "2", "3", "4"},
                       {"", "", "", "end"}};
    QJsonArray array;
    for (const auto &row : rows) {
        QJsonArray r;
        for (const QString &c : row)
            r.append(c);
        array.append(r);
    }
    const QString rowsPath = dir.filePath("rows.json");
    writeFile(rowsPath, QJsonDocument(array).toJson());
    // The cp1252 files hold "Größe" in bytes that are not UTF-8, so the result depends on the
    // default locale; English selects the Western code page.
    LocaleScope western(QLocale::English);
    // Three delimiters, two quotings, three encodings and two line ends make 36 files. All of them
    // end in .csv, so the tab has to be found from the content alone.
    for (const char *delimiter : {"comma", "semicolon", "tab"})
        for (const char *quoting : {"minimal", "all"})
            for (const char *encoding : {"utf-8", "utf-8-sig", "cp1252"})
                for (const char *terminator : {"crlf", "lf"}) {
                    const QString path = dir.filePath(QStringLiteral("%1-%2-%3-%4.csv")
                                                          .arg(delimiter, quoting, encoding, terminator));
                    runOracle({"write", rowsPath, path, delimiter, quoting, encoding, terminator});
                    QString error;
                    const std::optional<TextTable> t = CsvFile::read(path, DataBaseFile::WorkbenchLimit, &error);
                    ASSERT_TRUE(t) << path.toStdString() << ": " << error.toStdString();
                    EXPECT_EQ(rowsOf(*t), rows) << path.toStdString() << "\n" << show(rowsOf(*t));
                }
}

namespace {

// Reads on two threads from a body of `bytes` on while it lives.
struct SplitBodyScope {
    explicit SplitBodyScope(qsizetype bytes) { CsvFile::setSplitBody(bytes); }
    // The setting is static in CsvFile and would outlast the test, so it has to be put back.
    ~SplitBodyScope() { CsvFile::setSplitBody(-1); }
};

// The table or message of parsing `text` and of reading it from a file.
struct Outcome {
    std::optional<TextTable> parsed, read;
    QString parseError, readError;
};

// Parsing is told to use the comma while reading detects the separator itself, so the two results
// come by different routes and are kept apart.
Outcome readBoth(const QByteArray &text, int limit, const QString &path)
{
    Outcome o;
    o.parsed = CsvFile::parse(text, ',', limit, &o.parseError);
    writeFile(path, text);
    o.read = CsvFile::read(path, limit, &o.readError);
    return o;
}

void expectSame(const std::optional<TextTable> &two, const QString &twoError, const std::optional<TextTable> &one,
                const QString &oneError, const std::string &what)
{
    // Both must succeed or both must fail before anything is compared. Two tables must then be
    // equal, and two refusals must give the same message, including its line number.
    ASSERT_EQ(bool(two), bool(one)) << what << ": " << twoError.toStdString() << oneError.toStdString();
    if (one)
        EXPECT_TRUE(*two == *one) << what << "\n" << show(rowsOf(*two)) << "\n--- read on one thread:\n"
                                  << show(rowsOf(*one));
    else
        EXPECT_EQ(twoError, oneError) << what;
}

} // namespace

TEST(CsvFile, TwoThreadsReadWhatOneReads)
{
    // Each piece stands between rows of plain values, and rows after it move the middle of the body,
    // after which the second thread starts, from two rows before the piece to past it, byte by byte.
    const struct {
        const char *what;
        QByteArray piece;
        int limit;
    } cases[] = {
        {"a quoted value holding line ends and separators", "\"x\n,y\n\n\",2,3\n\"\n\",\"\r\n\"\n", 65535},
        {"doubled quotes and text after a closing quote across lines", "\"a\"\"\n\"\"b\"c,2,3\n\"q\"\"\",\"\"\"\"\n",
         65535},
        {"CR LF line ends", "1,2,3\r\n4,5,6\r\n\r\n7,8,9\r\n", 65535},
        {"CR line ends inside LF ones", "1,2,3\r4,5,6\r\r7\n", 65535},
        {"blank lines", "\n\n\n\n\n\n", 65535},
        {"gaps: rows and columns without values", ",,\n,,\n,5,\n,,7\n,,\n8,,\n", 65535},
        {"short rows", "1\n2\n3,4\n5\n", 65535},
        {"trailing separators", "1,2,3,,,\n4,,,,\n", 65535},
        {"a row with more values than columns", "1,2,3\n4,5,6,7\n8,9,10\n", 65535},
        {"a quoted value past the last column", "1,2,3\n4,5,6,\"7\"\n", 65535},
        {"a quote left open", "1,2,3\n\"open,4\n5,6\n", 65535},
        {"UTF-8 text", "\xC3\xA4,\xC3\xB6,\xC3\xBC\n\xE2\x82\xAC,1,2\n", 65535},
        {"a byte of the code page", "caf\xE9,1,2\n", 65535},
        {"a NUL", QByteArrayLiteral("1,\0,3\n"), 65535},
        {"the limit of rows passed after the middle", "1,2,3\n4,5,6\n", 30},
        {"the limit of rows reached with empty rows after it", ",,\n\n,,\n", 18},
    };
    // A header of 6 bytes and plain rows of 11 bytes, which makes the positions below easy to work
    // out.
    const QByteArray header = "A,B,C\n", row = "12,3.5,abc\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    for (const auto &c : cases) {
        const QByteArray before = row.repeated(14), after = row.repeated(40);
        // The bytes to append so that half the body lies two rows before the piece. The 14 rows
        // before it take 154 bytes, so for a piece of p bytes this is 2 * (154 - 22) - 154 - p =
        // 110 - p; the body is then 264 bytes and its middle 132, which is 154 less two rows. It
        // stays positive as long as the piece is shorter than 110 bytes.
        const qsizetype from = 2 * (before.size() - 2 * row.size()) - before.size() - c.piece.size();
        // Each further byte moves the middle by half a byte, so the 2p + 64 steps carry it over
        // the whole piece to 10 bytes past its end. The longest tail is 174 + p bytes, well within
        // the 440 of the 40 rows. Many tails stop inside a row, so the text also ends without a
        // line end.
        for (qsizetype tail = from; tail <= from + 2 * c.piece.size() + 64; ++tail) {
            const QByteArray text = header + before + c.piece + after.left(tail);
            const std::string what = std::string(c.what) + ", " + std::to_string(tail) + " bytes after it";
            // Has to run before the scope below is created, while a body this small is still read
            // on one thread.
            const Outcome one = readBoth(text, c.limit, path);
            // Zero makes even the smallest body count as large enough for two threads. The scope
            // ends with this turn of the loop, so the next reference result is again read on one.
            const SplitBodyScope twoThreads(0);
            const Outcome two = readBoth(text, c.limit, path);
            expectSame(two.parsed, two.parseError, one.parsed, one.parseError, what + " (parsed)");
            expectSame(two.read, two.readError, one.read, one.readError, what + " (read)");
        }
    }
}
