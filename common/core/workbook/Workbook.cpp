#include "Workbook.h"

#include "WorkbookReaders.h"

#include <QFile>
#include <QFileInfo>

namespace WorkbookDetail {

bool GridBuilder::put(int column, int row, QByteArrayView utf8, QString *why)
{
    if (!admit(column, row, utf8.isEmpty() ? -1 : m_table.storedRowCount(column), why))
        return false;
    if (!utf8.isEmpty())
        m_table.setCellUtf8(column, row, utf8);
    return true;
}

bool GridBuilder::admitRarely(int column, int row, int end, QString *why)
{
    if (row >= m_limit || column >= m_limit) {
        *why = row >= m_limit
                   ? QStringLiteral("the first worksheet uses more than %1 rows (a value in row %2), more than can be opened.")
                         .arg(m_limit).arg(qint64(row) + 1)
                   : QStringLiteral("the first worksheet uses more than %1 columns (a value in column %2), more than can be opened.")
                         .arg(m_limit).arg(qint64(column) + 1);
        return false;
    }
    m_lastColumn = std::max(m_lastColumn, column);
    m_lastRow = std::max(m_lastRow, row);
    // Cells come row by row, so each column grows at its end. A cell above the end of its column
    // costs a rebuild of that column; a file made of such cells is refused before it costs hours.
    if (row < end) {
        m_reorderCost += end;
        if (m_reorderCost > MaxReorderCost) {
            *why = QStringLiteral("the workbook is damaged (its cells are stored out of order).");
            return false;
        }
    }
    return true;
}

TextTable GridBuilder::finish()
{
    return finish(std::move(m_table));
}

TextTable GridBuilder::finish(TextTable cells)
{
    cells.resize(m_lastColumn + 1, m_lastRow + 3);
    return cells;
}

} // namespace WorkbookDetail

std::optional<TextTable> XlsToGrid(const QString &path, int limit, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    auto failed = [&](const QString &why) {
        *error = QStringLiteral("The workbook \"%1\" cannot be opened: %2").arg(name, why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.exists())
        return failed(QStringLiteral("the file does not exist."));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the file cannot be read (%1).").arg(file.errorString()));
    const QByteArray head = file.read(8);
    file.close();

    // The contents decide, not the extension: workbooks saved as .xls are often .xlsx inside.
    QString why;
    std::optional<TextTable> table;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        table = WorkbookDetail::readXlsx(path, limit, &why);
    else if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        table = WorkbookDetail::readXls(path, limit, &why);
    else if (head.isEmpty())
        why = QStringLiteral("the file is empty.");
    else
        why = QStringLiteral("it is not an Excel workbook.");
    if (!table)
        return failed(why);
    return table;
}
