// The two file readers behind XlsToGrid. Each gives the reason of a failure without the file name.
#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <optional>

namespace WorkbookDetail {

// Collects the used cells of a sheet and checks them against the caller's limit.
class GridBuilder {
public:
    explicit GridBuilder(int limit) : m_limit(limit) {}
    // Records a used cell (an empty text still counts towards the used range). False past the limit.
    bool put(int column, int row, QByteArrayView utf8, QString *why);
    // The checks of put for a reader that stores its cells itself: `end` is one past the last row
    // the cell's column holds so far, or -1 for an empty cell (which is not stored).
    bool admit(int column, int row, int end, QString *why)
    {
        if (row >= m_limit || column >= m_limit || row < end)
            return admitRarely(column, row, end, why);
        m_lastColumn = std::max(m_lastColumn, column);
        m_lastRow = std::max(m_lastRow, row);
        return true;
    }
    // Whether a cell there is within the limit.
    bool fits(int column, int row) const { return column < m_limit && row < m_limit; }
    // The table: columns and rows up to the last used cell, plus two empty rows.
    TextTable finish();
    // The same for the cells a reader stored itself.
    TextTable finish(TextTable cells);

private:
    bool admitRarely(int column, int row, int end, QString *why);

    static constexpr long long MaxReorderCost = 200'000'000;
    TextTable m_table;
    long long m_reorderCost = 0;
    int m_limit;
    int m_lastColumn = 0;
    int m_lastRow = 0;
};

std::optional<TextTable> readXlsx(const QString &path, int limit, QString *why);
std::optional<TextTable> readXls(const QString &path, int limit, QString *why);

} // namespace WorkbookDetail
