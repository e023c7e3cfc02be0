// The format table's choice of a reader: a file's first bytes recognised by every format, a reader
// chosen for them with or without a name and a filter, and the file opened through Formats::open.
// The input is the file; its size picks the format the name names and the filter shown (each one of
// the formats or none), so that real files seed it as they are. Checks: no crash or hang; a signature is recognised only
// where it stands; a text format refuses bytes exactly when they hold a NUL outside UTF-16; a data
// base file recognised as likely has size lines its reader takes; separated values are recognised
// exactly where the CSV reader finds a separator; the format chosen is the named one unless another
// carries a signature; an opened table is what its reader reads, holds a cell, keeps to the limit
// and counts its used rows without the padding; a refusal names the file.
#include "FuzzSupport.h"

#include "CsvFile.h"
#include "DataBaseFile.h"
#include "FileFormats.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

using Formats::FileFormat;
using Formats::Recognition;

constexpr int Limit = 300;

const FileFormat *formatAt(int index) { return index < int(Formats::all().size()) ? &Formats::all()[std::size_t(index)] : nullptr; }

bool isTextFormat(const FileFormat &f) { return f.extensions.contains(u".txt") || f.extensions.contains(u".csv") || f.extensions.contains(u".qsdb"); }

void checkRecognition(const QByteArray &file)
{
    const QByteArray head = file.left(Formats::HeadBytes);
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    const bool binary = !utf16 && head.contains('\0');
    const bool signature = head.startsWith("PK\x03\x04") || head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    for (const FileFormat &f : Formats::all()) {
        const Recognition level = f.recognise(head);
        FUZZ_CHECK((level == Recognition::Certain) <= signature, QStringLiteral("%1 is certain without a signature").arg(f.filterName));
        if (isTextFormat(f) && !f.extensions.contains(u".qsdb"))
            FUZZ_CHECK((level == Recognition::No) == binary, QStringLiteral("%1 and NUL bytes").arg(f.filterName));
    }

    // What the recognisers say of a whole file agrees with what its readers find in it.
    if (file.size() >= Formats::HeadBytes)
        return;
    QString error;
    const std::optional<QByteArray> utf8 = TextFile::decodeToUtf8(file, &error);
    if (!utf8)
        return;
    const FileFormat *dataBase = Formats::formatNamedBy(QStringLiteral("x.qsdb"));
    const FileFormat *csv = Formats::formatNamedBy(QStringLiteral("x.csv"));
    if (dataBase->recognise(head) == Recognition::Likely) {
        DataBaseFile::parse(*utf8, INT_MAX, &error);
        FUZZ_CHECK(!error.contains(QStringLiteral("is not a whole number")) && !error.contains(QStringLiteral("fewer")),
                   QStringLiteral("a likely data base file whose size lines are refused: %1").arg(error));
    }
    const bool separated = CsvFile::detectSeparator(*utf8) != CsvFile::NoSeparator;
    FUZZ_CHECK((csv->recognise(head) == Recognition::Likely) == separated, "separated values recognised otherwise than the reader finds them");
}

void openAndCheck(const QByteArray &file, const FileFormat *named, const FileFormat *shown)
{
    const FileFormat &chosen = Formats::choose(file.left(Formats::HeadBytes), named, shown);
    bool certain = false;
    for (const FileFormat &f : Formats::all())
        certain = certain || f.recognise(file.left(Formats::HeadBytes)) == Recognition::Certain;
    if (named && !certain)
        FUZZ_CHECK(&chosen == named, "the named format was passed over without a signature");

    const QString path = Fuzz::scratchFile(file, ".dat");
    QString error;
    const std::optional<Formats::OpenedTable> opened = Formats::open(path, named, shown, Limit, &error);
    if (!opened) {
        FUZZ_CHECK(error.contains(QFileInfo(path).fileName()), QStringLiteral("a refusal that does not name the file: %1").arg(error));
        return;
    }
    FUZZ_CHECK(opened->format == &chosen, "opened with another reader than the one chosen");
    QString readError;
    const std::optional<TextTable> direct = chosen.read(path, Limit, &readError);
    FUZZ_CHECK(direct && *direct == opened->grid, "the opened table is not what its reader reads");
    const Formats::UsedArea area = Formats::usedArea(opened->grid);
    FUZZ_CHECK(area.columns > 0 && area.rows > 0, "a table without a cell was opened");
    FUZZ_CHECK(opened->grid.columnCount() <= Limit && opened->grid.rowCount() <= Limit + chosen.paddingRows);
    FUZZ_CHECK(opened->usedRows == std::max(opened->grid.rowCount() - chosen.paddingRows, 0));
    FUZZ_CHECK(opened->usedColumns == opened->grid.columnCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file = Fuzz::bytesOf(data, size);
    const int formats = int(Formats::all().size()) + 1;
    const FileFormat *named = formatAt(int(size % formats)), *shown = formatAt(int(size / formats % formats));
    checkRecognition(file);
    openAndCheck(file, named, shown);
    return 0;
}
