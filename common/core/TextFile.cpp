#include "TextFile.h"

#include "LineScanner.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iconv.h>

#if defined(__linux__)
#include <fcntl.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Byte-to-character tables made with iconv once per code page. Bytes the code page leaves
// undefined map to the character of the same number, as the Windows converters do.
struct CodePageTable {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
};

const CodePageTable &table(TextFile::CodePage page)
{
    static CodePageTable tables[2];
    static bool made[2] = {false, false};
    const int i = page == TextFile::CodePage::Windows1251 ? 0 : 1;
    if (!made[i]) {
        CodePageTable &t = tables[i];
        iconv_t cd = iconv_open("UTF-16LE", i == 0 ? "WINDOWS-1251" : "WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char out[4] = {};
            char *inp = &in, *outp = out;
            size_t inLeft = 1, outLeft = sizeof out;
            char16_t u = char16_t(b);
            if (cd != iconv_t(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
                outLeft == 2)
                u = char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
            t.toUnicode[std::size_t(b)] = u;
            if (!t.fromUnicode.contains(u))
                t.fromUnicode.insert(u, char(b));
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
        made[i] = true;
    }
    return tables[i];
}

// What one pass over the bytes finds: a byte of a non-ASCII character, a NUL.
struct ByteKinds {
    bool nonAscii = false, nul = false;
};

ByteKinds kindsOf(QByteArrayView bytes)
{
    // Eight bytes at a time, 32 bytes a step, so that a file of ASCII is checked at memory speed. A
    // word holds a NUL when (w - 0x01...) & ~w has a high bit set.
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    constexpr std::uint64_t high = 0x8080808080808080ull, ones = 0x0101010101010101ull;
    ByteKinds k;
    std::uint64_t any = 0, zero = 0;
    qsizetype i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        any |= w[0] | w[1] | w[2] | w[3];
        zero |= ((w[0] - ones) & ~w[0]) | ((w[1] - ones) & ~w[1]) | ((w[2] - ones) & ~w[2]) | ((w[3] - ones) & ~w[3]);
    }
    k.nonAscii = (any & high) != 0;
    k.nul = (zero & high) != 0;
    for (; i < n; ++i) {
        k.nonAscii |= static_cast<unsigned char>(p[i]) >= 0x80;
        k.nul |= p[i] == '\0';
    }
    return k;
}

bool hasNonAscii(QByteArrayView bytes) { return kindsOf(bytes).nonAscii; }

std::optional<QString> decodeUtf(QStringConverter::Encoding enc, QByteArrayView bytes)
{
    // The caller has taken off the byte-order mark; a second one is text and stays.
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}


// The lines of whole 64-byte blocks from `base` as spans into `out`, while each line holds text and
// fewer than `room` were taken: how many were, and where the next line starts (the rest of the text
// from there is any reader's, a line start being a place to start over). The scan's state knows of
// every block looked at (its `unusual` of bytes past that place too, which a later look sees again).
struct DenseLines {
    std::size_t count;
    const char *rest;
};
DenseLines denseLines(const char *base, const char *end, TextTable::Span *out, std::size_t room,
                      LineScanner::BlockState &state)
{
    constexpr std::size_t Blocks = 16;
    LineScanner::BlockLines blocks[Blocks];
    const char *lineStart = base;
    std::size_t n = 0;
    for (const char *chunk = base; end - chunk >= 64;) {
        const std::size_t count = std::min<std::size_t>(Blocks, std::size_t(end - chunk) / 64);
        LineScanner::scanEnds(chunk, count, end, state, blocks);
        for (std::size_t i = 0; i < count; ++i, chunk += 64) {
            const std::uint64_t crlf = blocks[i].crlf;
            for (std::uint64_t left = blocks[i].ends; left != 0; left &= left - 1) {
                const unsigned e = unsigned(__builtin_ctzll(left));
                const char *lineEnd = chunk + e;
                if (lineEnd == lineStart || n == room) [[unlikely]]
                    return {n, lineStart};
                out[n++] = {std::uint32_t(lineStart - base), std::uint32_t(lineEnd - lineStart)};
                lineStart = lineEnd + 1 + ((crlf >> e) & 1u);
            }
        }
    }
    return {n, lineStart};
}

} // namespace

