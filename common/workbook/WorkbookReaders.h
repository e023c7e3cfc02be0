// The two file readers behind XlsToGrid. Each gives the reason of a failure without the file name.
#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace WorkbookDetail {

// Collects the used cells of a sheet and checks them against the caller's limit.
class GridBuilder {
public:
    explicit GridBuilder(int limit) : m_limit(limit) {}
    // Records a used cell (an empty text still counts towards the used range). False past the limit.
    bool put(int column, int row, QByteArrayView utf8, QString *why);
    // The table: columns and rows up to the last used cell, plus two empty rows.
    TextTable finish();

private:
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
