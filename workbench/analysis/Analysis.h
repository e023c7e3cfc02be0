// The arithmetic of the analysis kernels: pure functions over arrays of reals.
//
// The abscissa of a value is its sample index: the k-th value of a column stands at x = k.
// Every kernel either returns its full result or throws Analysis::Refused with a sentence the
// caller shows to the user as it stands; nothing is half filled.
//
// Curve.h builds the values the pages draw on these: a column read from the table and smoothed
// into a curve, with refusals as values.
//
// A caller that wants to refuse a column before it changes anything asks lsmRefusal,
// splineRefusal or columnRefusal first; an empty text means the column can be served.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace Analysis {

using TArray = std::vector<double>;

// Counts are 16-bit: a column holds at most 65535 values; a spline gives 50 samples per interval,
// so it can smooth at most 1311 values (65500 samples).
inline constexpr std::size_t MaxValues = 65535;
inline constexpr std::size_t MaxSplineValues = 1311;
inline constexpr int SamplesPerInterval = 50;
inline constexpr int MaxDegree = 10;

// A column the kernels cannot serve. what() is the message for the user (UTF-8).
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
};

// Why a column of n values cannot be drawn at all (raw, "No" smoothing), or an empty text.
// Refused: no value, one value (its abscissa would be 0 / 0), more than MaxValues values.
QString columnRefusal(std::size_t n);
// Why a column of n values cannot get a least-squares polynomial of degree m, or an empty text.
// Adds to columnRefusal: n <= m (the fit would not be determined), a degree outside 0 .. MaxDegree.
QString lsmRefusal(std::size_t n, int m);
// Why a column of n values cannot get a spline, or an empty text.
// Adds to columnRefusal: fewer than three values, more than MaxSplineValues values.
QString splineRefusal(std::size_t n);

// The least-squares polynomial of degree m through (k, y[k]), k = 0 .. n-1, and its derivative
// per sample step, both at x = 0 .. n-1; max and derivativeMax are Maxa over each.
struct Lsm {
    TArray values;
    TArray derivative;
    double max = 0;
    double derivativeMax = 0;
};
// Computed stably: x is mapped onto [-1, 1], the fit is made in the Chebyshev basis there and
// solved by Householder QR, never through normal equations. Throws Refused (see lsmRefusal), and
// also when the values are so large that the fit overflows.
Lsm lsm(std::span<const double> y, int m);
// The same into r, reusing its arrays' storage; r is left as it was when the fit is refused.
void lsm(std::span<const double> y, int m, Lsm &r);

// The natural cubic spline through (i, y[i]): piece i (1 .. n-1) covers [i-1, i] and is
// S_i(u) = A[i] + B[i] t + C[i] t^2 + D[i] t^3 with t = u - i. Index 0 of A, B and D is unused
// and C[0] = 0. Sampled 50 times per interval at u = (i-1) + 0.02 j, j = 1 .. 50: sample
// k stands at x = (k + 1) / 50; x = 0 itself is not sampled.
struct Spline {
    TArray A, B, C, D;
    TArray values;
    TArray derivative;
    std::uint16_t count = 0;  // 50 (n - 1)
    double max = 0;           // Maxa over values
    double derivativeMax = 0; // Maxa over derivative
};
// Throws Refused (see splineRefusal), and also when the values are so large that it overflows.
Spline spline(std::span<const double> y);
// The same into s, reusing its arrays' storage; s is left as it was when the spline is refused.
void spline(std::span<const double> y, Spline &s);

// Sets up the spline's tridiagonal system over the knots of y, solves it with System_3D and
// fills the piece coefficients A .. D (each resized to y.size()). Throws Refused for fewer than
// three values.
void SetSystem3D(std::span<const double> y, TArray &A, TArray &B, TArray &C, TArray &D);

// Solves a[i] s[i-1] + b[i] s[i] + c[i] s[i+1] = d[i] for i = 1 .. N-1, N = a.size() - 1, with
// s[0] = s[N] = 0, by one forward sweep and back substitution. d holds the right-hand side on
// entry and s on return; b is overwritten by the sweep. Throws std::invalid_argument when the four
// arrays are not of one length of at least 3.
void System_3D(const TArray &a, TArray &b, const TArray &c, TArray &d);

// Value and first derivative of piece i at abscissa u. i must be 1 .. A.size()-1 (not checked
// beyond an assertion: these run once per sample).
double F3(const TArray &A, const TArray &B, const TArray &C, const TArray &D, std::size_t i, double u);
double F3p(const TArray &B, const TArray &C, const TArray &D, std::size_t i, double u);

// Samples pieces 1 .. A.size()-1, 50 points each, as `spline` does, into values and derivative.
void sampleSpline(const TArray &A, const TArray &B, const TArray &C, const TArray &D, TArray &values,
                  TArray &derivative);

} // namespace Analysis
