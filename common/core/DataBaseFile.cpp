#include "DataBaseFile.h"

#include "LineScanner.h"
#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

QString quoted(QByteArrayView line)
{
    QString text = QString::fromUtf8(line);
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return QStringLiteral("\"%1\"").arg(text);
}

// Line 1 or 2: a whole number from 0 to the limit.
std::optional<int> sizeLine(QByteArrayView line, int number, int limit, QString *error)
{
    const std::optional<long long> value = NumberText::parseWhole(QString::fromUtf8(line));
    if (!value) {
        *error = QStringLiteral("line %1: %2 is not a whole number.").arg(number).arg(quoted(line));
        return std::nullopt;
    }
    if (*value < 0 || *value > limit) {
        *error = QStringLiteral("line %1: %2 %3 is outside 0 … %4.")
                     .arg(number)
                     .arg(number == 1 ? QStringLiteral("the column count") : QStringLiteral("the row count"))
                     .arg(*value)
                     .arg(limit);
        return std::nullopt;
    }
    return int(*value);
}

// The first line of [p, end) (p < end) and where the next one starts.
QByteArrayView firstLine(const char *p, const char *end, const char **next)
{
    const char *e = TextFile::findLineBreak(p, end);
    *next = e == end ? end : e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
    return QByteArrayView(p, e - p);
}

// The reading rule: the column and the row that each line of the cell block goes to.
class Placement {
public:
    Placement(int limit, QString *error) : m_limit(limit), m_error(error) {}

    // Moves to the cell of the next line; false, with a message naming the line, when that cell is
    // beyond the limit.
    bool next(bool isNumber, long long number)
    {
        if (isNumber && !m_first) {
            // The common case: a value below the one before.
            ++m_row;
            return m_row < m_limit || refuse(number);
        }
        if (!m_first) {
            ++m_column;
            m_row = 0;
        }
        m_first = false;
        return (m_column < m_limit && m_row < m_limit) || refuse(number);
    }
    int column() const { return int(m_column); }
    int row() const { return int(m_row); }
    bool started() const { return !m_first; }
    void setRow(long long row) { m_row = row; }

    [[gnu::noinline, gnu::cold]] static bool refuse(QString *error, long long number, long long limit, bool columns)
    {
        *error = QStringLiteral("line %1: the table would have more than %2 %3.")
                     .arg(number)
                     .arg(limit)
                     .arg(columns ? QStringLiteral("columns") : QStringLiteral("rows"));
        return false;
    }

private:
    bool refuse(long long number) const { return refuse(m_error, number, m_limit, m_column >= m_limit); }

    long long m_limit;
    QString *m_error;
    long long m_column = 0;
    long long m_row = 0;
    bool m_first = true;
};

} // namespace

bool DataBaseFile::readCellBlock(const QStringList &lines, qsizetype first, int firstLineNumber, TextTable &table,
                                 int limit, QString *error)
{
    Placement at(limit, error);
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QByteArray text = lines[i].toUtf8();
        if (!at.next(NumberText::isReal(text), firstLineNumber + (i - first)))
            return false;
        table.setCellUtf8(at.column(), at.row(), text);
    }
    return true;
}

namespace {

// The rule over a text kept as a table's store: fills each column from row 0 (or row 1 under an
// empty name) down without a gap, so a column's cells are gathered as spans and handed to the table
// whole when the next column starts. A column makes room for as many cells as the one before it held
// (tables are mostly rectangular), never for more than the rest of the text can fill (a cell takes at
// least two bytes, a character and a line end). The reader places a value below the one before
// itself while the column has room and the limit is not reached (fewer than stop() cells); any other
// line goes to place(). The count of the column's cells travels as a value, so that the reader's
// copy stays in a register.
class Columns {
public:
    Columns(TextTable &table, const char *from, int firstLineNumber, int limit, QString *error)
        : m_table(table), m_base(table.store().constData()), m_end(m_base + table.store().size()), m_at(limit, error),
          m_limit(limit), m_firstLineNumber(firstLineNumber), m_nameLine(firstLineNumber)
    {
        makeRoom(from, 0);
    }

    TextTable::Span *cells() { return m_cells.data(); }
    std::size_t stop() const { return m_stop; }
    TextTable::Span span(const LineScanner::Line &line) const
    {
        return {std::uint32_t(line.begin - m_base), std::uint32_t(line.size)};
    }

