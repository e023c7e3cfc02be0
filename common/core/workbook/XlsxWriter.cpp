// GridToXls: a text grid written as an .xlsx workbook. The worksheet's XML is formatted straight
// into buffers (its cells have only two shapes: a number, or an inline string), deflated a buffer
// at a time, and packed with the few fixed parts into a zip container; the file goes through
// QSaveFile, so the target is replaced only by a complete workbook.
#include "NumberText.h"
#include "SheetLimits.h"
#include "Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <libdeflate.h>
#include <zlib.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int MaxSheetRows = Sheet::MaxRows;
constexpr int MaxSheetColumns = Sheet::MaxColumns;
constexpr int MaxCellChars = 32767;
// The zip container written here has no 64-bit extensions: each part and the whole file stay
// below 4 GiB.
constexpr std::size_t MaxZipBytes = 0xFFFFFFFFu;
const QString OutOfMemory = QStringLiteral("there is not enough memory to build it.");
const QString TooLarge = QStringLiteral("the table is too large for a workbook file (4 GiB at most).");

QString columnName(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// A growing byte buffer written through raw pointers: room() makes space for at least n more
// bytes and gives where they go, advance() takes the bytes written.
class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() { std::free(m_data); }

    char *room(std::size_t n)
    {
        if (m_capacity - m_size < n)
            grow(m_size + n);
        return m_data + m_size;
    }
    void advance(char *end) { m_size = std::size_t(end - m_data); }
    void append(std::string_view text)
    {
        std::memcpy(room(text.size()), text.data(), text.size());
        m_size += text.size();
    }
    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void grow(std::size_t needed)
    {
        const std::size_t capacity = std::max(needed, m_capacity + m_capacity / 2);
        char *data = static_cast<char *>(std::realloc(m_data, capacity));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
    }
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

char *put(char *out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number cell's value as the worksheet stores it, for the texts a measured table holds: a plain
// decimal ("-12,345") with at most 15 significant digits is a number by parseReal's rule and the
// shortest form of its value already, so it is copied with its leading and trailing zeros dropped
// and a point for the comma, without being converted at all. Gives nullptr for any other text (an
// exponent, blanks, a sign +, more digits), which needs parseReal. At most 20 bytes.
char *putPlainDecimal(char *out, QByteArrayView text)
{
    if (text.size() > 400) // parseReal's own bound
        return nullptr;
    const char *p = text.data(), *end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative;
    const char *integer = p;
    while (p < end && isDigit(*p))
        ++p;
    const char *integerEnd = p, *fraction = p, *fractionEnd = p;
    if (p < end && (*p == ',' || *p == '.')) {
        fraction = ++p;
        while (p < end && isDigit(*p))
            ++p;
        fractionEnd = p;
    }
    if (p != end || integer == integerEnd)
        return nullptr;
    while (integer + 1 < integerEnd && *integer == '0')
        ++integer;
    while (fractionEnd > fraction && fractionEnd[-1] == '0')
        --fractionEnd;
    const bool zero = integerEnd - integer == 1 && *integer == '0';
    if ((zero ? 0 : integerEnd - integer) + (fractionEnd - fraction) > 15)
        return nullptr;
    if (negative)
        *out++ = '-';
    out = put(out, std::string_view(integer, std::size_t(integerEnd - integer)));
    if (fractionEnd > fraction) {
        *out++ = '.';
        out = put(out, std::string_view(fraction, std::size_t(fractionEnd - fraction)));
    }
    return out;
}

// A text as the content of an element: &, < and > as entities, a carriage return as a character
// reference (a parser would turn a raw one into a line feed), the characters XML cannot carry
// (C0 controls, U+FFFE, U+FFFF) in the format's _xHHHH_ escape, and an underscore that would
// start such an escape escaped itself. At most 7 bytes a byte.
char *putText(char *out, QByteArrayView text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    auto escape = [&out](unsigned code) {
        out = put(out, "_x");
        for (int shift = 12; shift >= 0; shift -= 4)
            *out++ = hex[(code >> shift) & 0xF];
        *out++ = '_';
    };
    auto isHex = [](char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    const char *p = text.data(), *end = p + text.size();
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '&':
            out = put(out, "&amp;");
            continue;
        case '<':
            out = put(out, "&lt;");
            continue;
        case '>':
            out = put(out, "&gt;");
            continue;
        case '\r':
            out = put(out, "&#13;");
            continue;
        case '\t':
        case '\n':
            *out++ = char(c);
            continue;
        case '_':
            if (end - p >= 7 && p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4]) && isHex(p[5]) && p[6] == '_')
                escape('_');
            else
                *out++ = '_';
            continue;
        case 0xEF:
            if (end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
                (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF)) {
                escape(0xFFFEu + (static_cast<unsigned char>(p[2]) - 0xBEu));
                p += 2;
                continue;
            }
            break;
        default:
            if (c < 0x20) {
                escape(c);
                continue;
            }
        }
        *out++ = char(c);
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The number of UTF-16 units of a UTF-8 text, as a cell counts its characters.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        units += (b & 0xC0) != 0x80; // a lead or single byte starts a character
        units += b >= 0xF0;          // four-byte sequences need a surrogate pair
    }
    return units;
}

