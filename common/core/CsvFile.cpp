#include "CsvFile.h"

#include "LineScanner.h"
#include "NumberText.h"
#include "Processors.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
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
    enum class Status { Record, End, Failed, Value };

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
    // The scanner of a writable text calls `allow` once, before its first write into the text that
    // may reach past `from`; a false from it ends the scan with Status::Failed, the text as it was.
    // `allow` may set the next guard.
    void guardWrites(const char *from, std::function<bool()> allow)
    {
        m_guardFrom = from;
        m_allowWrites = std::move(allow);
    }

    // Where the scanner stands (the start of a record or value) and the line there.
    const char *position() const { return m_p; }
    long long line() const { return m_line; }
    // Goes on from `p` on line `line`, a place that another reader of the same text came to, in a
    // record that started on `recordLine`.
    void moveTo(const char *p, long long line, long long recordLine)
    {
        m_p = p;
        m_line = line;
        m_recordLine = recordLine;
    }

    // Reads the next record, calling value(index, text) for each of its values; a false from it ends
    // the scan with Status::Failed. With `firstIndex`, the record's values before that one were read
    // already and the scanner stands at the start of that value (moveTo).
    template <class F> Status next(F &&value, int firstIndex = 0)
    {
        if (m_p == m_end)
            return Status::End;
        if (firstIndex == 0)
            m_recordLine = m_line;
        m_blank = *m_p == '\n' || *m_p == '\r';
        for (int index = firstIndex;; ++index)
            if (const Status status = nextValue(value, index); status != Status::Value)
                return status;
    }

    // Reads the value where the scanner stands (not at the end), value `index` of its record, and
    // what ends it: Status::Value when the record goes on, Status::Record when it ended.
    template <class F> Status nextValue(F &&value, int index)
    {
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
            return Status::Value;
        }
        // CR LF, LF or CR.
        if (*m_p++ == '\r' && m_p < m_end && *m_p == '\n')
            ++m_p;
        ++m_line;
        return Status::Record;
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
    // Null when the guard (guardWrites) refuses the write.
    char *gather(char *out, const char *from, const char *to)
    {
        if (m_writable && out != from && from != to) {
            while (m_allowWrites && to > m_guardFrom)
                if (!std::exchange(m_allowWrites, nullptr)())
                    return nullptr;
            std::memmove(out, from, std::size_t(to - from));
        }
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
                if (!(out = gather(out, m_p, q + 1)))
                    return false;
                m_p = q + 2;
                continue;
            }
            if (!(out = gather(out, m_p, q)))
                return false;
            m_p = q + 1;
            break;
        }
        const char *after = m_p;
        skipUnquoted();
        m_strayQuotes += after != m_p;
        if (!(out = gather(out, after, m_p)))
            return false;
        text = QByteArrayView(start, out - start);
        return true;
    }

    const char *m_p;
    const char *m_end;
    char m_separator;
    bool m_writable;
    bool m_countStrayQuotes;
    std::function<bool()> m_allowWrites;
    const char *m_guardFrom = nullptr;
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

// How many records detectSeparator looks at, header included, and in how many bytes at most.
constexpr int SampleRecords = 50;
constexpr qsizetype SampleBytes = 1 << 20;

QString tooManyColumns(long long line, int columns)
{
    return QStringLiteral("line %1: the header names more than %2 columns, more than can be opened.")
        .arg(line)
        .arg(columns);
}

// The header of a text, as far as the text goes: its line, how many values it has (counted up to one
// past `most`), and whether its line ended within the text.
struct HeaderSize {
    long long line = 1;
    int values = 0;
    bool complete = false;
};

HeaderSize headerSize(QByteArrayView text, char separator, int most)
{
    Scanner scanner(text, separator);
    HeaderSize header;
    auto count = [&](int index, QByteArrayView) {
        header.values = index + 1;
        return header.values <= most;
    };
    for (;;) {
        header.values = 0;
        const Scanner::Status status = scanner.next(count);
        header.line = scanner.recordLine();
        if (status == Scanner::Status::End)
            return header;
        if (status == Scanner::Status::Failed) // too many values, or a quote still open
            return header;
        if (!scanner.blank()) {
            const char last = scanner.position()[-1];
            header.complete = last == '\n' || last == '\r';
            return header;
        }
    }
}

// The text whose separators, quotes and line ends are the file's, of the bytes read so far: the
// bytes themselves in an 8-bit code page or UTF-8, UTF-16 decoded as far as it goes (as decoding
// does: the byte-order mark taken off, a second one kept).
QByteArray structureOf(QByteArrayView soFar)
{
    if (soFar.startsWith("\xEF\xBB\xBF"))
        return QByteArray::fromRawData(soFar.data() + 3, soFar.size() - 3);
    if (soFar.startsWith("\xFF\xFE") || soFar.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(soFar.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return QString(decoder.decode(soFar.sliced(2, (soFar.size() - 2) & ~qsizetype(1)))).toUtf8();
    }
    return QByteArray::fromRawData(soFar.data(), soFar.size());
}

} // namespace

