// The .xlsx reader: an Office Open XML package (a zip archive) read with libzip. A part that fits
// in twice the archive's size is inflated at once by libdeflate, a larger one streams through
// ISA-L's inflater. The small parts are parsed by expat, the sheet's rows by a scanner made for
// them (expat reads what it leaves). Only the parts that lead to the first worksheet's values are
// read: the package relationships, the workbook, its relationships, the styles (for date formats),
// the shared strings and the sheet itself.
#include "Workbook.h"
#include "WorkbookReaders.h"
#include "XlsxArchive.h"
#include "XlsxPartNames.h"
#include "XlsxParts.h"
#include "XlsxSharedStrings.h"
#include "XlsxSheetReader.h"
#include "XlsxXml.h"

#include <algorithm>
#include <string>

namespace WorkbookDetail {

using namespace Xlsx;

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
    return readWorksheet(zip, sheetPart, strings, styles.cellFormats, renderer, grid, why);
}

} // namespace WorkbookDetail
