// The analysis kernels as the chart pages not yet on the value API call them: each reads or
// smooths through Curve.h and fills the shared state, failing with a message, a flag or a
// ConstructError as the pages expect.
#include "MainWindow.h"

#include "Curve.h"
#include "Messages.h"
#include "OptionsWindow.h"

#include <QGroupBox>

void MainWindow::CM(int Combo)
{
    Analysis::Outcome<Analysis::Column> column = Analysis::readColumn(table(), Combo);
    if (!column) {
        const Analysis::Refusal &refusal = column.refusal();
        if (refusal.reason != Analysis::Refusal::Reason::NoNumber)
            throw ConstructError(refusal.text);
        DataValues.clear();
        DataCount = 0;
        Messages::error(this, refusal.text);
        ColumnHasNoNumber = true;
        return;
    }
    DataCount = column->count();
    DataMax = column->max;
    DataValues = std::move(column->values);
}

// The previous results' arrays are lent to the curve, which fills them in place; a refusal leaves
// them as they were.
void MainWindow::mnk(std::uint8_t m)
{
    Analysis::Curve curve{std::move(LsmValues), std::move(LsmDerivative), LsmMax, LsmDerivativeMax, DataCount, {}, {}, {}, {}};
    const std::optional<Analysis::Refusal> refused =
        Analysis::smooth({DataValues.data(), DataCount}, Analysis::Smoothing::lsm(m), curve);
    LsmValues = std::move(curve.values);
    LsmDerivative = std::move(curve.derivative);
    LsmMax = curve.max;
    LsmDerivativeMax = curve.derivativeMax;
    if (refused)
        throw ConstructError(refused->text);
}

void MainWindow::spline()
{
    Analysis::Curve curve{std::move(SplineValues), std::move(SplineDerivative), SplineMax,
                          SplineDerivativeMax,     SplineCount,                 std::move(SplineA),
                          std::move(SplineB),      std::move(SplineC),          std::move(SplineD)};
    const std::optional<Analysis::Refusal> refused =
        Analysis::smooth({DataValues.data(), DataCount}, Analysis::Smoothing::spline(), curve);
    SplineA = std::move(curve.A);
    SplineB = std::move(curve.B);
    SplineC = std::move(curve.C);
    SplineD = std::move(curve.D);
    SplineValues = std::move(curve.values);
    SplineDerivative = std::move(curve.derivative);
    SplineCount = curve.count;
    SplineMax = curve.max;
    SplineDerivativeMax = curve.derivativeMax;
    if (refused)
        throw ConstructError(refused->text);
}

void MainWindow::SetSystem3D()
{
    Analysis::SetSystem3D({DataValues.data(), DataCount}, SplineA, SplineB, SplineC, SplineD);
}

void MainWindow::System_3D(const TArray &a, TArray &b, const TArray &c, TArray &d) { Analysis::System_3D(a, b, c, d); }

double MainWindow::F3(std::uint16_t i, double u) const { return Analysis::F3(SplineA, SplineB, SplineC, SplineD, i, u); }

double MainWindow::F3p(std::uint16_t i, double u) const { return Analysis::F3p(SplineB, SplineC, SplineD, i, u); }