    // Places a line by the rule after the `used` cells of the column; returns the column's count
    // then, or nullopt when the line is beyond the limit (the message names it).
    [[gnu::noinline]] std::optional<std::size_t> place(const LineScanner::Line &line, std::size_t used)
    {
        // The column's cells take rows m_firstRow, m_firstRow + 1, ..., so the line after them would
        // take row m_firstRow + used and is line m_nameLine + m_firstRow + used of the file.
        long long number = m_firstLineNumber;
        if (m_at.started()) {
            const long long row = m_firstRow + qsizetype(used);
            number = m_nameLine + row;
            m_at.setRow(row - 1);
        }
        if (!m_at.next(line.number, number))
            return std::nullopt;
        if (m_at.row() == 0) {
            // A name, and the column it starts.
            if (m_at.column() != m_column) {
                handOver(used);
                used = 0;
                m_column = m_at.column();
            }
            m_nameLine = number;
            m_firstRow = line.size == 0 ? 1 : 0;
            makeRoom(line.begin, used);
        } else if (used == m_cells.size()) {
            makeRoom(line.begin, used);
        }
        if (line.size != 0)
            m_cells[used++] = span(line);
        m_stop = m_limit > m_firstRow ? std::min(m_cells.size(), std::size_t(m_limit - m_firstRow)) : 0;
        return used;
    }

    // Hands the last column to the table.
    void finish(std::size_t used) { handOver(used); }

private:
    void makeRoom(const char *from, std::size_t used)
    {
        m_cells.resize(std::max<std::size_t>(std::min(m_expected, std::size_t((m_end - from) / 2 + 1)), used * 2));
    }
    void handOver(std::size_t used)
    {
        m_cells.resize(used);
        m_expected = std::max<std::size_t>(used, 1);
        m_table.setColumnFromStore(m_column, int(m_firstRow), std::move(m_cells));
        m_cells = {};
    }

    TextTable &m_table;
    const char *m_base, *m_end;
    Placement m_at;
    long long m_limit, m_firstLineNumber, m_nameLine, m_firstRow = 0;
    int m_column = 0;
    TextTable::Spans m_cells;
    std::size_t m_expected = 65536, m_stop = 0;
};

// The cell block of readCellBlock; with `ascii`, also tells whether the lines read were ASCII
// without a NUL.
std::optional<TextTable> cellBlock(QByteArray utf8, qsizetype offset, int firstLineNumber, int limit, QString *error,
                                   bool *ascii)
{
    TextTable table;
    table.adoptStore(std::move(utf8));
    const char *base = table.store().constData(), *end = base + table.store().size();
    offset = std::clamp<qsizetype>(offset, 0, table.store().size());
    Columns columns(table, base + offset, firstLineNumber, limit, error);
    std::size_t used = 0, stop = 0;
    TextTable::Span *out = columns.cells();
    const bool read = LineScanner::forEachLine<true>(base + offset, end, [&](const LineScanner::Line &line) {
        if (line.number && used < stop) [[likely]] {
            out[used++] = {std::uint32_t(line.begin - base), std::uint32_t(line.size)};
            return true;
        }
        const std::optional<std::size_t> placed = columns.place(line, used);
        if (!placed)
            return false;
        used = *placed;
        stop = columns.stop();
        out = columns.cells();
        return true;
    }, ascii);
    if (!read)
        return std::nullopt;
    columns.finish(used);
    return table;
}

// parse(), told also whether the whole text is ASCII without a NUL.
std::optional<TextTable> parseTelling(QByteArray utf8, int limit, QString *error, bool *ascii)
{
    const char *p = utf8.constData(), *end = p + utf8.size();
    int sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (p == end) {
            *error = i == 0 ? QStringLiteral("the file is empty; a data base file starts with the column and row counts.")
                            : QStringLiteral("line 2 (the row count) is missing.");
            return std::nullopt;
        }
        const QByteArrayView line = firstLine(p, end, &p);
        if (ascii && !std::all_of(line.begin(), line.end(), [](char c) { return static_cast<signed char>(c) > 0; })) {
            *ascii = false;
            return std::nullopt;
        }
        const std::optional<int> value = sizeLine(line, i + 1, limit, error);
        if (!value)
            return std::nullopt;
        sizes[i] = *value;
    }
    const qsizetype offset = p - utf8.constData();
    std::optional<TextTable> table = cellBlock(std::move(utf8), offset, 3, limit, error, ascii);
    if (table)
        table->resize(sizes[0], sizes[1]);
    return table;
}

} // namespace

std::optional<TextTable> DataBaseFile::readCellBlock(QByteArray utf8, qsizetype offset, int firstLineNumber,
                                                     int limit, QString *error)
{
    return cellBlock(std::move(utf8), offset, firstLineNumber, limit, error, nullptr);
}

