#include "Analysis.h"

#include "QRL.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Analysis {

namespace {

// x * 0 is 0 for every finite x and NaN for infinities and NaN; four sums keep it vectorisable.
bool allFinite(std::span<const double> v)
{
    double s[4] = {0, 0, 0, 0};
    std::size_t k = 0;
    for (; k + 4 <= v.size(); k += 4)
        for (std::size_t q = 0; q < 4; ++q)
            s[q] += v[k + q] * 0.0;
    for (; k < v.size(); ++k)
        s[0] += v[k] * 0.0;
    return s[0] + s[1] + s[2] + s[3] == 0.0;
}

void requireFinite(std::span<const double> y)
{
    if (!allFinite(y))
        throw Refused(QStringLiteral("The column holds a value that is not a finite number."));
}

// Sums below this bound leave room for the few additions and the factor 3 that follow them.
constexpr double Huge = 1e300;
constexpr double InvSqrt2 = 1 / std::numbers::sqrt2;

[[noreturn]] void overflowed()
{
    throw Refused(QStringLiteral("The values of the column are too large to smooth: the result overflows. "
                                 "Scale the column down and construct again."));
}

} // namespace

QString columnRefusal(std::size_t n)
{
    if (n == 0)
        return QStringLiteral("There is no number in column!");
    if (n == 1)
        return QStringLiteral("The column holds only one value; a curve needs at least two.");
    if (n > MaxValues)
        return QStringLiteral("The column holds %1 values; at most %2 values can be drawn.").arg(n).arg(MaxValues);
    return {};
}

QString lsmRefusal(std::size_t n, int m)
{
    if (m < 0 || m > MaxDegree)
        return QStringLiteral("The LSM degree must be 0 to %1, not %2.").arg(MaxDegree).arg(m);
    if (QString why = columnRefusal(n); !why.isEmpty())
        return why;
    if (n <= static_cast<std::size_t>(m))
        return QStringLiteral("LSM of degree %1 needs more than %1 values; the column holds %2. "
                              "Lower the degree or choose a longer column.")
            .arg(m)
            .arg(n);
    return {};
}

QString splineRefusal(std::size_t n)
{
    if (QString why = columnRefusal(n); !why.isEmpty())
        return why;
    if (n < 3)
        return QStringLiteral("The spline needs at least three values; the column holds %1.").arg(n);
    if (n > MaxSplineValues)
        return QStringLiteral("The spline can smooth at most %1 values; the column holds %2. "
                              "Choose LSM or no smoothing for this column.")
            .arg(MaxSplineValues)
            .arg(n);
    return {};
}

Lsm lsm(std::span<const double> y, int m)
{
    Lsm r;
    lsm(y, m, r);
    return r;
}

namespace {

// Least squares by Householder QR for a tall matrix that arrives a block of rows at a time: each
// block is reduced together with the triangle the blocks before it left (a sequential tall-skinny
// QR: as stable as one QR of the whole matrix, but the work stays in cache). The last column is
// the right-hand side; the triangle's last column becomes Q^T b, and the solution is its back
// substitution.
class StreamingLeastSquares {
public:
    StreamingLeastSquares(Eigen::Index cols, Eigen::Index blockRows) : m_cols(cols), m_M(cols + 1 + blockRows, cols + 1) {}

    // Rows to fill for the next block: write `rows` rows of basis values and right-hand side.
    auto next(Eigen::Index rows) { return m_M.block(m_top, 0, rows, m_cols + 1); }
    void reduce(Eigen::Index rows)
    {
        Eigen::Ref<Eigen::MatrixXd> stacked = m_M.topRows(m_top + rows);
        Eigen::HouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(stacked);
        m_top = std::min(m_cols + 1, m_top + rows);
        m_M.topRows(m_top).triangularView<Eigen::StrictlyLower>().setZero();
    }
    Eigen::VectorXd solve() const
    {
        return m_M.topLeftCorner(m_cols, m_cols).triangularView<Eigen::Upper>().solve(m_M.col(m_cols).head(m_cols));
    }

private:
    Eigen::Index m_cols;
    Eigen::MatrixXd m_M;
    Eigen::Index m_top = 0; // rows of m_M holding the triangle so far
};

} // namespace

