/*
 * Cell texts are kept as byte ranges in one shared UTF-8 store, with a list of spans per column.
 * Text either enters by being appended to the store or is already there from adoptStore, and its
 * span is then put into a column by place or, for a whole run of rows, by adoptColumn. A column
 * without a row list is dense, so position equals row; the list is built once a gap appears. Reads
 * find the position of a row and return a view into the store. Replacing or removing a cell leaves
 * its old bytes in the store until clearCells.
 */
#include "TextTable.h"


#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>

void TextTable::resize(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
}

// Dropping the store along with the columns is what lets adoptStore succeed again on a used table.
void TextTable::clearCells()
{
    m_data.clear();
    m_store.clear();
}

std::ptrdiff_t TextTable::Column::find(std::uint32_t row) const
{
    if (dense())
        return row < cells.size() ? std::ptrdiff_t(row) : -1;
    // Columns filled top-down without gaps hold row r at position r.
    if (row < rows.size() && rows[row] == row)
        return std::ptrdiff_t(row);
    // With rows {0, 1, 2, 5}, row 2 is answered by the check above, while row 5 lies past the four
    // entries and is found here at position 3.
    auto it = std::lower_bound(rows.begin(), rows.end(), row);
    if (it == rows.end() || *it != row)
        return -1;
    return it - rows.begin();
}

void TextTable::Column::spreadRows()
{
    if (!dense())
        return;
    rows.resize(cells.size());
    std::iota(rows.begin(), rows.end(), 0u);
}

QByteArrayView TextTable::cellUtf8(int column, int row) const
{
    // A negative row has to be caught before the cast to unsigned, which would turn it into a huge
    // row number.
    if (column < 0 || row < 0 || column >= int(m_data.size()))
        return {};
    const Column &c = m_data[std::size_t(column)];
    const std::ptrdiff_t i = c.find(std::uint32_t(row));
    return i < 0 ? QByteArrayView() : bytes(c.cells[std::size_t(i)]);
}

