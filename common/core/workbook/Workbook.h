// Workbook import and export: the first worksheet of an .xlsx or .xls file read into a text grid,
// and a text grid written as an .xlsx workbook. No spreadsheet program is needed for either.
#pragma once

#include "TextTable.h"

#include <QString>
#include <optional>

// Reads the first worksheet (in workbook order) of the workbook at `path`, whatever its extension
// says: the used range from A1 to the last cell that holds a value, as the cells show it (numbers in
// the 15-digit general form with the locale's decimal separator, dates and times in the locale's
// short forms, booleans as True/False, errors as #N/A and the like). The table is C columns by
// R + 2 rows, the last two rows empty. A sheet that uses more than `limit` rows or columns, or a
// file that cannot be read (missing, not a workbook, encrypted, damaged, too large when unpacked),
// gives nullopt and a message naming the file.
std::optional<TextTable> XlsToGrid(const QString &path, int limit, QString *error);

// Writes the declared area of `grid` as an .xlsx workbook with one worksheet "Код 503": cell
// (c, r) to sheet row r + 1, column c + 1; a text that is a number (decimal comma or point) as a
// number, any other non-empty text as a string, empty cells not at all. The workbook goes to a
// temporary file beside `path` that replaces `path` only when complete; on failure the old file is
// left as it was and *error says why.
bool GridToXls(const TextTable &grid, const QString &path, QString *error);

namespace Workbook {

// The sheet name every written workbook carries.
inline const char *sheetName() { return "Код 503"; }
// Bound on the unpacked size of any one part of a workbook (zip entries, compound file streams).
constexpr long long MaxPartBytes = 1024ll * 1024 * 1024;

} // namespace Workbook