constexpr std::string_view SheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view SheetTail =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// The worksheet part: every non-empty cell of the declared area, row by row, in pieces: the head,
// any range of rows, the tail.
class SheetXml {
public:
    explicit SheetXml(const TextTable &grid) : m_grid(grid)
    {
        // Where each column's cells end, and the cell names: the column letters once, the row
        // number once a row.
        const int columns = std::min(grid.columnCount(), grid.storedColumnCount());
        for (int c = 0; c < columns; ++c) {
            m_ends.push_back(std::min(grid.rowCount(), grid.storedRowCount(c)));
            m_rows = std::max(m_rows, m_ends.back());
            m_lastColumn = m_ends.back() > 0 ? c : m_lastColumn;
            m_letters.push_back(columnName(c).toStdString());
        }
    }
    int rowCount() const { return m_rows; }

    void head(Buffer &xml) const
    {
        xml.append(SheetHead);
        // The used range; "A1" alone for a sheet without cells, as spreadsheet programs write it.
        if (m_rows <= MaxSheetRows && m_lastColumn < MaxSheetColumns) {
            const std::string last = m_letters.empty() ? std::string() : m_letters[std::size_t(m_lastColumn)] + std::to_string(m_rows);
            xml.append(m_rows > 1 || m_lastColumn > 0 ? "<dimension ref=\"A1:" + last + "\"/>" : std::string("<dimension ref=\"A1\"/>"));
        }
        xml.append("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                   "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>");
    }

    // Rows [from, to); false with *why for a cell a worksheet cannot hold.
    bool rows(int from, int to, Buffer &xml, QString *why) const
    {
        const int columns = int(m_ends.size());
        char rowNumber[16];
        for (int r = from; r < to; ++r) {
            const std::size_t rowDigits = std::size_t(std::to_chars(rowNumber, rowNumber + sizeof rowNumber, r + 1).ptr - rowNumber);
            const std::string_view rowText(rowNumber, rowDigits);
            bool rowOpen = false;
            for (int c = 0; c < columns; ++c) {
                if (r >= m_ends[std::size_t(c)])
                    continue;
                const QByteArrayView text = m_grid.cellUtf8(c, r);
                if (text.isEmpty())
                    continue;
                if (r >= MaxSheetRows || c >= MaxSheetColumns) {
                    *why = QStringLiteral("cell %1 lies outside the %2 rows and %3 columns of a worksheet.")
                               .arg(QStringLiteral("(%1, %2)").arg(c).arg(r))
                               .arg(MaxSheetRows)
                               .arg(MaxSheetColumns);
                    return false;
                }
                if (text.size() > MaxCellChars && utf16Length(text) > MaxCellChars) {
                    *why = QStringLiteral("cell %1%2 holds %3 characters; a worksheet cell holds at most %4.")
                               .arg(columnName(c))
                               .arg(r + 1)
                               .arg(utf16Length(text))
                               .arg(MaxCellChars);
                    return false;
                }
                const std::string &name = m_letters[std::size_t(c)];
                char *out = xml.room(std::size_t(text.size()) * 7 + 128);
                if (!rowOpen) {
                    out = put(out, "<row r=\"");
                    out = put(out, rowText);
                    out = put(out, "\">");
                    rowOpen = true;
                }
                out = put(out, "<c r=\"");
                out = put(out, name);
                out = put(out, rowText);
                // A number as its shortest form, which reads back as the same double.
                char *value = put(out, "\"><v>");
                char *valueEnd = putPlainDecimal(value, text);
                if (!valueEnd)
                    if (const std::optional<double> number = NumberText::parseReal(text))
                        valueEnd = std::to_chars(value, value + 32, *number).ptr;
                if (valueEnd) {
                    out = put(valueEnd, "</v></c>");
                } else {
                    out = put(out, isBlank(text.front()) || isBlank(text.back())
                                       ? std::string_view("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                                       : std::string_view("\" t=\"inlineStr\"><is><t>"));
                    out = putText(out, text);
                    out = put(out, "</t></is></c>");
                }
                xml.advance(out);
            }
            if (rowOpen)
                xml.append("</row>");
        }
        return true;
    }

    void tail(Buffer &xml) const { xml.append(SheetTail); }

private:
    const TextTable &m_grid;
    std::vector<int> m_ends;
    std::vector<std::string> m_letters;
    int m_rows = 0;
    int m_lastColumn = 0;
};

// The fixed parts of a one-sheet workbook.
constexpr std::string_view ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";
constexpr std::string_view PackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/>"
    "</Relationships>";
constexpr std::string_view AppProperties =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>QUARLEN Converter</Application></Properties>";
constexpr std::string_view WorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";
constexpr std::string_view Styles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "<scheme val=\"minor\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

std::string workbookXml()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                      "<bookViews><workbookView/></bookViews><sheets><sheet name=\"";
    xml += Workbook::sheetName();
    xml += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    return xml;
}

