// The .xlsx reader: an Office Open XML package (a zip archive) read with libzip. A part that fits
// in twice the archive's size is inflated at once by libdeflate, a larger one streams through
// ISA-L's inflater. The small parts are parsed by expat, the sheet's rows by a scanner made for
// them (expat reads what it leaves). Only the parts that lead to the first worksheet's values are
// read: the package relationships, the workbook, its relationships, the styles (for date formats),
// the shared strings and the sheet itself.
#include "CellText.h"
#include "Processors.h"
#include "Workbook.h"
#include "WorkbookReaders.h"

#include <QFile>
#include <QFileInfo>
#include <expat.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <limits>
#include <new>
#include <mutex>
#include <thread>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WorkbookDetail {
namespace {

// ---- the archive --------------------------------------------------------------------------------

class Zip {
public:
    ~Zip()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    bool open(const QString &path, QString *why)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (m_zip) {
            m_archiveBytes = QFileInfo(path).size();
            return true;
        }
        switch (code) {
        case ZIP_ER_NOENT:
            *why = QStringLiteral("the file does not exist.");
            break;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            *why = QStringLiteral("the file cannot be opened for reading.");
            break;
        case ZIP_ER_NOZIP:
            *why = QStringLiteral("it is not a workbook (not a zip archive).");
            break;
        case ZIP_ER_MEMORY:
            *why = QStringLiteral("there is not enough memory.");
            break;
        default: {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            *why = QStringLiteral("the workbook is damaged (%1).").arg(QString::fromUtf8(zip_error_strerror(&error)));
            zip_error_fini(&error);
        }
        }
        return false;
    }

    // The entry of a part name (without a leading slash); part names compare without regard to case.
    zip_int64_t locate(const std::string &name) const
    {
        zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
        return index;
    }
    bool has(const std::string &name) const { return locate(name) >= 0; }
    // The unpacked size the archive declares for a part, 0 when it has none.
    zip_uint64_t declaredSize(const std::string &name) const
    {
        const zip_int64_t index = locate(name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return st.size;
    }

    // Inflates a part chunk by chunk into `sink`, refusing parts whose unpacked size is out of bounds
    // before inflating anything, and stopping if the data grows past the size the archive declares.
    template <class Sink> bool stream(zip_int64_t index, const std::string &name, Sink &&sink, QString *why)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE)) {
            *why = QStringLiteral("the workbook is damaged (part %1 has no size).").arg(QString::fromStdString(name));
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            *why = QStringLiteral("it is encrypted; save it without a password and open it again.");
            return false;
        }
        if (st.size > zip_uint64_t(Workbook::MaxPartBytes)) {
            *why = QStringLiteral("part %1 would unpack to %2 MB, more than the %3 MB allowed.")
                       .arg(QString::fromStdString(name))
                       .arg(st.size / (1024 * 1024))
                       .arg(Workbook::MaxPartBytes / (1024 * 1024));
            return false;
        }
        if (st.comp_size > zip_uint64_t(m_archiveBytes)) {
            *why = QStringLiteral("the workbook is damaged (part %1 is larger than the archive).").arg(QString::fromStdString(name));
            return false;
        }
        // Deflate cannot shrink data more than about 1030 times: a larger claimed ratio is a zip bomb
        // or a lie about the size.
        if (st.size > 1024 * 1024 && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > 1100) {
            *why = QStringLiteral("part %1 claims to unpack %2 times larger than it is stored, "
                                  "which no real workbook does.")
                       .arg(QString::fromStdString(name))
                       .arg(st.size / std::max<zip_uint64_t>(st.comp_size, 1));
            return false;
        }
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(m_zip));
            *why = code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD
                       ? QStringLiteral("it is encrypted; save it without a password and open it again.")
                       : QStringLiteral("the workbook is damaged (part %1: %2).")
                             .arg(QString::fromStdString(name), QString::fromUtf8(zip_strerror(m_zip)));
            return false;
        }
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> closer(file, zip_fclose);
        if (st.comp_method == ZIP_CM_DEFLATE && st.size <= wholeBudget())
            return inflateWhole(index, st, name, sink, why);
        // A larger deflated part streams through ISA-L's inflater, a stored one (or any other method)
        // through libzip's.
        zip_file_t *raw = st.comp_method == ZIP_CM_DEFLATE ? zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED) : nullptr;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> rawCloser(raw, zip_fclose);
        if (st.comp_method == ZIP_CM_DEFLATE && !raw) {
            *why = QStringLiteral("the workbook is damaged (part %1: %2).")
                       .arg(QString::fromStdString(name), QString::fromUtf8(zip_strerror(m_zip)));
            return false;
        }
        Inflater inflater(raw ? raw : file, raw != nullptr, st, name);
        std::vector<char> chunk(256 * 1024);
        for (;;) {
            const zip_int64_t n = inflater.read(chunk.data(), chunk.size(), why);
            if (n < 0)
                return false;
            const bool last = n == 0;
            if (!sink(chunk.data(), std::size_t(n), last))
                return false;
            if (last)
                return true;
        }
    }