char CsvFile::detectSeparator(QByteArrayView utf8, char preferred)
{
    if (utf8.size() > SampleBytes) {
        utf8 = utf8.first(SampleBytes);
        for (qsizetype i = utf8.size() - 1; i > 0; --i)
            if (utf8[i] == '\n' || utf8[i] == '\r') {
                utf8 = utf8.first(i + 1);
                break;
            }
    }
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

using LineScanner::lfAfter;

// A body from this size on is read on two processors, when the process may use two.
constexpr qsizetype DefaultSplitBody = 1 << 20;
// The size set for tests (CsvFile::setSplitBody), or -1.
std::atomic<qsizetype> splitBody{-1};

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

    // Appending without the checks of add() (Reader::readBlocks): between open() and close(), the
    // spare room of a column without gaps is laid open as cells, `at` is where the next cell goes
    // and `next` the row that continues the column (none while it has no cells). A column with gaps
    // stays as it is (its appender takes nothing).
    struct Appender {
        TextTable::Span *at, *room;
        long long next;
    };
    Appender open()
    {
        if (!rows.empty())
            return {nullptr, nullptr, -1};
        const std::size_t n = cells.size();
        cells.resize(cells.capacity()); // the spans are not cleared (UnclearedAllocator)
        return {cells.data() + n, cells.data() + cells.size(), n == 0 ? -1 : firstRow + (long long)n};
    }
    void close(const Appender &a)
    {
        if (a.room)
            cells.resize(std::size_t(a.at - cells.data()));
    }

    // The cells of `later`, read from further on in the text with rows counted from `rowOffset`,
    // after these (whose rows all come before).
    void append(const ColumnCells &later, int rowOffset)
    {
        if (later.cells.empty())
            return;
        if (rows.empty() && later.rows.empty() &&
            (cells.empty() || rowsUsed() == later.firstRow + (long long)rowOffset)) {
            if (cells.empty())
                firstRow = later.firstRow + rowOffset;
            cells.insert(cells.end(), later.cells.begin(), later.cells.end());
            return;
        }
        for (std::size_t i = 0; i < later.cells.size(); ++i)
            add(int(later.rows.empty() ? later.firstRow + (long long)i : (long long)later.rows[i]) + rowOffset,
                later.cells[i]);
    }

    // One past the row of the last cell (0 without cells).
    long long rowsUsed() const
    {
        return cells.empty() ? 0 : rows.empty() ? firstRow + (long long)cells.size() : (long long)rows.back() + 1;
    }

    // The table's store is the text the cells were read from, and a cell is never empty.
    void handOver(TextTable &table, int column)
    {
        if (rows.empty()) {
            table.setColumnFromStoreUnchecked(column, firstRow, std::move(cells));
            return;
        }
        for (std::size_t i = 0; i < cells.size(); ++i)
            table.setCellFromStore(column, int(rows[i]), cells[i].begin, cells[i].size);
        table.squeezeColumn(column);
    }
};

// What the body reader needs to know of a 64-byte block of the text; bit i stands for byte i.
struct BlockMasks {
    std::uint64_t ends;   // the values' ends: separators and line ends (the CR of a CR LF, not its LF)
    std::uint64_t lines;  // those of them that end lines
    std::uint64_t crlf;   // those that are the CR of a CR LF
    std::uint64_t quotes; // double quotes
};

// The classes of a block's bytes: the separator, LF, CR, quote, and NUL or bytes of non-ASCII characters.
struct ByteClasses {
    std::uint64_t separator = 0, lf = 0, cr = 0, quote = 0, unusual = 0;
};

// What a block needs of the blocks before it.
struct BlockCarry {
    bool afterCr = false;       // the block before ended in a CR
    std::uint64_t unusual = 0;  // not 0 once a block held a NUL or a byte of a non-ASCII character
};

BlockMasks masksOf(const ByteClasses &b, bool lfAfter, BlockCarry &carry)
{
    const LineScanner::BlockLines lines = LineScanner::endsOf(b.lf, b.cr, lfAfter, carry.afterCr);
    carry.unusual |= b.unusual;
    // Without a separator (NoSeparator), the scanner's stand-in is the LF, which is a line end already.
    return {lines.ends | (b.separator & ~(b.lf | b.cr)), lines.ends, lines.crlf, b.quote};
}

// The bits below bit n (n < 64).
std::uint64_t lowBits(unsigned n) { return (std::uint64_t(1) << n) - 1; }

