// CSV and TSV files as the workbench and the converter read them: the bytes decoded (byte-order
// marks, UTF-8, both code pages), the separator found, the rows read under the workbench's limit and
// under a small one, with every separator; and the bytes read as a .csv and a .tsv file. Checks: no
// crash or hang; the table equals the one a plain character-by-character state machine reads (the
// classic CSV automaton: start of field, in field, in quotes, quote in quotes), or both refuse the
// text naming the same line; a table never exceeds its limit and the small limit refuses exactly
// what does not fit; what the writer writes reads back as the same cells (decimal commas of numbers
// as points), and writing that again gives the same bytes; reading a file gives the table or the
// message that decoding, finding the separator and parsing give one after the other; and reading
// on two threads gives what reading on one gives, table or message.
#include "FuzzSupport.h"

#include "CsvFile.h"
#include "DataBaseFile.h"
#include "NumberText.h"
#include "TextFile.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

constexpr int SmallLimit = 7;

struct Record {
    long long line;
    bool blank;
    std::vector<QByteArray> values;
};

// The records of `text`; a quote left open ends them with the values before it.
struct Records {
    std::vector<Record> records;
    long long unclosedLine = 0;
};

Records automaton(QByteArrayView text, char separator)
{
    enum State { StartField, InField, InQuotes, QuoteInQuotes };
    Records out;
    const qsizetype n = text.size();
    long long line = 1, openLine = 0;
    qsizetype i = 0;
    while (i < n) {
        Record record{line, text[i] == '\n' || text[i] == '\r', {}};
        QByteArray value;
        State state = StartField;
        bool done = false;
        while (!done) {
            if (i == n) {
                if (state == InQuotes) {
                    out.unclosedLine = openLine;
                    out.records.push_back(std::move(record));
                    return out;
                }
                record.values.push_back(value);
                break;
            }
            const char c = text[i++];
            const bool lineEnd = c == '\n' || c == '\r';
            if (lineEnd && c == '\r' && i < n && text[i] == '\n' && state != InQuotes) {
                ++i; // CR LF ends a line once
            }
            switch (state) {
            case StartField:
            case InField:
            case QuoteInQuotes:
                if (state == StartField && c == '"') {
                    state = InQuotes;
                    openLine = line;
                } else if (lineEnd) {
                    record.values.push_back(value);
                    ++line;
                    done = true;
                } else if (separator != CsvFile::NoSeparator && c == separator) {
                    record.values.push_back(value);
                    value.clear();
                    state = StartField;
                    if (i == n) {
                        record.values.emplace_back();
                        done = true;
                    }
                } else if (state == QuoteInQuotes && c == '"') {
                    value += '"';
                    state = InQuotes;
                } else {
                    value += c;
                    state = InField;
                }
                break;
            case InQuotes:
                if (c == '"') {
                    state = QuoteInQuotes;
                } else {
                    if (c == '\n' || (c == '\r' && !(i < n && text[i] == '\n')))
                        ++line;
                    value += c;
                }
                break;
            }
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

// The table rules over the automaton's records; nullopt with the line that breaks them.
std::optional<TextTable> reference(QByteArrayView text, char separator, int limit, long long *badLine)
{
    const Records r = automaton(text, separator);
    TextTable table;
    int columns = -1, usedColumns = 0;
    long long row = 0, usedRows = 0;
    for (const Record &record : r.records) {
        if (columns < 0 && record.blank)
            continue;
        if (columns < 0) {
            if (qsizetype(record.values.size()) > std::min(limit, CsvFile::MaxColumns)) {
                *badLine = record.line;
                return std::nullopt;
            }
            columns = int(record.values.size());
        }
        for (std::size_t c = 0; c < record.values.size(); ++c) {
            if (record.values[c].isEmpty())
                continue;
            if (int(c) >= columns || row >= limit) {
                *badLine = record.line;
                return std::nullopt;
            }
            table.setCellUtf8(int(c), int(row), record.values[c]);
            usedColumns = std::max(usedColumns, int(c) + 1);
            usedRows = row + 1;
        }
        ++row;
    }
    if (r.unclosedLine) { // read in order, so found after what breaks the rules before it
        *badLine = r.unclosedLine;
        return std::nullopt;
    }
    table.resize(std::max(usedColumns, 1), int(usedRows));
    return table;
}

// `read` (giving a table or a message) on two threads, the second starting after the middle of the
// body however short it is, gives what it gives on one.
template <class Read> void checkTwoThreads(const std::optional<TextTable> &table, const QString &error, Read &&read)
{
    CsvFile::setSplitBody(0);
    QString twoError;
    const std::optional<TextTable> two = read(&twoError);
    CsvFile::setSplitBody(-1);
    FUZZ_CHECK(bool(two) == bool(table), two ? "read on two threads what one refuses" : twoError);
    if (two)
        FUZZ_CHECK(*two == *table, "two threads read another table than one");
    else
        FUZZ_CHECK(twoError == error, QStringLiteral("%1 (on one thread: %2)").arg(twoError, error));
}

long long lineOf(const QString &error)
{
    FUZZ_CHECK(error.startsWith(QLatin1String("line ")), error);
    qsizetype end = 5;
    while (end < error.size() && error[end].isDigit())
        ++end;
    bool ok = false;
    const long long line = error.mid(5, end - 5).toLongLong(&ok);
    FUZZ_CHECK(ok, error);
    return line;
}

bool fits(const TextTable &t, int limit)
{
    if (t.columnCount() > limit || t.rowCount() > limit || t.storedColumnCount() > limit)
        return false;
    for (int c = 0; c < t.storedColumnCount(); ++c)
        if (t.storedRowCount(c) > limit)
            return false;
    return true;
}

QString written(const QString &cell)
{
    const QByteArray utf8 = cell.toUtf8();
    return utf8.contains(',') && NumberText::isReal(utf8) ? QString(cell).replace(u',', u'.') : cell;
}

// The writer's file reads back as the table and writes again as itself.
void checkRoundTrip(const TextTable &table)
{
    const QByteArray file = CsvFile::format(table);
    QString error;
    const std::optional<QByteArray> utf8 = TextFile::decodeToUtf8(file, &error);
    FUZZ_CHECK(utf8, error);
    const std::optional<TextTable> back =
        CsvFile::parse(*utf8, CsvFile::detectSeparator(*utf8), DataBaseFile::WorkbenchLimit, &error);
    FUZZ_CHECK(back, QStringLiteral("the writer's own file is refused: %1").arg(error));
    const int columns = std::max(table.columnCount(), back->columnCount());
    const int rows = std::max(table.rowCount(), back->rowCount());
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const QString expected = c < table.columnCount() && r < table.rowCount() ? written(table.cell(c, r)) : QString();
            FUZZ_CHECK(back->cell(c, r) == expected, QStringLiteral("cell %1,%2 reads back as another text").arg(c).arg(r));
        }
    FUZZ_CHECK(CsvFile::format(*back) == file, "writing what was read back gives other bytes");
}

void parseAndCheck(const QByteArray &utf8)
{
    const char detected = CsvFile::detectSeparator(utf8);
    FUZZ_CHECK(detected == CsvFile::NoSeparator || detected == ',' || detected == ';' || detected == '\t');
    for (const char separator : {',', ';', '\t', CsvFile::NoSeparator}) {
        for (const int limit : {DataBaseFile::WorkbenchLimit, SmallLimit}) {
            QString error;
            const std::optional<TextTable> table = CsvFile::parse(utf8, separator, limit, &error);
            checkTwoThreads(table, error, [&](QString *e) { return CsvFile::parse(utf8, separator, limit, e); });
            long long badLine = 0;
            const std::optional<TextTable> expected = reference(utf8, separator, limit, &badLine);
            FUZZ_CHECK(bool(table) == bool(expected), table ? "read what the automaton refuses" : error);
            if (!table) {
                FUZZ_CHECK(lineOf(error) == badLine, QStringLiteral("%1 (the automaton: line %2)").arg(error).arg(badLine));
                continue;
            }
            FUZZ_CHECK(*table == *expected, "the table differs from the automaton's");
            FUZZ_CHECK(fits(*table, limit), QStringLiteral("%1 x %2").arg(table->columnCount()).arg(table->rowCount()));
            if (limit == DataBaseFile::WorkbenchLimit)
                checkRoundTrip(*table);
        }
    }
}

// CsvFile::read on the bytes as a file: the same table or message as decoding the bytes, finding the
// separator and parsing the text one after the other (read takes a file of ASCII as it is).
void readAndCheck(const QByteArray &bytes)
{
    const std::pair<const char *, char> kinds[] = {{".csv", CsvFile::NoSeparator}, {".tsv", '\t'}};
    for (const auto &[suffix, preferred] : kinds) {
        const QString path = Fuzz::scratchFile(bytes, suffix);
        const QString name = QFileInfo(path).fileName();
        for (const int limit : {DataBaseFile::WorkbenchLimit, SmallLimit}) {
            QString error, expectedError;
            const std::optional<TextTable> table = CsvFile::read(path, limit, &error);
            checkTwoThreads(table, error, [&](QString *e) { return CsvFile::read(path, limit, e); });
            std::optional<TextTable> expected;
            if (const std::optional<QByteArray> utf8 = TextFile::decodeFileToUtf8(bytes, path, &expectedError)) {
                QString why;
                expected = CsvFile::parse(*utf8, CsvFile::detectSeparator(*utf8, preferred), limit, &why);
                if (!expected)
                    expectedError = QStringLiteral("\"%1\", %2").arg(name, why);
            }
            FUZZ_CHECK(bool(table) == bool(expected), table ? "read a file that decoding and parsing refuse" : error);
            if (table) {
                FUZZ_CHECK(*table == *expected, "the file reads as another table than its decoded text");
                continue;
            }
            // A header of too many columns is refused from the file's beginning, before bytes further
            // on that decoding would refuse were read; decoding speaks first in the first block.
            const bool refusedEarly = error.contains(QLatin1String("the header names more than")) &&
                                      expectedError.startsWith(QLatin1String("Cannot read")) &&
                                      TextFile::notTextReason(QByteArrayView(bytes).first(std::min<qsizetype>(
                                                                  bytes.size(), TextFile::FirstBlockBytes)),
                                                              bytes.size() <= TextFile::FirstBlockBytes)
                                          .isEmpty();
            FUZZ_CHECK(error == expectedError || refusedEarly,
                       QStringLiteral("%1 (decoding and parsing: %2)").arg(error, expectedError));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Read as a Russian and as a Western user's system reads it; the same text only once.
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    readAndCheck(bytes);
    std::optional<QByteArray> previous;
    for (const auto page : {TextFile::CodePage::Windows1251, TextFile::CodePage::Windows1252}) {
        QString error;
        const std::optional<QByteArray> utf8 = TextFile::decodeToUtf8(bytes, &error, page);
        FUZZ_CHECK(utf8 || !error.isEmpty(), "a refused text gives no reason");
        if (utf8 && utf8 != previous)
            parseAndCheck(*utf8);
        previous = utf8;
    }
    return 0;
}
