/*
 * Keeps sparse text cells column by column, each as a range of its column's one byte buffer. Reads
 * turn a row number into a position in the column's index through Column::find, then take the
 * bytes from that position's offset to the next. Writes keep two rules that the reads rely on:
 * rows ascend strictly within a column, and an empty text is never stored, so a missing row is an
 * empty cell.
 */
#include "TextTable.h"

#include "TextFile.h"

#include <algorithm>

void TextTable::resize(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
}

// The result points into the column's buffer without a copy, so it must not outlive a change to
// that buffer. With offsets {0, 2} over 5 bytes, cell 0 is bytes 0 to 1 and cell 1, having no next
// offset, runs to the buffer's end.
QByteArray TextTable::Column::cellBytes(std::size_t i) const
{
    const std::uint32_t begin = offsets[i];
    const std::uint32_t end = i + 1 < offsets.size() ? offsets[i + 1] : std::uint32_t(bytes.size());
    return QByteArray::fromRawData(bytes.constData() + begin, end - begin);
}

std::ptrdiff_t TextTable::Column::find(std::uint32_t row) const
{
    // Columns filled top-down without gaps hold row r at position r.
    if (row < rows.size() && rows[row] == row)
        return std::ptrdiff_t(row);
    // With rows {0, 1, 2, 5}, row 2 is found by the check above, while row 5 is past the 4 entries
    // and is searched for here, giving position 3.
    auto it = std::lower_bound(rows.begin(), rows.end(), row);
    if (it == rows.end() || *it != row)
        return -1;
    return it - rows.begin();
}

QString TextTable::cell(int column, int row) const
{
    // Negative indexes must be turned away before the casts to unsigned, where -1 would become a
    // huge index.
    if (column < 0 || row < 0 || column >= int(m_data.size()))
        return {};
    const Column &c = m_data[std::size_t(column)];
    const std::ptrdiff_t i = c.find(std::uint32_t(row));
    if (i < 0)
        return {};
    return TextFile::fromUtf8(c.cellBytes(std::size_t(i)));
}

QByteArrayView TextTable::cellUtf8(int column, int row) const
{
    if (column < 0 || row < 0 || column >= int(m_data.size()))
        return {};
    const Column &c = m_data[std::size_t(column)];
    const std::ptrdiff_t i = c.find(std::uint32_t(row));
    if (i < 0)
        return {};
    const std::uint32_t begin = c.offsets[std::size_t(i)];
    const std::uint32_t end = std::size_t(i) + 1 < c.offsets.size() ? c.offsets[std::size_t(i) + 1]
                                                                     : std::uint32_t(c.bytes.size());
    return QByteArrayView(c.bytes.constData() + begin, end - begin);
}

bool TextTable::isCellEmpty(int column, int row) const
{
    if (column < 0 || row < 0 || column >= int(m_data.size()))
        return true;
    return m_data[std::size_t(column)].find(std::uint32_t(row)) < 0;
}

void TextTable::setCell(int column, int row, QStringView text) { setCellUtf8(column, row, text.toUtf8()); }

void TextTable::setCellUtf8(int column, int row, QByteArrayView utf8)
{
    if (column < 0 || row < 0)
        return;
    if (column >= int(m_data.size())) {
        if (utf8.isEmpty())
            return;
        m_data.resize(std::size_t(column) + 1);
    }
    Column &c = m_data[std::size_t(column)];
    const auto r = std::uint32_t(row);

    // Rows still ascend after an append, so nothing already stored has to move.
    if (c.rows.empty() || c.rows.back() < r) {
        if (utf8.isEmpty())
            return;
        c.rows.push_back(r);
        c.offsets.push_back(std::uint32_t(c.bytes.size()));
        c.bytes.append(utf8);
        return;
    }

    // Slow path: replace, insert or remove inside the column by rebuilding its buffer.
    Column rebuilt;
    rebuilt.rows.reserve(c.rows.size() + 1);
    rebuilt.offsets.reserve(c.rows.size() + 1);
    rebuilt.bytes.reserve(c.bytes.size() + utf8.size());
    bool placed = false;
    auto put = [&rebuilt](std::uint32_t row, QByteArrayView b) {
        rebuilt.rows.push_back(row);
        rebuilt.offsets.push_back(std::uint32_t(rebuilt.bytes.size()));
        rebuilt.bytes.append(b);
    };
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        // The new text goes in before the first row not below r. With rows {1, 4}, setting row 3
        // puts 3 and then 4; setting row 4 puts the new text and skips the old cell.
        if (!placed && c.rows[i] >= r) {
            placed = true;
            if (!utf8.isEmpty())
                put(r, utf8);
            if (c.rows[i] == r)
                continue;
        }
        put(c.rows[i], c.cellBytes(i));
    }
    if (!placed && !utf8.isEmpty())
        put(r, utf8);
    // The old column is replaced last, since cellBytes views its buffer during the loop.
    c = std::move(rebuilt);
}

int TextTable::storedRowCount(int column) const
{
    if (column < 0 || column >= int(m_data.size()) || m_data[std::size_t(column)].rows.empty())
        return 0;
    return int(m_data[std::size_t(column)].rows.back()) + 1;
}

std::size_t TextTable::storedCellCount() const
{
    std::size_t n = 0;
    for (const Column &c : m_data)
        n += c.rows.size();
    return n;
}

bool TextTable::operator==(const TextTable &other) const
{
    if (m_columns != other.m_columns || m_rows != other.m_rows)
        return false;
    // Cells beyond the declared size count too, while trailing columns without cells make no
    // difference.
    const int columns = std::max(storedColumnCount(), other.storedColumnCount());
    for (int c = 0; c < columns; ++c) {
        const int rows = std::max(storedRowCount(c), other.storedRowCount(c));
        for (int r = 0; r < rows; ++r)
            if (cell(c, r) != other.cell(c, r))
                return false;
    }
    return true;
}