#if !defined(__SSE2__)
ByteClasses classesPlain(const char *p, char separator)
{
    ByteClasses m;
    for (int i = 0; i < 64; ++i) {
        const char c = p[i];
        const std::uint64_t bit = std::uint64_t(1) << i;
        m.separator |= c == separator ? bit : 0;
        m.lf |= c == '\n' ? bit : 0;
        m.cr |= c == '\r' ? bit : 0;
        m.quote |= c == '"' ? bit : 0;
        m.unusual |= c == '\0' || static_cast<unsigned char>(c) >= 0x80 ? bit : 0;
    }
    return m;
}
#endif

#if defined(__SSE2__)
ByteClasses classesSse2(const char *p, char separator)
{
    ByteClasses m;
    const __m128i s = _mm_set1_epi8(separator), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  quote = _mm_set1_epi8('"'), nul = _mm_setzero_si128();
    auto mask = [](__m128i x) { return std::uint64_t(unsigned(_mm_movemask_epi8(x))); };
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const int at = 16 * i;
        m.separator |= mask(_mm_cmpeq_epi8(x, s)) << at;
        m.lf |= mask(_mm_cmpeq_epi8(x, lf)) << at;
        m.cr |= mask(_mm_cmpeq_epi8(x, cr)) << at;
        m.quote |= mask(_mm_cmpeq_epi8(x, quote)) << at;
        m.unusual |= mask(_mm_or_si128(x, _mm_cmpeq_epi8(x, nul))) << at;
    }
    return m;
}
#endif

#if defined(QUARLEN_HAVE_AVX2)
__attribute__((target("avx2"))) std::uint64_t mask(__m256i x)
{
    return std::uint64_t(unsigned(_mm256_movemask_epi8(x)));
}

__attribute__((target("avx2"))) ByteClasses classesAvx2(const char *p, char separator)
{
    ByteClasses m;
    const __m256i s = _mm256_set1_epi8(separator), lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'),
                  quote = _mm256_set1_epi8('"'), nul = _mm256_setzero_si256();
    for (int i = 0; i < 2; ++i) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * i));
        const int at = 32 * i;
        m.separator |= mask(_mm256_cmpeq_epi8(x, s)) << at;
        m.lf |= mask(_mm256_cmpeq_epi8(x, lf)) << at;
        m.cr |= mask(_mm256_cmpeq_epi8(x, cr)) << at;
        m.quote |= mask(_mm256_cmpeq_epi8(x, quote)) << at;
        m.unusual |= mask(_mm256_or_si256(x, _mm256_cmpeq_epi8(x, nul))) << at;
    }
    return m;
}

__attribute__((target("avx2"))) void masksAvx2(const char *p, std::size_t count, const char *end, char separator,
                                               BlockCarry &carry, BlockMasks *out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = masksOf(classesAvx2(p + 64 * i, separator), lfAfter(p + 64 * i, end), carry);
}
#endif

template <ByteClasses (*classes)(const char *, char)>
void masksWith(const char *p, std::size_t count, const char *end, char separator, BlockCarry &carry, BlockMasks *out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = masksOf(classes(p + 64 * i, separator), lfAfter(p + 64 * i, end), carry);
}

using MaskScanner = void (*)(const char *, std::size_t, const char *, char, BlockCarry &, BlockMasks *);

MaskScanner bestMaskScanner()
{
#if defined(QUARLEN_HAVE_AVX2)
    if (__builtin_cpu_supports("avx2"))
        return masksAvx2;
#endif
#if defined(__SSE2__)
    return masksWith<classesSse2>;
#else
    return masksWith<classesPlain>;
#endif
}

// The masks of `count` whole blocks from p, with the widest vectors the processor has; `end` is the
// end of the text (the byte after the last block may be the LF of a CR LF).
void blockMasks(const char *p, std::size_t count, const char *end, char separator, BlockCarry &carry, BlockMasks *out)
{
    static const MaskScanner scanner = bestMaskScanner();
    scanner(p, count, end, separator, carry, out);
}

// Whether [p, end) is ASCII without a NUL.
bool plainAscii(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 64; p += 64) {
        __m128i unusual = zero;
        for (int i = 0; i < 4; ++i) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
            unusual = _mm_or_si128(unusual, _mm_or_si128(x, _mm_cmpeq_epi8(x, zero)));
        }
        if (_mm_movemask_epi8(unusual) != 0)
            return false;
    }
#endif
    return std::all_of(p, end, [](char c) { return static_cast<signed char>(c) > 0; });
}

