// The analysis kernels as the chart pages call them: they read the grid and fill the shared state.
#include "Main.h"

#include "Analysis.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "QRL.h"
#include "TextFile.h"

#include <QGroupBox>
#include <algorithm>

namespace {
bool isPlainNumberText(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' || c == 'e' || c == 'E';
    });
}
} // namespace

void TForm1::CM(int Combo)
{
    TArray values;
    const int rows = table().rowCount();
    values.reserve(std::size_t(std::clamp(table().storedRowCount(Combo) - 1, 0, int(Analysis::MaxValues))));
    for (int r = 1; r < rows; ++r) {
        std::optional<double> value;
        QString text;
        // A cell of digits, signs, points, commas and exponent letters holds no blank to remove and
        // reads the same with its points as commas: it is read from its bytes as it stands.
        if (const QByteArrayView bytes = table().cellUtf8(Combo, r); !bytes.isEmpty() && isPlainNumberText(bytes)) {
            value = NumberText::parseReal(bytes);
            if (!value)
                text = TextFile::fromUtf8(bytes);
        } else {
            text = ProbelDel(table().cell(Combo, r));
            if (text.isEmpty())
                break;
            value = NumberText::parseReal(TchkVZpt(text));
        }
        if (!value)
            throw ConstructError(QStringLiteral("'%1' is not a valid floating point value (column %2, row %3).")
                                     .arg(text)
                                     .arg(Combo + 1)
                                     .arg(r));
        if (values.size() >= Analysis::MaxValues)
            throw ConstructError(QStringLiteral("The column holds more than %1 values; it cannot be drawn.")
                                     .arg(Analysis::MaxValues));
        values.push_back(*value);
    }
    DataValues = std::move(values);
    DataCount = std::uint16_t(DataValues.size());
    if (DataCount == 0) {
        Messages::error(this, QStringLiteral("There is no number in column!"));
        ColumnHasNoNumber = true;
        return;
    }
    DataMax = Maxa(DataValues.data(), DataCount);
}

// The kernels fill the previous results' arrays in place (a fresh 65500-sample array costs more in
// page faults than the spline itself); a refusal leaves them as they were.
void TForm1::mnk(std::uint8_t m)
{
    Analysis::Lsm r{std::move(LsmValues), std::move(LsmDerivative), LsmMax, LsmDerivativeMax};
    QString refusal;
    try {
        Analysis::lsm({DataValues.data(), DataCount}, m, r);
    } catch (const Analysis::Refused &e) {
        refusal = e.text();
    }
    LsmValues = std::move(r.values);
    LsmDerivative = std::move(r.derivative);
    LsmMax = r.max;
    LsmDerivativeMax = r.derivativeMax;
    if (!refusal.isEmpty())
        throw ConstructError(refusal);
}

void TForm1::spline()
{
    Analysis::Spline r{std::move(SplineA),      std::move(SplineB),          std::move(SplineC),
                       std::move(SplineD),      std::move(SplineValues),     std::move(SplineDerivative),
                       SplineCount,             SplineMax,                   SplineDerivativeMax};
    QString refusal;
    try {
        Analysis::spline({DataValues.data(), DataCount}, r);
    } catch (const Analysis::Refused &e) {
        refusal = e.text();
    }
    SplineA = std::move(r.A);
    SplineB = std::move(r.B);
    SplineC = std::move(r.C);
    SplineD = std::move(r.D);
    SplineValues = std::move(r.values);
    SplineDerivative = std::move(r.derivative);
    SplineCount = r.count;
    SplineMax = r.max;
    SplineDerivativeMax = r.derivativeMax;
    if (!refusal.isEmpty())
        throw ConstructError(refusal);
}

void TForm1::SetSystem3D()
{
    Analysis::SetSystem3D({DataValues.data(), DataCount}, SplineA, SplineB, SplineC, SplineD);
}

void TForm1::System_3D(const TArray &a, TArray &b, const TArray &c, TArray &d) { Analysis::System_3D(a, b, c, d); }

double TForm1::F3(std::uint16_t i, double u) const { return Analysis::F3(SplineA, SplineB, SplineC, SplineD, i, u); }

double TForm1::F3p(std::uint16_t i, double u) const { return Analysis::F3p(SplineB, SplineC, SplineD, i, u); }
