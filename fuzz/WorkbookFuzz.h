// The checks both workbook targets make on XlsToGrid, under the workbench's limit and a small one.
#pragma once

#include "FuzzSupport.h"

#include "DataBaseFile.h"
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>

namespace Fuzz {

inline void checkGrid(const std::optional<TextTable> &grid, const QString &error, const QString &path,
                      int limit)
{
    if (!grid) {
        FUZZ_CHECK(error.contains(QFileInfo(path).fileName()),
                   QStringLiteral("the message names no file: %1").arg(error));
        return;
    }
    // C columns by R + 2 rows from A1 to the last used cell, the last two rows empty.
    const TextTable &t = *grid;
    const QString size = QStringLiteral("%1 x %2").arg(t.columnCount()).arg(t.rowCount());
    FUZZ_CHECK(t.columnCount() >= 1 && t.columnCount() <= limit, size);
    FUZZ_CHECK(t.rowCount() >= 3 && t.rowCount() <= limit + 2, size);
    FUZZ_CHECK(t.storedColumnCount() <= t.columnCount(), size);
    for (int c = 0; c < t.storedColumnCount(); ++c)
        FUZZ_CHECK(t.storedRowCount(c) <= t.rowCount() - 2,
                   QStringLiteral("column %1 of %2").arg(c).arg(size));
}

// Reads the workbook at `path` and, when that works, again under a small limit: the small limit
// refuses exactly the sheets that do not fit and otherwise reads the same grid.
inline void readWorkbook(const QString &path)
{
    constexpr int SmallLimit = 6;
    QString bigError, smallError;
    const std::optional<TextTable> big = XlsToGrid(path, DataBaseFile::WorkbenchLimit, &bigError);
    checkGrid(big, bigError, path, DataBaseFile::WorkbenchLimit);
    if (!big)
        return;
    const std::optional<TextTable> small = XlsToGrid(path, SmallLimit, &smallError);
    checkGrid(small, smallError, path, SmallLimit);
    if (small)
        FUZZ_CHECK(*big == *small, "the limit changed a grid it did not refuse");
    if (big->columnCount() > SmallLimit || big->rowCount() > SmallLimit + 2)
        FUZZ_CHECK(!small, "a sheet larger than the limit was read");
}

} // namespace Fuzz
