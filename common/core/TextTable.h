// A table of text cells stored column by column in compact form. All cell texts live as UTF-8 in one
// byte store; each column keeps a (start, length) span per cell into it, and the row of each cell
// only when the column has gaps (a column filled from row 0 down holds row i at position i). A
// reader can hand its whole decoded file to the table as the store and index the cells where they
// already are, so a million cells cost 8 bytes of index each and no copy. The declared size (what a
// grid shows) is separate from the stored cells: declaring 65535 x 65535 costs nothing until cells
// exist, and cells placed beyond the declared size are kept but not shown.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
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
    void clearCells();

    QString cell(int column, int row) const;
    // UTF-8 to text, keeping a U+FEFF at the start (QString::fromUtf8 would drop it as a byte-order mark).
    static QString textOfUtf8(QByteArrayView utf8);
    // The cell's text as UTF-8, valid until the table changes.
    QByteArrayView cellUtf8(int column, int row) const;
    bool isCellEmpty(int column, int row) const;
    // Stores a cell (an empty text removes it). Appending below the last stored row of a column is
    // the fast path; any other position is also accepted.
    void setCell(int column, int row, QStringView text);
    // The same for a text already in UTF-8 (readers of UTF-8 data use this to skip a conversion).
    void setCellUtf8(int column, int row, QByteArrayView utf8);

    // Zero-copy filling for readers. adoptStore makes `utf8` the store of a table that holds no cells
    // yet (it returns false and changes nothing otherwise); setCellFromStore then places the bytes
    // [begin, begin + size) of the store as a cell, with the rules of setCellUtf8. A range outside
    // the store throws std::out_of_range.
    bool adoptStore(QByteArray utf8);
    const QByteArray &store() const { return m_store; }
    void setCellFromStore(int column, int row, qsizetype begin, qsizetype size)
    {
        // Inline, the common case of a reader: the next row of a column filled from the top.
        if (column >= 0 && std::size_t(column) < m_data.size() && size > 0 && begin >= 0 &&
            begin <= m_store.size() - size) {
            Column &c = m_data[std::size_t(column)];
            if (c.dense() && row >= 0 && std::size_t(row) == c.cells.size()) {
                c.cells.push_back(Span{std::uint32_t(begin), std::uint32_t(size)});
                return;
            }
        }
        placeFromStore(column, row, begin, size);
    }
    // A whole column at once: the cells of rows firstRow, firstRow + 1, ... as spans of the store,
    // into a column that holds no cells yet (otherwise the cells are placed one by one). A span
    // outside the store or empty throws std::out_of_range.
    struct Span {
        std::uint32_t begin;
        std::uint32_t size;
    };
    // A list of spans that grows without clearing the new ones first (a reader fills them at once).
    template <class T> struct UnclearedAllocator : std::allocator<T> {
        using std::allocator<T>::allocator;
        template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
        template <class U, class... A> void construct(U *p, A &&...a) { ::new (static_cast<void *>(p)) U(std::forward<A>(a)...); }
    };
    using Spans = std::vector<Span, UnclearedAllocator<Span>>;
    void setColumnFromStore(int column, int firstRow, Spans cells);
    // setColumnFromStore for a reader that made every span itself by scanning this table's store, so
    // that each is known to be non-empty and inside it: the spans are taken without looking at each.
    // A span that is not is undefined behaviour.
    void setColumnFromStoreUnchecked(int column, int firstRow, Spans cells);
    // Room for `cells` more cells in a column, so that filling it appends without growing.
    void reserveColumn(int column, std::size_t cells);
    // Gives back the room a column reserved but did not use.
    void squeezeColumn(int column);

    // Number of columns that hold at least one stored cell slot (may exceed columnCount()).
    int storedColumnCount() const { return int(m_data.size()); }
    // One past the last stored row of a column (0 for a column without cells).
    int storedRowCount(int column) const;
    std::size_t storedCellCount() const;
    // Calls f(row, utf8) for each stored cell of a column, top down.
    template <class F> void forEachCell(int column, F &&f) const
    {
        if (column < 0 || column >= int(m_data.size()))
            return;
        const Column &c = m_data[std::size_t(column)];
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            f(c.rows.empty() ? int(i) : int(c.rows[i]), bytes(c.cells[i]));
    }

    bool operator==(const TextTable &other) const;

private:
    struct Column {
        std::vector<std::uint32_t> rows; // ascending; empty while cell i is row i
        Spans cells;
        std::ptrdiff_t find(std::uint32_t row) const;
        bool dense() const { return rows.empty(); }
        // Gives the column explicit rows, before a cell goes anywhere but right below the last.
        void spreadRows();
    };
    QByteArrayView bytes(Span s) const { return QByteArrayView(m_store.constData() + s.begin, s.size); }
    Span append(QByteArrayView utf8);
    Column *columnFor(int column, bool creating);
    void place(int column, int row, Span span, bool empty);
    void placeFromStore(int column, int row, qsizetype begin, qsizetype size);
    void adoptColumn(int column, int firstRow, Spans cells);

    int m_columns = 1;
    int m_rows = 1;
    QByteArray m_store;
    std::vector<Column> m_data;
};