private:
    // A part unpacks at once into memory when that costs no more than twice the archive's size, else
    // in chunks while it is parsed.
    zip_uint64_t wholeBudget() const { return 2 * zip_uint64_t(m_archiveBytes); }

    // Inflates a deflated part in one call of libdeflate, several times faster than zlib's streaming,
    // into a buffer of exactly the size the archive declares: data that runs past it, or ends short
    // of it, or does not match the declared checksum, is a damaged part.
    template <class Sink>
    bool inflateWhole(zip_int64_t index, const zip_stat_t &st, const std::string &name, Sink &sink, QString *why)
    {
        auto damaged = [&](const QString &what) {
            *why = QStringLiteral("the workbook is damaged (part %1 %2).").arg(QString::fromStdString(name), what);
            return false;
        };
        zip_file_t *raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
        if (!raw)
            return damaged(QStringLiteral("cannot be read: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> closer(raw, zip_fclose);
        std::string packed(std::size_t(st.comp_size), '\0');
        if (zip_fread(raw, packed.data(), st.comp_size) != zip_int64_t(st.comp_size))
            return damaged(QStringLiteral("is shorter than the archive says"));
        std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> inflater(
            libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        if (!inflater) {
            *why = QStringLiteral("there is not enough memory.");
            return false;
        }
        std::string data(std::size_t(st.size), '\0');
        std::size_t size = 0;
        switch (libdeflate_deflate_decompress(inflater.get(), packed.data(), packed.size(), data.data(), data.size(), &size)) {
        case LIBDEFLATE_SUCCESS:
            if (size != data.size())
                return damaged(QStringLiteral("is smaller than declared"));
            break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            return damaged(QStringLiteral("is larger than declared"));
        default:
            return damaged(QStringLiteral("cannot be unpacked"));
        }
        if ((st.valid & ZIP_STAT_CRC) && libdeflate_crc32(0, data.data(), data.size()) != st.crc)
            return damaged(QStringLiteral("does not match its checksum"));
        std::string().swap(packed);
        // Handed on in slices, as the streaming path does.
        constexpr std::size_t Slice = 1 << 20;
        for (std::size_t at = 0; at < data.size(); at += Slice)
            if (!sink(data.data() + at, std::min(Slice, data.size() - at), false))
                return false;
        return sink(data.data(), 0, true);
    }

    // Inflates a part piece by piece, into the caller's memory, and checks it against the size and
    // checksum the archive declares for it.
    class Inflater {
    public:
        // `deflated`: the file gives the part's raw deflate data, which is inflated here; else
        // libzip gives the part's bytes.
        Inflater(zip_file_t *file, bool deflated, const zip_stat_t &st, const std::string &name)
            : m_file(file), m_deflated(deflated), m_declared(st.size), m_crc((st.valid & ZIP_STAT_CRC) ? std::optional(st.crc) : std::nullopt),
              m_name(name)
        {
            if (deflated) {
                isal_inflate_init(&m_state);
                m_state.crc_flag = ISAL_GZIP_NO_HDR; // the CRC-32 that zip archives carry
                m_input.resize(256 * 1024);
            }
        }

        // The next bytes of the part into `out`: their count, 0 at the end, -1 with the reason.
        zip_int64_t read(char *out, std::size_t capacity, QString *why)
        {
            const zip_int64_t n = produce(out, capacity, why);
            if (n < 0)
                return -1;
            if ((m_total += zip_uint64_t(n)) > m_declared)
                *why = damaged("is larger than declared");
            else if (m_deflated && n == 0 && m_total != m_declared)
                *why = damaged("is smaller than declared");
            else if (m_deflated && n == 0 && m_crc && m_state.crc != *m_crc)
                *why = damaged("does not match its checksum");
            else
                return n;
            return -1;
        }

    private:
        QString damaged(const char *what) const
        {
            return QStringLiteral("the workbook is damaged (part %1 %2).").arg(QString::fromStdString(m_name), QLatin1StringView(what));
        }

        QString readFailure() const
        {
            return QStringLiteral("the workbook is damaged (part %1: %2).")
                .arg(QString::fromStdString(m_name), QString::fromUtf8(zip_file_strerror(m_file)));
        }

        // What read gives, before its checks.
        zip_int64_t produce(char *out, std::size_t capacity, QString *failure)
        {
            if (m_deflated)
                return inflate(out, capacity, failure);
            const zip_int64_t n = zip_fread(m_file, out, capacity);
            if (n < 0)
                *failure = readFailure();
            return n;
        }

        zip_int64_t inflate(char *out, std::size_t capacity, QString *failure)
        {
            m_state.next_out = reinterpret_cast<std::uint8_t *>(out);
            m_state.avail_out = std::uint32_t(capacity);
            while (m_state.avail_out > 0 && m_state.block_state != ISAL_BLOCK_FINISH) {
                if (m_state.avail_in == 0 && !m_inputEnded) {
                    const zip_int64_t n = zip_fread(m_file, m_input.data(), m_input.size());
                    if (n < 0) {
                        *failure = readFailure();
                        return -1;
                    }
                    m_inputEnded = n == 0;
                    m_state.next_in = m_input.data();
                    m_state.avail_in = std::uint32_t(n);
                }
                // The inflater may hold output of input it has taken: it goes on without new input,
                // and a call that takes nothing and gives nothing is the end of what it can do.
                const std::uint32_t input = m_state.avail_in, room = m_state.avail_out;
                if (isal_inflate(&m_state) != ISAL_DECOMP_OK) {
                    *failure = damaged("cannot be unpacked");
                    return -1;
                }
                if (m_state.avail_in == input && m_state.avail_out == room && m_state.block_state != ISAL_BLOCK_FINISH) {
                    *failure = damaged(m_inputEnded ? "ends inside its compressed data" : "cannot be unpacked");
                    return -1;
                }
            }
            return zip_int64_t(capacity - m_state.avail_out);
        }

        zip_file_t *m_file;
        bool m_deflated;
        zip_uint64_t m_declared;
        zip_uint64_t m_total = 0;
        std::optional<std::uint32_t> m_crc;
        inflate_state m_state{};
        std::vector<std::uint8_t> m_input;
        bool m_inputEnded = false;
        std::string m_name;
    };

    zip_t *m_zip = nullptr;
    qint64 m_archiveBytes = 0;
};

// ---- XML ------------------------------------------------------------------------------------------

// Element and attribute names without their namespace prefix ("x:c" is "c").
std::string_view localName(const char *name)
{
    const char *local = name;
    const char *p = name;
    for (; *p; ++p)
        if (*p == ':')
            local = p + 1;
    return std::string_view(local, std::size_t(p - local));
}

// Compares with a literal inline: element names are compared millions of times in a large sheet.
template <std::size_t N> bool is(std::string_view text, const char (&literal)[N])
{
    if (text.size() != N - 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i) // unrolled, where memcmp would be a call
        if (text[i] != literal[i])
            return false;
    return true;
}

inline std::string_view localName(std::string_view name)
{
    for (std::size_t i = name.size(); i > 0; --i)
        if (name[i - 1] == ':')
            return name.substr(i);
    return name;
}

// The next `c` in [p, end), or end. Markup in a sheet is dense: a short loop first, memchr for
// longer stretches.
inline const char *findByte(const char *p, const char *end, char c)
{
    for (const char *stop = std::min(end, p + 16); p < stop; ++p)
        if (*p == c)
            return p;
    const void *hit = p < end ? std::memchr(p, c, std::size_t(end - p)) : nullptr;
    return hit ? static_cast<const char *>(hit) : end;
}

const char *attribute(const char **atts, std::string_view name)
{
    for (; *atts; atts += 2)
        if (localName(atts[0]) == name)
            return atts[1];
    return nullptr;
}

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const char **atts) = 0;
    virtual void end(std::string_view) {}
    virtual void text(const char *, int) {}

    // Stops the parse with a reason.
    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
    const QString &failure() const { return m_failure; }
    // Stops the parse: the handler has all it needs from the part.
    void finishEarly()
    {
        m_finishedEarly = true;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
    bool finishedEarly() const { return m_finishedEarly; }
    void setParser(XML_Parser parser) { m_parser = parser; }

private:
    XML_Parser m_parser = nullptr;
    QString m_failure;
    bool m_finishedEarly = false;
};

// Parses one part through `handler`. Document type declarations have no place in a workbook part
// and are refused, so no entity can expand.
bool parsePart(Zip &zip, const std::string &name, XmlHandler &handler, bool required, QString *why)
{
    const zip_int64_t index = zip.locate(name);
    if (index < 0) {
        if (required)
            *why = QStringLiteral("the workbook is damaged (part %1 is missing).").arg(QString::fromStdString(name));
        return !required;
    }
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                   XML_ParserFree);
    if (!parser) {
        *why = QStringLiteral("there is not enough memory.");
        return false;
    }
    handler.setParser(parser.get());
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(
        parser.get(),
        [](void *data, const XML_Char *el, const XML_Char **atts) {
            static_cast<XmlHandler *>(data)->start(localName(el), atts);
        },
        [](void *data, const XML_Char *el) { static_cast<XmlHandler *>(data)->end(localName(el)); });
    XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *s, int len) {
        static_cast<XmlHandler *>(data)->text(s, len);
    });
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void *data, const XML_Char *, const XML_Char *,
                                                    const XML_Char *, int) {
        static_cast<XmlHandler *>(data)->fail(QStringLiteral("the workbook is damaged (a part declares a document type)."));
    });
    XML_SetEntityDeclHandler(parser.get(), [](void *data, const XML_Char *, int, const XML_Char *, int,
                                              const XML_Char *, const XML_Char *, const XML_Char *,
                                              const XML_Char *) {
        static_cast<XmlHandler *>(data)->fail(QStringLiteral("the workbook is damaged (a part declares entities)."));
    });
    XML_Parser p = parser.get();
    const bool streamed = zip.stream(
        index, name,
        [&](const char *data, std::size_t size, bool last) {
            if (XML_Parse(p, data, int(size), last) == XML_STATUS_OK)
                return true;
            if (handler.finishedEarly())
                return false;
            if (handler.failure().isEmpty())
                handler.fail(QStringLiteral("the workbook is damaged (part %1, line %2: %3).")
                                 .arg(QString::fromStdString(name))
                                 .arg(XML_GetCurrentLineNumber(p))
                                 .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p)))));
            return false;
        },
        why);
    if (!handler.failure().isEmpty()) {
        *why = handler.failure();
        return false;
    }
    return streamed || handler.finishedEarly();
}

// ---- part names -----------------------------------------------------------------------------------

std::string folderOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string relsOf(const std::string &part)
{
    const std::string folder = folderOf(part);
    const std::string file = folder.empty() ? part : part.substr(folder.size() + 1);
    return (folder.empty() ? std::string() : folder + '/') + "_rels/" + file + ".rels";
}

// A relationship target resolved against the folder of its source part: "/xl/worksheets/sheet1.xml"
// is absolute, "worksheets/sheet1.xml" and "../xl/x.xml" are relative. Returns the zip entry name.
std::string resolve(const std::string &folder, std::string target)
{
    // Percent-escapes of the URI (a blank is %20) and backslashes of careless writers.
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1; };
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
            decoded += char(hex(target[i + 1]) * 16 + hex(target[i + 2]));
            i += 2;
        } else {
            decoded += target[i] == '\\' ? '/' : target[i];
        }
    }
    std::string path = decoded.starts_with('/') ? decoded.substr(1) : (folder.empty() ? decoded : folder + '/' + decoded);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string &s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

bool endsWith(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

// ---- the small parts --------------------------------------------------------------------------------

struct Relationship {
    std::string id, type, target;
    bool external = false;
};

class RelsHandler : public XmlHandler {
public:
    std::vector<Relationship> list;
    void start(std::string_view name, const char **atts) override
    {
        if (name != "Relationship")
            return;
        Relationship r;
        if (const char *v = attribute(atts, "Id"))
            r.id = v;
        if (const char *v = attribute(atts, "Type"))
            r.type = v;
        if (const char *v = attribute(atts, "Target"))
            r.target = v;
        if (const char *v = attribute(atts, "TargetMode"))
            r.external = std::string_view(v) == "External";
        list.push_back(std::move(r));
    }
};

struct SheetEntry {
    std::string name, relId;
};

class WorkbookHandler : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    void start(std::string_view name, const char **atts) override
    {
        if (name == "sheet") {
            SheetEntry s;
            if (const char *v = attribute(atts, "name"))
                s.name = v;
            if (const char *v = attribute(atts, "id"))
                s.relId = v;
            sheets.push_back(std::move(s));
        } else if (name == "workbookPr") {
            if (const char *v = attribute(atts, "date1904"))
                date1904 = std::string_view(v) == "1" || std::string_view(v) == "true";
        }
    }
};

bool parseInt(std::string_view text, long long *value)
{
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && stop == text.data() + text.size();
}
bool parseInt(const char *text, long long *value) { return text && parseInt(std::string_view(text), value); }

class StylesHandler : public XmlHandler {
public:
    std::vector<CellText::NumberFormat> cellFormats; // by cellXfs index
    void start(std::string_view name, const char **atts) override
    {
        if (name == "numFmt") {
            long long id = 0;
            const char *code = attribute(atts, "formatCode");
            if (parseInt(attribute(atts, "numFmtId"), &id) && code && id >= 0 && id < 100000) {
                if (std::size_t(id) >= m_custom.size())
                    m_custom.resize(std::size_t(id) + 1);
                m_custom[std::size_t(id)] = {true, CellText::classify(QString::fromUtf8(code))};
            }
        } else if (name == "cellXfs") {
            m_inCellXfs = true;
        } else if (name == "xf" && m_inCellXfs) {
            long long id = 0;
            if (!parseInt(attribute(atts, "numFmtId"), &id))
                id = 0;
            cellFormats.push_back(format(id));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "cellXfs")
            m_inCellXfs = false;
    }

private:
    CellText::NumberFormat format(long long id) const
    {
        if (id >= 0 && std::size_t(id) < m_custom.size() && m_custom[std::size_t(id)].first)
            return m_custom[std::size_t(id)].second;
        return CellText::builtinFormat(int(std::min<long long>(id, 1000)));
    }
    std::vector<std::pair<bool, CellText::NumberFormat>> m_custom;
    bool m_inCellXfs = false;
};

