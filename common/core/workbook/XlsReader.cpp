// The .xls reader: the BIFF8 (Excel 97 to 2003) and BIFF5 (Excel 5 and 95) record stream of the
// "Workbook" or "Book" stream, taken out of the compound file by libgsf. One pass over the globals
// gives the date system, the number formats, the cell formats, the shared strings and the sheet
// list; one pass over the first worksheet gives the cells, formula results included.
//
// GLib's headers come before Qt's: they use names that Qt's keywords would redefine.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "CellText.h"
#include "Workbook.h"
#include "WorkbookReaders.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace WorkbookDetail {
namespace {

enum : std::uint16_t {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecRString = 0x00D6,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

std::uint16_t u16(const std::uint8_t *p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t *p) { return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24); }
double f64(const std::uint8_t *p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
double rkValue(std::uint32_t rk)
{
    double value;
    if (rk & 2) {
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

struct Record {
    std::uint16_t type;
    const std::uint8_t *data;
    std::uint16_t size;
};

// The record stream, with the CONTINUE records that follow a record available to readers of
// long strings.
class Records {
public:
    Records(const QByteArray &stream) : m_begin(reinterpret_cast<const std::uint8_t *>(stream.constData())),
                                        m_end(m_begin + stream.size()) {}

    bool seek(std::uint32_t offset)
    {
        if (offset >= std::uint32_t(m_end - m_begin))
            return false;
        m_pos = m_begin + offset;
        return true;
    }
    // The next record; false at the end of the stream or on a record that runs past it.
    bool next(Record &r)
    {
        if (m_end - m_pos < 4)
            return false;
        r.type = u16(m_pos);
        r.size = u16(m_pos + 2);
        if (m_end - m_pos - 4 < r.size)
            return false;
        r.data = m_pos + 4;
        m_pos += 4 + r.size;
        return true;
    }
    // The CONTINUE records directly after the current position, consumed.
    std::vector<Record> continues()
    {
        std::vector<Record> list;
        Record r;
        for (;;) {
            const std::uint8_t *at = m_pos;
            if (!next(r))
                break;
            if (r.type != RecContinue) {
                m_pos = at;
                break;
            }
            list.push_back(r);
        }
        return list;
    }

private:
    const std::uint8_t *m_begin;
    const std::uint8_t *m_end;
    const std::uint8_t *m_pos = m_begin;
};

// Reads across a record and its CONTINUE records. A string's characters that run into the next
// record go on after a new option byte there, which says whether they are 8 or 16 bits wide.
class Segments {
public:
    explicit Segments(std::vector<Record> parts) : m_parts(std::move(parts)) {}

    bool u8(std::uint8_t &v)
    {
        if (!ensure())
            return false;
        v = m_parts[m_i].data[m_pos++];
        return true;
    }
    bool u16v(std::uint16_t &v)
    {
        std::uint8_t a, b;
        if (!u8(a) || !u8(b))
            return false;
        v = std::uint16_t(a | b << 8);
        return true;
    }
    bool u32v(std::uint32_t &v)
    {
        std::uint16_t a, b;
        if (!u16v(a) || !u16v(b))
            return false;
        v = a | std::uint32_t(b) << 16;
        return true;
    }
    bool skip(std::uint64_t n)
    {
        while (n > 0) {
            if (!ensure())
                return false;
            const std::uint64_t k = std::min<std::uint64_t>(n, m_parts[m_i].size - m_pos);
            m_pos += std::size_t(k);
            n -= k;
        }
        return true;
    }
    bool chars(std::uint32_t count, bool wide, QString &out)
    {
        out.clear();
        while (count > 0) {
            if (m_pos == m_parts[m_i].size) {
                if (++m_i == m_parts.size())
                    return false;
                m_pos = 0;
                std::uint8_t flags;
                if (!u8(flags))
                    return false;
                wide = flags & 1;
            }
            const std::size_t avail = (m_parts[m_i].size - m_pos) / (wide ? 2 : 1);
            const std::uint32_t k = std::uint32_t(std::min<std::size_t>(count, avail));
            if (k == 0)
                return false;
            const std::uint8_t *p = m_parts[m_i].data + m_pos;
            if (wide) {
                for (std::uint32_t j = 0; j < k; ++j)
                    out += QChar(char16_t(u16(p + 2 * j)));
            } else {
                out += QLatin1StringView(reinterpret_cast<const char *>(p), k);
            }
            m_pos += k * (wide ? 2 : 1);
            count -= k;
        }
        return true;
    }
    // A BIFF8 unicode string: 8- or 16-bit count, option byte, characters, then rich-text runs and
    // phonetic data, which are skipped.
    bool unicodeString(bool shortCount, QString &out)
    {
        std::uint16_t count = 0;
        if (shortCount) {
            std::uint8_t c;
            if (!u8(c))
                return false;
            count = c;
        } else if (!u16v(count)) {
            return false;
        }
        std::uint8_t flags;
        if (!u8(flags))
            return false;
        std::uint16_t runs = 0;
        std::uint32_t extended = 0;
        if ((flags & 0x08) && !u16v(runs))
            return false;
        if ((flags & 0x04) && !u32v(extended))
            return false;
        return chars(count, flags & 1, out) && skip(std::uint64_t(runs) * 4 + extended);
    }

private:
    bool ensure()
    {
        while (m_pos == m_parts[m_i].size) {
            if (m_i + 1 == m_parts.size())
                return false;
            ++m_i;
            m_pos = 0;
        }
        return true;
    }
    std::vector<Record> m_parts;
    std::size_t m_i = 0;
    std::size_t m_pos = 0;
};

// The shared strings as UTF-8, one after the other, and where each ends: a few bytes for each
// string, where a string of its own would cost tens.
class SharedStrings {
public:
    void reserve(std::size_t count) { m_ends.reserve(count); }
    void append(const QString &text)
    {
        m_bytes += text.toUtf8();
        m_ends.push_back(std::uint32_t(m_bytes.size())); // at most 2 GB from a stream of 1 GB
    }
    std::size_t size() const { return m_ends.size(); }
    QByteArrayView operator[](std::size_t i) const
    {
        const qsizetype begin = i == 0 ? 0 : qsizetype(m_ends[i - 1]);
        return QByteArrayView(m_bytes).sliced(begin, qsizetype(m_ends[i]) - begin);
    }

private:
    QByteArray m_bytes;
    std::vector<std::uint32_t> m_ends;
};

struct Globals {
    bool biff8 = true;
    bool date1904 = false;
    int codePage = 1252;
    std::map<int, CellText::NumberFormat> formats;
    std::vector<int> xfFormat; // number format index of each XF record
    SharedStrings strings;
    std::uint32_t firstSheet = 0;
    bool hasSheet = false;
};

QString decodeBytes(const std::uint8_t *p, std::size_t n, int codePage)
{
    const QByteArray bytes(reinterpret_cast<const char *>(p), qsizetype(n));
    if (codePage == 1200 || codePage == 0)
        return QString::fromLatin1(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QByteArray(codePage == 10000 ? "macintosh" : "windows-" + QByteArray::number(codePage)).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// A BIFF5 string: 8- or 16-bit length, bytes in the workbook's code page.
bool byteString(const Record &r, std::size_t at, bool shortCount, int codePage, QString &out)
{
    const std::size_t head = shortCount ? 1 : 2;
    if (r.size < at + head)
        return false;
    const std::size_t n = shortCount ? r.data[at] : u16(r.data + at);
    if (r.size < at + head + n)
        return false;
    out = decodeBytes(r.data + at + head, n, codePage);
    return true;
}

QString damaged(const char *what) { return QStringLiteral("the workbook is damaged (%1).").arg(QLatin1StringView(what)); }

bool readGlobals(Records &records, Globals &g, QString *why)
{
    Record r;
    if (!records.next(r) || r.type != RecBof || r.size < 4) {
        *why = QStringLiteral("it is not an Excel workbook of a version that can be read (Excel 5 to 2003, .xls).");
        return false;
    }
    const std::uint16_t version = u16(r.data);
    if (version != 0x0600 && version != 0x0500) {
        *why = QStringLiteral("it is an Excel workbook of an unsupported version; save it as .xlsx.");
        return false;
    }
    g.biff8 = version == 0x0600;
    if (!g.biff8)
        g.codePage = 1252;
    while (records.next(r)) {
        switch (r.type) {
        case RecEof:
            return true;
        case RecFilePass:
            *why = QStringLiteral("it is encrypted; save it without a password and open it again.");
            return false;
        case RecDateMode:
            if (r.size >= 2)
                g.date1904 = u16(r.data) == 1;
            break;
        case RecCodePage:
            if (r.size >= 2)
                g.codePage = u16(r.data);
            break;
        case RecFormat: {
            if (r.size < 2)
                break;
            QString code;
            bool ok;
            if (g.biff8) {
                Segments s({Record{r.type, r.data + 2, std::uint16_t(r.size - 2)}});
                ok = s.unicodeString(false, code);
            } else {
                ok = byteString(r, 2, true, g.codePage, code);
            }
            if (ok)
                g.formats[u16(r.data)] = CellText::classify(code);
            break;
        }
        case RecXf:
            if (r.size >= 4)
                g.xfFormat.push_back(u16(r.data + 2));
            break;
        case RecBoundSheet:
            // The first worksheet in workbook order (type 0; charts, macro sheets and modules are not).
            if (r.size >= 6 && !g.hasSheet && r.data[5] == 0) {
                g.firstSheet = u32(r.data);
                g.hasSheet = true;
            }
            break;
        case RecSst: {
            std::vector<Record> parts{r};
            const std::vector<Record> more = records.continues();
            parts.insert(parts.end(), more.begin(), more.end());
            Segments s(parts);
            std::uint32_t total, unique;
            if (!s.u32v(total) || !s.u32v(unique)) {
                *why = damaged("shared string table");
                return false;
            }
            // Each string takes at least 3 bytes, which bounds a count that lies.
            std::uint64_t bytes = 0;
            for (const Record &p : parts)
                bytes += p.size;
            g.strings.reserve(std::size_t(std::min<std::uint64_t>(unique, bytes / 3)));
            QString text;
            for (std::uint32_t i = 0; i < unique; ++i) {
                if (!s.unicodeString(false, text)) {
                    *why = damaged("shared string table");
                    return false;
                }
                g.strings.append(text);
            }
            break;
        }
        default:
            break;
        }
    }
    *why = damaged("the workbook globals have no end");
    return false;
}

bool readSheet(Records &records, const Globals &g, GridBuilder &grid, QString *why)
{
    const CellText::Renderer renderer(g.date1904);
    static const CellText::NumberFormat general;
    std::vector<CellText::NumberFormat> xfs;
    xfs.reserve(g.xfFormat.size());
    for (int id : g.xfFormat) {
        const auto custom = g.formats.find(id);
        xfs.push_back(custom != g.formats.end() ? custom->second : CellText::builtinFormat(id));
    }
    auto formatOf = [&](std::uint16_t xf) -> const CellText::NumberFormat & {
        return xf < xfs.size() ? xfs[xf] : general;
    };
    std::string shown; // a number cell's text, in one buffer for all cells
    auto number = [&](double value, std::uint16_t xf) {
        renderer.number(value, formatOf(xf), shown);
        return QByteArrayView(shown.data(), qsizetype(shown.size()));
    };

    Record r;
    if (!records.seek(g.firstSheet) || !records.next(r) || r.type != RecBof) {
        *why = damaged("the first worksheet is not where the workbook says");
        return false;
    }
    int depth = 0;   // charts embedded in the sheet bring BOF .. EOF blocks of their own
    int pendingRow = -1, pendingColumn = -1; // a formula whose text result follows in a STRING record
    QString text;
    while (records.next(r)) {
        if (r.type == RecBof) {
            ++depth;
            continue;
        }
        if (r.type == RecEof) {
            if (depth-- == 0)
                return true;
            continue;
        }
        if (depth > 0)
            continue;
        const std::uint8_t *d = r.data;
        const bool cell = r.size >= 6;
        const int row = cell ? u16(d) : 0;
        const int column = cell ? u16(d + 2) : 0;
        const std::uint16_t xf = cell ? u16(d + 4) : 0;
        bool ok = true;
        switch (r.type) {
        case RecNumber:
            if (r.size < 14)
                break;
            ok = grid.put(column, row, number(f64(d + 6), xf), why);
            break;
        case RecRk:
            if (r.size < 10)
                break;
            ok = grid.put(column, row, number(rkValue(u32(d + 6)), xf), why);
            break;
        case RecMulRk:
            if (r.size < 6)
                break;
            for (std::size_t at = 4, c = std::size_t(column); ok && at + 6 <= std::size_t(r.size) - 2; at += 6, ++c)
                ok = grid.put(int(c), row, number(rkValue(u32(d + at + 2)), u16(d + at)), why);
            break;
        case RecLabelSst: {
            if (r.size < 10)
                break;
            const std::uint32_t index = u32(d + 6);
            if (index >= g.strings.size()) {
                *why = damaged("a cell refers to a shared string the workbook does not hold");
                return false;
            }
            ok = grid.put(column, row, g.strings[index], why);
            break;
        }
        case RecLabel:
        case RecRString: {
            if (r.size < 8)
                break;
            bool read;
            if (g.biff8) {
                Segments s({Record{r.type, d + 6, std::uint16_t(r.size - 6)}});
                read = s.unicodeString(false, text);
            } else {
                read = byteString(r, 6, false, g.codePage, text);
            }
            if (!read) {
                *why = damaged("a text cell");
                return false;
            }
            ok = grid.put(column, row, text.toUtf8(), why);
            break;
        }
        case RecBoolErr:
            if (r.size < 8)
                break;
            ok = grid.put(column, row, d[7] ? CellText::Renderer::errorCode(d[6]) : CellText::Renderer::boolean(d[6] != 0), why);
            break;
        case RecFormula: {
            if (r.size < 14)
                break;
            const std::uint8_t *result = d + 6;
            if (result[6] != 0xFF || result[7] != 0xFF) {
                ok = grid.put(column, row, number(f64(result), xf), why);
            } else if (result[0] == 0) {
                pendingRow = row; // the text follows in a STRING record
                pendingColumn = column;
            } else if (result[0] == 1) {
                ok = grid.put(column, row, CellText::Renderer::boolean(result[2] != 0), why);
            } else if (result[0] == 2) {
                ok = grid.put(column, row, CellText::Renderer::errorCode(result[2]), why);
            } else {
                ok = grid.put(column, row, QByteArrayView(), why);
            }
            break;
        }
        case RecString: {
            if (pendingRow < 0)
                break;
            bool read;
            if (g.biff8) {
                std::vector<Record> parts{r};
                const std::vector<Record> more = records.continues();
                parts.insert(parts.end(), more.begin(), more.end());
                Segments s(parts);
                read = s.unicodeString(false, text);
            } else {
                read = byteString(r, 0, false, g.codePage, text);
            }
            if (!read) {
                *why = damaged("a formula's text result");
                return false;
            }
            ok = grid.put(pendingColumn, pendingRow, text.toUtf8(), why);
            pendingRow = pendingColumn = -1;
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
    }
    *why = damaged("the first worksheet has no end");
    return false;
}

// libgsf reads the directory as a tree from its root entry, and the siblings a damaged root entry
// claims are read too but then dropped without being freed, leaking memory on every open. A root
// entry has no siblings in any compound file, so such a file is refused before libgsf reads it.
// Everything else about the header and the directory is left to libgsf, which refuses what it
// cannot read without leaking.
bool rootEntryHasSiblings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // libgsf says why
    const QByteArray header = file.read(512);
    if (header.size() < 512)
        return false;
    const auto *h = reinterpret_cast<const std::uint8_t *>(header.constData());
    const unsigned shift = u16(h + 0x1E);
    if (shift < 6 || shift > 30)
        return false;
    // The first directory sector; the header takes the first sector, at least 512 bytes.
    const qint64 sector = qint64(1) << shift;
    const qint64 entry = std::max<qint64>(512, sector) + qint64(u32(h + 0x30)) * sector;
    if (!file.seek(entry + 0x44))
        return false;
    const QByteArray links = file.read(8);
    if (links.size() < 8)
        return false;
    const auto *l = reinterpret_cast<const std::uint8_t *>(links.constData());
    constexpr std::uint32_t NoStream = 0xFFFFFFFF;
    return u32(l) != NoStream || u32(l + 4) != NoStream;
}

// Whether the compound file's root holds an entry of that name, whether it can be read or not.
bool hasChild(GsfInfile *root, const char *name)
{
    const int count = gsf_infile_num_children(root);
    for (int i = 0; i < count; ++i)
        if (const char *child = gsf_infile_name_by_index(root, i); child && std::strcmp(child, name) == 0)
            return true;
    return false;
}

template <class T> struct GObjectPtr {
    T *p = nullptr;
    ~GObjectPtr()
    {
        if (p)
            g_object_unref(p);
    }
};

} // namespace

std::optional<TextTable> readXls(const QString &path, int limit, QString *why)
{
    GError *error = nullptr;
    GObjectPtr<GsfInput> input;
    input.p = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!input.p) {
        *why = QStringLiteral("the file cannot be read (%1).").arg(QString::fromUtf8(error ? error->message : "unknown error"));
        g_clear_error(&error);
        return std::nullopt;
    }
    if (rootEntryHasSiblings(path)) {
        *why = damaged("the compound file directory");
        return std::nullopt;
    }
    GObjectPtr<GsfInfile> ole;
    ole.p = gsf_infile_msole_new(input.p, &error);
    if (!ole.p) {
        *why = QStringLiteral("the workbook is damaged (%1).").arg(QString::fromUtf8(error ? error->message : "not a compound file"));
        g_clear_error(&error);
        return std::nullopt;
    }
    GObjectPtr<GsfInput> encrypted;
    encrypted.p = gsf_infile_child_by_name(ole.p, "EncryptedPackage");
    if (encrypted.p) {
        *why = QStringLiteral("it is encrypted; save it without a password and open it again.");
        return std::nullopt;
    }
    GObjectPtr<GsfInput> stream;
    bool named = false; // libgsf gives no stream for a name whose sector chain is damaged
    for (const char *name : {"Workbook", "Book"}) {
        named = named || hasChild(ole.p, name);
        if (!stream.p)
            stream.p = gsf_infile_child_by_name(ole.p, name);
    }
    if (!stream.p) {
        *why = named ? damaged("its workbook stream cannot be read")
                     : QStringLiteral("it is not an Excel workbook (the compound file holds no workbook stream).");
        return std::nullopt;
    }
    const gsf_off_t size = gsf_input_size(stream.p);
    if (size < 0 || size > Workbook::MaxPartBytes) {
        *why = QStringLiteral("its workbook stream is larger than the %1 MB allowed.").arg(Workbook::MaxPartBytes / (1024 * 1024));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.p, std::size_t(size), reinterpret_cast<guint8 *>(bytes.data()))) {
        *why = damaged("the workbook stream cannot be read");
        return std::nullopt;
    }

    Records records(bytes);
    Globals globals;
    if (!readGlobals(records, globals, why))
        return std::nullopt;
    if (!globals.hasSheet) {
        *why = QStringLiteral("the workbook has no worksheet.");
        return std::nullopt;
    }
    GridBuilder grid(limit);
    if (!readSheet(records, globals, grid, why))
        return std::nullopt;
    return grid.finish();
}

} // namespace WorkbookDetail
