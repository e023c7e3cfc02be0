// A column of the table as the chart pages read it: a text file taken as one column (line 1 its
// name), read by Analysis::readColumn. Checks: no crash or hang; an accepted column holds a value
// for each line down to the first empty one that does not mark a missing value, each the number its
// line gives after blank removal and with its points as commas (the way of a cell that is not plain
// number characters), at most 65535 of them; it counts the markers it left out and the lines that
// are not empty below its end; a refused one says why with the reason's own sentence; the same cells
// with a blank before each (which takes every cell the long way) read to the same values, counts
// and notes, or the same refusal.
#include "FuzzSupport.h"

#include "Curve.h"
#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"
#include "TextTable.h"

#include <algorithm>

namespace {
// Equal numbers, a NaN counting as equal to a NaN.
bool same(double a, double b) { return a == b || (a != a && b != b); }

bool sameValues(const Analysis::TArray &a, const Analysis::TArray &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString error;
    const std::optional<QByteArray> utf8 = TextFile::decodeToUtf8(Fuzz::bytesOf(data, size), &error);
    if (!utf8)
        return 0;
    const TextTable table = TextFile::column(*utf8, 70000);
    const Analysis::Outcome<Analysis::Column> column = Analysis::readColumn(table, 0);

    // The long way, cell by cell; the name stays as it is.
    TextTable blanked(1, table.rowCount());
    for (int r = 0; r < table.storedRowCount(0); ++r)
        if (!table.isCellEmpty(0, r))
            blanked.setCell(0, r, r == 0 ? table.cell(0, r) : u' ' + table.cell(0, r));
    const Analysis::Outcome<Analysis::Column> slow = Analysis::readColumn(blanked, 0);
    FUZZ_CHECK(bool(column) == bool(slow), "the byte way and the long way disagree on a column");

    using Reason = Analysis::Refusal::Reason;
    if (!column) {
        const Analysis::Refusal &why = column.refusal();
        FUZZ_CHECK(why.reason == slow.refusal().reason && why.text == slow.refusal().text,
                   why.text + QLatin1String(" / ") + slow.refusal().text);
        FUZZ_CHECK(why.reason != Reason::NoNumber || why.text == QLatin1String("There is no number in column!"));
        FUZZ_CHECK(why.reason != Reason::NotANumber || why.text.contains(QLatin1String("is not a valid floating point value")),
                   why.text);
        FUZZ_CHECK(why.reason != Reason::TooLong || table.rowCount() > 65535, why.text);
        return 0;
    }
    FUZZ_CHECK(column->values.size() <= Analysis::MaxValues && !column->values.empty());
    FUZZ_CHECK(sameValues(column->values, slow->values), "the byte way and the long way read different numbers");
    FUZZ_CHECK(column->missing == slow->missing && column->lastRow == slow->lastRow &&
                   column->unusedBelow == slow->unusedBelow && column->notes == slow->notes,
               "the byte way and the long way count differently");
    std::size_t k = 0, markers = 0;
    for (int r = 1; r <= column->lastRow; ++r) {
        const QString text = ProbelDel(table.cell(0, r));
        FUZZ_CHECK(!text.isEmpty(), QStringLiteral("row %1 is empty, above the column's end").arg(r));
        if (Analysis::isMissingValueMarker(text)) {
            ++markers;
            continue;
        }
        const std::optional<double> v = NumberText::parseReal(TchkVZpt(text));
        FUZZ_CHECK(k < column->values.size() && v && same(*v, column->values[k]), QStringLiteral("row %1").arg(r));
        ++k;
    }
    FUZZ_CHECK(k == column->values.size() && markers == column->missing, "values or markers miscounted");
    const int next = column->lastRow + 1;
    FUZZ_CHECK(next >= table.rowCount() || ProbelDel(table.cell(0, next)).isEmpty(),
               "the column stops before its first empty cell");
    std::size_t below = 0;
    for (int r = next + 1; r < table.rowCount(); ++r)
        below += ProbelDel(table.cell(0, r)).isEmpty() ? 0 : 1;
    FUZZ_CHECK(below == column->unusedBelow, "the values below the column's end miscounted");
    FUZZ_CHECK(column->notes.size() == (column->missing > 0 ? 1 : 0) + (column->unusedBelow > 0 ? 1 : 0));
    FUZZ_CHECK(column->max == Maxa(column->values.data(), column->count()));
    return 0;
}
