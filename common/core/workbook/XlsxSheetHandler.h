// The cells of a worksheet as its markup gives them: a handler that turns the elements of a run of
// rows into a batch of cells, each as the grid shows it. Both the sheet scanner and expat drive it.
#pragma once

#include "CellText.h"
#include "SheetLimits.h"
#include "XlsxSharedStrings.h"
#include "XlsxXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace WorkbookDetail::Xlsx {

// Columns A to XFD and rows 1 to 1048576: the most a worksheet can have.
using Sheet::MaxColumns;
using Sheet::MaxRows;

// The cells of one run of rows, as they are to go into the grid. A row without a number follows
// the one before it; when that one lies in an earlier run, its rows are counted from the end of
// that run ("relative") and placed when the runs are joined in order. A cell's text is in the
// run's bytes, or for a shared string ("shared") where the shared strings start the sheet's store.
struct CellBatch {
    struct Cell {
        std::int32_t column;
        std::int32_t row : 30;
        std::uint32_t relative : 1;
        std::uint32_t shared : 1;
        std::uint32_t offset;
        std::uint32_t size;
    };
    // The rows of a column's cells in the batch: first, first + 1, ... next - 1 while the batch is
    // in order.
    struct Rows {
        std::int32_t first = -1, next = -1;
    };
    std::vector<Cell> cells;
    std::string bytes;
    int endRow = -1;
    bool endRowKnown = false;
    int nextColumn = 0; // of the last row, for a run that stops inside it
    QString failure;
    // Whether each column's cells are on rows one below the other, all numbered and none empty
    // (as most sheets are), so that the batch joins without the checks of each cell.
    bool inOrder = true;
    std::vector<Rows> rows;       // by column
    std::vector<int> columns;     // that hold cells, in the order they came
    int lastColumn = 0, lastRow = 0;
    // The row, relative or not, of a cell past the last column a worksheet can have.
    std::optional<std::pair<int, bool>> rowPastLastColumn;

    // Empties the batch for the next run, keeping its memory.
    void clear()
    {
        cells.clear();
        bytes.clear();
        endRow = -1;
        endRowKnown = false;
        failure.clear();
        rowPastLastColumn.reset();
        inOrder = true;
        for (int c : columns)
            rows[std::size_t(c)] = Rows();
        columns.clear();
        lastColumn = lastRow = 0;
    }

    void add(int column, int row, bool relative, QByteArrayView text)
    {
        // The bytes of a run are far below 4 GB: only shared strings, which are not copied here,
        // could make a short run's cells long.
        track(column, row, relative, text.size());
        cells.push_back({column, row, relative, false, std::uint32_t(bytes.size()), std::uint32_t(text.size())});
        bytes.append(text.data(), std::size_t(text.size()));
    }
    void addShared(int column, int row, bool relative, qsizetype begin, qsizetype size)
    {
        track(column, row, relative, size);
        cells.push_back({column, row, relative, true, std::uint32_t(begin), std::uint32_t(size)});
    }

private:
    void track(int column, int row, bool relative, qsizetype size)
    {
        // Columns past any grid's are left to the checks of each cell.
        if (!inOrder || relative || size == 0 || column >= 65536) {
            inOrder = false;
            return;
        }
        if (std::size_t(column) >= rows.size())
            rows.resize(std::size_t(column) + 1);
        Rows &r = rows[std::size_t(column)];
        if (r.next < 0) {
            r.first = row;
            columns.push_back(column);
        } else if (row != r.next) {
            inOrder = false;
            return;
        }
        r.next = row + 1;
        lastColumn = std::max(lastColumn, column);
        lastRow = std::max(lastRow, row);
    }
};

class SheetHandler final : public XmlHandler {
public:
    SheetHandler(CellBatch &out, const SharedStringsHandler &strings,
                 const std::vector<CellText::NumberFormat> &formats, const CellText::Renderer &renderer)
        : m_out(out), m_strings(strings), m_formats(formats), m_renderer(renderer)
    {
    }
    // Where the run of rows ended: the last row, counted from the run's start unless known.
    void finish()
    {
        m_out.endRow = m_row;
        m_out.endRowKnown = m_rowKnown;
        m_out.nextColumn = m_nextColumn;
    }
    // Reads a run that goes on with row `row` (0 for the first) where an earlier run stopped inside
    // it, before the cell in column `nextColumn`. The run starts with a <row> tag of its own.
    void continueRow(int row, int nextColumn)
    {
        m_row = row;
        m_rowKnown = true;
        m_nextColumn = nextColumn;
        m_continuing = true;
    }

