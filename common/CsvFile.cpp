#include "CsvFile.h"

#include "NumberText.h"
#include "TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Goes over the text once, record by record, handing each value to the caller as a view into the
// text. A quoted value is the text inside its quotes; when it holds doubled quotes or text after its
// closing quote, the scanner of a writable text writes the value's bytes together in place over the
// value's own bytes (the value is shorter than what it was written as), so that every value is a
// range of the text. The scanner of a read-only text hands such a value over unfinished (only its
// counts are of use then).
class Scanner {
public:
    enum class Status { Record, End, Failed };

    // With `countStrayQuotes`, strayQuotes() counts the values whose quotes are out of place.
    Scanner(QByteArrayView text, char separator, bool countStrayQuotes = false)
        : Scanner(text.data(), text.size(), separator, false, countStrayQuotes)
    {
    }
    Scanner(char *text, qsizetype size, char separator) : Scanner(text, size, separator, true, false) {}

    // The line on which the record last read starts (from 1).
    long long recordLine() const { return m_recordLine; }
    // Whether the record last read was an empty line.
    bool blank() const { return m_blank; }
    // The line of an opening quote that no quote closes, after Status::Failed from the scanner.
    long long unclosedQuoteLine() const { return m_unclosedLine; }
    // How many values so far had a quote inside unquoted text or text after their closing quote:
    // none in a well-formed file.
    int strayQuotes() const { return m_strayQuotes; }

    // Reads the next record, calling value(index, text) for each of its values; a false from it ends
    // the scan with Status::Failed.
    template <class F> Status next(F &&value)
    {
        if (m_p == m_end)
            return Status::End;
        m_recordLine = m_line;
        m_blank = *m_p == '\n' || *m_p == '\r';
        for (int index = 0;; ++index) {
            QByteArrayView text;
            if (*m_p == '"') {
                if (!quoted(text))
                    return Status::Failed;
            } else {
                const char *start = m_p;
                skipUnquoted();
                text = QByteArrayView(start, m_p - start);
                if (m_countStrayQuotes && text.contains('"'))
                    ++m_strayQuotes;
            }
            if (!value(index, text))
                return Status::Failed;
            if (m_p == m_end)
                return Status::Record;
            if (*m_p != '\n' && *m_p != '\r') { // the separator
                ++m_p;
                if (m_p == m_end) { // a separator at the very end leaves one more empty value
                    if (!value(index + 1, QByteArrayView()))
                        return Status::Failed;
                    return Status::Record;
                }
                continue;
            }
            // CR LF, LF or CR.
            if (*m_p++ == '\r' && m_p < m_end && *m_p == '\n')
                ++m_p;
            ++m_line;
            return Status::Record;
        }
    }

private:
    Scanner(const char *text, qsizetype size, char separator, bool writable, bool countStrayQuotes)
        // Without a separator the line end stands in for it, so that no character splits a line.
        : m_p(text), m_end(text + size), m_separator(separator ? separator : '\n'),
          m_writable(writable), m_countStrayQuotes(countStrayQuotes)
    {
    }

    // Moves to the next separator or line end (or the end of the text).
    void skipUnquoted()
    {
        const char *p = m_p;
        const char s = m_separator;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they lie inside the text.
        const __m128i separator = _mm_set1_epi8(s), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        while (m_end - p >= 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int hits = _mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, separator), _mm_cmpeq_epi8(b, lf)), _mm_cmpeq_epi8(b, cr)));
            if (hits) {
                m_p = p + __builtin_ctz(unsigned(hits));
                return;
            }
            p += 16;
        }
#endif
        while (p < m_end && *p != s && *p != '\n' && *p != '\r')
            ++p;
        m_p = p;
    }

    // Counts the line ends in [p, q), where q is a quote (so a CR at q - 1 ends a line of its own).
    void countLines(const char *p, const char *q)
    {
        for (; p < q; ++p)
            if (*p == '\n' || (*p == '\r' && p[1] != '\n'))
                ++m_line;
    }

    // Moves the bytes [from, to) of the value being read down to `out` (where its text has come so
    // far) and returns the new end of its text. Only bytes already read are written over.
    char *gather(char *out, const char *from, const char *to) const
    {
        if (m_writable && out != from)
            std::memmove(out, from, std::size_t(to - from));
        return out + (to - from);
    }

    bool quoted(QByteArrayView &text)
    {
        const long long openLine = m_line;
        const char *start = ++m_p;
        // The text of the value so far ends at `out`; the bytes from m_p on are still to be read.
        // The scanner of a read-only text never writes (gather), so the cast gives no write access.
        char *out = const_cast<char *>(start);
        for (;;) {
            const auto *q = static_cast<const char *>(std::memchr(m_p, '"', std::size_t(m_end - m_p)));
            if (!q) {
                m_unclosedLine = openLine;
                m_p = m_end;
                return false;
            }
            countLines(m_p, q);
            if (q + 1 < m_end && q[1] == '"') { // a doubled quote stands for one
                out = gather(out, m_p, q + 1);
                m_p = q + 2;
                continue;
            }
            out = gather(out, m_p, q);
            m_p = q + 1;
            break;
        }
        const char *after = m_p;
        skipUnquoted();
        m_strayQuotes += after != m_p;
        out = gather(out, after, m_p);
        text = QByteArrayView(start, out - start);
        return true;
    }

    const char *m_p;
    const char *m_end;
    char m_separator;
    bool m_writable;
    bool m_countStrayQuotes;
    long long m_line = 1;
    long long m_recordLine = 1;
    long long m_unclosedLine = 0;
    bool m_blank = false;
    int m_strayQuotes = 0;
};

