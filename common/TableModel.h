// A grid view's model over a TextTable: it shows the declared size and reads each cell only when the
// view paints it, so a table of a million cells costs no widget or item per cell.
#pragma once

#include "TextTable.h"

#include <QAbstractTableModel>

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(const TextTable *table, QObject *parent = nullptr) : QAbstractTableModel(parent), m_table(table) {}

    // Call around every change of the table's size or cells.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TextTable *m_table;
};
