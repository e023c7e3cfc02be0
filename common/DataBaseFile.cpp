#include "DataBaseFile.h"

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

// One line of a text: [begin, begin + size), whether it is a number (NumberText::isReal), and where
// the next line starts.
struct Line {
    const char *begin;
    qsizetype size;
    bool number;
    const char *next;
};

// The line that starts at p (p < end), tested by NumberText::isReal.
Line nextLine(const char *p, const char *end)
{
    const char *e = TextFile::findLineBreak(p, end);
    const char *next = e == end ? end : e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
    return {p, e - p, NumberText::isReal(QByteArrayView(p, e - p)), next};
}

#if defined(__SSE2__)
std::uint64_t equalMask(__m128i x, char c) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)))); }

// Bit i of each mask stands for byte i of a 64-byte block.
struct BlockClasses {
    std::uint64_t lf = 0, cr = 0, digits = 0, separators = 0, signs = 0;
    explicit BlockClasses(const char *p)
    {
        for (int i = 0; i < 4; ++i) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
            const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
            const int at = 16 * i;
            lf |= equalMask(x, '\n') << at;
            cr |= equalMask(x, '\r') << at;
            digits |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d))))
                      << at;
            separators |= (equalMask(x, ',') | equalMask(x, '.')) << at;
            signs |= (equalMask(x, '-') | equalMask(x, '+')) << at;
        }
    }
};

// a - b - borrow over 64 bits, the borrow going on to the next block as in a long subtraction.
std::uint64_t subtract(std::uint64_t a, std::uint64_t b, bool &borrow)
{
    std::uint64_t d = 0, r = 0;
    const bool first = __builtin_sub_overflow(a, b, &d);
    const bool second = __builtin_sub_overflow(d, std::uint64_t(borrow), &r);
    borrow = first || second;
    return r;
}

// Each set bit of `from` spread upward through the bits of `through`.
std::uint64_t fillUp(std::uint64_t from, std::uint64_t through)
{
    from |= through & (from << 1);
    through &= through << 1;
    from |= through & (from << 2);
    through &= through << 2;
    from |= through & (from << 4);
    through &= through << 4;
    from |= through & (from << 8);
    through &= through << 8;
    from |= through & (from << 16);
    through &= through << 16;
    return from | (through & (from << 32));
}
#endif

// Calls f(line) for each line of [p, end) until f returns false, finding the line ends and testing
// the lines for number form in one pass over 64-byte blocks. The byte classes of a block come from a
// few vector compares; from them, for all its lines at once, follows which lines are digits with at
// most one decimal separator and a leading sign, using the borrow of a subtraction to carry "this
// line holds such a byte" from each byte to the line's end (E - B clears the bit of every line end
// E with a byte of B in its line, also across blocks). Those lines are numbers; any other line is
// left to NumberText::isReal, which decides, so the bits only ever save time.
template <class F> bool forEachTestedLine(const char *p, const char *end, F &&f)
{
    const char *lineStart = p;
#if defined(__SSE2__)
    // What a block needs to know of the one before: whether it ended in a CR (a LF after it is half
    // of CR LF), in a line end (the next byte starts a line), and whether its last, unfinished line
    // holds a separator; the borrows of the three subtractions.
    bool afterCr = false, atStart = true, separatorSeen = false;
    bool notSimple = false, hasDigit = false, secondSeparator = false;
    char last[64];
    for (const char *block = p; block < end; block += 64) {
        const char *bytes = block;
        if (end - block < 64) {
            std::memset(last, 0, sizeof last);
            std::memcpy(last, block, std::size_t(end - block));
            bytes = last;
        }
        const BlockClasses m(bytes);
        const std::uint64_t breaks = m.lf | m.cr;
        const std::uint64_t ends = m.cr | (m.lf & ~((m.cr << 1) | std::uint64_t(afterCr)));
        const std::uint64_t starts = (breaks << 1) | std::uint64_t(atStart);
        const std::uint64_t other = ~(m.digits | m.separators | breaks | (m.signs & starts));
        const std::uint64_t seen = fillUp(m.separators | (std::uint64_t(separatorSeen) & ~breaks & 1u), ~breaks);
        const std::uint64_t laterSeparators = m.separators & ((seen << 1) | std::uint64_t(separatorSeen));
        const std::uint64_t numbers = ends & subtract(ends, other, notSimple) & ~subtract(ends, m.digits, hasDigit) &
                                      subtract(ends, laterSeparators, secondSeparator);
        afterCr = m.cr >> 63;
        atStart = breaks >> 63;
        separatorSeen = seen >> 63;

        for (std::uint64_t left = ends; left != 0; left &= left - 1) {
            const unsigned e = unsigned(__builtin_ctzll(left));
            const char *lineEnd = block + e;
            const qsizetype size = lineEnd - lineStart;
            // isReal also refuses a number too large for a double: only short lines go by the bits.
            bool number = ((numbers >> e) & 1u) != 0 && size <= 300;
            if (!number)
                number = NumberText::isReal(QByteArrayView(lineStart, size));
            const char *next = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
            if (!f(Line{lineStart, size, number, next}))
                return false;
            lineStart = next;
        }
    }
#endif
    while (lineStart < end) {
        const Line line = nextLine(lineStart, end);
        if (!f(line))
            return false;
        lineStart = line.next;
    }
    return true;
}