// Reads a text into the cells of its columns, writing quoted values together in place (Scanner).
// The header goes through the Scanner; the body by whole blocks of 64 bytes whose separators, line
// ends and quotes a few vector compares find (readBlocks), except for the values whose quotes are
// more than a pair around one line of text in one block, which the Scanner reads one by one, and
// the last bytes.
//
// A reader that checks the text (checkAscii) takes it for bytes of a file that may need decoding:
// it makes sure that they are ASCII without a NUL (so their own UTF-8) before it writes into them,
// and on the way otherwise; the first byte that is not ends the reading (notAscii()), the bytes as
// they were.
//
// A large body is read on two processors (SecondHalf): from the first line end after its middle, a
// second reader takes what the blocks take while this one reads up to there. When this one comes to
// a record that starts exactly there, the second reader's cells and where it stopped carry on from
// it; otherwise (that line end lay inside a quoted value, say) its work is dropped. The second
// reader never writes into the text, nor is any value refused there: it stops before them, as it
// does before the values for the scanner, and this one goes on from where it stopped.
class Reader {
public:
    Reader(char *text, qsizetype size, char separator, int limit, QString *error, bool checkAscii)
        : m_base(text), m_end(text + size), m_separator(separator), m_limit(limit),
          m_columnLimit(std::min(limit, CsvFile::MaxColumns)), m_error(error), m_scanner(text, size, separator),
          m_checkAscii(checkAscii)
    {
        if (checkAscii)
            m_scanner.guardWrites(m_base, [this] {
                m_checkAscii = false; // all of it, once
                m_notAscii = !plainAscii(m_base, m_end);
                if (!m_notAscii)
                    guardSplit();
                return !m_notAscii;
            });
    }
    ~Reader();

    bool read();
    // With checkAscii, whether reading stopped at a byte that needs decoding (or a NUL), or failed
    // before all bytes were known to need none: the text is as it was then.
    bool notAscii() const { return m_notAscii || (m_failed && m_checkAscii); }
    // Hands the cells to `table`, which owns the text now; the table is the used range.
    void handOver(TextTable &table);

private:
    // Why readBlocks stopped: at a value for the scanner, where the scanner reads the rest, at the
    // first record start at or past the split, or at a byte that needs decoding (or cancelled).
    enum class Stop { Value, Rest, Split, Failed };
    struct SecondHalf;

    // The reader of the second half of `first`'s body from `from` on (a record start, as far as it
    // knows), its rows and lines counted from there once its body starts (startBody).
    Reader(const Reader &first, const char *from, const std::atomic<bool> *cancel);

    bool readAll();
    // The body from `at` on: row `row`, line `line`, the columns' room reserved.
    void startBody(const char *at, long long line, long long row);
    // The second reader, when the body is large enough for two processors.
    void startSecondHalf();
    // At the first record start at or past the split: what the second reader read follows when it
    // is exactly there (and what it read stays within the limit of rows).
    void takeSecondHalf();
    // Before the scanner writes at or past the split, the second reader stops and its work goes.
    void guardSplit();
    // A value of the header or body, by the rules (what readBlocks does not take itself).
    bool value(int index, QByteArrayView text, long long row, long long line);
    // The body by whole blocks from m_at (the start of value m_index of a record), as long as the
    // values hold no quotes or are plain quoted texts on one line of one block; stops at the start
    // of any other value with a quote or one to refuse (Stop::Value), of the value that runs into the
    // last bytes or the record past the limit of rows (Stop::Rest), or of the first record at or past
    // the split (Stop::Split); with checkAscii, before the blocks of a byte that needs decoding
    // (Stop::Failed, notAscii). Never writes into the text nor the message.
    Stop readBlocks();
    // Room in each column for about as many cells as the body has lines.
    void reserve();
    // A cell of the body, by the column's appender when it takes it.
    void append(int index, long long row, TextTable::Span span)
    {
        ColumnCells::Appender &a = m_appenders[std::size_t(index)];
        if (a.next == row && a.at != a.room) [[likely]] {
            *a.at++ = span;
            ++a.next;
        } else { // the column's first cell, a gap, or no room left
            appendSlowly(index, row, span);
        }
    }
    __attribute__((noinline)) void appendSlowly(int index, long long row, TextTable::Span span)
    {
        ColumnCells &c = m_cells[std::size_t(index)];
        c.close(m_appenders[std::size_t(index)]);
        c.add(int(row), span);
        m_appenders[std::size_t(index)] = c.open();
    }
    // The reading of the scanner, from `from` to where it stands now: checked when asked for.
    bool scanned(const char *from)
    {
        m_notAscii = m_checkAscii && !plainAscii(from, m_scanner.position());
        return !m_notAscii;
    }

