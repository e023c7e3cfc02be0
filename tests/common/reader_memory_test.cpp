// The memory the readers of tables take, each file read in a child process of its own: a refusal
// takes at most 64 MB above what the process held before, a table read at most four times the
// table's own memory plus 64 MB. The files are large and made here: lines of millions of values,
// a binary file of 200 MB, tables of many rows and of the most columns.
#include "ChildMemory.h"
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr long long MB = 1024 * 1024;
constexpr int ConverterLimit = 30'000'000; // the converter's limit of rows

// What a table holds: its text, a span for each cell and a column's lists.
long long tableBytes(const TextTable &t)
{
    return t.store().size() + 8LL * (long long)t.storedCellCount() + 48LL * t.storedColumnCount();
}

struct Outcome {
    bool read = false;
    long long table = 0; // tableBytes of what was read
    long long above = 0; // the peak above the start of the read
    QString message;
};

using Read = std::function<std::optional<TextTable>(QString *error)>;

// Reads in a child process, whose peak memory is the reading's own.
Outcome inChild(const Read &read)
{
    const ChildMemory::Run run = ChildMemory::inChild([&read] {
        QString error;
        const std::optional<TextTable> table = read(&error);
        return QByteArray::number(table.has_value()) + ' ' + QByteArray::number(table ? tableBytes(*table) : 0) +
               ' ' + error.toUtf8();
    });
    EXPECT_TRUE(run.ended) << "the reading process failed";
    const QList<QByteArray> fields = run.report.split(' ');
    Outcome o;
    o.read = fields.value(0) == "1";
    o.table = fields.value(1).toLongLong();
    o.above = std::max(run.peakBytes, 0LL);
    o.message = QString::fromUtf8(run.report.mid(fields.value(0).size() + fields.value(1).size() + 2));
    return o;
}

// Writes `count` times `piece`, then `tail`, a few MB at a time.
QString makeFile(const QTemporaryDir &dir, const char *name, const QByteArray &head, const QByteArray &piece,
                 long long count, const QByteArray &tail = {})
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    const long long perChunk = std::max<long long>(1, (4 * MB) / piece.size());
    const QByteArray chunk = piece.repeated(qsizetype(perChunk));
    for (long long left = count; left > 0; left -= perChunk)
        file.write(left >= perChunk ? chunk : piece.repeated(qsizetype(left)));
    file.write(tail);
    return path;
}

QByteArray utf16(const QByteArray &ascii)
{
    QByteArray out;
    for (const char c : ascii)
        out.append(c).append('\0');
    return out;
}

struct Case {
    const char *what;
    Read read;
    const char *message; // part of the refusal's message; null for a table read
    // For a refusal that only the end of the file shows: the file, which it takes as a table read
    // takes it (four times its size and 64 MB, the file standing for its table), not 64 MB.
    QString lateIn = {};
};

void check(const Case &c)
{
    const Outcome o = inChild(c.read);
    const QString &message = o.message;
    if (c.message) {
        EXPECT_FALSE(o.read) << c.what;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.what << ": " << message.toStdString();
    } else {
        EXPECT_TRUE(o.read) << c.what << ": " << message.toStdString();
    }
    const long long above = o.above;
    std::printf("%-52s %s, table %lld MB, peak %lld MB above the start\n", c.what, o.read ? "read" : "refused",
                o.table / MB, above / MB);
    if (!ChildMemory::Measured)
        return;
    if (!c.lateIn.isEmpty())
        EXPECT_LE(above, 4 * QFileInfo(c.lateIn).size() + 64 * MB) << c.what;
    else if (c.message)
        EXPECT_LE(above, 64 * MB) << c.what;
    else
        EXPECT_LE(above, 4 * o.table + 64 * MB) << c.what;
}

