// The size of a spreadsheet's sheet: the limits of the .xlsx format (rows 1 to 1 048 576, columns A
// to XFD), which the workbook readers and writer hold and the CSV reader takes for its columns.
#pragma once

namespace Sheet {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
} // namespace Sheet