    char *const m_base;
    const char *const m_end;
    const char m_separator;
    const int m_limit;
    const int m_columnLimit;
    QString *const m_error;
    Scanner m_scanner;
    std::vector<ColumnCells> m_cells;
    // Open while the body is read, one a column.
    std::vector<ColumnCells::Appender> m_appenders;
    bool m_header = true;
    int m_columns = 0;
    long long m_row = 0;
    // Where the body goes on: value m_index of a record that started on m_recordLine, on m_line.
    const char *m_at = nullptr;
    int m_index = 0;
    long long m_line = 1, m_recordLine = 1;
    bool m_checkAscii; // while not all bytes are known to be plain ASCII
    bool m_notAscii = false;
    bool m_failed = false;
    // The second half's reader while it runs, from m_split on; set for the reader of a second half.
    std::unique_ptr<SecondHalf> m_second;
    const char *m_split = nullptr;
    const std::atomic<bool> *m_cancel = nullptr;
};

// The reader of the second half of a body and its thread, stopped and joined when it goes.
struct Reader::SecondHalf {
    SecondHalf(const Reader &first, const char *from) : reader(first, from, &cancel) {}
    ~SecondHalf() { stop(); }
    SecondHalf(const SecondHalf &) = delete;
    SecondHalf &operator=(const SecondHalf &) = delete;

