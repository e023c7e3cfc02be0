// A grid view's model that owns a TextTable: it shows the declared size and reads each cell only when
// the view paints it, so a table of a million cells costs no widget or item per cell.
#pragma once

#include "TextTable.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <array>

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

// The row header of a grid over a TableModel: a row's section shows its number only, so its size is
// measured once for each count of digits instead of for each of the 200 rows that a header measures
// when it is laid out. A header lays out a section for every row when its model is reset (65535 of
// them for a full table); while it is not on screen (its grid on a page not shown), that waits until
// it is shown, so that a table opened behind another page costs its grid nothing.
class TableRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TableRowHeader(QWidget *parent = nullptr) : QHeaderView(Qt::Vertical, parent) {}

    void reset() override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    mutable std::array<QSize, 12> m_sizes{}; // by the number of digits
    bool m_resetWaiting = false;
};