// Decodes, in place from byte `from` on, the _xHHHH_ escapes with which the format writes
// characters that XML cannot carry. An escape's seven bytes become at most three.
void decodeEscapes(QByteArray &text, qsizetype from = 0)
{
    if (QByteArrayView(text).sliced(from).indexOf("_x") < 0)
        return;
    char *const data = text.data();
    qsizetype out = from;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (data[i] == '_' && i + 6 < text.size() && data[i + 1] == 'x' && data[i + 6] == '_') {
            bool ok = false;
            const uint code = QByteArrayView(data + i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                const uint unit = code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code;
                if (unit < 0x80) {
                    data[out++] = char(unit);
                } else if (unit < 0x800) {
                    data[out++] = char(0xC0 | unit >> 6);
                    data[out++] = char(0x80 | (unit & 0x3F));
                } else {
                    data[out++] = char(0xE0 | unit >> 12);
                    data[out++] = char(0x80 | (unit >> 6 & 0x3F));
                    data[out++] = char(0x80 | (unit & 0x3F));
                }
                i += 6;
                continue;
            }
        }
        data[out++] = data[i];
    }
    text.truncate(out);
}

// The most characters (UTF-16 units, as spreadsheet programs count them) a cell's text may hold.
constexpr qsizetype MaxCellCharacters = 32767;
// The most bytes a text of MaxCellCharacters can take in a part: seven for an _xHHHH_ escape.
constexpr qsizetype MaxCellTextBytes = 7 * MaxCellCharacters;

// Whether UTF-8 text holds more characters than a cell may.
bool tooLongForACell(QByteArrayView utf8)
{
    if (utf8.size() <= MaxCellCharacters)
        return false;
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80; // a character's first byte
        units += byte >= 0xF0;           // and the second unit of one outside the BMP
    }
    return units > MaxCellCharacters;
}

// Strings of a shared-string item or an inline string: the <t> texts directly inside it or inside
// its rich-text runs <r>; the phonetic runs <rPh> are reading aids, not cell text.
class StringCollector {
public:
    void start(std::string_view name)
    {
        if (is(name, "rPh"))
            ++m_phonetic;
        else if (is(name, "t") && m_phonetic == 0)
            m_collect = true;
    }
    void end(std::string_view name)
    {
        if (is(name, "rPh"))
            --m_phonetic;
        else if (is(name, "t"))
            m_collect = false;
    }
    template <class Text> void text(const char *s, int len, Text &into) const
    {
        if (m_collect)
            into.append(s, len);
    }
    void reset() { m_phonetic = 0, m_collect = false; }

private:
    int m_phonetic = 0;
    bool m_collect = false;
};

// The shared strings, stored compactly: their bytes one after the other and where each ends. Only
// as many items are kept as the first worksheet can refer to; the rest of the part is not read. An
// item longer than a cell may be is kept empty and marked, for the worksheet to refuse if it uses it.
class SharedStringsHandler : public XmlHandler {
public:
    // `usable`: how many items the worksheet can use.
    SharedStringsHandler(std::string part, std::size_t usable) : m_part(std::move(part)), m_usable(usable) {}
    const std::string &part() const { return m_part; }

    QByteArray bytes;

    void start(std::string_view name, const char **) override
    {
        if (is(name, "si")) {
            if (m_ends.size() == m_usable) {
                m_unread = true;
                return finishEarly();
            }
            m_inItem = true;
            m_itemStart = bytes.size();
            m_overlong = false;
            m_strings.reset();
        } else if (m_inItem) {
            m_strings.start(name);
        }
    }
    void end(std::string_view name) override
    {
        if (is(name, "si")) {
            decodeEscapes(bytes, m_itemStart);
            if (!m_overlong && tooLongForACell(QByteArrayView(bytes).sliced(m_itemStart)))
                m_overlong = true;
            if (m_overlong) {
                bytes.truncate(m_itemStart);
                m_overlongItems.push_back(std::uint32_t(m_ends.size()));
            }
            m_ends.push_back(std::uint32_t(bytes.size())); // a part is far below 4 GB
            m_inItem = false;
        } else if (m_inItem) {
            m_strings.end(name);
        }
    }
    void text(const char *s, int len) override
    {
        if (!m_inItem || m_overlong)
            return;
        m_strings.text(s, len, bytes);
        if (bytes.size() - m_itemStart > MaxCellTextBytes) { // more characters than a cell holds
            m_overlong = true;
            bytes.truncate(m_itemStart);
        }
    }

    std::size_t count() const { return m_ends.size(); }
    // Whether the part holds items past those kept.
    bool unread() const { return m_unread; }
    qsizetype begin(std::size_t item) const { return item == 0 ? 0 : qsizetype(m_ends[item - 1]); }
    qsizetype size(std::size_t item) const { return qsizetype(m_ends[item]) - begin(item); }
    bool overlong(std::size_t item) const
    {
        return std::binary_search(m_overlongItems.begin(), m_overlongItems.end(), std::uint32_t(item));
    }

private:
    std::string m_part;
    std::size_t m_usable;
    bool m_inItem = false;
    bool m_overlong = false;
    bool m_unread = false;
    qsizetype m_itemStart = 0;
    std::vector<std::uint32_t> m_ends;          // item i ends at bytes[m_ends[i]]
    std::vector<std::uint32_t> m_overlongItems; // in order
    StringCollector m_strings;
};

// ---- the worksheet ----------------------------------------------------------------------------------

// Columns A to XFD and rows 1 to 1048576: the most a worksheet can have.
constexpr int MaxColumns = 16384;
constexpr int MaxRows = 1048576;

// The cells of one run of rows, as they are to go into the grid. A row without a number follows
// the one before it; when that one lies in an earlier run, its rows are counted from the end of
// that run ("relative") and placed when the runs are joined in order. A cell's text is in the
// run's bytes, or for a shared string ("shared") where the shared strings start the sheet's store.
struct CellBatch {
    struct Cell {
        std::int32_t column;
        std::int32_t row : 30;
        std::uint32_t relative : 1;
        std::uint32_t shared : 1;
        std::uint32_t offset;
        std::uint32_t size;
    };
    // The rows of a column's cells in the batch: first, first + 1, ... next - 1 while the batch is
    // in order.
    struct Rows {
        std::int32_t first = -1, next = -1;
    };
    std::vector<Cell> cells;
    std::string bytes;
    int endRow = -1;
    bool endRowKnown = false;
    int nextColumn = 0; // of the last row, for a run that stops inside it
    QString failure;
    // Whether each column's cells are on rows one below the other, all numbered and none empty
    // (as most sheets are), so that the batch joins without the checks of each cell.
    bool inOrder = true;
    std::vector<Rows> rows;       // by column
    std::vector<int> columns;     // that hold cells, in the order they came
    int lastColumn = 0, lastRow = 0;
    // The row, relative or not, of a cell past the last column a worksheet can have.
    std::optional<std::pair<int, bool>> rowPastLastColumn;

    // Empties the batch for the next run, keeping its memory.
    void clear()
    {
        cells.clear();
        bytes.clear();
        endRow = -1;
        endRowKnown = false;
        failure.clear();
        rowPastLastColumn.reset();
        inOrder = true;
        for (int c : columns)
            rows[std::size_t(c)] = Rows();
        columns.clear();
        lastColumn = lastRow = 0;
    }

    void add(int column, int row, bool relative, QByteArrayView text)
    {
        // The bytes of a run are far below 4 GB: only shared strings, which are not copied here,
        // could make a short run's cells long.
        track(column, row, relative, text.size());
        cells.push_back({column, row, relative, false, std::uint32_t(bytes.size()), std::uint32_t(text.size())});
        bytes.append(text.data(), std::size_t(text.size()));
    }
    void addShared(int column, int row, bool relative, qsizetype begin, qsizetype size)
    {
        track(column, row, relative, size);
        cells.push_back({column, row, relative, true, std::uint32_t(begin), std::uint32_t(size)});
    }

private:
    void track(int column, int row, bool relative, qsizetype size)
    {
        // Columns past any grid's are left to the checks of each cell.
        if (!inOrder || relative || size == 0 || column >= 65536) {
            inOrder = false;
            return;
        }
        if (std::size_t(column) >= rows.size())
            rows.resize(std::size_t(column) + 1);
        Rows &r = rows[std::size_t(column)];
        if (r.next < 0) {
            r.first = row;
            columns.push_back(column);
        } else if (row != r.next) {
            inOrder = false;
            return;
        }
        r.next = row + 1;
        lastColumn = std::max(lastColumn, column);
        lastRow = std::max(lastRow, row);
    }
};