    void stop()
    {
        cancel = true;
        join();
    }
    void join()
    {
        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> cancel{false}, started{false};
    bool waitForStart = false; // set for tests (CsvFile::setSplitBody)
    Reader reader;
    std::thread thread;
    bool failed = false; // it threw (ran out of memory): its work is of no use
};

Reader::~Reader() = default;

Reader::Reader(const Reader &first, const char *from, const std::atomic<bool> *cancel)
    : Reader(first.m_base, first.m_end - first.m_base, first.m_separator, first.m_limit, nullptr, first.m_checkAscii)
{
    m_cancel = cancel;
    m_columns = first.m_columns;
    m_at = from;
}

bool Reader::value(int index, QByteArrayView text, long long row, long long line)
{
    if (m_header) {
        if (index >= m_columnLimit) {
            *m_error = tooManyColumns(line, m_columnLimit);
            return false;
        }
        m_columns = index + 1;
    } else if (index >= m_columns) {
        if (text.isEmpty())
            return true; // a trailing separator
        *m_error = QStringLiteral("line %1 holds more values than the %2 columns the header names. A value "
                                  "that holds the separator (%3) must be in double quotes.")
                       .arg(line)
                       .arg(m_columns)
                       .arg(separatorName(m_separator));
        return false;
    }
    if (text.isEmpty())
        return true;
    if (row >= m_limit) {
        *m_error = QStringLiteral("line %1: the table would have more than %2 rows.").arg(line).arg(m_limit);
        return false;
    }
    const TextTable::Span span{std::uint32_t(text.data() - m_base), std::uint32_t(text.size())};
    if (!m_header) {
        append(index, row, span);
        return true;
    }
    if (std::size_t(index) >= m_cells.size())
        m_cells.resize(std::size_t(index) + 1);
    m_cells[std::size_t(index)].add(int(row), span);
    return true;
}

void Reader::reserve()
{
    // The lines of four samples of 16 KB spread over the body, scaled to the whole (some spare keeps
    // a column from growing when other lines are a little shorter), never more than the limit allows
    // or (for all columns together) the text can fill: a cell takes a character and a separator.
    constexpr std::size_t Samples = 4, SampleBytes = 16384;
    const std::size_t rest = std::size_t(m_end - m_at), sample = std::min(rest / Samples, SampleBytes);
    std::size_t lines = 1;
    for (const char lineEnd : {'\n', '\r'}) {
        for (std::size_t i = 0; i < Samples; ++i) {
            const char *p = m_at + (sample == SampleBytes ? i * (rest / Samples) : i * sample);
            for (const char *end = p + sample;
                 (p = static_cast<const char *>(std::memchr(p, lineEnd, std::size_t(end - p)))) != nullptr; ++p)
                ++lines;
        }
        if (lines > 1)
            break; // LF or CR LF; CR alone only without any LF
    }
    const double scaled = double(lines) * (double(rest) / double(std::max<std::size_t>(Samples * sample, 1)));
    const std::size_t expected = std::min({std::size_t(scaled * 1.02) + 16, std::size_t(m_limit),
                                           rest / (2 * std::size_t(m_columns)) + 1});
    for (ColumnCells &column : m_cells)
        column.cells.reserve(expected);
}

Reader::Stop Reader::readBlocks()
{
    if (m_split && m_index == 0 && m_at >= m_split)
        return Stop::Split;
    if (m_row >= m_limit || m_end - m_at < 64)
        return Stop::Rest; // past the limit, only a value would be refused: the scanner finds it
    constexpr std::size_t Batch = 16;
    BlockMasks masks[Batch];
    BlockCarry carry;
    const char *start = m_at, *chunk = m_at; // the value being read and the next block
    int index = m_index;
    long long row = m_row, line = m_line, recordLine = m_recordLine;
    const auto columns = std::size_t(m_columns);
    ColumnCells::Appender *const out = m_appenders.data();
    const long long limit = m_limit;
    const std::uintptr_t split = m_split ? std::uintptr_t(m_split) : std::numeric_limits<std::uintptr_t>::max();
    Stop stop = Stop::Rest;
    bool stopped = false;
    // While `level`, every column has a cell in each row of the records read since it became so and
    // room for `records` more such records: a cell goes to its column without a look at the column.
    // Leaving that, the columns learn their rows back: a cell in this row for the first `filled`.
    std::size_t records = 0;
    auto levelAt = [&] {
        if (index != 0)
            return false;
        std::size_t room = std::numeric_limits<std::size_t>::max();
        for (std::size_t c = 0; c < columns; ++c) {
            if (out[c].next != row)
                return false;
            room = std::min(room, std::size_t(out[c].room - out[c].at));
        }
        records = room;
        return room != 0;
    };
    auto leave = [&](std::size_t filled) {
        for (std::size_t c = 0; c < columns; ++c)
            out[c].next = row + (c < filled);
        return false;
    };
    bool level = levelAt();
    // The first batches are short: the scanner may be needed again soon.
    for (std::size_t batch = 1; !stopped && m_end - chunk >= 64; batch = std::min(2 * batch, Batch)) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) [[unlikely]] {
            stop = Stop::Failed;
            break;
        }
        const std::size_t count = std::min<std::size_t>(batch, std::size_t(m_end - chunk) / 64);
        blockMasks(chunk, count, m_end, m_separator, carry, masks);
        if (m_checkAscii && carry.unusual != 0) [[unlikely]] {
            m_notAscii = true;
            stop = Stop::Failed;
            break;
        }
        for (std::size_t i = 0; i < count && !stopped; ++i) {
            const char *block = chunk + 64 * i;
            const BlockMasks &m = masks[i];
            for (std::uint64_t ends = m.ends; ends != 0; ends &= ends - 1) {
                unsigned e = unsigned(__builtin_ctzll(ends));
                const char *valueEnd = block + e, *text = start, *textEnd = valueEnd;
                if (m.quotes != 0) [[unlikely]] {
                    // A value in quotes that holds no quote, nor a line break, and ends in this block
                    // right after its closing quote is its text inside them; any other with a quote
                    // is the scanner's.
                    const unsigned from = start < block ? 0u : unsigned(start - block);
                    if ((m.quotes & lowBits(e) & ~lowBits(from)) != 0) {
                        const std::uint64_t after = m.quotes & ~lowBits(from + 1);
                        const unsigned close = after ? unsigned(__builtin_ctzll(after)) : 64u;
                        if (start < block || *start != '"' || close >= 63 || !((m.ends >> (close + 1)) & 1u) ||
                            (m.lines & lowBits(close) & ~lowBits(from + 1)) != 0) {
                            stop = Stop::Value;
                            stopped = true;
                            break;
                        }
                        e = close + 1;
                        ends &= ~lowBits(e); // the separators inside the quotes
                        text = start + 1;
                        textEnd = block + close;
                        valueEnd = block + e;
                    }
                }
                if (level && textEnd != text && std::size_t(index) < columns) [[likely]] {
                    *out[index].at++ = {std::uint32_t(text - m_base), std::uint32_t(textEnd - text)};
                } else {
                    if (level)
                        level = leave(std::size_t(index));
                    if (textEnd != text) {
                        const TextTable::Span span{std::uint32_t(text - m_base), std::uint32_t(textEnd - text)};
                        if (std::size_t(index) >= columns) [[unlikely]] { // refused, by the scanner
                            stop = Stop::Value;
                            stopped = true;
                            break;
                        }
                        ColumnCells::Appender &a = out[index];
                        if (a.next == row && a.at != a.room) {
                            *a.at++ = span;
                            ++a.next;
                        } else { // the column's first cell, a gap, or no room left
                            appendSlowly(index, row, span);
                        }
                    }
                }
                if ((m.lines >> e) & 1u) {
                    if (level && (std::size_t(index) + 1 != columns || --records == 0))
                        level = leave(std::size_t(index) + 1);
                    index = 0;
                    start = valueEnd + 1 + ((m.crlf >> e) & 1u);
                    recordLine = ++line;
                    if (++row >= limit) [[unlikely]] {
                        stopped = true;
                        break;
                    }
                    if (std::uintptr_t(start) >= split) [[unlikely]] {
                        stop = Stop::Split;
                        stopped = true;
                        break;
                    }
                    if (!level)
                        level = levelAt();
                } else {
                    ++index;
                    start = valueEnd + 1;
                }
            }
            // A value with a quote that goes on into the next block.
            if (!stopped && m.quotes != 0 && start < block + 64 &&
                (m.quotes >> (start < block ? 0u : unsigned(start - block))) != 0) [[unlikely]] {
                stop = Stop::Value;
                stopped = true;
            }
        }
        chunk += 64 * count;
    }
    if (level)
        leave(std::size_t(index));
    m_at = start;
    m_index = index;
    m_row = row;
    m_line = line;
    m_recordLine = recordLine;
    return stop;
}