std::optional<TextTable> DataBaseFile::parse(QByteArray utf8, int limit, QString *error)
{
    return parseTelling(std::move(utf8), limit, error, nullptr);
}

std::optional<TextTable> DataBaseFile::read(const QString &path, int limit, QString *error)
{
    std::optional<QByteArray> bytes = TextFile::readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    QString why;
    // A file of ASCII is its own UTF-8: it is read as it is, and the line pass looks for bytes that
    // would need decoding (or a NUL) on the way. Any other file, and any refusal, goes the long way,
    // so that decoding speaks first.
    bool ascii = false;
    if (!TextFile::hasByteOrderMark(*bytes)) {
        std::optional<TextTable> table = parseTelling(*bytes, limit, &why, &ascii);
        if (table && ascii)
            return table;
    }
    std::optional<QByteArray> utf8 = TextFile::decodeFileToUtf8(*bytes, path, error);
    bytes.reset();
    if (!utf8)
        return std::nullopt;
    std::optional<TextTable> table = parse(std::move(*utf8), limit, &why);
    if (!table)
        *error = QStringLiteral("\"%1\", %2").arg(QFileInfo(path).fileName(), why);
    return table;
}

QStringList DataBaseFile::format(const TextTable &table)
{
    QStringList lines;
    lines.reserve(qsizetype(table.storedCellCount()) + 2);
    lines << QString::number(table.columnCount()) << QString::number(table.rowCount());
    for (int c = 0; c < table.columnCount() && c < table.storedColumnCount(); ++c) {
        const int rows = std::min(table.rowCount(), table.storedRowCount(c));
        for (int r = 0; r < rows; ++r) {
            if (table.isCellEmpty(c, r))
                continue;
            const QString text = TchkVZpt(ProbelDel(table.cell(c, r)));
            if (!text.isEmpty())
                lines << text;
        }
    }
    return lines;
}

namespace {

// Writes the lines of format() as UTF-8 with CR LF: an ASCII cell is copied with its blanks left out
// and its points turned into commas (what ProbelDel and TchkVZpt do to ASCII); any other cell goes
// through those two functions.
class LineWriter {
public:
    explicit LineWriter(qsizetype sizeHint) : m_out(sizeHint + Slack, Qt::Uninitialized) { m_at = m_out.data(); }

    void line(QByteArrayView text)
    {
        room(text.size());
        std::memcpy(m_at, text.data(), std::size_t(text.size()));
        m_at += text.size();
        endLine();
    }

    // `readable` is how many bytes from text.data() on may be read (at least text.size()).
    void cell(QByteArrayView text, qsizetype readable)
    {
        room(text.size());
        char *const start = m_at;
#if defined(__SSE2__)
        // A short cell without blanks or non-ASCII bytes: one load, points to commas, one store.
        if (text.size() <= 16 && readable >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data()));
            const unsigned inCell = (1u << text.size()) - 1;
            const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
            // Blanks and bytes of non-ASCII characters (their high bit is set).
            const auto special = unsigned(_mm_movemask_epi8(_mm_or_si128(blanks, x))) & inCell;
            if (special == 0) {
                const __m128i points = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
                const __m128i commas = _mm_sub_epi8(x, _mm_and_si128(points, _mm_set1_epi8('.' - ',')));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(m_at), commas);
                m_at += text.size();
                endLine();
                return;
            }
        }
#endif
        for (const char ch : text) {
            if (static_cast<unsigned char>(ch) >= 0x80) {
                m_at = start;
                otherCell(text);
                return;
            }
            if (ch != ' ' && ch != '\t')
                *m_at++ = ch == '.' ? ',' : ch;
        }
        if (m_at != start)
            endLine();
    }

    bool ascii() const { return m_ascii; }
    QByteArray finish()
    {
        m_out.truncate(m_at - m_out.constData());
        return std::move(m_out);
    }

private:
    // Room for a line of n bytes, its line end and a 16-byte store.
    static constexpr qsizetype Slack = 32;
    void room(qsizetype n)
    {
        const qsizetype used = m_at - m_out.constData();
        if (m_out.size() - used >= n + Slack)
            return;
        m_out.resize(std::max(m_out.size() * 2, used + n + Slack));
        m_at = m_out.data() + used;
    }
    void endLine()
    {
        m_at[0] = '\r';
        m_at[1] = '\n';
        m_at += 2;
    }
    void otherCell(QByteArrayView text)
    {
        m_ascii = false;
        const QByteArray changed = TchkVZpt(ProbelDel(TextFile::fromUtf8(text))).toUtf8();
        if (!changed.isEmpty())
            line(changed);
    }

    QByteArray m_out;
    char *m_at;
    bool m_ascii = true;
};