std::string coreProperties(const QDateTime &now)
{
    const std::string stamp = now.toUTC().toString(Qt::ISODate).toStdString();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
           stamp + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + stamp +
           "</dcterms:modified></cp:coreProperties>";
}

// A zip archive written to a device: each part stored or deflated, then the central directory.
// Write errors are the device's to keep (QSaveFile refuses to commit after one).
class Zip {
public:
    Zip(QIODevice *device, const QDateTime &now) : m_device(device)
    {
        const QDate d = now.date();
        const QTime t = now.time();
        m_date = std::uint16_t(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
        m_time = std::uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    }

    // Adds a part stored as it is.
    bool add(std::string_view name, std::string_view text)
    {
        return add(name, libdeflate_crc32(0, text.data(), text.size()), text.size(), 0, {text});
    }
    // Adds a part whose data is given as written (method 0 stored, 8 deflated) in pieces, with the
    // CRC and size of the unpacked data.
    bool add(std::string_view name, std::uint32_t crc, std::size_t size, std::uint16_t method,
             std::initializer_list<std::string_view> packed)
    {
        std::size_t packedSize = 0;
        for (std::string_view piece : packed)
            packedSize += piece.size();
        if (size > MaxZipBytes || packedSize > MaxZipBytes || m_offset + packedSize + name.size() + 30 > MaxZipBytes)
            return false;
        const Entry entry{std::string(name), crc, std::uint32_t(packedSize), std::uint32_t(size),
                          std::uint32_t(m_offset), method};
        char local[30];
        header(u32(local, 0x04034b50), entry);
        write(local, sizeof local);
        write(name.data(), name.size());
        for (std::string_view piece : packed)
            write(piece.data(), piece.size());
        m_entries.push_back(entry);
        return true;
    }

    // Closes the archive with its central directory.
    bool finish()
    {
        const std::size_t directory = m_offset;
        Buffer entries;
        for (const Entry &e : m_entries) {
            char *out = entries.room(46 + e.name.size());
            out = u32(out, 0x02014b50);
            out = u16(out, 20); // made by: version 2.0
            out = header(out, e);
            out = u16(out, 0); // comment length
            out = u16(out, 0); // disk number
            out = u16(out, 0); // internal attributes
            out = u32(out, 0); // external attributes
            out = u32(out, e.offset);
            out = put(out, e.name);
            entries.advance(out);
        }
        const std::size_t size = entries.size();
        if (directory + size + 22 > MaxZipBytes)
            return false;
        char *out = entries.room(22);
        out = u32(out, 0x06054b50);
        out = u16(out, 0);
        out = u16(out, 0);
        out = u16(out, std::uint16_t(m_entries.size()));
        out = u16(out, std::uint16_t(m_entries.size()));
        out = u32(out, std::uint32_t(size));
        out = u32(out, std::uint32_t(directory));
        out = u16(out, 0);
        entries.advance(out);
        write(entries.data(), entries.size());
        return true;
    }

private:
    struct Entry {
        std::string name;
        std::uint32_t crc, packedSize, size, offset;
        std::uint16_t method;
    };
    static char *u16(char *out, std::uint16_t v)
    {
        *out++ = char(v & 0xFF);
        *out++ = char(v >> 8);
        return out;
    }
    static char *u32(char *out, std::uint32_t v)
    {
        out = u16(out, std::uint16_t(v & 0xFFFF));
        return u16(out, std::uint16_t(v >> 16));
    }
    // The fields the local header and the central directory share, from "version needed" on.
    char *header(char *out, const Entry &e) const
    {
        out = u16(out, 20); // version needed: 2.0 (deflate)
        out = u16(out, 0);  // flags
        out = u16(out, e.method);
        out = u16(out, m_time);
        out = u16(out, m_date);
        out = u32(out, e.crc);
        out = u32(out, e.packedSize);
        out = u32(out, e.size);
        out = u16(out, std::uint16_t(e.name.size()));
        return u16(out, 0); // extra field length
    }
    void write(const char *data, std::size_t size)
    {
        m_device->write(data, qint64(size));
        m_offset += size;
    }
    QIODevice *m_device;
    std::size_t m_offset = 0;
    std::vector<Entry> m_entries;
    std::uint16_t m_time = 0, m_date = 0;
};

// One piece of the worksheet: its XML, and that deflated.
struct Piece {
    Buffer xml;
    Buffer packed;
    std::uint32_t crc = 0;
    QString why; // set when the piece could not be made
};

// The last piece of a deflate stream, by libdeflate at its fastest level: the worksheet of a large
// table is mostly digits, which every level packs to about a quarter; the higher levels gain a few
// per cent at twice the time and more.
void deflateLast(Piece &piece)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), piece.xml.size());
    char *out = piece.packed.room(bound);
    const std::size_t size = libdeflate_deflate_compress(compressor.get(), piece.xml.data(), piece.xml.size(), out, bound);
    if (size == 0) // cannot happen with room of the bound's size
        throw std::bad_alloc();
    piece.packed.advance(out + size);
    piece.crc = libdeflate_crc32(0, piece.xml.data(), piece.xml.size());
}

