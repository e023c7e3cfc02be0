// A grid view's model that owns a TextTable: it shows the declared size and reads each cell only when
// the view paints it, so a table of a million cells costs no widget or item per cell.
#pragma once

#include "TextTable.h"

#include <QAbstractTableModel>

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const TextTable &table() const { return m_table; }
    // Replaces the whole table (a reset: views drop their selection and scroll back).
    void setTable(TextTable table);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TextTable m_table;
};
