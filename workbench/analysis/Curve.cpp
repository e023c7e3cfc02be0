/*
 * Turns the cells of a table column into numbers and those numbers into a curve. readColumn walks
 * the cells from the top and yields the values with counts of what it passed over; smooth takes
 * such values and has a kernel compute the curve. Where a kernel fills the result, the curve's
 * arrays are moved into its result struct and moved back afterwards, so their storage goes round
 * instead of being allocated anew. refusalOf is the border between two styles: the kernels throw
 * Refused, while callers here get a returned refusal.
 */
#include "Curve.h"

#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"
#include "TextTable.h"

#include <algorithm>

namespace Analysis {

namespace {

bool isPlainNumberText(QByteArrayView bytes)
{
    // An empty range passes this test too, so the caller has to rule out an empty cell itself.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' || c == 'e' || c == 'E';
    });
}

// Whether a cell holds something besides blanks (the blanks ProbelDel removes).
bool holdsText(const TextTable &table, int column, int row)
{
    const QByteArrayView bytes = table.cellUtf8(column, row);
    // One ASCII byte other than space or tab settles the answer without building a QString. Bytes
    // with the high bit set may belong to a non-ASCII blank, so a cell made only of those and
    // blanks is left to ProbelDel.
    const bool onlyBlankBytes = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || (c & 0x80) != 0;
    });
    return !bytes.isEmpty() && (!onlyBlankBytes || !ProbelDel(table.cell(column, row)).isEmpty());
}

Refusal unserved(QString text) { return {Refusal::Reason::Unserved, std::move(text)}; }

// Runs a kernel; its Refused becomes the refusal returned.
template <class Kernel> std::optional<Refusal> refusalOf(Kernel &&kernel)
{
    // Only Refused is turned into a value; any other exception, such as std::bad_alloc, passes on
    // to the caller.
    try {
        kernel();
    } catch (const Refused &e) {
        return unserved(e.text());
    }
    return std::nullopt;
}

} // namespace

bool isMissingValueMarker(QStringView text)
{
    static const QStringView markers[] = {u"NA", u"N/A", u"#N/A", u"NaN", u"-NaN", u"+NaN", u"null"};
    return std::any_of(std::begin(markers), std::end(markers),
                       [text](QStringView m) { return text.compare(m, Qt::CaseInsensitive) == 0; });
}

Outcome<Column> readColumn(const TextTable &table, int index)
{
    Column column;
    TArray &values = column.values;
    const int rows = table.rowCount();
    // The lower bound matters: a stored row count of 0 gives -1, which as std::size_t would ask
    // for an enormous reserve.
    values.reserve(std::size_t(std::clamp(table.storedRowCount(index) - 1, 0, int(MaxValues))));
    int r = 1;
    for (; r < rows; ++r) {
        std::optional<double> value;
        QString text;
        // A cell of digits, signs, points, commas and exponent letters holds no blank to remove and
        // reads the same with its points as commas: it is read from its bytes as it stands.
        if (const QByteArrayView bytes = table.cellUtf8(index, r); !bytes.isEmpty() && isPlainNumberText(bytes)) {
            value = NumberText::parseReal(bytes);
            if (!value)
                text = TextFile::fromUtf8(bytes);
        } else {
            text = ProbelDel(table.cell(index, r));
            if (text.isEmpty())
                break;
            // The test comes before parsing, so a cell reading NaN is counted as missing and never
            // reaches parseReal. A missing cell leaves no gap: 5, NA, 7 becomes the values 5 and
            // 7, and 7 stands at abscissa 1.
            if (isMissingValueMarker(text)) {
                ++column.missing;
                continue;
            }
            value = NumberText::parseReal(TchkVZpt(text));
        }
        if (!value)
            return Refusal{Refusal::Reason::NotANumber,
                           QStringLiteral("'%1' is not a valid floating point value (column %2, row %3).")
                               .arg(text)
                               .arg(index + 1)
                               .arg(r)};
        // Exactly 65535 values still pass; it is the next number that refuses the column. This
        // keeps count(), which narrows to 16 bits, from wrapping.
        if (values.size() >= MaxValues)
            return Refusal{Refusal::Reason::TooLong,
                           QStringLiteral("The column holds more than %1 values; it cannot be drawn.").arg(MaxValues)};
        values.push_back(*value);
    }
    // A column made up only of missing-value markers also ends here.
    if (values.empty())
        return Refusal{Refusal::Reason::NoNumber, noNumberText()};
    column.max = Maxa(values.data(), column.count());
    column.lastRow = r - 1;
    // Row r is the empty cell that stopped the reading, so the count starts one below it. With
    // numbers in rows 1 to 3, row 4 empty and text in row 5, r is 4, lastRow is 3 and unusedBelow
    // is 1.
    for (int below = r + 1; below < std::min(rows, table.storedRowCount(index)); ++below)
        column.unusedBelow += holdsText(table, index, below) ? 1 : 0;

    const QString name = QStringLiteral("Column %1 (%2)").arg(index + 1).arg(table.cell(index, 0));
    const auto howMany = [](std::size_t n) {
        return n == 1 ? QStringLiteral("1 value") : QStringLiteral("%1 values").arg(n);
    };
    const auto were = [](std::size_t n) { return n == 1 ? QStringLiteral("was") : QStringLiteral("were"); };
    if (column.missing > 0)
        column.notes << QStringLiteral("%1: %2 marked missing (NA, #N/A, NaN or null) %3 left out.")
                            .arg(name, howMany(column.missing), were(column.missing));
    if (column.unusedBelow > 0)
        column.notes << QStringLiteral("%1 was read to row %2, above its first empty cell; %3 below it %4 not used.")
                            .arg(name)
                            .arg(column.lastRow)
                            .arg(howMany(column.unusedBelow), were(column.unusedBelow));
    return column;
}

