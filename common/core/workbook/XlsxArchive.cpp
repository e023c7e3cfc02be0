/*
 * Reads single entries of a zip archive and passes their unpacked bytes, in order, to a caller's
 * sink. A caller opens the archive, turns a part name into an index with locate and gives that to
 * stream, which first checks the declared sizes and then takes one of two paths: whole in memory,
 * or piece by piece through Inflater. Both paths finish with an empty sink call marked last, made
 * only once their checks have passed. A failure found here leaves its reason in *why; when the
 * sink itself returns false, *why is left as it is.
 */
#include "XlsxArchive.h"

#include "Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace WorkbookDetail::Xlsx {

// m_zip is null when open failed or was not called. The archive is opened read-only, so it is
// discarded rather than closed with a write.
Zip::~Zip()
{
    if (m_zip)
        zip_discard(m_zip);
}

// On failure m_zip stays null. The other methods hand it to libzip without a check, so they need
// an open that returned true.
bool Zip::open(const QString &path, QString *why)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (m_zip) {
        // The size of the file on disk is the yardstick for two rules in stream: no part may be
        // stored in more bytes than this, and a part unpacks whole only up to twice this.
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
        // There is no archive handle to ask for a message, so one is built from the bare code. The
        // text belongs to the error object and must be copied before zip_error_fini.
        zip_error_init_with_code(&error, code);
        *why = QStringLiteral("the workbook is damaged (%1).").arg(QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
    }
    return false;
}

zip_int64_t Zip::locate(const std::string &name) const
{
    // The exact name goes first, so it wins when two entries differ only in case. The result is
    // negative when neither search finds one.
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0)
        index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    return index;
}