TEST(ReaderMemory, LinesOfMillionsOfValuesAreRefusedFromTheirBeginning)
{
    QTemporaryDir dir;
    // The patterns of 100 MB lines: 17 million values of five digits, 52 million of one.
    const QString fiveDigits = makeFile(dir, "five-digits.csv", {}, "12345,", 17'476'266);
    const QString oneDigit = makeFile(dir, "one-digit.csv", {}, "1,", 52'428'801);
    const QString utf16Line = makeFile(dir, "utf16.csv", "\xFF\xFE", utf16("1;"), 12'000'000);
    const QString wideTsv = makeFile(dir, "wide.tsv", "\n\n", "a\t", 40'000, "\r\n1\t2\r\n");
    auto csv = [](const QString &path) {
        return [path](QString *e) { return CsvFile::read(path, ConverterLimit, e); };
    };
    const Case cases[] = {
        {"17 M values of five digits on one line", csv(fiveDigits),
         "five-digits.csv\", line 1: the header names more than 16384 columns"},
        {"52 M values of one digit on one line", csv(oneDigit),
         "one-digit.csv\", line 1: the header names more than 16384 columns"},
        {"the workbench's limit", [&](QString *e) { return CsvFile::read(oneDigit, DataBaseFile::WorkbenchLimit, e); },
         "line 1: the header names more than 16384 columns"},
        {"12 M values in UTF-16", csv(utf16Line), "line 1: the header names more than 16384 columns"},
        {"a header of 40 000 columns after blank lines", csv(wideTsv), "line 3: the header names more than 16384"},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ReaderMemory, ABinaryFileIsRefusedFromItsFirstBlock)
{
    QTemporaryDir dir;
    // 200 MB of NUL bytes, taking no room on the disk.
    const QString path = dir.filePath(QStringLiteral("zeros.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(200 * MB));
    }
    const QString nul = QStringLiteral("Cannot read \"zeros.csv\": it holds a NUL character, so it is not a text file.");
    const QByteArray why = nul.toUtf8();
    const Case cases[] = {
        {"200 MB of NUL as CSV", [&](QString *e) { return CsvFile::read(path, ConverterLimit, e); }, why.constData()},
        {"200 MB of NUL as a text column", [&](QString *e) { return TextFile::readColumn(path, ConverterLimit, e); },
         why.constData()},
        {"200 MB of NUL as a data base file", [&](QString *e) { return DataBaseFile::read(path, ConverterLimit, e); },
         why.constData()},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ReaderMemory, LargeTablesTakeAFewTimesTheirOwnMemory)
{
    QTemporaryDir dir;
    // 8 M rows of two columns, the 16 384 columns a table may have, columns of 8 M lines.
    const QString tall = makeFile(dir, "tall.csv", "A,B\r\n", "12345,12345\r\n", 8'000'000);
    QByteArray header = "c0";
    for (int c = 1; c < CsvFile::MaxColumns; ++c)
        header += ",c" + QByteArray::number(c);
    const QString wide = makeFile(dir, "wide.csv", header + "\n", QByteArray("1,").repeated(CsvFile::MaxColumns - 1) + "1\n", 600);
    const QString column = makeFile(dir, "column.txt", "A\r\n", "12345\r\n", 8'000'000);
    const QString qsdb = makeFile(dir, "table.qsdb", "1\r\n8000001\r\nA\r\n", "12345\r\n", 8'000'000);
    // A data base file may declare as many columns as the limit allows: here 4 M of one cell each.
    const QString qsdbWide = makeFile(dir, "wide.qsdb", "4000000\r\n2\r\n", "A\r\n1\r\n", 4'000'000);
    const Case cases[] = {
        {"CSV of 8 M rows x 2 columns", [&](QString *e) { return CsvFile::read(tall, ConverterLimit, e); }, nullptr},
        {"CSV of 600 rows x 16384 columns", [&](QString *e) { return CsvFile::read(wide, ConverterLimit, e); }, nullptr},
        {"text column of 8 M lines", [&](QString *e) { return TextFile::readColumn(column, ConverterLimit, e); },
         nullptr},
        {"data base file of 8 M rows", [&](QString *e) { return DataBaseFile::read(qsdb, ConverterLimit, e); },
         nullptr},
        {"data base file of 4 M columns", [&](QString *e) { return DataBaseFile::read(qsdbWide, ConverterLimit, e); },
         nullptr},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ReaderMemory, ARefusalThatTheEndShowsTakesWhatReadingTheFileTakes)
{
    QTemporaryDir dir;
    const QString csv = makeFile(dir, "ragged.csv", "A,B\r\n", "12345,12345\r\n", 8'000'000, "1,2,3\r\n");
    const QString column = makeFile(dir, "long.txt", {}, "1\n", 31'000'000);
    const QString qsdb = makeFile(dir, "bad.qsdb", "1\r\n8000001\r\nA\r\n", "12345\r\n", 8'000'000, QByteArray(1, '\0'));
    const Case cases[] = {
        {"CSV of 8 M rows, the last too long", [&](QString *e) { return CsvFile::read(csv, ConverterLimit, e); },
         "line 8000002 holds more values than the 2 columns", csv},
        {"text column of 31 M lines (the table's count)",
         [&](QString *e) -> std::optional<TextTable> {
             std::optional<TextTable> t = TextFile::readColumn(column, ConverterLimit, e);
             if (t && t->rowCount() > ConverterLimit) { // as the converter refuses it
                 *e = QStringLiteral("more lines than the grid can hold");
                 t.reset();
             }
             return t;
         },
         "more lines than the grid can hold", column},
        {"data base file of 8 M rows, a NUL at the end",
         [&](QString *e) { return DataBaseFile::read(qsdb, ConverterLimit, e); }, "it holds a NUL character", qsdb},
    };
    for (const Case &c : cases)
        check(c);
}

} // namespace
