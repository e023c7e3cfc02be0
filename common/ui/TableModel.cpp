/*
 * The model passes the view's questions on to its table, and the row header saves work on top of
 * that. A model reset reaches the header's reset(), which either lays out the rows at once or
 * leaves a note for showEvent() to do so.
 */
#include "TableModel.h"

#include <QEvent>
#include <utility>

void TableModel::setTable(TextTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

// A valid parent is a cell, and cells have no children in a flat table.
int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.rowCount(); }

int TableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.columnCount(); }

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_table.cell(index.column(), index.row());
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows count from 0, the row of the column names; columns from 1, as a spreadsheet shows them.
    return orientation == Qt::Vertical ? section : section + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QSize TableRowHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Row 1234 is divided three times (123, 12, 1), which gives 4 digits.
    std::size_t digits = 1;
    for (int n = logicalIndex; n >= 10; n /= 10)
        ++digits;
    if (logicalIndex < 0 || digits >= m_sizes.size())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // An invalid size marks a digit count not measured yet; the first row with that count fills it
    // for the others.
    QSize &size = m_sizes[digits];
    if (!size.isValid())
        size = QHeaderView::sectionSizeFromContents(logicalIndex);
    return size;
}

void TableRowHeader::changeEvent(QEvent *event)
{
    // The measured sizes hold for one font and style only.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizes.fill(QSize());
    QHeaderView::changeEvent(event);
}

void TableRowHeader::reset()
{
    if (!isVisible() && model()) {
        m_resetWaiting = true;
        return;
    }
    m_resetWaiting = false;
    QHeaderView::reset();
}

void TableRowHeader::showEvent(QShowEvent *event)
{
    // The note is cleared as it is read, so one waiting reset is done once, before the header
    // appears.
    if (std::exchange(m_resetWaiting, false))
        QHeaderView::reset();
    QHeaderView::showEvent(event);
}