// A result of 0 can also mean an empty part, so it does not tell whether the part exists.
zip_uint64_t Zip::declaredSize(const std::string &name) const
{
    const zip_int64_t index = locate(name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

// Inflates a part piece by piece, into the caller's memory, and checks it against the size and
// checksum the archive declares for it.
class Zip::Inflater {
public:
    // `deflated`: the file gives the part's raw deflate data, which is inflated here; else
    // libzip gives the part's bytes.
    Inflater(zip_file_t *file, bool deflated, const zip_stat_t &st, const std::string &name)
        : m_file(file), m_deflated(deflated), m_declared(st.size), m_crc((st.valid & ZIP_STAT_CRC) ? std::optional(st.crc) : std::nullopt),
          m_name(name)
    {
        if (deflated) {
            // The flag is set after the init, which would reset it. ISA-L then keeps a running
            // checksum in m_state.crc, which read compares at the end. Only this path needs the
            // input buffer; otherwise libzip writes straight into the caller's memory.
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
        // The upper bound is tested on every call, so bytes beyond the declared size are not
        // handed out. The other two tests wait for the end and cover raw deflate data only. With
        // 300000 bytes declared and a capacity of 262144, the calls give 262144, 37856 and 0, and
        // the last one compares the total and the checksum.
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

    // Fills `out` until it is full or the deflate stream ends, so fewer bytes than `capacity` mean
    // the end, and a call after the end returns 0.
    zip_int64_t inflate(char *out, std::size_t capacity, QString *failure)
    {
        m_state.next_out = reinterpret_cast<std::uint8_t *>(out);
        // The field has 32 bits, so `capacity` must fit in them; stream passes 256 KiB.
        m_state.avail_out = std::uint32_t(capacity);
        while (m_state.avail_out > 0 && m_state.block_state != ISAL_BLOCK_FINISH) {
            // Refilled only when all input has been taken: next_in points into m_input, and an
            // earlier read would overwrite bytes not yet inflated.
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
            // The finished state is excepted because the closing call may change nothing but the
            // state. Without this test, truncated data would keep the loop running forever.
            if (m_state.avail_in == input && m_state.avail_out == room && m_state.block_state != ISAL_BLOCK_FINISH) {
                *failure = damaged(m_inputEnded ? "ends inside its compressed data" : "cannot be unpacked");
                return -1;
            }
        }
        return zip_int64_t(capacity - m_state.avail_out);
    }

    // Borrowed: stream closes the handle after this object is gone.
    zip_file_t *m_file;
    bool m_deflated;
    zip_uint64_t m_declared;
    zip_uint64_t m_total = 0;
    // Empty when the archive gives no checksum; read then skips that comparison.
    std::optional<std::uint32_t> m_crc;
    inflate_state m_state{};
    // m_state.next_in points in here between calls, so the buffer keeps its size after
    // construction.
    std::vector<std::uint8_t> m_input;
    bool m_inputEnded = false;
    std::string m_name;
};

bool Zip::stream(zip_int64_t index, const std::string &name, const Sink &sink, QString *why)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The checks below need both sizes. A negative index from a failed locate turns into a huge
    // unsigned one, which zip_stat_index refuses, so it ends here too.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE)) {
        *why = QStringLiteral("the workbook is damaged (part %1 has no size).").arg(QString::fromStdString(name));
        return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        *why = QStringLiteral("it is encrypted; save it without a password and open it again.");
        return false;
    }
    // This also bounds the buffer that inflateWhole allocates from the declared size, as the next
    // check bounds the one for the packed bytes.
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
    // Opened for deflated parts too, although their data is read through a second, raw handle: a
    // failure such as an encrypted entry is reported here, before a path is chosen.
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
    // For an archive of 3 MB the budget is 6 MB: a deflated part of 5 MB unpacks whole, one of 40
    // MB streams.
    if (st.comp_method == ZIP_CM_DEFLATE && st.size <= wholeBudget())
        return inflateWhole(index, st, name, sink, why);
    // A larger deflated part streams through ISA-L's inflater, a stored one (or any other method)
    // through libzip's.
    zip_file_t *raw = st.comp_method == ZIP_CM_DEFLATE ? zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED) : nullptr;
    // For a part that is not deflated this holds null, and unique_ptr does not call its deleter
    // then.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> rawCloser(raw, zip_fclose);
    if (st.comp_method == ZIP_CM_DEFLATE && !raw) {
        *why = QStringLiteral("the workbook is damaged (part %1: %2).")
                   .arg(QString::fromStdString(name), QString::fromUtf8(zip_strerror(m_zip)));
        return false;
    }
    Inflater inflater(raw ? raw : file, raw != nullptr, st, name);
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        // Chunks reach the sink before the whole part is verified, so a sink may have taken data
        // of a part that fails later. Only the call with `last` tells it that the part passed.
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

// Inflates a deflated part in one call of libdeflate, several times faster than zlib's streaming,
// into a buffer of exactly the size the archive declares: data that runs past it, or ends short
// of it, or does not match the declared checksum, is a damaged part.
bool Zip::inflateWhole(zip_int64_t index, const zip_stat_t &st, const std::string &name, const Sink &sink, QString *why)
{
    // Returns false so that a failing step can set the reason and leave in one statement.
    auto damaged = [&](const QString &what) {
        *why = QStringLiteral("the workbook is damaged (part %1 %2).").arg(QString::fromStdString(name), what);
        return false;
    };
    zip_file_t *raw = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!raw)
        return damaged(QStringLiteral("cannot be read: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> closer(raw, zip_fclose);
    std::string packed(std::size_t(st.comp_size), '\0');
    // A read error gives -1, which differs from the expected count just as a short read does.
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
    // Because `size` is passed, libdeflate reports success for output shorter than the buffer,
    // hence the comparison. With 1000 bytes declared, a stream of 900 succeeds with size 900, and
    // one of 1100 gives LIBDEFLATE_INSUFFICIENT_SPACE.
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
    // Frees the packed bytes before the sink starts its work; clear() would keep the memory.
    std::string().swap(packed);
    // Handed on in slices, as the streaming path does.
    constexpr std::size_t Slice = 1 << 20;
    // A part of 2500000 bytes goes out as 1048576, 1048576 and 402848 bytes, then the empty last
    // call. An empty part gets that last call alone.
    for (std::size_t at = 0; at < data.size(); at += Slice)
        if (!sink(data.data() + at, std::min(Slice, data.size() - at), false))
            return false;
    return sink(data.data(), 0, true);
}

} // namespace WorkbookDetail::Xlsx