QString noNumberText() { return columnRefusal(0); }

std::optional<Refusal> smooth(std::span<const double> column, Smoothing choice, Curve &curve)
{
    switch (choice.kind) {
    case Smoothing::Kind::None: {
        if (QString why = columnRefusal(column.size()); !why.isEmpty())
            return unserved(std::move(why));
        curve.values.assign(column.begin(), column.end());
        curve.derivative.clear();
        curve.count = std::uint16_t(column.size());
        curve.max = Maxa(curve.values.data(), curve.count);
        curve.derivativeMax = 0;
        return std::nullopt;
    }
    case Smoothing::Kind::Lsm: {
        // The kernel fills the curve's own arrays; on a refusal it leaves them as they were.
        Lsm r{std::move(curve.values), std::move(curve.derivative), curve.max, curve.derivativeMax};
        std::optional<Refusal> refusal = refusalOf([&] { lsm(column, choice.degree, r); });
        // The arrays go back whether or not the kernel refused; without this a refusal would leave
        // the curve with moved-from arrays.
        curve.values = std::move(r.values);
        curve.derivative = std::move(r.derivative);
        curve.max = r.max;
        curve.derivativeMax = r.derivativeMax;
        // Lsm has no count of its own, so it is set here, and only on success, to keep it in step
        // with the values.
        if (!refusal)
            curve.count = std::uint16_t(column.size());
        return refusal;
    }
    case Smoothing::Kind::Spline: {
        // The initialisers follow the order in which Spline declares its fields.
        Spline s{std::move(curve.A),      std::move(curve.B),          std::move(curve.C),
                 std::move(curve.D),      std::move(curve.values),     std::move(curve.derivative),
                 curve.count,             curve.max,                   curve.derivativeMax};
        std::optional<Refusal> refusal = refusalOf([&] { spline(column, s); });
        curve.A = std::move(s.A);
        curve.B = std::move(s.B);
        curve.C = std::move(s.C);
        curve.D = std::move(s.D);
        curve.values = std::move(s.values);
        curve.derivative = std::move(s.derivative);
        curve.count = s.count;
        curve.max = s.max;
        curve.derivativeMax = s.derivativeMax;
        return refusal;
    }
    }
    return unserved(QStringLiteral("Unknown smoothing."));
}

Outcome<Curve> smooth(std::span<const double> column, Smoothing choice)
{
    Curve curve;
    if (std::optional<Refusal> refused = smooth(column, choice, curve))
        return std::move(*refused);
    return curve;
}

} // namespace Analysis