bool Reader::read()
{
    m_failed = !readAll();
    m_second.reset();
    return !m_failed && !m_notAscii;
}

void Reader::startBody(const char *at, long long line, long long row)
{
    m_header = false;
    m_cells.resize(std::size_t(m_columns));
    m_at = at;
    m_recordLine = m_line = line;
    m_row = row;
    reserve();
    m_appenders.resize(m_cells.size());
    for (std::size_t c = 0; c < m_cells.size(); ++c)
        m_appenders[c] = m_cells[c].open();
}

void Reader::startSecondHalf()
{
    const auto body = qsizetype(m_end - m_at);
    const qsizetype from = splitBody.load(std::memory_order_relaxed);
    if (from >= 0 ? body < from : body < DefaultSplitBody || usableProcessors() < 2)
        return;
    const char *middle = m_at + body / 2;
    const auto *lf = static_cast<const char *>(std::memchr(middle, '\n', std::size_t(m_end - middle)));
    if (!lf || lf + 1 == m_end)
        return;
    // Without the memory or a thread for it, the body is read on one.
    try {
        auto second = std::make_unique<SecondHalf>(*this, lf + 1);
        SecondHalf *s = second.get();
        s->waitForStart = from >= 0;
        s->thread = std::thread([s] {
            s->started = true;
            try {
                // Its cells come from its own thread's heap (kept for the next such thread): on top
                // of the caller's, they would tip the heap over its trimming threshold, so that
                // every read gave the memory back and faulted it in again.
                Reader &r = s->reader;
                r.startBody(r.m_at, 1, 0);
                r.readBlocks();
                for (std::size_t c = 0; c < r.m_cells.size(); ++c)
                    r.m_cells[c].close(r.m_appenders[c]);
            } catch (...) {
                s->failed = true;
            }
        });
        m_second = std::move(second);
    } catch (const std::exception &) {
        return;
    }
    m_split = lf + 1;
    if (!m_checkAscii)
        guardSplit(); // else the guard of the check sets this one
}

void Reader::guardSplit()
{
    if (m_second)
        m_scanner.guardWrites(m_split, [this] {
            m_second.reset();
            m_split = nullptr;
            return true;
        });
}

void Reader::takeSecondHalf()
{
    const std::unique_ptr<SecondHalf> second = std::move(m_second);
    // When its thread has not even begun, reading on here is sooner done than waiting for it.
    const bool there = m_at == m_split && (second->started || second->waitForStart);
    m_split = nullptr;
    if (!there)
        second->stop();
    second->join();
    Reader &b = second->reader;
    if (!there || second->failed || m_row + b.m_row >= m_limit)
        return; // read on from here
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        m_cells[c].close(m_appenders[c]);
        m_cells[c].append(b.m_cells[c], int(m_row));
        m_appenders[c] = m_cells[c].open();
    }
    m_at = b.m_at;
    m_index = b.m_index;
    m_row += b.m_row;
    m_recordLine = m_line + b.m_recordLine - 1;
    m_line += b.m_line - 1;
}

bool Reader::readAll()
{
    auto value = [this](int index, QByteArrayView text) {
        return this->value(index, text, m_row, m_scanner.recordLine());
    };
    auto failed = [this] {
        if (m_scanner.unclosedQuoteLine() > 0)
            *m_error = QStringLiteral("line %1: a value opened with a double quote here is not closed by "
                                      "another before the end of the file.")
                           .arg(m_scanner.unclosedQuoteLine());
        return false;
    };
    // The header, after any blank lines.
    for (;;) {
        const Scanner::Status status = m_scanner.next(value);
        if (status == Scanner::Status::End)
            return scanned(m_base);
        if (status == Scanner::Status::Failed)
            return failed();
        if (!m_scanner.blank())
            break;
    }
    if (!scanned(m_base))
        return false;
    startBody(m_scanner.position(), m_scanner.line(), 1);
    startSecondHalf();
    // The body: by blocks, the scanner taking the values they leave to it.
    for (;;) {
        const Stop stop = readBlocks();
        if (stop == Stop::Failed)
            return false;
        if (stop == Stop::Split) {
            takeSecondHalf();
            continue;
        }
        if (m_at == m_end)
            return true;
        m_scanner.moveTo(m_at, m_line, m_recordLine);
        const Scanner::Status status = m_scanner.nextValue(value, m_index);
        if (status == Scanner::Status::Failed)
            return failed();
        if (!scanned(m_at))
            return false;
        m_at = m_scanner.position();
        m_line = m_scanner.line();
        if (status == Scanner::Status::Value) {
            ++m_index;
        } else {
            m_index = 0;
            m_recordLine = m_line;
            ++m_row;
        }
    }
}