class SheetHandler final : public XmlHandler {
public:
    SheetHandler(CellBatch &out, const SharedStringsHandler &strings,
                 const std::vector<CellText::NumberFormat> &formats, const CellText::Renderer &renderer)
        : m_out(out), m_strings(strings), m_formats(formats), m_renderer(renderer)
    {
    }
    // Where the run of rows ended: the last row, counted from the run's start unless known.
    void finish()
    {
        m_out.endRow = m_row;
        m_out.endRowKnown = m_rowKnown;
        m_out.nextColumn = m_nextColumn;
    }
    // Reads a run that goes on with row `row` (0 for the first) where an earlier run stopped inside
    // it, before the cell in column `nextColumn`. The run starts with a <row> tag of its own.
    void continueRow(int row, int nextColumn)
    {
        m_row = row;
        m_rowKnown = true;
        m_nextColumn = nextColumn;
        m_continuing = true;
    }

    // The attributes that matter in a sheet's elements, by local name, the first of each: r (a cell
    // reference or a row number), t (a cell's type) and s (its style).
    struct Attributes {
        std::optional<std::string_view> r, t, s;
        void keep(std::string_view local, std::string_view value)
        {
            if (local.size() != 1)
                return;
            std::optional<std::string_view> *slot = local[0] == 'r' ? &r : local[0] == 't' ? &t : local[0] == 's' ? &s : nullptr;
            if (slot && !*slot)
                *slot = value;
        }
    };

    void start(std::string_view name, const char **atts) override
    {
        Attributes list;
        for (; *atts; atts += 2)
            list.keep(localName(atts[0]), atts[1]);
        start(name, list);
    }

    void start(std::string_view name, const Attributes &atts)
    {
        if (m_inCell) {
            if (is(name, "v")) {
                m_inValue = true;
                m_hasValue = true;
            } else if (is(name, "is")) {
                m_inInline = true;
                m_hasValue = true;
                m_strings2.reset();
            } else if (m_inInline) {
                m_strings2.start(name);
            }
            return;
        }
        if (is(name, "c")) {
            startCell(atts);
        } else if (is(name, "row")) {
            if (m_continuing) { // the run's own tag for the row it goes on with
                m_continuing = false;
                return;
            }
            long long r = 0;
            if (atts.r && parseInt(*atts.r, &r)) {
                if (r < 1 || r > MaxRows)
                    return fail(QStringLiteral("the workbook is damaged (row number %1).").arg(r));
                m_row = int(r - 1);
                m_rowKnown = true;
            } else if (++m_row >= MaxRows) {
                return fail(QStringLiteral("the workbook is damaged (more than 1048576 rows)."));
            }
            m_nextColumn = 0;
        }
    }

    void end(std::string_view name) override
    {
        if (!m_inCell)
            return;
        if (is(name, "c")) {
            endCell();
        } else if (is(name, "v")) {
            m_inValue = false;
        } else if (is(name, "is")) {
            m_inInline = false;
        } else if (m_inInline) {
            m_strings2.end(name);
        }
    }

    // A cell written <c ...><v>value</v></c> outside any cell: what start, text and end make of it.
    bool inCell() const { return m_inCell; }
    void valueCell(const Attributes &atts, std::string_view value)
    {
        startCell(atts);
        m_inCell = false;
        if (failure().isEmpty())
            store(value);
    }

    void text(const char *s, int len) override
    {
        if (m_inValue)
            m_value.append(s, len);
        else if (m_inInline)
            m_strings2.text(s, len, m_value);
    }

private:
    enum class Type { Number, Shared, Inline, String, Boolean, Error, Date };

    void startCell(const Attributes &atts)
    {
        m_inCell = true;
        m_hasValue = false;
        m_value.resize(0); // keeps the buffer
        m_type = Type::Number;
        m_style = 0;
        int column = m_nextColumn, row = std::max(m_row, 0);
        m_relative = !m_rowKnown;
        if (const std::optional<std::string_view> &ref = atts.r) {
            if (!CellText::parseReference(*ref, &column, &row))
                return fail(QStringLiteral("the workbook is damaged (cell reference \"%1\").")
                                .arg(QString::fromUtf8(ref->data(), qsizetype(ref->size()))));
            m_relative = false;
        }
        m_column = column;
        m_cellRow = row;
        m_nextColumn = column + 1;
        if (column >= MaxColumns) { // only cells without a reference get here
            m_out.rowPastLastColumn = {row, m_relative};
            return fail(QStringLiteral("the workbook is damaged (a row has cells past column XFD)."));
        }
        if (atts.t) {
            const std::string_view type(*atts.t);
            if (type.size() == 1) // "n" is the most common
                m_type = type[0] == 's' ? Type::Shared : type[0] == 'b' ? Type::Boolean : type[0] == 'e' ? Type::Error : type[0] == 'd' ? Type::Date : Type::Number;
            else
                m_type = is(type, "inlineStr") ? Type::Inline : is(type, "str") ? Type::String : Type::Number;
        }
        long long style = 0;
        if (atts.s && parseInt(*atts.s, &style) && style >= 0)
            m_style = style;
    }

    void endCell()
    {
        m_inCell = m_inValue = m_inInline = false;
        if (m_hasValue) // else formatted but empty: not part of the used range
            store(m_value);
    }

    // Puts the cell's value, as the file writes it, into the batch as the grid shows it.
    void store(std::string_view value)
    {
        switch (m_type) {
        case Type::Shared: {
            long long index = -1;
            const bool ok = parseInt(value, &index);
            if (ok && index >= 0 && std::size_t(index) >= m_strings.count() && m_strings.unread())
                return fail(QStringLiteral("cell %1 refers to shared string %2 of part %3, past the %4 strings "
                                           "that a worksheet of this size can use.")
                                .arg(reference())
                                .arg(index)
                                .arg(QString::fromStdString(m_strings.part()))
                                .arg(m_strings.count()));
            if (!ok || index < 0 || std::size_t(index) >= m_strings.count())
                return fail(QStringLiteral("the workbook is damaged (cell %1 refers to shared string %2, "
                                           "which the workbook does not hold).")
                                .arg(reference())
                                .arg(QString::fromUtf8(value.data(), qsizetype(value.size()))));
            if (m_strings.overlong(std::size_t(index)))
                return failTooLong(QStringLiteral(" (shared string %1 of part %2)").arg(index).arg(QString::fromStdString(m_strings.part())));
            m_out.addShared(m_column, m_cellRow, m_relative, m_strings.begin(std::size_t(index)), m_strings.size(std::size_t(index)));
            return;
        }
        case Type::Inline: {
            QByteArray text(value.data(), qsizetype(value.size()));
            decodeEscapes(text);
            return addText(text);
        }
        case Type::String:
        case Type::Error:
            break;
        case Type::Boolean: {
            const QByteArray flag = QByteArrayView(value.data(), qsizetype(value.size())).trimmed().toByteArray();
            return m_out.add(m_column, m_cellRow, m_relative, CellText::Renderer::boolean(flag == "1" || flag == "true"));
        }
        case Type::Date: {
            const QDateTime moment = QDateTime::fromString(QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed(), Qt::ISODateWithMs);
            if (moment.isValid()) {
                const QDate date = moment.date();
                const QTime time = moment.time();
                CellText::NumberFormat f; // a bare time is written on the day zero of 1899-12-30
                f.date = date != QDate(1899, 12, 30);
                f.time = time != QTime(0, 0) || !f.date;
                f.seconds = time.second() != 0;
                return m_out.add(m_column, m_cellRow, m_relative, m_renderer.moment(date, time, f));
            }
            break;
        }
        case Type::Number: {
            static const CellText::NumberFormat general;
            const CellText::NumberFormat &format =
                std::size_t(m_style) < m_formats.size() ? m_formats[std::size_t(m_style)] : general;
            if (m_renderer.decimal(QByteArrayView(value.data(), qsizetype(value.size())), format, m_text))
                return m_out.add(m_column, m_cellRow, m_relative, QByteArrayView(m_text.data(), qsizetype(m_text.size())));
            break;
        }
        }
        addText(QByteArrayView(value.data(), qsizetype(value.size())));
    }

    // Puts a text the file gives as it stands, refusing one that no cell can hold.
    void addText(QByteArrayView text)
    {
        if (tooLongForACell(text))
            return failTooLong(QString());
        m_out.add(m_column, m_cellRow, m_relative, text);
    }

    void failTooLong(const QString &source)
    {
        fail(QStringLiteral("the text of cell %1%2 is longer than the %3 characters a cell can hold.")
                 .arg(reference(), source)
                 .arg(MaxCellCharacters));
    }

    QString reference() const
    {
        QString letters;
        for (int c = m_column + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(m_cellRow + 1);
    }

    CellBatch &m_out;
    const SharedStringsHandler &m_strings;
    const std::vector<CellText::NumberFormat> &m_formats;
    const CellText::Renderer &m_renderer;
    StringCollector m_strings2;
    int m_row = -1;
    bool m_rowKnown = false;
    bool m_relative = false;
    int m_nextColumn = 0;
    int m_column = 0;
    int m_cellRow = 0;
    long long m_style = 0;
    Type m_type = Type::Number;
    bool m_inCell = false, m_inValue = false, m_inInline = false, m_hasValue = false;
    bool m_continuing = false;
    std::string m_value;
    std::string m_text;
};

// ---- the sheet scanner ------------------------------------------------------------------------------

// Reads a run of rows in the shape that spreadsheet programs write, several times faster than expat:
// start and end tags with plain attribute values, text with the predefined entities and character
// references, names and text in ASCII. It holds what it reads to the rules of XML as expat does, and
// leaves everything else (comments, CDATA sections, processing instructions, other entities, bytes
// outside ASCII, carriage returns, which XML turns into line feeds) to expat by returning false
// before the handler has seen any of it, so that both readings always give the same cells.
class RowScanner {
public:
    explicit RowScanner(SheetHandler &handler) : m_handler(handler) {}