// A leading piece of a deflate stream, by zlib at its fastest level: it ends on a byte boundary
// after an empty stored block (a sync flush), so that the blocks of the next piece can follow.
// libdeflate cannot end a stream that way; zlib is about half as fast, so this piece is the
// smaller one.
void deflateLeading(Piece &piece)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const std::size_t bound = deflateBound(&stream, uLong(piece.xml.size())) + 64;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.xml.data()));
    stream.avail_in = uInt(piece.xml.size());
    stream.next_out = reinterpret_cast<Bytef *>(piece.packed.room(bound));
    stream.avail_out = uInt(bound);
    const int status = deflate(&stream, Z_SYNC_FLUSH);
    piece.packed.advance(reinterpret_cast<char *>(stream.next_out));
    const bool whole = status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    deflateEnd(&stream);
    if (!whole) // cannot happen with room of the bound's size
        throw std::bad_alloc();
    piece.crc = libdeflate_crc32(0, piece.xml.data(), piece.xml.size());
}

// Makes one piece: runs `format` into its XML and deflates it with `pack`. A failure, out of
// memory included, leaves the reason in piece.why.
template <class Format, class Pack> void makePiece(Piece &piece, Format &&format, Pack &&pack)
{
    try {
        if (!format(piece.xml, &piece.why))
            return;
        if (piece.xml.size() > MaxZipBytes)
            piece.why = TooLarge;
        else
            pack(piece);
    } catch (const std::bad_alloc &) {
        piece.why = OutOfMemory;
    }
}

} // namespace