QString TextTable::textOfUtf8(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

QString TextTable::cell(int column, int row) const { return textOfUtf8(cellUtf8(column, row)); }

// A cell counts as empty when it has no span, which holds because storing an empty text removes
// the span instead of keeping one of size 0.
bool TextTable::isCellEmpty(int column, int row) const
{
    if (column < 0 || row < 0 || column >= int(m_data.size()))
        return true;
    return m_data[std::size_t(column)].find(std::uint32_t(row)) < 0;
}

void TextTable::setCell(int column, int row, QStringView text) { setCellUtf8(column, row, text.toUtf8()); }

TextTable::Span TextTable::append(QByteArrayView utf8)
{
    // A text that is already part of the store (a cell copied within the table) is not copied again;
    // appending it could move the store under the view.
    const char *base = m_store.constData();
    if (!utf8.isEmpty() && utf8.data() >= base && utf8.data() + utf8.size() <= base + m_store.size())
        return {std::uint32_t(utf8.data() - base), std::uint32_t(utf8.size())};
    // Spans hold 32-bit offsets, so the store may not grow past what they can address.
    if (m_store.size() + utf8.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::bad_alloc();
    const Span s{std::uint32_t(m_store.size()), std::uint32_t(utf8.size())};
    m_store.append(utf8);
    return s;
}

void TextTable::setCellUtf8(int column, int row, QByteArrayView utf8)
{
    if (column < 0 || row < 0 || (utf8.isEmpty() && isCellEmpty(column, row)))
        return;
    place(column, row, utf8.isEmpty() ? Span{0, 0} : append(utf8), utf8.isEmpty());
}

bool TextTable::adoptStore(QByteArray utf8)
{
    if (!m_store.isEmpty() || storedCellCount() != 0 ||
        utf8.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return false;
    m_store = std::move(utf8);
    return true;
}

void TextTable::placeFromStore(int column, int row, qsizetype begin, qsizetype size)
{
    // Subtracting begin, already known to be within the store, avoids the overflow that begin +
    // size could have. In a store of 10 bytes, begin 8 with size 3 fails because 3 > 2.
    if (begin < 0 || size < 0 || begin > m_store.size() || size > m_store.size() - begin)
        throw std::out_of_range("TextTable::setCellFromStore: the range is outside the store");
    if (column < 0 || row < 0 || (size == 0 && isCellEmpty(column, row)))
        return;
    place(column, row, Span{std::uint32_t(begin), std::uint32_t(size)}, size == 0);
}

void TextTable::setColumnFromStore(int column, int firstRow, Spans cells)
{
    if (column < 0 || firstRow < 0 || cells.empty())
        return;
    // In 32 bits (the store is never larger), without a branch, so that the check runs in vectors.
    const auto storeSize = std::uint32_t(m_store.size());
    std::uint32_t outside = 0;
    // If a size exceeds the store, the subtraction wraps around, but the size test has already set
    // the flag. With 10 bytes, span {7, 3} passes (7 > 7 is false) and {8, 3} does not.
    for (const Span &s : cells)
        outside |= std::uint32_t(s.size == 0) | std::uint32_t(s.size > storeSize) |
                   std::uint32_t(s.begin > storeSize - s.size);
    if (outside != 0)
        throw std::out_of_range("TextTable::setColumnFromStore: a span is empty or outside the store");
    adoptColumn(column, firstRow, std::move(cells));
}

void TextTable::setColumnFromStoreUnchecked(int column, int firstRow, Spans cells)
{
    if (column < 0 || firstRow < 0 || cells.empty())
        return;
    adoptColumn(column, firstRow, std::move(cells));
}

void TextTable::adoptColumn(int column, int firstRow, Spans cells)
{
    // Checked before the column is created, so a throw leaves the table unchanged. The bound keeps
    // last row + 1, as storedRowCount returns it, within int.
    if (std::uint64_t(firstRow) + cells.size() > std::uint64_t(std::numeric_limits<int>::max()))
        throw std::out_of_range("TextTable::setColumnFromStore: the rows do not fit");
    Column *c = columnFor(column, true);
    if (!c->cells.empty()) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            place(column, firstRow + int(i), cells[i], false);
        return;
    }
    // Spare room of up to an eighth plus 16 spans is tolerated to avoid a reallocation: 1000 cells
    // may keep a capacity of 1141.
    if (cells.capacity() > cells.size() + cells.size() / 8 + 16)
        cells.shrink_to_fit();
    c->cells = std::move(cells);
    c->rows.clear();
    // A run starting at row 0 stays dense. Three cells from row 5 need the row list {5, 6, 7}.
    if (firstRow > 0) {
        c->rows.resize(c->cells.size());
        std::iota(c->rows.begin(), c->rows.end(), std::uint32_t(firstRow));
    }
}

void TextTable::reserveColumn(int column, std::size_t cells)
{
    if (Column *c = columnFor(column, true))
        c->cells.reserve(c->cells.size() + cells);
}

void TextTable::squeezeColumn(int column)
{
    if (column < 0 || column >= int(m_data.size()))
        return;
    Column &c = m_data[std::size_t(column)];
    if (c.cells.capacity() > c.cells.size() + c.cells.size() / 8 + 16)
        c.cells.shrink_to_fit();
}

// Creating column 5 also creates the missing columns below it, without cells. Growing m_data can
// move the columns, so a returned pointer holds only until the next creation.
TextTable::Column *TextTable::columnFor(int column, bool creating)
{
    if (column < 0)
        return nullptr;
    if (column >= int(m_data.size())) {
        if (!creating)
            return nullptr;
        m_data.resize(std::size_t(column) + 1);
    }
    return &m_data[std::size_t(column)];
}

// Stores, replaces or removes one cell while keeping rows ascending and parallel to cells. A
// removal never creates a column.
void TextTable::place(int column, int row, Span span, bool empty)
{
    Column *c = columnFor(column, !empty);
    if (!c)
        return;
    const auto r = std::uint32_t(row);
    const std::size_t n = c->cells.size();

    // Fast path: the next row of a column filled from the top, or any row below the last.
    if (c->dense() && r == n) {
        if (!empty)
            c->cells.push_back(span);
        return;
    }
    const std::uint32_t last = n == 0 ? 0 : c->dense() ? std::uint32_t(n - 1) : c->rows.back();
    if (n == 0 || r > last) {
        if (empty)
            return;
        // Placing row 5 in a dense column of three cells first writes out rows {0, 1, 2}, then
        // appends 5.
        c->spreadRows();
        c->rows.push_back(r);
        c->cells.push_back(span);
        return;
    }

    const std::ptrdiff_t at = c->find(r);
    if (at >= 0) {
        if (!empty) {
            c->cells[std::size_t(at)] = span;
            return;
        }
        // Removing the last cell leaves a dense column dense. Removing row 1 of three needs
        // explicit rows first, giving {0, 2}; otherwise row 2 would slide up to row 1.
        if (std::size_t(at) + 1 != n)
            c->spreadRows();
        c->cells.erase(c->cells.begin() + at);
        if (!c->dense())
            c->rows.erase(c->rows.begin() + at);
        return;
    }
    if (empty)
        return;
    c->spreadRows();
    const auto pos = std::lower_bound(c->rows.begin(), c->rows.end(), r);
    // The position is the same in both vectors, and cells goes first because inserting into rows
    // invalidates pos.
    c->cells.insert(c->cells.begin() + (pos - c->rows.begin()), span);
    c->rows.insert(pos, r);
}

int TextTable::storedRowCount(int column) const
{
    if (column < 0 || column >= int(m_data.size()))
        return 0;
    const Column &c = m_data[std::size_t(column)];
    if (c.cells.empty())
        return 0;
    return c.dense() ? int(c.cells.size()) : int(c.rows.back()) + 1;
}

std::size_t TextTable::storedCellCount() const
{
    std::size_t n = 0;
    for (const Column &c : m_data)
        n += c.cells.size();
    return n;
}

// Compares texts by position, not storage: tables with different stores or row lists can be equal,
// and a missing cell reads as empty. Cells beyond the declared size count too.
bool TextTable::operator==(const TextTable &other) const
{
    if (m_columns != other.m_columns || m_rows != other.m_rows)
        return false;
    const int columns = std::max(storedColumnCount(), other.storedColumnCount());
    for (int c = 0; c < columns; ++c) {
        const int rows = std::max(storedRowCount(c), other.storedRowCount(c));
        for (int r = 0; r < rows; ++r)
            if (cellUtf8(c, r) != other.cellUtf8(c, r))
                return false;
    }
    return true;
}
