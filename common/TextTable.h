// A table of text cells stored column by column in compact form: each column keeps its cell texts
// as UTF-8 in one buffer with an index of (row, offset) pairs, so a million cells cost a few bytes
// each instead of one object per cell. The declared size (what a grid shows) is separate from the
// stored cells: declaring 65535 x 65535 costs nothing until cells exist, and cells placed beyond the
// declared size are kept but not shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class TextTable {
public:
    TextTable() = default;
    TextTable(int columns, int rows) : m_columns(columns), m_rows(rows) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    // Changes the declared size only; stored cells stay.
    void resize(int columns, int rows);
    // Empties every cell; the declared size stays.
    void clearCells() { m_data.clear(); }

    QString cell(int column, int row) const;
    // The cell's UTF-8 bytes without a copy; valid until the table next changes.
    QByteArrayView cellUtf8(int column, int row) const;
    bool isCellEmpty(int column, int row) const;
    // Stores a cell (an empty text removes it). Appending below the last stored row of a column is
    // the fast path; any other position is also accepted.
    void setCell(int column, int row, QStringView text);
    // The same for a text already in UTF-8 (readers of UTF-8 data use this to skip a conversion).
    void setCellUtf8(int column, int row, QByteArrayView utf8);

    // Number of columns that hold at least one stored cell slot (may exceed columnCount()).
    int storedColumnCount() const { return int(m_data.size()); }
    // One past the last stored row of a column (0 for a column without cells).
    int storedRowCount(int column) const;
    std::size_t storedCellCount() const;

    bool operator==(const TextTable &other) const;

private:
    struct Column {
        std::vector<std::uint32_t> rows;    // ascending
        std::vector<std::uint32_t> offsets; // start of each cell in bytes; the end is the next start
        QByteArray bytes;
        QByteArray cellBytes(std::size_t i) const;
        std::ptrdiff_t find(std::uint32_t row) const;
    };
    int m_columns = 1;
    int m_rows = 1;
    std::vector<Column> m_data;
};