bool GridToXls(const TextTable &grid, const QString &path, QString *error)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    auto failed = [&](const QString &why) {
        *error = QStringLiteral("The workbook \"%1\" cannot be written: %2").arg(name, why);
        return false;
    };
    if (QFileInfo(target.absolutePath()).isDir() == false)
        return failed(QStringLiteral("the folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return failed(QStringLiteral("a folder of that name exists."));

    // The worksheet first, in memory, in two pieces made at once on two threads: the first rows by
    // zlib, the rest by libdeflate (see deflateLeading). The split balances the two: zlib takes
    // about twice as long. A table that cannot be written leaves the disk alone.
    const SheetXml sheet(grid);
    const int rows = sheet.rowCount();
    const int split = rows >= 4096 && QThread::idealThreadCount() > 1 ? int(qint64(rows) * 2 / 5) : 0;
    Piece first, second;
    {
        auto makeFirst = [&] {
            makePiece(first, [&](Buffer &xml, QString *why) { sheet.head(xml); return sheet.rows(0, split, xml, why); },
                      deflateLeading);
        };
        auto makeSecond = [&] {
            makePiece(second, [&](Buffer &xml, QString *why) { return sheet.rows(split, rows, xml, why) && (sheet.tail(xml), true); },
                      deflateLast);
        };
        std::jthread worker;
        if (split > 0)
            worker = std::jthread(makeSecond);
        makeFirst();
        if (split == 0)
            makeSecond();
    }
    if (!first.why.isEmpty() || !second.why.isEmpty())
        return failed(first.why.isEmpty() ? second.why : first.why);
    const std::size_t sheetSize = first.xml.size() + second.xml.size();
    const std::uint32_t sheetCrc = std::uint32_t(crc32_combine(first.crc, second.crc, z_off_t(second.xml.size())));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("no file can be created in \"%1\" (%2).")
                          .arg(QDir::toNativeSeparators(target.absolutePath()), file.errorString()));
    const QDateTime now = QDateTime::currentDateTime();
    Zip zip(&file, now);
    try {
        const std::string workbook = workbookXml(), core = coreProperties(now);
        if (!zip.add("[Content_Types].xml", ContentTypes) || !zip.add("_rels/.rels", PackageRels) ||
            !zip.add("docProps/app.xml", AppProperties) || !zip.add("docProps/core.xml", core) ||
            !zip.add("xl/workbook.xml", workbook) || !zip.add("xl/_rels/workbook.xml.rels", WorkbookRels) ||
            !zip.add("xl/styles.xml", Styles) ||
            !zip.add("xl/worksheets/sheet1.xml", sheetCrc, sheetSize, 8,
                     {std::string_view(first.packed.data(), first.packed.size()),
                      std::string_view(second.packed.data(), second.packed.size())}) ||
            !zip.finish())
            return failed(TooLarge);
    } catch (const std::bad_alloc &) {
        return failed(OutOfMemory);
    }
    if (!file.commit())
        return failed(file.errorString() + u'.');
    return true;
}
