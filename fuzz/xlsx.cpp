// ".xlsx" import through XlsToGrid. An input that starts like a zip archive is the workbook file
// itself; any other input is a list of parts, "name\0content\0name\0content...", packed here into
// an archive (stored, so the reader's XML handling is reached without checksums in the way). The
// seeds are the tests' workbooks, both as files and unpacked into such lists.
#include "WorkbookFuzz.h"

#include <zip.h>

namespace {

// Packs the parts into an archive at `path`; an input without parts leaves no file.
void pack(const QByteArray &input, const QString &path)
{
    QFile::remove(path);
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    FUZZ_CHECK(zip, QStringLiteral("libzip cannot create %1 (%2)").arg(path).arg(code));
    const QList<QByteArray> fields = input.split('\0');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray &name = fields[i];
        const QByteArray &content = fields[i + 1];
        if (name.isEmpty())
            continue;
        zip_source_t *source = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source)
            continue;
        const zip_int64_t index =
            zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The buffers are read here, while `fields` still holds them.
    if (zip_close(zip) != 0)
        zip_discard(zip);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = Fuzz::bytesOf(data, size);
    QString path;
    if (input.startsWith("PK")) {
        path = Fuzz::scratchFile(input, ".xlsx");
    } else {
        path = Fuzz::scratchFile(QByteArray(), ".xlsx");
        pack(input, path);
    }
    Fuzz::readWorkbook(path);
    return 0;
}