TextFile::CodePage TextFile::systemCodePage()
{
    switch (QLocale().language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Bashkir:
    case QLocale::Tajik:
        return CodePage::Windows1251;
    case QLocale::Serbian:
        return QLocale().script() == QLocale::CyrillicScript ? CodePage::Windows1251 : CodePage::Windows1252;
    default:
        return CodePage::Windows1252;
    }
}

std::optional<QByteArray> TextFile::decodeToUtf8(const QByteArray &bytes, QString *error, CodePage page)
{
    QByteArray utf8;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        utf8 = bytes.mid(3);
        if (!utf8.isValidUtf8()) {
            *error = QStringLiteral("it starts with a UTF-8 byte-order mark but is not valid UTF-8");
            return std::nullopt;
        }
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto enc = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        const std::optional<QString> text =
            (bytes.size() % 2 == 0) ? decodeUtf(enc, QByteArrayView(bytes).sliced(2)) : std::nullopt;
        if (!text) {
            *error = QStringLiteral("it starts with a UTF-16 byte-order mark but is not valid UTF-16");
            return std::nullopt;
        }
        utf8 = text->toUtf8();
    } else if (const ByteKinds kinds = kindsOf(bytes); !kinds.nonAscii) {
        // ASCII: the text is its own UTF-8, and one pass has looked for a NUL as well.
        if (kinds.nul) {
            *error = QStringLiteral("it holds a NUL character, so it is not a text file");
            return std::nullopt;
        }
        return bytes;
    } else if (bytes.isValidUtf8()) {
        utf8 = bytes;
    } else {
        const CodePageTable &t = table(page);
        QString s(bytes.size(), Qt::Uninitialized);
        QChar *out = s.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes[i])]);
        utf8 = s.toUtf8();
    }
    if (utf8.contains('\0')) {
        *error = QStringLiteral("it holds a NUL character, so it is not a text file");
        return std::nullopt;
    }
    return utf8;
}

std::optional<QString> TextFile::decode(const QByteArray &bytes, QString *error, CodePage page)
{
    const std::optional<QByteArray> utf8 = decodeToUtf8(bytes, error, page);
    if (!utf8)
        return std::nullopt;
    return fromUtf8(*utf8);
}

QString TextFile::notTextReason(QByteArrayView first, bool whole)
{
    if (!whole) {
        // A character that the end of the block cuts off is judged with the rest of the file.
        if (first.startsWith("\xEF\xBB\xBF")) {
            qsizetype back = 0;
            while (back < 3 && back < first.size() - 3 && (static_cast<unsigned char>(first[first.size() - 1 - back]) & 0xC0) == 0x80)
                ++back;
            if (back < first.size() - 3 && static_cast<unsigned char>(first[first.size() - 1 - back]) >= 0xC0)
                first.chop(back + 1);
        } else if (first.startsWith("\xFF\xFE") || first.startsWith("\xFE\xFF")) {
            first.chop(first.size() % 2);
            if (first.size() >= 4) {
                const bool little = first.startsWith("\xFF\xFE");
                const auto high = static_cast<unsigned char>(first[first.size() - (little ? 1 : 2)]);
                if (high >= 0xD8 && high <= 0xDB)
                    first.chop(2); // the first half of a surrogate pair
            }
        }
    }
    QString why;
    if (!decodeToUtf8(first.toByteArray(), &why))
        return why;
    return {};
}