void lsm(std::span<const double> y, int m, Lsm &r)
{
    if (QString why = lsmRefusal(y.size(), m); !why.isEmpty())
        throw Refused(why);
    requireFinite(y);

    // x = 0 .. n-1 is mapped onto t in [-1, 1] and the fit is made in the Chebyshev basis
    // T_0(t) .. T_m(t), whose columns are nearly orthogonal there. The samples lie symmetrically
    // about t = 0: sample k at t and sample n-1-k at -t. Even T_j have the same value at both,
    // odd T_j opposite ones, so rotating each pair (y_k, y_{n-1-k}) into its half sum and half
    // difference (an orthogonal change of rows) splits the problem exactly in two: the even
    // polynomials fit the half sums, the odd ones the half differences, each over n/2 rows. The
    // middle sample of an odd n (t = 0) belongs to the even part alone, with half a pair's weight.
    using Eigen::Index;
    const Index n = static_cast<Index>(y.size());
    const Index pairs = n / 2;
    const Index rowsEven = pairs + n % 2; // row q is sample q, paired with sample n-1-q
    const double half = 0.5 * static_cast<double>(n - 1);
    const int evenCount = m / 2 + 1;
    const int oddCount = (m + 1) / 2;
    constexpr Index Block = 1024;

    // T_j and T'_j at the samples first .. first+rows-1, by T_j = 2 t T_{j-1} - T_{j-2} and
    // T'_j = 2 T_{j-1} + 2 t T'_{j-1} - T'_{j-2}, a column of samples at a time.
    Eigen::ArrayXXd T(Block, m + 1), dT(Block, m + 1);
    Eigen::ArrayXd t(Block);
    const auto basis = [&](Index first, Index rows, bool derivative) {
        for (Index q = 0; q < rows; ++q)
            t[q] = (static_cast<double>(first + q) - half) / half;
        const auto tt = t.head(rows);
        T.col(0).head(rows).setOnes();
        if (derivative)
            dT.col(0).head(rows).setZero();
        if (m >= 1) {
            T.col(1).head(rows) = tt;
            if (derivative)
                dT.col(1).head(rows).setOnes();
        }
        for (int j = 2; j <= m; ++j) {
            T.col(j).head(rows) = 2 * tt * T.col(j - 1).head(rows) - T.col(j - 2).head(rows);
            if (derivative)
                dT.col(j).head(rows) =
                    2 * T.col(j - 1).head(rows) + 2 * tt * dT.col(j - 1).head(rows) - dT.col(j - 2).head(rows);
        }
    };

    StreamingLeastSquares even(evenCount, Block), odd(std::max(oddCount, 1), Block);
    for (Index first = 0; first < rowsEven; first += Block) {
        const Index rows = std::min(Block, rowsEven - first);
        basis(first, rows, false);
        auto e = even.next(rows);
        for (int j = 0; j < evenCount; ++j)
            e.col(j) = T.col(2 * j).head(rows).matrix();
        for (Index q = 0; q < rows; ++q) {
            const auto k = static_cast<std::size_t>(first + q);
            const auto mirror = static_cast<std::size_t>(n - 1 - (first + q));
            e(q, evenCount) = k == mirror ? y[k] : 0.5 * (y[k] + y[mirror]);
        }
        if (first + rows > pairs) // the middle sample: weight 1/2 against a pair's 1
            e.row(pairs - first) *= InvSqrt2;
        even.reduce(rows);

        const Index oddRows = std::min(rows, pairs - first);
        if (oddCount > 0 && oddRows > 0) {
            auto o = odd.next(oddRows);
            for (int j = 0; j < oddCount; ++j)
                o.col(j) = T.col(2 * j + 1).head(oddRows).matrix();
            for (Index q = 0; q < oddRows; ++q)
                o(q, oddCount) = 0.5 * (y[static_cast<std::size_t>(first + q)] - y[static_cast<std::size_t>(n - 1 - first - q)]);
            odd.reduce(oddRows);
        }
    }
    Eigen::VectorXd cEven = even.solve(), cOdd = oddCount > 0 ? odd.solve() : Eigen::VectorXd();

    // |T_j| <= 1 and |T'_j| <= j^2 on [-1, 1]: with these bounds finite nothing below overflows,
    // so the fit is refused before anything of r is touched.
    double valueBound = 0, slopeBound = 0;
    for (int j = 0; j <= m; ++j) {
        const double c = std::abs(j % 2 == 0 ? cEven[j / 2] : cOdd[j / 2]);
        valueBound += c;
        slopeBound += static_cast<double>(j * j) * c;
    }
    if (!(valueBound < Huge && slopeBound / half < Huge))
        overflowed();

    // Values and derivatives pair by pair: at -t the even part keeps its value and the odd part
    // changes sign, and the other way round for the derivative. dt/dx = 1 / half turns the
    // derivative into one per sample step.
    r.values.resize(y.size());
    r.derivative.resize(y.size());
    Eigen::ArrayXd valueEven(Block), valueOdd(Block), slopeEven(Block), slopeOdd(Block);
    for (Index first = 0; first < rowsEven; first += Block) {
        const Index rows = std::min(Block, rowsEven - first);
        basis(first, rows, true);
        valueEven.head(rows).setZero();
        valueOdd.head(rows).setZero();
        slopeEven.head(rows).setZero();
        slopeOdd.head(rows).setZero();
        for (int j = 0; j <= m; ++j) {
            if (j % 2 == 0) {
                valueEven.head(rows) += cEven[j / 2] * T.col(j).head(rows);
                slopeOdd.head(rows) += cEven[j / 2] * dT.col(j).head(rows);
            } else {
                valueOdd.head(rows) += cOdd[j / 2] * T.col(j).head(rows);
                slopeEven.head(rows) += cOdd[j / 2] * dT.col(j).head(rows);
            }
        }
        for (Index q = 0; q < rows; ++q) {
            const auto k = static_cast<std::size_t>(first + q);
            const auto mirror = static_cast<std::size_t>(n - 1 - (first + q));
            r.values[mirror] = valueEven[q] - valueOdd[q];
            r.derivative[mirror] = (slopeEven[q] - slopeOdd[q]) / half;
            r.values[k] = valueEven[q] + valueOdd[q];
            r.derivative[k] = (slopeEven[q] + slopeOdd[q]) / half;
        }
    }

    const auto count = static_cast<std::uint16_t>(n);
    r.max = Maxa(r.values.data(), count);
    r.derivativeMax = Maxa(r.derivative.data(), count);
}