// The reading rule: the column and the row that each line of the cell block goes to.
class Placement {
public:
    Placement(int limit, QString *error) : m_limit(limit), m_error(error) {}

    // Moves to the cell of the next line; false, with a message naming the line, when that cell is
    // beyond the limit.
    bool next(bool isNumber, long long number)
    {
        if (m_first) {
            m_first = false;
        } else if (!isNumber) {
            ++m_column;
            m_row = 0;
        } else {
            ++m_row;
        }
        if (m_column < m_limit && m_row < m_limit)
            return true;
        *m_error = QStringLiteral("line %1: the table would have more than %2 %3.")
                       .arg(number)
                       .arg(m_limit)
                       .arg(m_column >= m_limit ? QStringLiteral("columns") : QStringLiteral("rows"));
        return false;
    }
    int column() const { return int(m_column); }
    int row() const { return int(m_row); }

private:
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

std::optional<TextTable> DataBaseFile::readCellBlock(QByteArray utf8, qsizetype offset, int firstLineNumber,
                                                     int limit, QString *error)
{
    TextTable table;
    table.adoptStore(std::move(utf8));
    const QByteArray &store = table.store();
    const char *base = store.constData(), *end = base + store.size();
    offset = std::clamp<qsizetype>(offset, 0, store.size());

    // The rule fills each column from row 0 (or row 1 under an empty name) down without a gap, so a
    // column's cells are gathered here and handed to the table whole when the next column starts.
    // It reserves what the column before it held (tables are mostly rectangular), never more than
    // the rest of the text can fill: a cell takes at least two bytes, a character and a line end.
    Placement at(limit, error);
    std::vector<TextTable::Span> cells;
    int column = 0, firstRow = 0;
    std::size_t expected = 65536;
    auto handOver = [&] {
        expected = std::max<std::size_t>(cells.size(), 1);
        table.setColumnFromStore(column, firstRow, std::move(cells));
        cells = {};
    };
    cells.reserve(std::min(expected, std::size_t((end - base - offset) / 2 + 1)));
    long long number = firstLineNumber;
    const bool read = forEachTestedLine(base + offset, end, [&](const Line &line) {
        if (!at.next(line.number, number++))
            return false;
        if (at.column() != column) {
            handOver();
            cells.reserve(std::min(expected, std::size_t((end - line.begin) / 2 + 1)));
            column = at.column();
        }
        if (line.size != 0) {
            if (cells.empty())
                firstRow = at.row();
            cells.push_back({std::uint32_t(line.begin - base), std::uint32_t(line.size)});
        }
        return true;
    });
    if (!read)
        return std::nullopt;
    handOver();
    return table;
}

std::optional<TextTable> DataBaseFile::parse(QByteArray utf8, int limit, QString *error)
{
    const char *p = utf8.constData(), *end = p + utf8.size();
    int sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (p == end) {
            *error = i == 0 ? QStringLiteral("the file is empty; a data base file starts with the column and row counts.")
                            : QStringLiteral("line 2 (the row count) is missing.");
            return std::nullopt;
        }
        const Line line = nextLine(p, end);
        const std::optional<int> value = sizeLine(QByteArrayView(line.begin, line.size), i + 1, limit, error);
        if (!value)
            return std::nullopt;
        sizes[i] = *value;
        p = line.next;
    }
    const qsizetype offset = p - utf8.constData();
    std::optional<TextTable> table = readCellBlock(std::move(utf8), offset, 3, limit, error);
    if (table)
        table->resize(sizes[0], sizes[1]);
    return table;
}

std::optional<TextTable> DataBaseFile::read(const QString &path, int limit, QString *error)
{
    std::optional<QByteArray> utf8 = TextFile::readUtf8(path, error);
    if (!utf8)
        return std::nullopt;
    QString why;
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
            const auto special = unsigned((equalMask(x, ' ') | equalMask(x, '\t') | unsigned(_mm_movemask_epi8(x))) & inCell);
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

} // namespace

QByteArray DataBaseFile::fileBytes(const TextTable &table)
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

bool DataBaseFile::write(const QString &path, const TextTable &table, QString *error)
{
    return TextFile::writeAtomically(path, fileBytes(table), error);
}