// The file's first two lines: the declared column and row counts.
QByteArray sizeLines(const TextTable &table)
{
    return QByteArray::number(table.columnCount()) + "\r\n" + QByteArray::number(table.rowCount()) + "\r\n";
}

// Whether the line at p, `size` bytes and its line end, is written as it stands: CR LF follows it, and
// it holds no blank, no point and no byte of a non-ASCII character, which the writer would change
// or encode. At least 16 bytes from p on are readable when `readable` says so.
bool lineStaysAsItIs(const char *p, qsizetype size, qsizetype readable)
{
#if defined(__SSE2__)
    if (size <= 14 && readable >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto mask = [&x](char c) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)))); };
        const unsigned inLine = (1u << size) - 1;
        const unsigned changed = (mask(' ') | mask('\t') | mask('.') | unsigned(_mm_movemask_epi8(x))) & inLine;
        return changed == 0 && (mask('\r') >> size & 1) && (mask('\n') >> (size + 1) & 1);
    }
#endif
    if (readable < size + 2 || p[size] != '\r' || p[size + 1] != '\n')
        return false;
    for (const char *e = p + size; p < e; ++p)
        if (*p == ' ' || *p == '\t' || *p == '.' || static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// Whether the first 64 KiB of a store hold nothing the writer would change: no blank, point or
// non-ASCII byte, and CR LF line ends only. A file that another program wrote mostly fails here.
bool startsAsWritten(const QByteArray &store)
{
    const char *p = store.constData(), *const end = p + std::min<qsizetype>(store.size(), 64 * 1024);
    for (; p < end; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '.' || static_cast<unsigned char>(c) >= 0x80)
            return false;
        if ((c == '\r' && p + 1 < end && p[1] != '\n') || (c == '\n' && (p == store.constData() || p[-1] != '\r')))
            return false;
    }
    return true;
}

// Whether the table's store is, byte for byte, the file fileBytes would make: the declared size,
// then every cell in order and nothing else, each as it stands and followed by CR LF. So it is for
// a table read from a data base file and not changed since, and then the store is the file.
bool storeIsTheFile(const TextTable &table)
{
    const QByteArray &store = table.store();
    const QByteArray header = sizeLines(table);
    if (!store.startsWith(header))
        return false;
    const char *const base = store.constData();
    const qsizetype size = store.size();
    qsizetype at = header.size();
    bool same = true;
    for (int c = 0; same && c < table.columnCount() && c < table.storedColumnCount(); ++c)
        table.forEachCell(c, [&](int row, QByteArrayView text) {
            same = same && row < table.rowCount() && text.data() == base + at &&
                   lineStaysAsItIs(text.data(), text.size(), size - at);
            at += text.size() + 2;
        });
    return same && at == size;
}

// The lines of format() made one by one, as fileBytes gives them.
QByteArray formattedBytes(const TextTable &table)
{
    const char *storeEnd = table.store().constData() + table.store().size();
    LineWriter out(qsizetype(table.storedCellCount()) * 2 + table.store().size() + 32);
    out.line(QByteArray::number(table.columnCount()));
    out.line(QByteArray::number(table.rowCount()));
    for (int c = 0; c < table.columnCount() && c < table.storedColumnCount(); ++c)
        table.forEachCell(c, [&](int row, QByteArrayView text) {
            if (row >= table.rowCount())
                return;
            const bool inStore = text.data() >= table.store().constData() && text.data() <= storeEnd;
            out.cell(text, inStore ? storeEnd - text.data() : text.size());
        });
    const bool ascii = out.ascii();
    QByteArray bytes = out.finish();
    return ascii ? bytes : TextFile::encode(TextFile::fromUtf8(bytes));
}

} // namespace

QByteArray DataBaseFile::fileBytes(const TextTable &table)
{
    return storeIsTheFile(table) ? table.store() : formattedBytes(table);
}

bool DataBaseFile::write(const QString &path, const TextTable &table, QString *error)
{
    // A table read from a data base file as this writer writes them and not changed since is its
    // own file: its store goes to the disk at once and is checked against the table while the disk
    // takes it.
    if (table.store().startsWith(sizeLines(table)) && startsAsWritten(table.store())) {
        const TextFile::Replacement written =
            TextFile::replaceIf(path, table.store(), [&table] { return storeIsTheFile(table); }, error);
        if (written != TextFile::Replacement::Withdrawn)
            return written == TextFile::Replacement::Done;
    }
    return TextFile::writeAtomically(path, formattedBytes(table), error);
}