    bool scan(std::string_view xml)
    {
        const char *p = xml.data();
        const char *const end = p + xml.size();
        while (p < end && m_handler.failure().isEmpty()) {
            const char *lt = findByte(p, end, '<');
            if (lt > p && !text(p, lt))
                return false;
            if (lt == end)
                break;
            p = lt + 1;
            if (!(*p == '/' ? endTag(p, end) : startTag(p, end)))
                return false;
        }
        return m_open.empty() || !m_handler.failure().isEmpty();
    }

private:
    // What each byte is to the scanner: the start of a name, a name character, white space, in text
    // plain, a reference, ">" or not for the scanner (markup, controls other than tab and line
    // feed, bytes outside ASCII), and in an attribute value plain (text's plain bytes but tab and
    // line feed, which XML would replace).
    enum Class : std::uint8_t { NameStart = 1, NameChar = 2, Plain = 4, Amp = 8, Gt = 16, Space = 32, Value = 64 };
    static constexpr std::array<std::uint8_t, 256> classes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[std::size_t(c)] = Plain | Value;
        t['\t'] = t['\n'] = Plain | Space;
        t['\r'] = Space;
        t[' '] |= Space;
        t['<'] = 0;
        t['&'] = Amp;
        t['>'] = Gt;
        for (int c = 0; c < 256; ++c) {
            const bool letter = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            if (letter || c == '_' || c == ':')
                t[std::size_t(c)] |= NameStart | NameChar;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.')
                t[std::size_t(c)] |= NameChar;
        }
        return t;
    }();
    static bool nameStart(unsigned char c) { return classes[c] & NameStart; }
    static bool nameChar(unsigned char c) { return classes[c] & NameChar; }
    static bool space(char c) { return classes[static_cast<unsigned char>(c)] & Space; }
    // Names are short: a loop beats a call of memcmp.
    static bool same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    static const char *skipSpace(const char *p, const char *end)
    {
        while (p < end && space(*p))
            ++p;
        return p;
    }
    static std::string_view name(const char *&p, const char *end)
    {
        const char *begin = p;
        if (p == end || !nameStart(static_cast<unsigned char>(*p)))
            return {};
        while (++p < end && nameChar(static_cast<unsigned char>(*p))) {
        }
        return std::string_view(begin, std::size_t(p - begin));
    }

    bool endTag(const char *&p, const char *end)
    {
        ++p;
        const std::string_view n = name(p, end);
        p = skipSpace(p, end);
        if (n.empty() || p == end || *p != '>' || m_open.empty() || !same(m_open.back(), n))
            return false;
        ++p;
        m_open.pop_back();
        m_handler.end(localName(n));
        return true;
    }

    bool startTag(const char *&p, const char *end)
    {
        const std::string_view element = name(p, end);
        if (element.empty())
            return false; // <! and <?, or no name
        std::array<std::string_view, 16> &names = m_names;
        SheetHandler::Attributes kept;
        std::size_t count = 0;
        bool empty = false;
        for (;;) {
            const char *before = p;
            p = skipSpace(p, end);
            if (p == end)
                return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                empty = true;
                break;
            }
            if (p == before || count == names.size())
                return false;
            const std::string_view attribute = name(p, end);
            p = skipSpace(p, end);
            if (attribute.empty() || p == end || *p != '=')
                return false;
            p = skipSpace(p + 1, end);
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            const char *close = p; // values are short: a loop beats a call of memchr
            while (close < end && *close != quote && (classes[static_cast<unsigned char>(*close)] & Value))
                ++close;
            if (close == end || *close != quote)
                return false; // unclosed, or what XML would replace or refuse
            for (std::size_t i = 0; i < count; ++i)
                if (same(names[i], attribute))
                    return false;
            names[count++] = attribute;
            kept.keep(localName(attribute), std::string_view(p, std::size_t(close - p)));
            p = close + 1;
        }
        const std::string_view local = localName(element);
        if (!empty && is(local, "c") && !m_handler.inCell())
            if (std::string_view value; const char *after = valueCell(p, end, element, &value)) {
                m_handler.valueCell(kept, value);
                p = after;
                return true;
            }
        m_handler.start(local, kept);
        if (empty)
            m_handler.end(local);
        else
            m_open.push_back(element);
        return true;
    }

    // Where a cell's content in its most common form ends: "<v>", text without references, "</v>"
    // and the cell's end tag. nullptr for anything else, which the tag by tag reading takes.
    static const char *valueCell(const char *p, const char *end, std::string_view element, std::string_view *value)
    {
        if (end - p < 3 || p[0] != '<' || p[1] != 'v' || p[2] != '>')
            return nullptr;
        const char *q = plainText(p + 3, end);
        const std::size_t tail = 4 + 2 + element.size() + 1; // </v></element>
        if (std::size_t(end - q) < tail || std::memcmp(q, "</v></", 6) != 0 ||
            !same(std::string_view(q + 6, element.size()), element) || q[6 + element.size()] != '>')
            return nullptr;
        *value = std::string_view(p + 3, std::size_t(q - p - 3));
        return q + tail;
    }

    // The end of the plain text that starts at p: the first byte that is not plain, or end.
    static const char *plainText(const char *p, const char *end)
    {
#ifdef __SSE2__
        // 16 bytes at a time: plain are 0x20 to 0x7F (signed, greater than 0x1F), tab and line
        // feed, but not "<", "&" and ">".
        for (; end - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const auto equal = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
            const __m128i plain = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_or_si128(equal('\t'), equal('\n')));
            const __m128i markup = _mm_or_si128(equal('<'), _mm_or_si128(equal('&'), equal('>')));
            const unsigned stop = ~unsigned(_mm_movemask_epi8(_mm_andnot_si128(markup, plain))) & 0xFFFFu;
            if (stop != 0)
                return p + __builtin_ctz(stop);
        }
#endif
        while (p < end && (classes[static_cast<unsigned char>(*p)] & Plain))
            ++p;
        return p;
    }

    // Character data between markup, its references resolved.
    bool text(const char *p, const char *end)
    {
        const char *amp = nullptr;
        for (const char *q = p; q < end; ++q) {
            const std::uint8_t c = classes[static_cast<unsigned char>(*q)];
            if (c & Plain)
                continue;
            if (c & Amp)
                amp = amp ? amp : q;
            else if (!(c & Gt) || (q - p >= 2 && q[-1] == ']' && q[-2] == ']'))
                return false; // not for the scanner, or "]]>", which text may not hold
        }
        if (!amp) {
            m_handler.text(p, int(end - p));
            return true;
        }
        m_scratch.assign(p, amp);
        for (const char *q = amp; q < end;) {
            if (*q != '&') {
                m_scratch += *q++;
                continue;
            }
            const char *semi = static_cast<const char *>(std::memchr(q, ';', std::size_t(end - q)));
            if (!semi)
                return false;
            const std::string_view ref(q + 1, std::size_t(semi - q - 1));
            if (ref == "lt")
                m_scratch += '<';
            else if (ref == "gt")
                m_scratch += '>';
            else if (ref == "amp")
                m_scratch += '&';
            else if (ref == "quot")
                m_scratch += '"';
            else if (ref == "apos")
                m_scratch += '\'';
            else if (!character(ref))
                return false;
            q = semi + 1;
        }
        m_handler.text(m_scratch.data(), int(m_scratch.size()));
        return true;
    }

    // A character reference (#1050 or #x41A) as UTF-8; false for anything XML does not allow.
    bool character(std::string_view ref)
    {
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || stop != digits.data() + digits.size() || digits[0] == '+' ||
            digits[0] == '-')
            return false;
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            return false;
        if (code < 0x80) {
            m_scratch += char(code);
        } else if (code < 0x800) {
            m_scratch += char(0xC0 | code >> 6);
            m_scratch += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            m_scratch += char(0xE0 | code >> 12);
            m_scratch += char(0x80 | (code >> 6 & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        } else {
            m_scratch += char(0xF0 | code >> 18);
            m_scratch += char(0x80 | (code >> 12 & 0x3F));
            m_scratch += char(0x80 | (code >> 6 & 0x3F));
            m_scratch += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    SheetHandler &m_handler;
    std::array<std::string_view, 16> m_names; // of a tag's attributes, for the check of repeats
    std::vector<std::string_view> m_open; // the elements open at this point of the run
    std::string m_scratch;
};

// Parses one run of whole rows (<row>...</row> ...) as the content of an element of its own. The
// parser works without namespaces, so prefixes declared on the worksheet element need no copy.
void parseRows(const char *data, std::size_t size, SheetHandler &handler, const std::string &part, CellBatch &out)
{
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                   XML_ParserFree);
    if (!parser) {
        out.failure = QStringLiteral("there is not enough memory.");
        return;
    }
    XML_Parser p = parser.get();
    handler.setParser(p);
    XML_SetUserData(p, &handler);
    XML_SetElementHandler(
        p,
        [](void *data, const XML_Char *el, const XML_Char **atts) { static_cast<XmlHandler *>(data)->start(localName(el), atts); },
        [](void *data, const XML_Char *el) { static_cast<XmlHandler *>(data)->end(localName(el)); });
    XML_SetCharacterDataHandler(p, [](void *data, const XML_Char *s, int len) { static_cast<XmlHandler *>(data)->text(s, len); });
    static const char open[] = "<rows>", close[] = "</rows>";
    bool ok = XML_Parse(p, open, int(sizeof open - 1), XML_FALSE) == XML_STATUS_OK;
    for (std::size_t at = 0; ok && at < size; at += 1 << 20) // the parser takes int lengths
        ok = XML_Parse(p, data + at, int(std::min<std::size_t>(size - at, 1 << 20)), XML_FALSE) == XML_STATUS_OK;
    ok = ok && XML_Parse(p, close, int(sizeof close - 1), XML_TRUE) == XML_STATUS_OK;
    if (!handler.failure().isEmpty())
        out.failure = handler.failure();
    else if (!ok)
        out.failure = QStringLiteral("the workbook is damaged (part %1: %2).")
                          .arg(QString::fromStdString(part), QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p))));
    handler.finish();
}