QString separatorName(char separator)
{
    switch (separator) {
    case '\t':
        return QStringLiteral("tab");
    case ';':
        return QStringLiteral("semicolon");
    default:
        return QStringLiteral("comma");
    }
}

// How many records detectSeparator looks at, header included.
constexpr int SampleRecords = 50;

} // namespace

char CsvFile::detectSeparator(QByteArrayView utf8, char preferred)
{
    char best = NoSeparator;
    int bestScore = -1, bestMisquoted = 0;
    for (const char candidate : {'\t', ';', ','}) {
        Scanner scanner(utf8, candidate, true);
        int header = 0, score = 0, records = 0, fields = 0;
        auto count = [&fields](int index, QByteArrayView) {
            fields = index + 1;
            return true;
        };
        Scanner::Status status = Scanner::Status::End;
        while (records < SampleRecords && (status = scanner.next(count)) == Scanner::Status::Record) {
            if (scanner.blank())
                continue;
            if (records++ == 0)
                header = fields;
            else if (fields == header)
                ++score;
        }
        if (header < 2)
            continue; // not in the header
        // A separator that puts the quotes in the wrong places (inside unquoted text, text after a
        // closing quote, a quote left open) is not the file's: the quotes of a value that holds it
        // fall apart.
        const int misquoted = scanner.strayQuotes() + (status == Scanner::Status::Failed ? SampleRecords : 0);
        if (candidate == preferred && misquoted == 0)
            return candidate;
        if (bestScore < 0 || misquoted < bestMisquoted || (misquoted == bestMisquoted && score > bestScore)) {
            best = candidate;
            bestScore = score;
            bestMisquoted = misquoted;
        }
    }
    return best;
}

namespace {

// The cells of one column as ranges of the text, gathered while the text is read and handed to the
// table once it owns the text.
struct ColumnCells {
    TextTable::Spans cells;
    std::vector<std::uint32_t> rows; // empty while cell i is row firstRow + i
    int firstRow = 0;

    void add(int row, TextTable::Span span)
    {
        if (cells.empty())
            firstRow = row;
        else if (rows.empty() && std::size_t(row - firstRow) != cells.size()) { // a gap: rows from here on
            rows.resize(cells.size());
            std::iota(rows.begin(), rows.end(), std::uint32_t(firstRow));
        }
        if (!rows.empty())
            rows.push_back(std::uint32_t(row));
        cells.push_back(span);
    }

