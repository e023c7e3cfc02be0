// The worksheet part of an .xlsx package: its sheet data cut into runs of rows as it is inflated,
// the runs parsed on a few threads at once and their cells joined into the grid in file order.
#pragma once

#include "CellText.h"
#include "TextTable.h"
#include "WorkbookReaders.h"
#include "XlsxArchive.h"
#include "XlsxSharedStrings.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace WorkbookDetail::Xlsx {

// Reads the worksheet `part` into a table of the cells the grid admits. The shared strings' bytes
// become the start of the table's store.
std::optional<TextTable> readWorksheet(Zip &zip, const std::string &part, SharedStringsHandler &strings,
                                       const std::vector<CellText::NumberFormat> &formats,
                                       const CellText::Renderer &renderer, GridBuilder &grid, QString *why);

} // namespace WorkbookDetail::Xlsx