// The cells of a sheet, kept as the table keeps them so that the table takes them without a copy:
// every text in one store, which starts with the shared strings (so that a shared-string cell
// costs no copy), and each column's cells from its first row down while they come one row below
// the other. A column's cells that come otherwise wait, in file order, until the table is made.
class SheetCells {
public:
    explicit SheetCells(QByteArray sharedStrings) : m_store(std::move(sharedStrings)) {}

    // Appends the bytes of a run to the store; returns where they start.
    std::uint32_t append(std::string_view bytes)
    {
        if (std::size_t(m_store.size()) + bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc(); // what the table does with a store past 4 GB
        const auto at = std::uint32_t(m_store.size());
        m_store.append(bytes.data(), qsizetype(bytes.size()));
        return at;
    }

    // Records a used cell, its text the store's bytes [begin, begin + size); false with the reason
    // when the grid refuses it.
    bool add(int column, int row, std::uint32_t begin, std::uint32_t size, GridBuilder &grid, QString *why)
    {
        Column *c = std::size_t(column) < m_columns.size() ? &m_columns[std::size_t(column)] : nullptr;
        if (!grid.admit(column, row, size == 0 ? -1 : c ? c->end : 0, why))
            return false;
        if (size == 0)
            return true;
        if (!c) {
            m_columns.resize(std::size_t(column) + 1);
            c = &m_columns[std::size_t(column)];
        }
        c->end = std::max(c->end, row + 1);
        if (c->cells.empty())
            c->firstRow = row;
        if (c->inOrder && row == c->firstRow + int(c->cells.size())) {
            c->cells.push_back({begin, size});
        } else {
            c->inOrder = false;
            m_scattered.push_back({column, row, begin, size});
        }
        return true;
    }

    // Joins a batch in order whose columns continue where they end here and whose cells all fit the
    // grid, column by column; false (having done nothing) for any other batch.
    bool addInOrder(const CellBatch &batch, std::uint32_t base, GridBuilder &grid)
    {
        if (!batch.inOrder || !grid.fits(batch.lastColumn, batch.lastRow))
            return false;
        if (batch.columns.empty())
            return true;
        for (int column : batch.columns) {
            const Column *c = std::size_t(column) < m_columns.size() ? &m_columns[std::size_t(column)] : nullptr;
            if (c && !c->cells.empty() && (!c->inOrder || c->firstRow + int(c->cells.size()) != batch.rows[std::size_t(column)].first))
                return false;
        }
        if (std::size_t(batch.lastColumn) >= m_columns.size())
            m_columns.resize(std::size_t(batch.lastColumn) + 1);
        for (int column : batch.columns) {
            Column &c = m_columns[std::size_t(column)];
            const CellBatch::Rows &r = batch.rows[std::size_t(column)];
            if (c.cells.empty())
                c.firstRow = r.first;
            c.end = r.next;
        }
        for (const CellBatch::Cell &cell : batch.cells)
            m_columns[std::size_t(cell.column)].cells.push_back({cell.shared ? cell.offset : base + cell.offset, cell.size});
        QString unused;
        return grid.admit(batch.lastColumn, batch.lastRow, -1, &unused); // the used range; it fits
    }

    TextTable table()
    {
        TextTable table;
        table.adoptStore(std::move(m_store)); // a new table takes any store that append allowed
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            table.setColumnFromStore(int(i), m_columns[i].firstRow, std::move(m_columns[i].cells));
        for (const Scattered &s : m_scattered)
            table.setCellFromStore(s.column, s.row, s.begin, s.size);
        m_columns.clear();
        m_scattered.clear();
        return table;
    }

private:
    struct Column {
        TextTable::Spans cells; // rows firstRow, firstRow + 1, ...
        int firstRow = 0;
        int end = 0; // one past the last row that holds a cell
        bool inOrder = true;
    };
    struct Scattered {
        int column, row;
        std::uint32_t begin, size;
    };
    QByteArray m_store;
    std::vector<Column> m_columns;
    std::vector<Scattered> m_scattered;
};

// Reads the worksheet part: finds <sheetData>, cuts its content into runs of whole rows as it is
// inflated, parses the runs on a few threads at once and joins their cells into the grid in file
// order. Only a bounded number of runs is in memory at a time.
class SheetReader {
public:
    // The shared strings' bytes become the start of the table's store.
    SheetReader(SharedStringsHandler &strings, const std::vector<CellText::NumberFormat> &formats,
                const CellText::Renderer &renderer, GridBuilder &grid, std::string part)
        : m_strings(strings), m_formats(formats), m_renderer(renderer), m_grid(grid), m_part(std::move(part)),
          m_cells(std::move(strings.bytes))
    {
        // With two processors or more, the runs are parsed on a thread for each processor but the one
        // that inflates, cuts and joins them, and parses them too while the others are behind.
        m_threads = std::clamp(usableProcessors() - 1, 0, 3);
    }
    ~SheetReader() { stopWorkers(); }

    bool read(Zip &zip, QString *why)
    {
        const zip_int64_t index = zip.locate(m_part);
        if (index < 0) {
            *why = QStringLiteral("the workbook is damaged (part %1 is missing).").arg(QString::fromStdString(m_part));
            return false;
        }
        const bool streamed = zip.stream(
            index, m_part, [this](const char *data, std::size_t size, bool last) { return take(data, size, last); }, why);
        if (!m_failure.isEmpty()) {
            *why = m_failure;
            return false;
        }
        if (!streamed)
            return false;
        if (m_state != State::Done) {
            *why = m_state == State::Prologue
                       ? QStringLiteral("the workbook is damaged (the first worksheet has no sheetData element).")
                       : QStringLiteral("the workbook is damaged (the first worksheet ends inside its cells).");
            return false;
        }
        return true;
    }

    // The table of what read found.
    TextTable table() { return m_grid.finish(m_cells.table()); }

private:
    enum class State { Prologue, Rows, Done };
    // Where a run that starts inside a row goes on: the row and the column of its next cell.
    struct RowContinuation {
        int row, nextColumn;
    };
    struct Job {
        std::string xml;
        CellBatch cells;
        std::optional<RowContinuation> continuation;
        bool done = false;
    };
    // How far the search for a cut in a long run has come: the markup up to `pos` is read, `depth`
    // elements are open there (the outermost a row when `inRow`), and `cut` is the last place
    // found where the run can be cut, between rows or between the cells of a row.
    struct LongRunSearch {
        std::size_t pos = 0;
        int depth = 0;
        bool inRow = false;
        std::size_t cut = 0;
        bool cutInRow = false;
    };

    static constexpr std::size_t RunBytes = 256 * 1024; // a few runs in memory at a time, each worth a thread's while
    // A run grows past RunBytes up to the end of its row; a row longer than this is cut between
    // its cells, and what lies between rows is cut anywhere outside markup.
    static constexpr std::size_t LongRunBytes = 2 << 20;
    // No cell, nor anything else in a sheet, takes so much: a text of 32767 characters, escaped
    // or formatted run by run, stays well below.
    static constexpr std::size_t MaxElementBytes = 16 << 20;

    // Takes the next inflated chunk; false stops the inflating.
    bool take(const char *data, std::size_t size, bool last)
    {
        if (m_state == State::Done)
            return true; // what follows the cells does not matter
        m_buffer.append(data, size);
        if (!scan(last))
            return false;
        if (m_state == State::Rows && m_buffer.size() > LongRunBytes && !cutLongRun())
            return false;
        if (m_state != State::Done && m_buffer.size() > MaxElementBytes) {
            fail(QStringLiteral("the workbook is damaged (part %1 holds a cell or other element of more than %2 MB).")
                     .arg(QString::fromStdString(m_part))
                     .arg(MaxElementBytes >> 20));
            return false;
        }
        if (last && m_state == State::Rows)
            fail(QStringLiteral("the workbook is damaged (the first worksheet ends inside its cells)."));
        if (last && m_state == State::Done && !finishRuns())
            return false;
        return m_failure.isEmpty();
    }

    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
    }