void System_3D(const TArray &a, TArray &b, const TArray &c, TArray &d)
{
    const std::size_t len = a.size();
    if (len < 3 || b.size() != len || c.size() != len || d.size() != len)
        throw std::invalid_argument("System_3D: the four arrays must have one length of at least 3");
    const std::size_t N = len - 1;
    for (std::size_t i = 2; i <= N - 1; ++i) {
        b[i] = b[i] - c[i - 1] * a[i] / b[i - 1];
        d[i] = d[i] - d[i - 1] * a[i] / b[i - 1];
    }
    d[N - 1] = d[N - 1] / b[N - 1];
    for (std::size_t i = N - 2; i >= 1; --i)
        d[i] = (d[i] - c[i] * d[i + 1]) / b[i];
}

void SetSystem3D(std::span<const double> y, TArray &A, TArray &B, TArray &C, TArray &D)
{
    const std::size_t n = y.size();
    if (n < 3)
        throw Refused(splineRefusal(n));

    // Knots x_i = i; the steps H[i] = x_{i-1} - x_i are negative.
    TArray H(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        H[i] = static_cast<double>(i - 1) - static_cast<double>(i);

    TArray a(n, 0.0), b(n, 0.0), c(n, 0.0), d(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        a[i] = H[i] / 3;
        b[i] = 2 * (H[i] + H[i + 1]) / 3;
        c[i] = H[i + 1] / 3;
        d[i] = (y[i + 1] - y[i]) / H[i + 1] + (y[i - 1] - y[i]) / H[i];
    }
    System_3D(a, b, c, d);

    A.assign(n, 0.0);
    B.assign(n, 0.0);
    C.assign(n, 0.0);
    D.assign(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        C[i] = d[i];
    C[n - 1] = 0; // natural ends: C[0] and C[n-1] stay 0

    B[1] = (y[0] - y[1]) / H[1] - 2 * C[1] * H[1] / 3;
    D[1] = -C[1] / (3 * H[1]);
    A[1] = y[1];
    for (std::size_t i = 2; i < n; ++i) {
        A[i] = y[i];
        D[i] = (C[i - 1] - C[i]) / (3 * H[i]);
        B[i] = (y[i - 1] - y[i]) / H[i] - H[i] * C[i - 1] / 3 - 2 * H[i] * C[i] / 3;
    }
}

double F3(const TArray &A, const TArray &B, const TArray &C, const TArray &D, std::size_t i, double u)
{
    assert(i >= 1 && i < A.size() && i < B.size() && i < C.size() && i < D.size());
    const double t = u - static_cast<double>(i);
    return A[i] + B[i] * t + C[i] * t * t + D[i] * t * t * t;
}

double F3p(const TArray &B, const TArray &C, const TArray &D, std::size_t i, double u)
{
    assert(i >= 1 && i < B.size() && i < C.size() && i < D.size());
    const double t = u - static_cast<double>(i);
    return B[i] + 2 * C[i] * t + 3 * D[i] * t * t;
}

namespace {

// Sizes v to n values, its old values left undefined. Fresh memory is faulted in by one call into
// the kernel instead of a page fault for every page the first writes touch: for the spline's two
// arrays of 0.5 MB that is a third of the time of a call (measured); memory v has is reused.
void growTo(TArray &v, std::size_t n)
{
    if (v.capacity() < n) {
        v.clear(); // nothing to copy into the new memory
        v.reserve(n);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto begin = (reinterpret_cast<std::uintptr_t>(v.data()) + page - 1) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(v.data() + v.capacity()) & ~(page - 1);
        if (end > begin) // a hint: without it the pages are faulted in one by one
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
    }
    v.resize(n);
}

} // namespace

void sampleSpline(const TArray &A, const TArray &B, const TArray &C, const TArray &D, TArray &values,
                  TArray &derivative)
{
    const std::size_t pieces = A.empty() ? 0 : A.size() - 1;
    if (B.size() != A.size() || C.size() != A.size() || D.size() != A.size())
        throw std::invalid_argument("sampleSpline: the coefficient arrays differ in length");
    growTo(values, pieces * SamplesPerInterval);
    growTo(derivative, pieces * SamplesPerInterval);
    // The offsets 0.02 j of the samples within a piece, j = 1 .. 50.
    static const std::array<double, SamplesPerInterval> offsets = [] {
        std::array<double, SamplesPerInterval> o{};
        for (int j = 1; j <= SamplesPerInterval; ++j)
            o[std::size_t(j - 1)] = 0.02 * j;
        return o;
    }();
    // F3 and F3p written out with the piece's coefficients held in registers: the same
    // arithmetic in the same order, so every sample equals F3(i, u) and F3p(i, u) exactly, and
    // a loop without branches that the compiler runs two samples at a time.
    double *value = values.data(), *slope = derivative.data();
    for (std::size_t i = 1; i <= pieces; ++i) {
        const double a = A[i], b = B[i], c = C[i], d = D[i];
        const double twoC = 2 * c, threeD = 3 * d;
        const double x = static_cast<double>(i);
        const double left = static_cast<double>(i - 1);
        for (std::size_t j = 0; j < offsets.size(); ++j) {
            const double t = (left + offsets[j]) - x;
            value[j] = a + b * t + c * t * t + d * t * t * t;
            slope[j] = b + twoC * t + threeD * t * t;
        }
        value += SamplesPerInterval;
        slope += SamplesPerInterval;
    }
}

Spline spline(std::span<const double> y)
{
    Spline s;
    spline(y, s);
    return s;
}

void spline(std::span<const double> y, Spline &s)
{
    if (QString why = splineRefusal(y.size()); !why.isEmpty())
        throw Refused(why);
    requireFinite(y);

    TArray A, B, C, D;
    SetSystem3D(y, A, B, C, D);
    // |t| <= 1 within a piece, so |S| <= |A| + |B| + |C| + |D| and |S'| <= 3 times that: with
    // these sums finite the sampling cannot overflow, and s is touched only now.
    for (std::size_t i = 1; i < y.size(); ++i)
        if (!(std::abs(A[i]) + std::abs(B[i]) + std::abs(C[i]) + std::abs(D[i]) < Huge))
            overflowed();
    s.A = std::move(A);
    s.B = std::move(B);
    s.C = std::move(C);
    s.D = std::move(D);
    sampleSpline(s.A, s.B, s.C, s.D, s.values, s.derivative);
    s.count = static_cast<std::uint16_t>(s.values.size());
    s.max = Maxa(s.values.data(), s.count);
    s.derivativeMax = Maxa(s.derivative.data(), s.count);
}

} // namespace Analysis