std::optional<QByteArray> TextFile::readBytes(const QString &path, QString *error, const Watch &watch)
{
    const QString name = QFileInfo(path).fileName();
    // Unbuffered, into room of the file's size that is not cleared first (nor taken from the system
    // before it is read into): one read() copies the file, after the first block.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = QStringLiteral("Cannot open \"%1\": %2.").arg(name, file.errorString());
        return std::nullopt;
    }
    auto tooLarge = [&](qint64 size) {
        *error = QStringLiteral("\"%1\" is too large to open (%2 MB; at most %3 MB).")
                     .arg(name)
                     .arg(size / (1024 * 1024))
                     .arg(MaxFileBytes / (1024 * 1024));
        return std::nullopt;
    };
    auto readFailed = [&] {
        *error = QStringLiteral("Cannot read \"%1\": %2.").arg(name, file.errorString());
        return std::nullopt;
    };
    const qint64 size = file.size();
    if (size > MaxFileBytes)
        return tooLarge(size);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 got = 0;
    // Reads on up to `end` (or the end of the file, when it is shorter than it was).
    auto readUpTo = [&](qint64 end) {
        while (got < end) {
            const qint64 n = file.read(bytes.data() + got, end - got);
            if (n <= 0)
                break;
            got += n;
        }
        return file.error() == QFileDevice::NoError;
    };
    bool firstChecked = false;
    Look look = watch ? Look::More : Look::Enough;
    // The first block is checked once it is all there; false when the file is refused.
    auto lookAt = [&](bool whole) {
        const QByteArrayView soFar(bytes.constData(), qsizetype(got));
        if (!firstChecked && (whole || got >= FirstBlockBytes)) {
            firstChecked = true;
            const QString why = notTextReason(soFar.first(std::min<qsizetype>(soFar.size(), FirstBlockBytes)), whole);
            if (!why.isEmpty()) {
                *error = QStringLiteral("Cannot read \"%1\": %2.").arg(name, why);
                return false;
            }
        }
        if (look == Look::More)
            look = watch(soFar, whole, error);
        return look != Look::Refuse;
    };
    // The first block, then steps that double while the watch asks for more, then the rest at once.
    for (qint64 step = FirstBlockBytes; got < size; step *= 2) {
        const qint64 before = got;
        if (!readUpTo(firstChecked && look != Look::More ? size : std::min(size, got + step)))
            return readFailed();
        if (got == before || got == size)
            break;
        if (!lookAt(false))
            return std::nullopt;
    }
    if (got < size) {
        bytes.truncate(qsizetype(got)); // the file became shorter while it was read
    } else if (!file.atEnd() || size == 0) {
        // A file that grew, or one whose size the system does not know (a pipe, /proc): the rest.
        const QByteArray rest = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return readFailed();
        if (bytes.size() + rest.size() > MaxFileBytes)
            return tooLarge(bytes.size() + rest.size());
        bytes += rest;
        got = bytes.size();
    }
    if (!lookAt(true))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> TextFile::decodeFileToUtf8(const QByteArray &bytes, const QString &path, QString *error)
{
    QString why;
    std::optional<QByteArray> utf8 = decodeToUtf8(bytes, &why);
    if (!utf8)
        *error = QStringLiteral("Cannot read \"%1\": %2.").arg(QFileInfo(path).fileName(), why);
    return utf8;
}

std::optional<QByteArray> TextFile::readUtf8(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    return decodeFileToUtf8(*bytes, path, error);
}

bool TextFile::hasByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QByteArray TextFile::encode(const QString &text, CodePage page)
{
    const CodePageTable &t = table(page);
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out[i] = char(u);
            continue;
        }
        const auto it = t.fromUnicode.constFind(u);
        if (it == t.fromUnicode.constEnd())
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        out[i] = it.value();
    }
    // Code-page bytes that a reader would take for something else (valid UTF-8, a byte-order mark)
    // are written as marked UTF-8 instead, so that what is written reads back as it was.
    QString ignored;
    if (hasNonAscii(out) && decode(out, &ignored, page) != text)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return out;
}

QString TextFile::fromUtf8(QByteArrayView utf8) { return TextTable::textOfUtf8(utf8); }

const char *TextFile::findLineBreak(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))))
            return p + __builtin_ctz(unsigned(m));
    }
#endif
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

QStringList TextFile::splitLines(const QString &text)
{
    QStringList lines;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(p + start, i - start));
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QString(p + start, n - start));
    return lines;
}

std::optional<QStringList> TextFile::readLines(const QString &path, QString *error, qsizetype maxLines)
{
    const std::optional<QByteArray> utf8 = readUtf8(path, error);
    if (!utf8)
        return std::nullopt;
    if (maxLines < 0)
        return splitLines(fromUtf8(*utf8));
    // The same split over the bytes (line ends are the same bytes in UTF-8), up to the last line kept.
    QStringList lines;
    const char *p = utf8->constData(), *const end = p + utf8->size();
    while (p < end && lines.size() < maxLines) {
        const char *e = findLineBreak(p, end);
        lines.append(fromUtf8(QByteArrayView(p, e - p)));
        if (e == end)
            break;
        p = e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
    }
    return lines;
}