    // Finds where a markup item that starts with "<" at `at` ends: comments, CDATA sections and
    // processing instructions may hold "<" and ">" of their own. npos when the buffer ends first,
    // or with a failure for a document type declaration.
    std::size_t markupEnd(std::size_t at, bool *startTag, bool *endTag, std::string_view *name)
    {
        *startTag = *endTag = false;
        auto until = [&](std::string_view close, std::size_t from) {
            const std::size_t e = m_buffer.find(close, from);
            return e == std::string::npos ? e : e + close.size();
        };
        const std::string_view b(m_buffer);
        if (b.substr(at, 4) == "<!--")
            return until("-->", at + 4);
        if (b.substr(at, 9) == "<![CDATA[")
            return until("]]>", at + 9);
        if (b.substr(at, 2) == "<?")
            return until("?>", at + 2);
        if (b.size() < at + 9)
            return std::string::npos;
        if (b.substr(at, 2) == "<!") {
            fail(QStringLiteral("the workbook is damaged (a part declares a document type)."));
            return std::string::npos;
        }
        // A tag: its name, then its end, skipping quoted attribute values (they may hold ">").
        std::size_t i = at + 1;
        if (b[i] == '/') {
            *endTag = true;
            ++i;
        } else {
            *startTag = true;
        }
        const std::size_t nameStart = i;
        while (i < b.size() && b[i] != '>' && b[i] != '/' && b[i] != ' ' && b[i] != '\t' && b[i] != '\r' && b[i] != '\n')
            ++i;
        if (i >= b.size())
            return std::string::npos;
        std::string_view full = b.substr(nameStart, i - nameStart);
        if (const std::size_t colon = full.rfind(':'); colon != std::string_view::npos)
            full = full.substr(colon + 1);
        *name = full;
        char quote = 0;
        for (; i < b.size(); ++i) {
            if (quote) {
                if (b[i] == quote)
                    quote = 0;
            } else if (b[i] == '"' || b[i] == '\'') {
                quote = b[i];
            } else if (b[i] == '>') {
                return i + 1;
            }
        }
        return std::string::npos;
    }

    // Whether the text names the sheet data anywhere. Searched by its rare "D", which cells of
    // numbers never hold, several times faster than memmem.
    static bool holdsSheetData(const char *data, std::size_t size)
    {
        constexpr std::string_view word = "sheetData";
        constexpr std::size_t d = 5; // where "D" is in the word
        for (const char *p = data + d; p < data + size;) {
            p = static_cast<const char *>(std::memchr(p, 'D', std::size_t(data + size - p)));
            if (!p)
                return false;
            if (std::size_t(data + size - p) >= word.size() - d && std::string_view(p - d, word.size()) == word)
                return true;
            ++p;
        }
        return false;
    }

    // Cuts runs of rows at the first "</row>" that ends past a run's size, found by memmem, as long
    // as nothing before it needs the tag-by-tag search: comments, CDATA sections, processing
    // instructions and declarations (none without "!" or "?") and the end of the sheet data. The
    // cuts are the ones that search makes. False when it must take over: at the end of the part,
    // for a run that holds any of these, or when rows end in a form other than "</row>".
    bool quickCuts(bool last)
    {
        constexpr std::string_view rowEnd = "</row>";
        while (!last && m_failure.isEmpty()) {
            const std::size_t size = m_buffer.size(), from = RunBytes - rowEnd.size();
            if (size < RunBytes)
                return true;
            const char *const data = m_buffer.data();
            const auto *hit = static_cast<const char *>(memmem(data + from, size - from, rowEnd.data(), rowEnd.size()));
            if (!hit)
                return size < 2 * RunBytes;
            const std::size_t cut = std::size_t(hit - data) + rowEnd.size();
            if (std::memchr(data, '!', cut) || std::memchr(data, '?', cut) || holdsSheetData(data, cut))
                return false;
            submit(cut);
            m_scan = 0;
        }
        return !last;
    }

    // Moves through the buffer as far as it holds whole markup, cutting runs of rows.
    bool scan(bool last)
    {
        if (m_state == State::Rows && m_scan == 0 && quickCuts(last))
            return m_failure.isEmpty();
        for (;;) {
            const char *const data = m_buffer.data();
            const std::size_t at = std::size_t(findByte(data + m_scan, data + m_buffer.size(), '<') - data);
            const std::size_t lt = at == m_buffer.size() ? std::string::npos : at;
            if (lt == std::string::npos) {
                m_scan = m_buffer.size();
                break;
            }
            // Among the rows only end tags, comments, CDATA and processing instructions matter; a
            // start tag holds no "<", so the search goes on right after its "<".
            if (m_state == State::Rows && lt + 1 < m_buffer.size() && m_buffer[lt + 1] != '!' && m_buffer[lt + 1] != '?') {
                if (m_buffer[lt + 1] != '/') {
                    m_scan = lt + 1;
                    continue;
                }
                // Of the end tags only those of rows and of the sheet data matter.
                std::size_t i = lt + 2;
                while (i < m_buffer.size() && m_buffer[i] != '>' && m_buffer[i] != ' ' && m_buffer[i] != '\t' &&
                       m_buffer[i] != '\r' && m_buffer[i] != '\n')
                    ++i;
                if (i == m_buffer.size()) {
                    m_scan = lt; // wait for more
                    break;
                }
                const std::string_view local = localName(std::string_view(m_buffer).substr(lt + 2, i - lt - 2));
                if (!is(local, "row") && !is(local, "sheetData")) {
                    m_scan = i;
                    continue;
                }
            }
            bool startTag, endTag;
            std::string_view name;
            const std::size_t end = markupEnd(lt, &startTag, &endTag, &name);
            if (end == std::string::npos) { // or refused
                m_scan = lt; // wait for more
                break;
            }
            m_scan = end;
            if (m_state == State::Prologue) {
                if (startTag && name == "sheetData") {
                    const bool empty = m_buffer[end - 2] == '/';
                    m_state = empty ? State::Done : State::Rows;
                    m_buffer.erase(0, end);
                    m_scan = 0;
                    if (empty)
                        return finishRuns();
                }
                continue;
            }
            if (endTag && name == "sheetData") {
                if (lt > 0)
                    submit(lt, true);
                m_buffer.clear();
                m_scan = 0;
                m_state = State::Done;
                return finishRuns();
            }
            if (endTag && is(name, "row") && end >= RunBytes) {
                submit(end);
                m_scan = 0;
                if (!m_failure.isEmpty())
                    return false;
                if (quickCuts(last))
                    return m_failure.isEmpty();
            }
        }
        // Text of the prologue before <sheetData> need not be kept once scanned.
        if (m_state == State::Prologue && m_scan > 0) {
            m_buffer.erase(0, m_scan);
            m_scan = 0;
        }
        return m_failure.isEmpty();
    }

    // Cuts a run that has grown past LongRunBytes without the end of a row past RunBytes: at the
    // last place where an element that is no cell or row ends outside every row, or between the
    // cells of a row, or inside text between them (but not inside a reference). The search goes
    // on where it stopped as the buffer grows, so that a long row costs one reading.
    bool cutLongRun()
    {
        if (!m_longRun)
            m_longRun = LongRunSearch{0, m_continuation ? 1 : 0, m_continuation.has_value(), 0, false};
        LongRunSearch &s = *m_longRun;
        const std::string_view b(m_buffer);
        const auto canCut = [&s] { return s.depth == 0 || (s.depth == 1 && s.inRow); };
        while (s.pos < b.size()) {
            const std::size_t lt = std::size_t(findByte(b.data() + s.pos, b.data() + b.size(), '<') - b.data());
            if (lt == b.size()) {
                // Text up to the end: cut at its end, or before a reference that has not ended yet.
                if (canCut()) {
                    std::size_t at = b.size();
                    for (std::size_t i = b.size(); i > s.pos && i + 16 > b.size(); --i)
                        if (b[i - 1] == ';')
                            break;
                        else if (b[i - 1] == '&')
                            at = i - 1;
                    if (at > 0)
                        s.cut = at, s.cutInRow = s.depth == 1;
                }
                s.pos = b.size();
                break;
            }
            if (canCut() && lt > 0)
                s.cut = lt, s.cutInRow = s.depth == 1;
            bool startTag, endTag;
            std::string_view name;
            const std::size_t end = markupEnd(lt, &startTag, &endTag, &name);
            if (end == std::string::npos) { // or refused
                s.pos = lt; // wait for more
                break;
            }
            if (startTag && b[end - 2] != '/') {
                if (++s.depth == 1)
                    s.inRow = is(name, "row");
            } else if (endTag) {
                if (s.depth == 0)
                    break; // an end tag that the rows do not open: for the parse to refuse
                if (--s.depth == 0)
                    s.inRow = false;
            }
            s.pos = end;
        }
        if (s.cut == 0 || !m_failure.isEmpty())
            return m_failure.isEmpty();
        LongRunSearch rest = s;
        const std::size_t cut = rest.cut;
        rest.pos -= cut;
        rest.cut = 0;
        m_scan = m_scan > cut ? m_scan - cut : 0;
        submit(cut, false, rest.cutInRow);
        m_longRun = rest;
        return m_failure.isEmpty();
    }

    void parse(Job &job) const
    {
        if (!scanRows(job)) {
            job.cells.clear();
            SheetHandler handler(job.cells, m_strings, m_formats, m_renderer);
            if (job.continuation)
                handler.continueRow(job.continuation->row, job.continuation->nextColumn);
            parseRows(job.xml.data(), job.xml.size(), handler, m_part, job.cells);
        }
    }

    // The run read by the sheet scanner; false when it is one for expat.
    bool scanRows(Job &job) const
    {
        SheetHandler handler(job.cells, m_strings, m_formats, m_renderer);
        if (job.continuation)
            handler.continueRow(job.continuation->row, job.continuation->nextColumn);
        RowScanner scanner(handler);
        if (!scanner.scan(job.xml))
            return false;
        if (!handler.failure().isEmpty())
            job.cells.failure = handler.failure();
        handler.finish();
        return true;
    }