    // The attributes that matter in a sheet's elements, by local name, the first of each: r (a cell
    // reference or a row number), t (a cell's type) and s (its style).
    struct Attributes {
        std::optional<std::string_view> r, t, s;
        void keep(std::string_view local, std::string_view value)
        {
            if (local.size() != 1)
                return;
            std::optional<std::string_view> *slot = local[0] == 'r' ? &r : local[0] == 't' ? &t : local[0] == 's' ? &s : nullptr;
            if (slot && !*slot)
                *slot = value;
        }
    };

    void start(std::string_view name, const char **atts) override
    {
        Attributes list;
        for (; *atts; atts += 2)
            list.keep(localName(atts[0]), atts[1]);
        start(name, list);
    }

    void start(std::string_view name, const Attributes &atts)
    {
        if (m_inCell) {
            if (is(name, "v")) {
                m_inValue = true;
                m_hasValue = true;
            } else if (is(name, "is")) {
                m_inInline = true;
                m_hasValue = true;
                m_strings2.reset();
            } else if (m_inInline) {
                m_strings2.start(name);
            }
            return;
        }
        if (is(name, "c")) {
            startCell(atts);
        } else if (is(name, "row")) {
            if (m_continuing) { // the run's own tag for the row it goes on with
                m_continuing = false;
                return;
            }
            long long r = 0;
            if (atts.r && parseInt(*atts.r, &r)) {
                if (r < 1 || r > MaxRows)
                    return fail(QStringLiteral("the workbook is damaged (row number %1).").arg(r));
                m_row = int(r - 1);
                m_rowKnown = true;
            } else if (++m_row >= MaxRows) {
                return fail(QStringLiteral("the workbook is damaged (more than %1 rows).").arg(MaxRows));
            }
            m_nextColumn = 0;
        }
    }

    void end(std::string_view name) override
    {
        if (!m_inCell)
            return;
        if (is(name, "c")) {
            endCell();
        } else if (is(name, "v")) {
            m_inValue = false;
        } else if (is(name, "is")) {
            m_inInline = false;
        } else if (m_inInline) {
            m_strings2.end(name);
        }
    }

    // A cell written <c ...><v>value</v></c> outside any cell: what start, text and end make of it.
    bool inCell() const { return m_inCell; }
    void valueCell(const Attributes &atts, std::string_view value)
    {
        startCell(atts);
        m_inCell = false;
        if (failure().isEmpty())
            store(value);
    }

    void text(const char *s, int len) override
    {
        if (m_inValue)
            m_value.append(s, len);
        else if (m_inInline)
            m_strings2.text(s, len, m_value);
    }

private:
    enum class Type { Number, Shared, Inline, String, Boolean, Error, Date };

    void startCell(const Attributes &atts)
    {
        m_inCell = true;
        m_hasValue = false;
        m_value.resize(0); // keeps the buffer
        m_type = Type::Number;
        m_style = 0;
        int column = m_nextColumn, row = std::max(m_row, 0);
        m_relative = !m_rowKnown;
        if (const std::optional<std::string_view> &ref = atts.r) {
            if (!CellText::parseReference(*ref, &column, &row))
                return fail(QStringLiteral("the workbook is damaged (cell reference \"%1\").")
                                .arg(QString::fromUtf8(ref->data(), qsizetype(ref->size()))));
            m_relative = false;
        }
        m_column = column;
        m_cellRow = row;
        m_nextColumn = column + 1;
        if (column >= MaxColumns) { // only cells without a reference get here
            m_out.rowPastLastColumn = {row, m_relative};
            return fail(QStringLiteral("the workbook is damaged (a row has cells past column XFD)."));
        }
        if (atts.t) {
            const std::string_view type(*atts.t);
            if (type.size() == 1) // "n" is the most common
                m_type = type[0] == 's' ? Type::Shared : type[0] == 'b' ? Type::Boolean : type[0] == 'e' ? Type::Error : type[0] == 'd' ? Type::Date : Type::Number;
            else
                m_type = is(type, "inlineStr") ? Type::Inline : is(type, "str") ? Type::String : Type::Number;
        }
        long long style = 0;
        if (atts.s && parseInt(*atts.s, &style) && style >= 0)
            m_style = style;
    }

