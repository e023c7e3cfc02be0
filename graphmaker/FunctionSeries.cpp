/*
 * Tabulates a prepared formula at evenly spaced x. The constructor of IntervalPoints decides once
 * whether start and step can be held as scaled integers, and at() then derives x from k alone, so
 * rounding errors do not build up from point to point. computeSeries feeds each x to one
 * evaluator, and ends early on a cancel request or a FormulaError, which it turns into text in the
 * outcome.
 */
#include "FunctionSeries.h"

#include "FormulaEvaluator.h"

#include <climits>
#include <cmath>

namespace {

// The decimal places of a value's 15-digit form: 0,25 has 2, 1,5E-7 has 8, 1E20 has 0.
int decimalPlaces(long double value)
{
    const QString t = formatNumber(value);
    const qsizetype e = t.indexOf(u'E');
    const QStringView mantissa = QStringView(t).left(e < 0 ? t.size() : e);
    const qsizetype comma = mantissa.indexOf(u',');
    int places = comma < 0 ? 0 : int(mantissa.size() - comma - 1);
    if (e >= 0)
        places -= t.mid(e + 1).toInt();
    return std::max(places, 0);
}

long double powerOfTen(int k)
{
    long double p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// The value as a whole number of 10^-decimals, when it is one that fits well inside 64 bits.
bool scaled(long double value, int decimals, long long *out)
{
    const long double s = value * powerOfTen(decimals);
    // Negated so that NaN is refused too; the bound keeps llround within range.
    if (!(std::fabs(s) < 1e18L))
        return false;
    *out = std::llround(s);
    return true;
}

} // namespace

IntervalPoints::IntervalPoints(long double start, long double step) : m_start(start), m_step(step)
{
    m_decimals = std::max(decimalPlaces(start), decimalPlaces(step));
    m_decimal = m_decimals <= 18 && scaled(start, m_decimals, &m_scaledStart) && scaled(step, m_decimals, &m_scaledStep);
}

long double IntervalPoints::at(std::size_t k) const
{
    // With start -0,9 and step 0,3 the scaled values are -9 and 3, so k = 4 gives 3 / 10. An
    // overflowing product or sum falls through to the floating formula.
    long long product = 0, x = 0;
    // Up to 64 bits the whole number is exact in extended precision, and one division rounds it.
    if (m_decimal && k <= std::size_t(LLONG_MAX) && !__builtin_mul_overflow(m_scaledStep, static_cast<long long>(k), &product) &&
        !__builtin_add_overflow(m_scaledStart, product, &x))
        return static_cast<long double>(x) / powerOfTen(m_decimals);
    return static_cast<long double>(k) * m_step + m_start;
}

long double wholeSteps(long double span, long double step)
{
    const long double quotient = span / step;
    const long double up = std::ceil(quotient);
    // The tolerance is relative: a quotient of 2,5 is 0,5 below 3 and truncates to 2.
    if (up - quotient <= 1e-12L * up)
        return up;
    return std::trunc(quotient);
}

SeriesOutcome computeSeries(const QString &prepared, long double start, long double step, std::size_t count,
                            const std::atomic<bool> &cancel, std::atomic<std::size_t> &done)
{
    SeriesOutcome outcome;
    FunctionSeries &series = outcome.series;
    // Sized in full beforehand, so after an early end the entries not reached remain zero.
    series.x.resize(count);
    series.y.resize(count);
    const IntervalPoints points(start, step);
    FormulaEvaluator evaluator;
    for (std::size_t k = 0; k < count; ++k) {
        if (cancel.load(std::memory_order_relaxed)) {
            outcome.cancelled = true;
            return outcome;
        }
        const long double x = points.at(k);
        series.x[k] = x;
        try {
            series.y[k] = evaluator.valueAt(prepared, x);
        } catch (const FormulaError &e) {
            outcome.error = QStringLiteral("%1 at x = %2").arg(e.message(), formatNumber(x));
            return outcome;
        }
        // Relaxed order suffices for a mere counter; the points themselves reach the caller
        // through the return value.
        done.store(k + 1, std::memory_order_relaxed);
    }
    return outcome;
}