TextTable TextFile::column(QByteArray utf8, int limit, bool *ascii)
{
    TextTable table(1, 0);
    table.adoptStore(std::move(utf8));
    const QByteArray &store = table.store();
    const char *const base = store.constData();
    limit = std::max(limit, 0);
    // The lines down to the first empty one are gathered as spans and handed to the table as one
    // column; any line after an empty one is placed on its own (the column has gaps then). A stored
    // line takes at least two bytes (a character and its line end), except the last.
    TextTable::Spans cells(std::size_t(std::min<qsizetype>(limit, store.size() / 2 + 1)));
    TextTable::Span *const out = cells.data();
    // Most lines go by the blocks' own loop, the rest (from the first empty line or the limit on, and
    // the last bytes) line by line. dense: the lines gathered; stop: how many may be (none after a
    // gap); row: the next line's row once there is a gap.
    LineScanner::BlockState state;
    const DenseLines run = denseLines(base, base + store.size(), out, cells.size(), state);
    std::size_t dense = run.count, stop = cells.size(), row = 0;
    bool gap = false;
    bool restAscii = false;
    LineScanner::forEachLine<false>(run.rest, base + store.size(), [&](const LineScanner::Line &line) {
        if (line.size != 0 && dense < stop) [[likely]] {
            out[dense++] = {std::uint32_t(line.begin - base), std::uint32_t(line.size)};
            return true;
        }
        if (!gap) {
            if (dense >= std::size_t(limit)) {
                ++dense; // past the limit: counted, not stored
                return true;
            }
            // An empty line: the rest is placed line by line.
            gap = true;
            stop = 0;
            row = dense;
            cells.resize(dense);
            table.setColumnFromStoreUnchecked(0, 0, std::move(cells));
        }
        if (row < std::size_t(limit))
            table.setCellFromStore(0, int(row), line.begin - base, line.size);
        ++row;
        return true;
    }, &restAscii);
    if (ascii)
        *ascii = restAscii && state.unusual == 0;
    if (!gap) {
        row = dense;
        cells.resize(std::min<std::size_t>(dense, cells.size()));
        table.setColumnFromStoreUnchecked(0, 0, std::move(cells)); // spans of the store's own lines, none empty
    }
    table.resize(1, int(row));
    return table;
}

std::optional<TextTable> TextFile::readColumn(const QString &path, int limit, QString *error)
{
    const std::optional<QByteArray> bytes = readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    // A file of ASCII is its own UTF-8: its lines are taken as they are, and the line pass looks for
    // bytes that would need decoding (or a NUL) on the way. Any other file is decoded first.
    if (!hasByteOrderMark(*bytes)) {
        bool ascii = false;
        TextTable table = column(*bytes, limit, &ascii);
        if (ascii)
            return table;
    }
    std::optional<QByteArray> utf8 = decodeFileToUtf8(*bytes, path, error);
    if (!utf8)
        return std::nullopt;
    return column(std::move(*utf8), limit);
}

TextFile::Replacement TextFile::replaceIf(const QString &path, QByteArrayView bytes,
                                          const std::function<bool()> &stillValid, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write \"%1\": %2.").arg(name, file.errorString());
        return Replacement::Failed;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("Cannot write \"%1\": %2. The file was left as it was.").arg(name, file.errorString());
        file.cancelWriting();
        return Replacement::Failed;
    }
    if (stillValid) {
        // The disk takes the bytes while the check runs; commit() below waits for them (fdatasync).
#if defined(__linux__)
        if (file.handle() >= 0)
            ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        if (!stillValid()) {
            file.cancelWriting();
            return Replacement::Withdrawn;
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("Cannot write \"%1\": %2. The file was left as it was.").arg(name, file.errorString());
        file.cancelWriting();
        return Replacement::Failed;
    }
    return Replacement::Done;
}

bool TextFile::writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return replaceIf(path, bytes, {}, error) == Replacement::Done;
}

bool TextFile::writeLines(const QString &path, const QStringList &lines, QString *error)
{
    QString text;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString &l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return writeAtomically(path, encode(text), error);
}