    void endCell()
    {
        m_inCell = m_inValue = m_inInline = false;
        if (m_hasValue) // else formatted but empty: not part of the used range
            store(m_value);
    }

    // Puts the cell's value, as the file writes it, into the batch as the grid shows it.
    void store(std::string_view value)
    {
        switch (m_type) {
        case Type::Shared: {
            long long index = -1;
            const bool ok = parseInt(value, &index);
            if (ok && index >= 0 && std::size_t(index) >= m_strings.count() && m_strings.unread())
                return fail(QStringLiteral("cell %1 refers to shared string %2 of part %3, past the %4 strings "
                                           "that a worksheet of this size can use.")
                                .arg(reference())
                                .arg(index)
                                .arg(QString::fromStdString(m_strings.part()))
                                .arg(m_strings.count()));
            if (!ok || index < 0 || std::size_t(index) >= m_strings.count())
                return fail(QStringLiteral("the workbook is damaged (cell %1 refers to shared string %2, "
                                           "which the workbook does not hold).")
                                .arg(reference())
                                .arg(QString::fromUtf8(value.data(), qsizetype(value.size()))));
            if (m_strings.overlong(std::size_t(index)))
                return failTooLong(QStringLiteral(" (shared string %1 of part %2)").arg(index).arg(QString::fromStdString(m_strings.part())));
            m_out.addShared(m_column, m_cellRow, m_relative, m_strings.begin(std::size_t(index)), m_strings.size(std::size_t(index)));
            return;
        }
        case Type::Inline: {
            QByteArray text(value.data(), qsizetype(value.size()));
            decodeEscapes(text);
            return addText(text);
        }
        case Type::String:
        case Type::Error:
            break;
        case Type::Boolean: {
            const QByteArray flag = QByteArrayView(value.data(), qsizetype(value.size())).trimmed().toByteArray();
            return m_out.add(m_column, m_cellRow, m_relative, CellText::Renderer::boolean(flag == "1" || flag == "true"));
        }
        case Type::Date: {
            const QDateTime moment = QDateTime::fromString(QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed(), Qt::ISODateWithMs);
            if (moment.isValid()) {
                const QDate date = moment.date();
                const QTime time = moment.time();
                CellText::NumberFormat f; // a bare time is written on the day zero of 1899-12-30
                f.date = date != QDate(1899, 12, 30);
                f.time = time != QTime(0, 0) || !f.date;
                f.seconds = time.second() != 0;
                return m_out.add(m_column, m_cellRow, m_relative, m_renderer.moment(date, time, f));
            }
            break;
        }
        case Type::Number: {
            static const CellText::NumberFormat general;
            const CellText::NumberFormat &format =
                std::size_t(m_style) < m_formats.size() ? m_formats[std::size_t(m_style)] : general;
            if (m_renderer.decimal(QByteArrayView(value.data(), qsizetype(value.size())), format, m_text))
                return m_out.add(m_column, m_cellRow, m_relative, QByteArrayView(m_text.data(), qsizetype(m_text.size())));
            break;
        }
        }
        addText(QByteArrayView(value.data(), qsizetype(value.size())));
    }

    // Puts a text the file gives as it stands, refusing one that no cell can hold.
    void addText(QByteArrayView text)
    {
        if (tooLongForACell(text))
            return failTooLong(QString());
        m_out.add(m_column, m_cellRow, m_relative, text);
    }

    void failTooLong(const QString &source)
    {
        fail(QStringLiteral("the text of cell %1%2 is longer than the %3 characters a cell can hold.")
                 .arg(reference(), source)
                 .arg(MaxCellCharacters));
    }

    QString reference() const
    {
        QString letters;
        for (int c = m_column + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(m_cellRow + 1);
    }

    CellBatch &m_out;
    const SharedStringsHandler &m_strings;
    const std::vector<CellText::NumberFormat> &m_formats;
    const CellText::Renderer &m_renderer;
    StringCollector m_strings2;
    int m_row = -1;
    bool m_rowKnown = false;
    bool m_relative = false;
    int m_nextColumn = 0;
    int m_column = 0;
    int m_cellRow = 0;
    long long m_style = 0;
    Type m_type = Type::Number;
    bool m_inCell = false, m_inValue = false, m_inInline = false, m_hasValue = false;
    bool m_continuing = false;
    std::string m_value;
    std::string m_text;
};

} // namespace WorkbookDetail::Xlsx
