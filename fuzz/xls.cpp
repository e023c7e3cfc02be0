// ".xls" import through XlsToGrid. An input that starts with the compound file signature is the
// workbook file itself; any other input is the BIFF record stream, written here as the "Workbook"
// stream of a new compound file, so the reader's record handling is reached directly. The seeds are
// the tests' workbooks, both as files and as their streams.
#include "WorkbookFuzz.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace {

void wrap(const QByteArray &stream, const QString &path)
{
    GError *error = nullptr;
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    FUZZ_CHECK(file, QString::fromUtf8(error ? error->message : "gsf_output_stdio_new"));
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    gsf_output_write(child, std::size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole)); // closes the file too
    g_object_unref(ole);
    g_object_unref(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    gsf_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = Fuzz::bytesOf(data, size);
    QString path;
    if (input.startsWith(QByteArray::fromHex("D0CF11E0"))) {
        path = Fuzz::scratchFile(input, ".xls");
    } else {
        path = Fuzz::scratchFile(QByteArray(), ".xls");
        wrap(input, path);
    }
    Fuzz::readWorkbook(path);
    return 0;
}