    // Hands a run to the workers, first joining finished runs so that only a few are held.
    // Hands the first `size` bytes of the buffer to the workers as a run, first joining finished runs
    // so that only a few are held. Jobs and their buffers are used again, run after run, so that a
    // large sheet costs no fresh memory per run: the buffer becomes the job's and the job's old buffer
    // takes what follows the run.
    // `last`: no run follows; a sheet that is a single run is parsed here, without starting threads.
    // `insideRow`: the run stops inside a row. It is parsed here once the runs before it are joined,
    // so that the run after it knows where the row goes on.
    void submit(std::size_t size, bool last = false, bool insideRow = false)
    {
        std::unique_ptr<Job> job;
        if (m_spare.empty()) {
            job = std::make_unique<Job>();
        } else {
            job = std::move(m_spare.back());
            m_spare.pop_back();
        }
        std::swap(job->xml, m_buffer);
        m_buffer.assign(job->xml, size);
        job->xml.resize(size);
        m_longRun.reset();
        job->continuation = std::exchange(m_continuation, std::nullopt);
        if (job->continuation)
            job->xml.insert(0, "<row>");
        if (insideRow) {
            job->xml += "</row>";
            finishRuns();
            parse(*job);
            join(*job);
            m_continuation = RowContinuation{m_lastRow, job->cells.nextColumn};
            recycle(std::move(job));
            return;
        }
        if (m_threads == 0 || (last && m_jobs.empty())) {
            parse(*job);
            join(*job);
            recycle(std::move(job));
            return;
        }
        startWorkers();
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back(job.get());
            m_jobs.push_back(std::move(job));
        }
        m_work.notify_one();
        while (m_jobs.size() > std::size_t(m_threads + 2) && m_failure.isEmpty())
            joinFront();
    }

    // Joins the first run once it is parsed, parsing runs that no worker has taken meanwhile.
    void joinFront()
    {
        std::unique_ptr<Job> front;
        for (;;) {
            Job *job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                if (m_waiting.empty())
                    m_finished.wait(lock, [this] { return m_jobs.front()->done; });
                if (m_jobs.front()->done) {
                    front = std::move(m_jobs.front());
                    m_jobs.pop_front();
                    break;
                }
                job = m_waiting.front();
                m_waiting.pop_front();
            }
            parseTaken(*job);
        }
        join(*front);
        recycle(std::move(front));
    }

    // Parses a run taken from the waiting ones and marks it parsed.
    void parseTaken(Job &job)
    {
        parse(job);
        std::lock_guard lock(m_mutex);
        job.done = true;
    }

    void recycle(std::unique_ptr<Job> job)
    {
        job->xml.clear();
        job->cells.clear();
        job->done = false;
        job->continuation.reset();
        m_spare.push_back(std::move(job));
    }

    bool finishRuns()
    {
        while (!m_jobs.empty() && m_failure.isEmpty())
            joinFront();
        return m_failure.isEmpty();
    }

    // Puts a parsed run's cells into the grid, in file order.
    void join(const Job &job)
    {
        if (!m_failure.isEmpty())
            return;
        if (const auto &past = job.cells.rowPastLastColumn)
            return fail(QStringLiteral("the workbook is damaged (row %1 of the first worksheet has cells past column XFD, "
                                       "the last column a worksheet can have).")
                            .arg(past->second ? m_lastRow + 2ll + past->first : past->first + 1ll));
        if (!job.cells.failure.isEmpty())
            return fail(job.cells.failure);
        const std::uint32_t base = m_cells.append(job.cells.bytes);
        if (!m_cells.addInOrder(job.cells, base, m_grid)) {
            QString why;
            for (const CellBatch::Cell &c : job.cells.cells) {
                const long long row = c.relative ? m_lastRow + 1ll + c.row : c.row;
                if (row > 1048575)
                    return fail(QStringLiteral("the workbook is damaged (more than 1048576 rows)."));
                if (!m_cells.add(c.column, int(row), c.shared ? c.offset : base + c.offset, c.size, m_grid, &why))
                    return fail(why);
            }
        }
        m_lastRow = job.cells.endRowKnown ? job.cells.endRow : int(std::min(m_lastRow + 1ll + job.cells.endRow, 1048576ll));
    }

    void startWorkers()
    {
        if (!m_workers.empty())
            return;
        for (int i = 0; i < m_threads; ++i)
            m_workers.emplace_back([this] {
                for (;;) {
                    Job *job;
                    {
                        std::unique_lock lock(m_mutex);
                        m_work.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
                        if (m_stop)
                            return;
                        job = m_waiting.front();
                        m_waiting.pop_front();
                    }
                    parseTaken(*job);
                    m_finished.notify_all();
                }
            });
    }

    void stopWorkers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_workers)
            t.join();
        m_workers.clear();
    }

    const SharedStringsHandler &m_strings;
    const std::vector<CellText::NumberFormat> &m_formats;
    const CellText::Renderer &m_renderer;
    GridBuilder &m_grid;
    std::string m_part;
    SheetCells m_cells;
    int m_threads = 0; // besides this one
    State m_state = State::Prologue;
    std::string m_buffer;
    std::size_t m_scan = 0;
    std::optional<LongRunSearch> m_longRun;        // while the buffer is long
    std::optional<RowContinuation> m_continuation; // when the buffer starts inside a row
    int m_lastRow = -1;
    QString m_failure;

    std::deque<std::unique_ptr<Job>> m_jobs; // in file order, parsed or not
    std::deque<Job *> m_waiting;             // not yet taken by a worker
    std::vector<std::unique_ptr<Job>> m_spare; // joined, to be used again
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    bool m_stop = false;
};

const Relationship *findByType(const std::vector<Relationship> &list, std::string_view tail)
{
    for (const Relationship &r : list)
        if (!r.external && endsWith(r.type, tail))
            return &r;
    return nullptr;
}

} // namespace

std::optional<TextTable> readXlsx(const QString &path, int limit, QString *why)
{
    Zip zip;
    if (!zip.open(path, why))
        return std::nullopt;

    RelsHandler packageRels;
    if (!parsePart(zip, "_rels/.rels", packageRels, false, why))
        return std::nullopt;
    const Relationship *office = findByType(packageRels.list, "/officeDocument");
    if (!office) {
        if (zip.has("content.xml") && zip.has("mimetype"))
            *why = QStringLiteral("it is an OpenDocument spreadsheet, not an Excel workbook; save it as .xlsx.");
        else if (zip.has("EncryptionInfo"))
            *why = QStringLiteral("it is encrypted; save it without a password and open it again.");
        else
            *why = QStringLiteral("it is not an Excel workbook (the archive holds no workbook).");
        return std::nullopt;
    }
    const std::string workbookPart = resolve(std::string(), office->target);
    if (endsWith(workbookPart, ".bin")) {
        *why = QStringLiteral("it is a binary workbook (.xlsb), which cannot be read; save it as .xlsx.");
        return std::nullopt;
    }

    WorkbookHandler workbook;
    if (!parsePart(zip, workbookPart, workbook, true, why))
        return std::nullopt;
    RelsHandler workbookRels;
    if (!parsePart(zip, relsOf(workbookPart), workbookRels, true, why))
        return std::nullopt;
    const std::string folder = folderOf(workbookPart);

    // The first worksheet in workbook order; chart sheets and dialog sheets are not worksheets.
    std::string sheetPart;
    for (const SheetEntry &sheet : workbook.sheets) {
        for (const Relationship &r : workbookRels.list) {
            if (r.id != sheet.relId || r.external)
                continue;
            if (endsWith(r.type, "/worksheet"))
                sheetPart = resolve(folder, r.target);
            break;
        }
        if (!sheetPart.empty())
            break;
    }
    if (sheetPart.empty()) {
        *why = QStringLiteral("the workbook has no worksheet.");
        return std::nullopt;
    }

    StylesHandler styles;
    if (const Relationship *r = findByType(workbookRels.list, "/styles"))
        if (!parsePart(zip, resolve(folder, r->target), styles, false, why))
            return std::nullopt;
    // A cell that uses a shared string takes at least the bytes of <c t="s"><v>0</v></c>, so a
    // worksheet can use no more strings than its size allows; workbooks whose strings are in no
    // order (the first worksheet's after those of others) get a few million whatever its size.
    constexpr zip_uint64_t SharedCellBytes = sizeof R"(<c t="s"><v>0</v></c>)" - 1;
    constexpr zip_uint64_t UsableStringsOfAnySheet = 1 << 22;
    const std::size_t usableStrings = std::max(zip.declaredSize(sheetPart) / SharedCellBytes + 1, UsableStringsOfAnySheet);
    const Relationship *sharedStrings = findByType(workbookRels.list, "/sharedStrings");
    SharedStringsHandler strings(sharedStrings ? resolve(folder, sharedStrings->target) : std::string(), usableStrings);
    if (sharedStrings && !parsePart(zip, strings.part(), strings, false, why))
        return std::nullopt;

    GridBuilder grid(limit);
    const CellText::Renderer renderer(workbook.date1904);
    SheetReader sheet(strings, styles.cellFormats, renderer, grid, sheetPart);
    if (!sheet.read(zip, why))
        return std::nullopt;
    return sheet.table();
}

} // namespace WorkbookDetail
