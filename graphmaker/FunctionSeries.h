// The series a formula makes over an interval: the points x = start + k * step for k = 0 .. n, each
// with the formula's value at x. It is computed as one value, on any thread: progress is counted and a
// stop is asked for through atomics that the caller watches and sets.
#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <vector>

struct FunctionSeries {
    std::vector<long double> x, y;
};

// How a computation ended: the whole series, or the message of the error that ended it (naming the x
// at which it arose), or stopped when asked.
struct SeriesOutcome {
    FunctionSeries series;
    QString error;
    bool cancelled = false;
};

// The x of point k. Where the start and the step are both numbers of at most 18 decimal places, x is
// (start + k * step) worked out in those decimals and then rounded once, so a whole number of steps
// from the start shows as the number a person would write (the middle point of -0,9 ... 0,9 step 0,3 is
// 0, not the 5,42101086242752E-20 that extended arithmetic leaves); otherwise it is k * step + start.
class IntervalPoints {
public:
    IntervalPoints(long double start, long double step);
    long double at(std::size_t k) const;

private:
    long double m_start, m_step;
    bool m_decimal = false; // start and step as whole numbers of 10^-m_decimals
    long long m_scaledStart = 0, m_scaledStep = 0;
    int m_decimals = 0;
};

// The number of whole steps in an interval. A quotient that lies within the rounding of the division
// below a whole number counts as that number (1,8 / 0,3 is 5,9999999999999999996 in extended
// arithmetic, and the user asked for 6 steps); any other quotient is truncated, so an interval that is
// not a whole number of steps ends short of its end.
long double wholeSteps(long double span, long double step);

// The `count` points of the prepared formula from `start` by `step`. `done` counts the points computed;
// `cancel` set stops the computation before its next point.
SeriesOutcome computeSeries(const QString &prepared, long double start, long double step, std::size_t count,
                            const std::atomic<bool> &cancel, std::atomic<std::size_t> &done);
