// Analysis as values: a grid column read as numbers, and a curve smoothed from it. Nothing here
// shows a message or touches a control; a column the rules cannot serve comes back as a Refusal,
// whose text is the sentence for the user.
//
// A page reads, smooths and draws:
//
//   Analysis::Outcome<Analysis::Column> column = Analysis::readColumn(table, index);
//   if (!column)
//       return column.refusal();                 // shown by the page, or reported by a project
//   if (auto refused = Analysis::smooth(column->values, Analysis::Smoothing::lsm(7), m_curve))
//       return *refused;
//   draw(m_curve.values, m_curve.max, m_curve.count);
//
// m_curve is the page's own Curve, kept between Constructs so that each smoothing fills the arrays
// of the last one in place: a fresh 65500-sample array costs more in page faults than the spline.
#pragma once

#include "Analysis.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

class TextTable;

namespace Analysis {

// Why a column cannot be drawn.
struct Refusal {
    enum class Reason {
        NoNumber,   // the column holds no number ("There is no number in column!")
        NotANumber, // a cell above the first empty one is not a number; the text names it
        TooLong,    // the column holds more than MaxValues values
        Unserved,   // the smoothing cannot serve the column: too short or too long, the degree, overflow
    };
    Reason reason;
    QString text;
};

// A value, or the refusal that stands in its place.
template <class T> class Outcome {
public:
    Outcome(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Outcome(Refusal refusal) : m_v(std::in_place_index<1>, std::move(refusal)) {}

    explicit operator bool() const { return m_v.index() == 0; }
    T &operator*() { return std::get<0>(m_v); }
    const T &operator*() const { return std::get<0>(m_v); }
    T *operator->() { return &std::get<0>(m_v); }
    const T *operator->() const { return &std::get<0>(m_v); }
    // Only for an outcome that holds no value.
    const Refusal &refusal() const { return std::get<1>(m_v); }

private:
    std::variant<T, Refusal> m_v;
};

// A grid column's values: rows 1 and below, down to the first empty cell, without the cells that
// mark a missing value.
struct Column {
    TArray values;
    double max = 0; // Maxa over values
    std::uint16_t count() const { return std::uint16_t(values.size()); }
    // Cells that marked a missing value and were left out.
    std::size_t missing = 0;
    // The last row read, and the cells that are not empty below the first empty cell, unused.
    int lastRow = 0;
    std::size_t unusedBelow = 0;
    // What the user is to know of the reading: a line for the missing values left out and one for
    // the values below the column's end; empty when there is neither.
    QStringList notes;
};

// Whether a cell's text (blanks removed) is a marker of a missing value as spreadsheets and
// statistics programs write one: "NA" (R), "#N/A" (LibreOffice, Excel), "N/A", "NaN" (with or
// without a sign), "null"; letter case does not matter.
bool isMissingValueMarker(QStringView text);

// Reads column `index` of `table` from row 1 down to the first empty cell (or the table's last
// row). Blanks are removed and points read as commas; cells marking a missing value are left out
// and counted. Refused: a cell that is not a number ("'x' is not a valid floating point value
// (column 2, row 5)."), more than MaxValues values, no value at all. An index outside the table
// reads as a column without numbers.
Outcome<Column> readColumn(const TextTable &table, int index);
// The sentence of a column without a number: "There is no number in column!".
QString noNumberText();

// How a column becomes a curve.
struct Smoothing {
    enum class Kind : std::uint8_t { None, Lsm, Spline };
    Kind kind = Kind::None;
    int degree = 0; // the least-squares degree; Lsm only

    static constexpr Smoothing none() { return {Kind::None, 0}; }
    static constexpr Smoothing lsm(int degree) { return {Kind::Lsm, degree}; }
    static constexpr Smoothing spline() { return {Kind::Spline, 0}; }
    friend bool operator==(const Smoothing &, const Smoothing &) = default;
};

// A smoothed column. None: the column's values as they are, no derivative. Lsm: the polynomial
// and its derivative at x = 0 .. n-1. Spline: 50 samples per interval (see Analysis::Spline),
// with the pieces A .. D they were sampled from.
struct Curve {
    TArray values;
    TArray derivative;
    double max = 0;           // Maxa over values
    double derivativeMax = 0; // Maxa over derivative (0 without one)
    std::uint16_t count = 0;  // samples in values (and derivative)
    TArray A, B, C, D;        // Spline only; left as they were by the other choices
};

// Smooths `column` by `choice` into `curve`, filling its arrays in place. Returns the refusal, with
// `curve` left exactly as it was, when the choice cannot serve the column (see columnRefusal,
// lsmRefusal, splineRefusal; also values so large that the result overflows).
std::optional<Refusal> smooth(std::span<const double> column, Smoothing choice, Curve &curve);
// The same into a fresh curve, for a caller that keeps no storage.
Outcome<Curve> smooth(std::span<const double> column, Smoothing choice);

} // namespace Analysis