void Reader::handOver(TextTable &table)
{
    for (std::size_t c = 0; c < m_appenders.size(); ++c)
        m_cells[c].close(m_appenders[c]);
    int usedColumns = 0;
    long long usedRows = 0;
    for (std::size_t c = 0; c < m_cells.size(); ++c) {
        if (m_cells[c].cells.empty())
            continue;
        usedColumns = int(c) + 1;
        usedRows = std::max(usedRows, m_cells[c].rowsUsed());
        m_cells[c].handOver(table, int(c));
    }
    table.resize(std::max(usedColumns, 1), int(usedRows));
}

// Reads `utf8`, writing quoted values together in place, and makes it the table's store. With
// `notAscii`, the text is bytes of a file that may need decoding (Reader's checkAscii): when they
// do, or the reading failed before that was known, nullopt with *notAscii set and `utf8` as it was.
std::optional<TextTable> parseText(QByteArray &&utf8, char separator, int limit, QString *error,
                                   bool *notAscii = nullptr)
{
    if (utf8.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::bad_alloc(); // beyond what a table's store indexes
    Reader reader(utf8.data(), utf8.size(), separator, limit, error, notAscii != nullptr);
    const bool read = reader.read();
    if (notAscii)
        *notAscii = reader.notAscii();
    if (!read)
        return std::nullopt;
    TextTable table;
    table.adoptStore(std::move(utf8));
    reader.handOver(table);
    return table;
}

} // namespace

void CsvFile::setSplitBody(qsizetype bytes)
{
    splitBody.store(bytes, std::memory_order_relaxed);
}

std::optional<TextTable> CsvFile::parse(QByteArrayView utf8, char separator, int limit, QString *error)
{
    return parseText(utf8.toByteArray(), separator, limit, error);
}

std::optional<TextTable> CsvFile::read(const QString &path, int limit, QString *error)
{
    const QFileInfo info(path);
    const char preferred = info.suffix().compare(QLatin1String("tsv"), Qt::CaseInsensitive) == 0 ? '\t' : NoSeparator;
    const int columnLimit = std::min(limit, MaxColumns);
    // From the first bytes on, while they are read: the separator, and the header's columns.
    std::optional<char> separator;
    auto watch = [&](QByteArrayView soFar, bool whole, QString *why) {
        // Decoded, a prefix is at most half as long again (UTF-16 as UTF-8): one that cannot yet hold
        // the sample is not decoded to be told so.
        if (!separator && !whole && soFar.size() * 3 / 2 <= SampleBytes)
            return TextFile::Look::More;
        const QByteArray text = structureOf(soFar);
        if (!separator) {
            // As detectSeparator judges the whole text: its first MiB, up to the last line end there.
            if (!whole && text.size() <= SampleBytes)
                return TextFile::Look::More;
            separator = detectSeparator(text, preferred);
        }
        const HeaderSize header = headerSize(text, *separator, columnLimit);
        if (header.values > columnLimit) {
            *why = QStringLiteral("\"%1\", %2").arg(info.fileName(), tooManyColumns(header.line, columnLimit));
            return TextFile::Look::Refuse;
        }
        return header.complete || whole ? TextFile::Look::Enough : TextFile::Look::More;
    };
    std::optional<QByteArray> bytes = TextFile::readBytes(path, error, watch);
    if (!bytes)
        return std::nullopt;
    QString why;
    std::optional<TextTable> table;
    // A file of ASCII is its own UTF-8: it is read as it is, the reader making sure on the way that
    // no byte needs decoding (nor is a NUL). Any other file goes the long way, and so does a refusal
    // given before all bytes were seen, so that decoding speaks first.
    bool decode = TextFile::hasByteOrderMark(*bytes);
    if (!decode)
        table = parseText(std::move(*bytes), *separator, limit, &why, &decode);
    if (decode) {
        std::optional<QByteArray> utf8 = TextFile::decodeFileToUtf8(*bytes, path, error);
        bytes.reset();
        if (!utf8)
            return std::nullopt;
        table = parseText(std::move(*utf8), *separator, limit, &why);
    }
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