    void handOver(TextTable &table, int column)
    {
        if (rows.empty()) {
            table.setColumnFromStore(column, firstRow, std::move(cells));
            return;
        }
        for (std::size_t i = 0; i < cells.size(); ++i)
            table.setCellFromStore(column, int(rows[i]), cells[i].begin, cells[i].size);
        table.squeezeColumn(column);
    }
};

// Reads `utf8`, writing quoted values together in place (Scanner), and makes it the table's store.
std::optional<TextTable> parseText(QByteArray utf8, char separator, int limit, QString *error)
{
    if (utf8.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::bad_alloc(); // beyond what a table's store indexes
    char *const base = utf8.data();
    Scanner scanner(base, utf8.size(), separator);
    std::vector<ColumnCells> cells;
    bool header = true;
    int columns = 0;
    long long row = 0;
    int usedColumns = 0;
    long long usedRows = 0;

    std::size_t lines = 1;
    for (const char *p = base, *end = base + utf8.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr; ++p)
        ++lines;

    auto value = [&](int index, QByteArrayView text) {
        if (header) {
            if (index >= limit) {
                *error = QStringLiteral("line %1: the header names more than %2 columns, more than can be opened.")
                             .arg(scanner.recordLine())
                             .arg(limit);
                return false;
            }
            columns = index + 1;
        } else if (index >= columns) {
            if (text.isEmpty())
                return true; // a trailing separator
            *error = QStringLiteral("line %1 holds more values than the %2 columns the header names. A value "
                                    "that holds the separator (%3) must be in double quotes.")
                         .arg(scanner.recordLine())
                         .arg(columns)
                         .arg(separatorName(separator));
            return false;
        }
        if (text.isEmpty())
            return true;
        if (row >= limit) {
            *error = QStringLiteral("line %1: the table would have more than %2 rows.")
                         .arg(scanner.recordLine())
                         .arg(limit);
            return false;
        }
        if (std::size_t(index) >= cells.size()) // a value of the header
            cells.resize(std::size_t(index) + 1);
        cells[std::size_t(index)].add(int(row), {std::uint32_t(text.data() - base), std::uint32_t(text.size())});
        usedColumns = std::max(usedColumns, index + 1);
        usedRows = row + 1;
        return true;
    };

    for (;;) {
        const Scanner::Status status = scanner.next(value);
        if (status == Scanner::Status::End)
            break;
        if (status == Scanner::Status::Failed) {
            if (scanner.unclosedQuoteLine() > 0)
                *error = QStringLiteral("line %1: a value opened with a double quote here is not closed by "
                                        "another before the end of the file.")
                             .arg(scanner.unclosedQuoteLine());
            return std::nullopt;
        }
        if (header && scanner.blank())
            continue; // blank lines before the header
        if (header) {
            // Room in each column for as many cells as the text has lines, never more than the limit
            // allows or (for all columns together) the text can fill: a cell takes a character and a
            // separator.
            cells.resize(std::size_t(columns));
            const std::size_t expected =
                std::min({lines, std::size_t(limit), std::size_t(utf8.size()) / (2 * std::size_t(columns)) + 1});
            for (ColumnCells &column : cells)
                column.cells.reserve(expected);
            header = false;
        }
        ++row;
    }
    TextTable table;
    table.adoptStore(std::move(utf8));
    for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c].handOver(table, int(c));
    table.resize(std::max(usedColumns, 1), int(usedRows));
    return table;
}

} // namespace

std::optional<TextTable> CsvFile::parse(QByteArrayView utf8, char separator, int limit, QString *error)
{
    return parseText(utf8.toByteArray(), separator, limit, error);
}

std::optional<TextTable> CsvFile::read(const QString &path, int limit, QString *error)
{
    std::optional<QByteArray> utf8 = TextFile::readUtf8(path, error);
    if (!utf8)
        return std::nullopt;
    const QFileInfo info(path);
    const char preferred = info.suffix().compare(QLatin1String("tsv"), Qt::CaseInsensitive) == 0 ? '\t' : NoSeparator;
    const char separator = detectSeparator(*utf8, preferred);
    QString why;
    std::optional<TextTable> table = parseText(std::move(*utf8), separator, limit, &why);
    if (!table)
        *error = QStringLiteral("\"%1\", %2").arg(info.fileName(), why);
    return table;
}

namespace {

void appendValue(QByteArray &out, const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains(',') && NumberText::isReal(utf8))
        utf8.replace(',', '.');
    const bool quote = !utf8.isEmpty() &&
                       (utf8.front() == ' ' || utf8.back() == ' ' ||
                        std::any_of(utf8.cbegin(), utf8.cend(), [](char c) {
                            return c == ',' || c == ';' || c == '\t' || c == '"' || c == '\r' || c == '\n';
                        }));
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    out += utf8.replace("\"", "\"\"");
    out += '"';
}

} // namespace

QByteArray CsvFile::format(const TextTable &table)
{
    const int columns = table.columnCount();
    int rows = 0;
    for (int c = 0; c < columns && c < table.storedColumnCount(); ++c)
        rows = std::max(rows, std::min(table.rowCount(), table.storedRowCount(c)));
    QByteArray out;
    out.reserve(qsizetype(table.storedCellCount()) * 10 + qsizetype(rows) * (columns + 2));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out += ',';
            appendValue(out, table.cell(c, r));
        }
        if (columns == 1 && table.isCellEmpty(0, r))
            out += "\"\""; // an empty line would be no row at all
        out += "\r\n";
    }
    if (std::any_of(out.cbegin(), out.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        out.prepend("\xEF\xBB\xBF");
    return out;
}

bool CsvFile::write(const QString &path, const TextTable &table, QString *error)
{
    return TextFile::writeAtomically(path, format(table), error);
}
