/*
 * Reads a table column into numbers and turns such a column into a curve, reporting what it cannot
 * serve as a Refusal value. readColumn supplies the values; smooth hands them to the least-squares
 * or spline kernel, or copies them unchanged. The kernels refuse by throwing, and refusalOf turns
 * that into a return value. For both kernels smooth lends out the curve's arrays and takes them
 * back even on a refusal, which keeps the caller's storage and old curve.
 */
#include "Curve.h"

#include "NumberText.h"
#include "QRL.h"
#include "TextFile.h"
#include "TextTable.h"

#include <algorithm>

namespace Analysis {

namespace {

// Tests the characters only, not their order: 1-2 passes and is left to parseReal to judge. Empty
// text passes too, so the caller rules it out first.
bool isPlainNumberText(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' || c == 'e' || c == 'E';
    });
}

Refusal unserved(QString text) { return {Refusal::Reason::Unserved, std::move(text)}; }

// Runs a kernel; its Refused becomes the refusal returned.
template <class Kernel> std::optional<Refusal> refusalOf(Kernel &&kernel)
{
    try {
        kernel();
    } catch (const Refused &e) {
        return unserved(e.text());
    }
    return std::nullopt;
}

} // namespace

Outcome<Column> readColumn(const TextTable &table, int index)
{
    Column column;
    TArray &values = column.values;
    const int rows = table.rowCount();
    // Row 0 holds no value, hence the minus one. The clamp turns the -1 of a column with no stored
    // rows into 0 and caps the request at the longest column accepted.
    values.reserve(std::size_t(std::clamp(table.storedRowCount(index) - 1, 0, int(MaxValues))));
    for (int r = 1; r < rows; ++r) {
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
            value = NumberText::parseReal(TchkVZpt(text));
        }
        if (!value)
            return Refusal{Refusal::Reason::NotANumber,
                           QStringLiteral("'%1' is not a valid floating point value (column %2, row %3).")
                               .arg(text)
                               .arg(index + 1)
                               .arg(r)};
        // Checked before the push, so the 65536th number is refused and the count still fits 16
        // bits.
        if (values.size() >= MaxValues)
            return Refusal{Refusal::Reason::TooLong,
                           QStringLiteral("The column holds more than %1 values; it cannot be drawn.").arg(MaxValues)};
        values.push_back(*value);
    }
    if (values.empty())
        return Refusal{Refusal::Reason::NoNumber, noNumberText()};
    column.max = Maxa(values.data(), column.count());
    return column;
}

QString noNumberText() { return columnRefusal(0); }

std::optional<Refusal> smooth(std::span<const double> column, Smoothing choice, Curve &curve)
{
    switch (choice.kind) {
    case Smoothing::Kind::None: {
        if (QString why = columnRefusal(column.size()); !why.isEmpty())
            return unserved(std::move(why));
        // The column must not view the curve's own values: assigning a vector from its own range
        // is undefined.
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
        curve.values = std::move(r.values);
        curve.derivative = std::move(r.derivative);
        curve.max = r.max;
        curve.derivativeMax = r.derivativeMax;
        // Lsm carries no count, so it is set here, and only on success; a refused fit keeps the
        // count that matches the old arrays.
        if (!refusal)
            curve.count = std::uint16_t(column.size());
        return refusal;
    }
    case Smoothing::Kind::Spline: {
        // The initialisers are positional and must follow the member order of Spline. The old
        // count and maxima go in as well, because they are copied back below even when the spline
        // is refused.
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
    // Reached only by a kind outside the three enumerators; the curve is untouched.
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
