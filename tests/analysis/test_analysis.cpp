// The analysis kernels against numpy and scipy (run through Debian's python3 by oracle.py) and on
// the small cases whose results are known by hand.
#include "Analysis.h"
#include "Curve.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

using Analysis::TArray;

namespace {

// The script's path is a macro set by the build, as is PYTHON3 below.
const std::string Oracle = ORACLE_SCRIPT;

// The two columns the oracle prints, paired by sample: values[k] and derivative[k] belong to the
// same point.
struct Reference {
    TArray values, derivative;
};

// Runs oracle.py on the values and reads its two columns back.
Reference oracle(const std::string &mode, const TArray &y)
{
    // One folder serves the whole test run and is removed at its end; each call overwrites the
    // files of the call before.
    static QTemporaryDir dir;
    const std::string in = dir.filePath("in.txt").toStdString();
    const std::string out = dir.filePath("out.txt").toStdString();
    {
        std::FILE *f = std::fopen(in.c_str(), "w");
        // Seventeen significant digits bring a double back bit for bit, so the oracle works on the
        // same numbers as the kernel.
        for (double v : y)
            std::fprintf(f, "%.17g\n", v);
        std::fclose(f);
    }
    // Without this, a script that fails before writing would leave the previous call's output to
    // be read as its own.
    std::remove(out.c_str());
    // The mode is not quoted, so "lsm 10" reaches the script as two arguments, the kernel and the
    // degree.
    const std::string cmd = std::string(PYTHON3) + " '" + Oracle + "' " + mode + " '" + in + "' '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Reference r;
    std::ifstream f(out);
    double v = 0, d = 0;
    // Reading stops at the first pair that does not parse, so a damaged or missing file gives a
    // short or empty result, which the callers' size checks report.
    while (f >> v >> d) {
        r.values.push_back(v);
        r.derivative.push_back(d);
    }
    return r;
}

// The seed is fixed by the caller, so a failing case can be repeated. The start itself is not
// stored: y[0] already lies one random step away from it.
TArray randomWalk(std::size_t n, double start, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    TArray y(n);
    double v = start;
    for (double &x : y) {
        v += step(gen);
        x = v;
    }
    return y;
}

// The array must hold at least one value, since minmax_element returns end() for an empty one and
// both iterators are dereferenced.
double range(const TArray &v)
{
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

// The largest difference between two arrays, as a fraction of the reference's range.
double relativeError(const TArray &ours, const TArray &theirs)
{
    // Unequal lengths are reported, and the comparison then goes on over the common part.
    EXPECT_EQ(ours.size(), theirs.size());
    double worst = 0;
    for (std::size_t k = 0; k < std::min(ours.size(), theirs.size()); ++k)
        worst = std::max(worst, std::abs(ours[k] - theirs[k]));
    const double r = range(theirs);
    // A constant reference has range 0; the error is then returned as an absolute difference
    // instead of being divided by zero.
    return r > 0 ? worst / r : worst;
}

// What the kernels' `max` fields must equal, worked out separately: the largest absolute value, 0
// for an empty array.
double maxAbs(const TArray &v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::abs(x));
    return m;
}

} // namespace

// ---- least squares -------------------------------------------------------------------------

TEST(Lsm, SquaresAreFittedExactly)
{
    // The values stand at x = 0, 1, 2, 3, so y = x * x and the slope is 2x: at the last point 9
    // and 6, which are also the two maxima.
    const TArray y{0, 1, 4, 9};
    const Analysis::Lsm r = Analysis::lsm(y, 2);
    const TArray derivative{0, 2, 4, 6};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.values[k], y[k], 1e-12) << k;
        EXPECT_NEAR(r.derivative[k], derivative[k], 1e-12) << k;
    }
    EXPECT_NEAR(r.max, 9, 1e-12);
    EXPECT_NEAR(r.derivativeMax, 6, 1e-12);
}

// numpy's Polynomial.fit on data where the raw normal equations fail: long random walks at high
// degree, and data far from zero.
TEST(Lsm, MatchesNumpy)
{
    struct Case {
        std::size_t n;
        double start;
        int m;
    };
    // 65535 is the longest column served. With 11 values at degree 10, or 2 at degree 1, the
    // polynomial has as many coefficients as there are values and passes through all of them;
    // degree 0 is the plain mean.
    const Case cases[] = {
        {20000, 0.0, 10}, {20000, 1e6, 10}, {65535, 50.0, 10}, {65535, -3e4, 7},
        {500, 0.0, 1},    {11, 2.0, 10},    {2, 5.0, 1},       {1000, 0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " start=" + std::to_string(c.start) + " m=" + std::to_string(c.m));
        // The two cases of 20000 values get the same seed, so they take the same steps and differ
        // in their start: 0 against 1e6 shows what distance from zero costs.
        const TArray y = randomWalk(c.n, c.start, static_cast<unsigned>(c.n + c.m));
        const Analysis::Lsm r = Analysis::lsm(y, c.m);
        const Reference ref = oracle("lsm " + std::to_string(c.m), y);
        // Must hold before the loop below, which indexes the reference up to c.n.
        ASSERT_EQ(ref.values.size(), c.n);
        // numpy itself is off by about 1e-9 of the range far from zero; the normal equations miss
        // by up to 1e-2.
        EXPECT_LT(relativeError(r.values, ref.values), 1e-8);
        // The derivative's range can be nil (degree 0 or 1): measure it against the data's range
        // per sample step as well.
        const double dScale = std::max(range(ref.derivative), range(y) / static_cast<double>(c.n));
        // relativeError is not used here because it would divide by the derivative's own range,
        // which is nearly nil for a straight line.
        double worst = 0;
        for (std::size_t k = 0; k < c.n; ++k)
            worst = std::max(worst, std::abs(r.derivative[k] - ref.derivative[k]));
        EXPECT_LT(worst / dScale, 1e-8);
        // `max` is the largest absolute value: the walk from -3e4 stays far below zero, yet its
        // `max` is near 3e4.
        EXPECT_DOUBLE_EQ(r.max, maxAbs(r.values));
        EXPECT_DOUBLE_EQ(r.derivativeMax, maxAbs(r.derivative));
    }
}

// ---- spline --------------------------------------------------------------------------------

TEST(Spline, ThreeValuesGiveOneUnknownAndHundredSamples)
{
    // Two intervals of 50 samples make the 100. The first sample stands at x = 0.02, not at 0, so
    // index 49 is x = 1 and index 99 is x = 2; y[0] itself is not among the samples.
    const TArray y{1, 5, 2};
    const Analysis::Spline s = Analysis::spline(y);
    ASSERT_EQ(s.count, 100);
    ASSERT_EQ(s.values.size(), 100u);
    EXPECT_NEAR(s.values[49], 5, 1e-12);
    EXPECT_NEAR(s.values[99], 2, 1e-12);
    // The ends are natural, with no curvature at the first and last knot, which leaves C[1] as the
    // one unknown. Here it comes to 3 * (-7) / 4 = -5.25.
    EXPECT_EQ(s.C[0], 0);
    EXPECT_EQ(s.C[2], 0);
    // One unknown: 4 C[1] = 3 (y0 - 2 y1 + y2).
    EXPECT_NEAR(s.C[1], 3.0 * (1 - 10 + 2) / 4, 1e-12);
}

TEST(Spline, StraightLineHasNoCurvature)
{
    TArray y(40);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<double>(i);
    const Analysis::Spline s = Analysis::spline(y);
    // 40 values have 39 intervals, so 1950 samples.
    ASSERT_EQ(s.count, 50 * 39);
    for (std::size_t i = 0; i < y.size(); ++i) {
        EXPECT_NEAR(s.C[i], 0, 1e-12) << i;
        EXPECT_NEAR(s.D[i], 0, 1e-12) << i;
    }
    for (std::size_t k = 0; k < s.count; ++k) {
        // Sample k stands at x = (k + 1) / 50, and on the line y = x that is its value too: 0.02
        // for k = 0 and 39 for k = 1949.
        EXPECT_NEAR(s.values[k], static_cast<double>(k + 1) / 50, 1e-12) << k;
        EXPECT_NEAR(s.derivative[k], 1, 1e-12) << k;
    }
}

// scipy's CubicSpline with natural ends, sampled at the same points.
TEST(Spline, MatchesScipy)
{
    // From the shortest column a spline accepts to the longest; 3 values leave a single unknown
    // and 4 leave two.
    for (std::size_t n : {3u, 4u, 17u, 1311u}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        const TArray y = randomWalk(n, 100.0, static_cast<unsigned>(n));
        const Analysis::Spline s = Analysis::spline(y);
        ASSERT_EQ(s.count, 50 * (n - 1));
        const Reference ref = oracle("spline", y);
        EXPECT_LT(relativeError(s.values, ref.values), 1e-12);
        EXPECT_LT(relativeError(s.derivative, ref.derivative), 1e-12);
        EXPECT_DOUBLE_EQ(s.max, maxAbs(s.values));
        EXPECT_DOUBLE_EQ(s.derivativeMax, maxAbs(s.derivative));
        // Every knot is met: sample 50 i - 1 stands at x = i.
        for (std::size_t i = 1; i < n; ++i)
            ASSERT_NEAR(s.values[50 * i - 1], y[i], 1e-9) << i;
    }
}

// 1311 values give 50 * 1310 = 65500 samples. One value more would give 65550, beyond the limit of
// 65535.
TEST(Spline, LongestColumnGives65500Samples)
{
    const Analysis::Spline s = Analysis::spline(randomWalk(1311, 0.0, 7));
    EXPECT_EQ(s.count, 65500);
    EXPECT_EQ(s.values.size(), 65500u);
    EXPECT_EQ(s.derivative.size(), 65500u);
}

// The sweep on its own: a general diagonally dominant system against Eigen's dense solver.
TEST(Spline, System3DSolvesTridiagonalSystem)
{
    // Length 3 has one unknown and no neighbours, length 4 has two rows with one neighbour each,
    // and length 9 has inner rows with both.
    for (std::size_t len : {3u, 4u, 9u}) {
        std::mt19937 gen(static_cast<unsigned>(len));
        std::uniform_real_distribution<double> u(-1, 1);
        // Elements 0 and len-1 belong to no equation; they stay 0, which also fixes the end values
        // of the solution.
        TArray a(len, 0), b(len, 0), c(len, 0), d(len, 0);
        const std::size_t unknowns = len - 2; // s[1] .. s[len-2]
        Eigen::MatrixXd M = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(unknowns), static_cast<Eigen::Index>(unknowns));
        Eigen::VectorXd rhs(static_cast<Eigen::Index>(unknowns));
        for (std::size_t i = 1; i + 1 < len; ++i) {
            a[i] = u(gen);
            c[i] = u(gen);
            // The diagonal is at least 2 while a and c each stay within 1 in size, so elimination
            // without exchanging rows remains stable.
            b[i] = 3 + u(gen);
            d[i] = 10 * u(gen);
            const auto r = static_cast<Eigen::Index>(i - 1);
            M(r, r) = b[i];
            // a[1] and c[len-2] are random too but have no place in the matrix: they multiply the
            // end values, which are zero, and must not change the solution.
            if (i > 1)
                M(r, r - 1) = a[i];
            if (i + 2 < len)
                M(r, r + 1) = c[i];
            rhs[r] = d[i];
        }
        const Eigen::VectorXd expected = M.partialPivLu().solve(rhs);
        // The solution comes back in d, in place of the right-hand side; `rhs` holds its own copy
        // for Eigen.
        Analysis::System_3D(a, b, c, d);
        for (std::size_t i = 1; i + 1 < len; ++i)
            EXPECT_NEAR(d[i], expected[static_cast<Eigen::Index>(i - 1)], 1e-12) << "len " << len << " i " << i;
    }
    // Two elements leave no unknown between the ends, and the call must throw instead of reading
    // past them.
    TArray shortArray(2, 1.0), b(2, 1.0), d(2, 1.0);
    EXPECT_THROW(Analysis::System_3D(shortArray, b, shortArray, d), std::invalid_argument);
}

// F3 and F3p are the pieces SetSystem3D computed: values meet at the knots and the slopes join.
TEST(Spline, PiecesJoinAtKnots)
{
    const TArray y = randomWalk(12, 0.0, 3);
    TArray A, B, C, D;
    Analysis::SetSystem3D(y, A, B, C, D);
    // Piece i covers x from i - 1 to i, so it must give y[i - 1] at its left end and y[i] at its
    // right.
    for (std::size_t i = 1; i < y.size(); ++i) {
        EXPECT_NEAR(Analysis::F3(A, B, C, D, i, static_cast<double>(i) - 1), y[i - 1], 1e-12);
        EXPECT_NEAR(Analysis::F3(A, B, C, D, i, static_cast<double>(i)), y[i], 1e-12);
        // The last piece has no right neighbour whose slope it could join.
        if (i + 1 < y.size()) {
            EXPECT_NEAR(Analysis::F3p(B, C, D, i, static_cast<double>(i)), Analysis::F3p(B, C, D, i + 1, static_cast<double>(i)), 1e-12);
        }
    }
    // The sampling is F3 and F3p at u = (i - 1) + 0.02 j, to the last bit, at the longest column
    // and again into the same, now longer, arrays.
    TArray values, derivative;
    // The longest column comes first, so the second pass must cut the arrays from 65500 samples
    // down to 550 and leave no old ones behind.
    for (const std::size_t n : {1311u, 12u}) {
        const TArray z = randomWalk(n, 0.0, 4);
        Analysis::SetSystem3D(z, A, B, C, D);
        Analysis::sampleSpline(A, B, C, D, values, derivative);
        ASSERT_EQ(values.size(), 50 * (n - 1));
        ASSERT_EQ(derivative.size(), 50 * (n - 1));
        // k is not reset between pieces: i = 2, j = 25 is sample 74, at u = 1.5.
        for (std::size_t i = 1, k = 0; i < n; ++i) {
            for (int j = 1; j <= 50; ++j, ++k) {
                // The rounding of this expression matters, because the comparisons below are
                // exact; writing u another way could differ in the last bit.
                const double u = static_cast<double>(i - 1) + 0.02 * j;
                ASSERT_EQ(values[k], Analysis::F3(A, B, C, D, i, u)) << k;
                ASSERT_EQ(derivative[k], Analysis::F3p(B, C, D, i, u)) << k;
            }
        }
    }
}

// ---- refusals ------------------------------------------------------------------------------

TEST(Refusals, ColumnsTheKernelsCannotServe)
{
    struct Case {
        const char *kernel;
        std::size_t n;
        int m;
        const char *says; // a fragment of the message; empty when the column is served
    };
    // The rows come in pairs on both sides of a limit, such as 65535 and 65536. They also fix
    // which refusal wins when several apply: degree 11 on 4 values is told as a bad degree, and
    // 70000 values for a spline are told by the general limit, not by 1311.
    const Case cases[] = {
        {"raw", 0, 0, "There is no number in column!"},
        {"raw", 1, 0, "only one value"},
        {"raw", 2, 0, ""},
        {"raw", 65535, 0, ""},
        {"raw", 65536, 0, "65536 values; at most 65535"},
        {"lsm", 1, 1, "only one value"},
        {"lsm", 3, 3, "degree 3 needs more than 3 values; the column holds 3"},
        {"lsm", 10, 10, "degree 10 needs more than 10"},
        {"lsm", 11, 10, ""},
        {"lsm", 4, 11, "degree must be 0 to 10"},
        {"lsm", 65535, 10, ""},
        {"lsm", 65536, 10, "at most 65535"},
        {"spline", 1, 0, "only one value"},
        {"spline", 2, 0, "at least three values; the column holds 2"},
        {"spline", 3, 0, ""},
        {"spline", 1311, 0, ""},
        {"spline", 1312, 0, "at most 1311 values; the column holds 1312"},
        {"spline", 70000, 0, "at most 65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kernel) + " n=" + std::to_string(c.n) + " m=" + std::to_string(c.m));
        const std::string kernel = c.kernel;
        const QString why = kernel == "raw"   ? Analysis::columnRefusal(c.n)
                            : kernel == "lsm" ? Analysis::lsmRefusal(c.n, c.m)
                                              : Analysis::splineRefusal(c.n);
        // Every text contains the empty fragment, so this check proves nothing for a served
        // column; the next line does, by asking for an empty refusal exactly where the fragment is
        // empty.
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
        EXPECT_EQ(why.isEmpty(), *c.says == '\0') << why.toStdString();
        // "raw" has a refusal check but no kernel to run.
        if (kernel == "raw")
            continue;
        const TArray y = randomWalk(c.n, 0.0, 1);
        try {
            if (kernel == "lsm") {
                (void)Analysis::lsm(y, c.m);
            } else {
                (void)Analysis::spline(y);
            }
            // Reached when the kernel did not throw, which is right just for columns whose refusal
            // text is empty.
            EXPECT_TRUE(why.isEmpty()) << "served a column it should refuse";
        } catch (const Analysis::Refused &e) {
            // The exception must carry the same words as the check made beforehand, so a caller
            // may use either way and show the same message.
            EXPECT_EQ(e.text(), why);
            EXPECT_STREQ(e.what(), why.toStdString().c_str());
        }
    }
}

TEST(Refusals, OverflowAndNonFiniteValues)
{
    // Each value is finite, but a difference of neighbours is 2e308, beyond the largest double of
    // about 1.8e308, so the overflow arises inside the calculation.
    const TArray huge{1e308, -1e308, 1e308, -1e308, 1e308};
    EXPECT_THROW((void)Analysis::spline(huge), Analysis::Refused);
    EXPECT_THROW((void)Analysis::lsm(huge, 3), Analysis::Refused);
    // A refused column leaves the previous result as it was.
    Analysis::Spline s = Analysis::spline(TArray{1, 2, 3});
    EXPECT_THROW(Analysis::spline(huge, s), Analysis::Refused);
    EXPECT_EQ(s.count, 100);
    EXPECT_NEAR(s.values[99], 3, 1e-12);
    Analysis::Lsm l = Analysis::lsm(TArray{0, 1, 4, 9}, 2);
    EXPECT_THROW(Analysis::lsm(huge, 3, l), Analysis::Refused);
    // Refused for its length: degree 2 needs more than 2 values. Together with the overflow above,
    // two kinds of refusal are tried on the same kept result.
    EXPECT_THROW(Analysis::lsm(TArray{1, 2}, 2, l), Analysis::Refused);
    // Still the fit of the squares: four values, and the slope 2 * 3 = 6 at the last one.
    ASSERT_EQ(l.values.size(), 4u);
    EXPECT_NEAR(l.derivative[3], 6, 1e-12);
    const TArray withNan{1, 2, std::nan(""), 4};
    EXPECT_THROW((void)Analysis::spline(withNan), Analysis::Refused);
    EXPECT_THROW((void)Analysis::lsm(withNan, 2), Analysis::Refused);
    // The lower-level call refuses two values on its own, without the check made by `spline`.
    TArray A, B, C, D;
    EXPECT_THROW(Analysis::SetSystem3D(TArray{1, 2}, A, B, C, D), Analysis::Refused);
}

// ---- values: a column read from the table, a curve smoothed from it -----------------------------

namespace {

// One column named "name" holding `cells` from row 1 down, in a table of `rows` rows.
TextTable columnTable(const std::vector<QString> &cells, int column = 0, int rows = -1)
{
    // Columns to the left of `column` exist but stay empty. By default the table ends with the
    // last cell, the extra row being the name's; a larger `rows` leaves empty cells below.
    TextTable t(column + 1, rows < 0 ? int(cells.size()) + 1 : rows);
    t.setCell(column, 0, u"name");
    for (std::size_t r = 0; r < cells.size(); ++r)
        t.setCell(column, int(r) + 1, cells[r]);
    return t;
}

TextTable walkTable(const TArray &y)
{
    std::vector<QString> cells;
    // Seventeen digits again, so the column read back can be compared with the walk for equality.
    for (double v : y)
        cells.push_back(QString::number(v, 'g', 17));
    return columnTable(cells);
}

} // namespace

TEST(Values, ReadColumnReadsDownToTheFirstEmptyCell)
{
    const Analysis::Outcome<Analysis::Column> c =
        Analysis::readColumn(columnTable({"1", "2,5", " 3.5 ", "-1e2", "+4", "", "9"}), 0);
    ASSERT_TRUE(c);
    // The comma counts as a decimal point and blanks around a number are ignored. The 9 lies below
    // the empty cell and is not read.
    EXPECT_EQ(c->values, (TArray{1, 2.5, 3.5, -100, 4}));
    EXPECT_EQ(c->count(), 5);
    // Comes from -100: the maximum is taken without the sign.
    EXPECT_EQ(c->max, 100);
    // A table that ends before an empty cell: the last row is the last value.
    const auto full = Analysis::readColumn(columnTable({"7", "8"}), 0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->values, (TArray{7, 8}));
}

// Markers of a missing value are left out and counted, in one note; any other text is refused as
// before. Cells below the first empty one are counted in a second note.
TEST(Values, ReadColumnLeavesOutMissingValuesAndTellsOfValuesBelowItsEnd)
{
    struct Case {
        const char *what;
        std::vector<QString> cells;
        TArray values;
        std::size_t missing;
        // Counts table rows, markers included, with the name in row 0: nine cells of which seven
        // are markers still give 9.
        int lastRow;
        // Cells with text below the end, whether numbers or not: "4", " ", "6" count as 2 because
        // a blank cell is empty, and "x" counts as 1.
        std::size_t unusedBelow;
        QStringList notes;
    };
    const Case cases[] = {
        {"R's NA", {"1", "NA", "3"}, {1, 3}, 1, 3, 0,
         {"Column 1 (name): 1 value marked missing (NA, #N/A, NaN or null) was left out."}},
        {"every marker, any case, with blanks", {"#N/A", " na ", "2", "NaN", "-nan", "N/A", "null", "NULL", "4"},
         {2, 4}, 7, 9, 0, {"Column 1 (name): 7 values marked missing (NA, #N/A, NaN or null) were left out."}},
        {"numbers below the first empty cell (pandas)", {"1", "2", "", "4", " ", "6"}, {1, 2}, 0, 2, 2,
         {"Column 1 (name) was read to row 2, above its first empty cell; 2 values below it were not used."}},
        {"both", {"NA", "5", "", "x"}, {5}, 1, 2, 1,
         {"Column 1 (name): 1 value marked missing (NA, #N/A, NaN or null) was left out.",
          "Column 1 (name) was read to row 2, above its first empty cell; 1 value below it was not used."}},
        {"nothing to tell", {"1", "2", ""}, {1, 2}, 0, 2, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto column = Analysis::readColumn(columnTable(c.cells), 0);
        ASSERT_TRUE(column);
        EXPECT_EQ(column->values, c.values);
        EXPECT_EQ(column->missing, c.missing);
        EXPECT_EQ(column->lastRow, c.lastRow);
        EXPECT_EQ(column->unusedBelow, c.unusedBelow);
        // Joined into one string, so a wrong, absent or additional note shows up in readable form.
        EXPECT_EQ(column->notes.join(u'|').toStdString(), c.notes.join(u'|').toStdString());
    }

    // Only markers: no number. Text that only looks like one is refused.
    const auto onlyMissing = Analysis::readColumn(columnTable({"NA", "NaN"}), 0);
    ASSERT_FALSE(onlyMissing);
    EXPECT_EQ(onlyMissing.refusal().text, "There is no number in column!");
    // These resemble markers but are none; leaving them out silently would hide a damaged cell.
    for (const char *text : {"NAN1", "N.A.", "nil", "NA NA"}) {
        SCOPED_TRACE(text);
        const auto refused = Analysis::readColumn(columnTable({"1", QString::fromLatin1(text)}), 0);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.refusal().reason, Analysis::Refusal::Reason::NotANumber);
    }
}

TEST(Values, ReadColumnRefusals)
{
    using Reason = Analysis::Refusal::Reason;
    struct Case {
        const char *what;
        TextTable table;
        int index;
        Reason reason;
        QString text;
    };
    // Messages count columns from 1 while the index counts from 0, so index 1 is told as column 2.
    // Row 1 is the first cell below the name.
    const Case cases[] = {
        {"a word", columnTable({"1", "x"}, 1), 1, Reason::NotANumber,
         "'x' is not a valid floating point value (column 2, row 2)."},
        {"two points, read from the bytes", columnTable({"1.2.3"}), 0, Reason::NotANumber,
         "'1.2.3' is not a valid floating point value (column 1, row 1)."},
        {"blanks are removed before the message", columnTable({"1", "2", " 4 x"}), 0, Reason::NotANumber,
         "'4x' is not a valid floating point value (column 1, row 3)."},
        {"a name only", columnTable({}), 0, Reason::NoNumber, "There is no number in column!"},
        {"an empty first value", columnTable({"", "5"}), 0, Reason::NoNumber, "There is no number in column!"},
        {"a column left of the table", columnTable({"1"}), -1, Reason::NoNumber, "There is no number in column!"},
        {"a column right of the table", columnTable({"1"}), 3, Reason::NoNumber, "There is no number in column!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto column = Analysis::readColumn(c.table, c.index);
        ASSERT_FALSE(column);
        EXPECT_EQ(column.refusal().reason, c.reason);
        EXPECT_EQ(column.refusal().text.toStdString(), c.text.toStdString());
    }

    // Exactly at the limit the column is read; the single value added afterwards must turn it into
    // a refusal.
    std::vector<QString> many(Analysis::MaxValues, QStringLiteral("1"));
    EXPECT_TRUE(Analysis::readColumn(columnTable(many), 0));
    many.push_back(QStringLiteral("2"));
    const auto tooLong = Analysis::readColumn(columnTable(many), 0);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.refusal().reason, Reason::TooLong);
    EXPECT_EQ(tooLong.refusal().text, "The column holds more than 65535 values; it cannot be drawn.");
}

// A cell of plain number characters is read from its bytes; with a blank it takes the way through
// blank removal and the comma: both ways give the same number or the same refusal.
TEST(Values, TheByteWayAndTheTextWayAgree)
{
    // Valid and broken spellings are mixed on purpose, along with numbers at the edges of the
    // double range; the test asks for agreement and does not say which texts are numbers.
    const char *texts[] = {"0",     "-0",   "12",    "1.5",  "1,5", "-2.25e-3", "1E5", "+7",  ".5",
                           "5.",    "1e",   "e1",    "--1",  "1+",  "1.2,3",    ",",   "1e400", "4.9e-324",
                           "00012", "1.0e+2", "123456789012345678901234567890"};
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        const QString plain = QString::fromLatin1(t);
        const auto fast = Analysis::readColumn(columnTable({plain}), 0);
        // The added blanks force the slower way. They are gone before a message is made, so even
        // the refusal texts can be compared.
        const auto slow = Analysis::readColumn(columnTable({u' ' + plain + u' '}), 0);
        // Must stop the test on a mismatch, since the lines below read the value or the refusal of
        // both outcomes.
        ASSERT_EQ(bool(fast), bool(slow));
        if (fast)
            EXPECT_EQ(fast->values, slow->values);
        else
            EXPECT_EQ(fast.refusal().text, slow.refusal().text);
    }
}

// Columns read from a table and smoothed, against numpy and scipy.
TEST(Values, SmoothedColumnsMatchTheOracle)
{
    const TArray y = randomWalk(1311, 20.0, 11);
    const auto column = Analysis::readColumn(walkTable(y), 0);
    ASSERT_TRUE(column);
    // Exact equality: neither writing the numbers as text nor reading them back may lose a bit.
    EXPECT_EQ(column->values, y);

    struct Case {
        Analysis::Smoothing choice;
        const char *mode;
        // Least squares gives one point per value, the spline 50 per interval: 50 * 1310 = 65500.
        std::uint16_t count;
        double tolerance; // of the values; the derivative gets ten times as much
    };
    for (const Case &c : {Case{Analysis::Smoothing::lsm(10), "lsm 10", 1311, 1e-8},
                          Case{Analysis::Smoothing::spline(), "spline", 65500, 1e-12}}) {
        SCOPED_TRACE(c.mode);
        const auto curve = Analysis::smooth(column->values, c.choice);
        ASSERT_TRUE(curve);
        const Reference ref = oracle(c.mode, y);
        EXPECT_EQ(curve->count, c.count);
        EXPECT_LT(relativeError(curve->values, ref.values), c.tolerance);
        EXPECT_LT(relativeError(curve->derivative, ref.derivative), 10 * c.tolerance);
        EXPECT_DOUBLE_EQ(curve->max, maxAbs(curve->values));
        EXPECT_DOUBLE_EQ(curve->derivativeMax, maxAbs(curve->derivative));
        // The spline's coefficients are kept with the curve, one element per value; a
        // least-squares curve has none.
        EXPECT_EQ(curve->A.size(), c.choice == Analysis::Smoothing::spline() ? 1311u : 0u);
    }

    // Without smoothing the values pass through unchanged, with no derivative, and `max` agrees
    // with the one found while reading.
    const auto none = Analysis::smooth(column->values, Analysis::Smoothing::none());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->values, y);
    EXPECT_TRUE(none->derivative.empty());
    EXPECT_EQ(none->count, 1311);
    EXPECT_EQ(none->max, column->max);
}

// A kept curve is filled in its own storage, and a refusal leaves it exactly as it was.
TEST(Values, AKeptCurveIsReusedAndKeptOnRefusal)
{
    Analysis::Curve curve;
    // This form returns the refusal, if there is one, so false means the curve was filled.
    ASSERT_FALSE(Analysis::smooth(randomWalk(1311, 0.0, 5), Analysis::Smoothing::spline(), curve));
    // The longest spline is made first, so the arrays have room for what follows; unchanged
    // addresses then show that no new storage was taken.
    const double *values = curve.values.data(), *derivative = curve.derivative.data();
    const TArray y = randomWalk(900, 3.0, 6);
    ASSERT_FALSE(Analysis::smooth(y, Analysis::Smoothing::spline(), curve));
    EXPECT_EQ(curve.values.data(), values);
    EXPECT_EQ(curve.derivative.data(), derivative);
    // 44950 samples, fewer than the 65500 the arrays already held.
    EXPECT_EQ(curve.count, 50 * 899);
    ASSERT_FALSE(Analysis::smooth(y, Analysis::Smoothing::lsm(4), curve));
    EXPECT_EQ(curve.values.data(), values);
    EXPECT_EQ(curve.count, 900);

    using Reason = Analysis::Refusal::Reason;
    // A full copy, because `curve` itself is passed to each refused call below.
    const Analysis::Curve before = curve;
    struct Case {
        TArray column;
        Analysis::Smoothing choice;
        const char *says;
    };
    // Covers columns refused for their length and one, the 1e308 row, whose finite values overflow
    // in the calculation.
    const Case refused[] = {
        {TArray{1, 2}, Analysis::Smoothing::spline(), "at least three values"},
        {randomWalk(1312, 0, 1), Analysis::Smoothing::spline(), "at most 1311 values"},
        {TArray{1, 2, 3}, Analysis::Smoothing::lsm(3), "degree 3 needs more than 3 values"},
        {TArray{1e308, -1e308, 1e308, -1e308}, Analysis::Smoothing::lsm(3), "too large"},
        {TArray{5}, Analysis::Smoothing::none(), "only one value"},
        {TArray{}, Analysis::Smoothing::none(), "There is no number in column!"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.says);
        const std::optional<Analysis::Refusal> why = Analysis::smooth(c.column, c.choice, curve);
        ASSERT_TRUE(why);
        // All of these share one reason, even the empty column, for which readColumn reports
        // NoNumber with the same text.
        EXPECT_EQ(why->reason, Reason::Unserved);
        EXPECT_TRUE(why->text.contains(QString::fromLatin1(c.says))) << why->text.toStdString();
        // Compared after each refusal, so a call that wrote part of its result before giving up is
        // caught at its own case.
        EXPECT_EQ(curve.values, before.values);
        EXPECT_EQ(curve.derivative, before.derivative);
        EXPECT_EQ(curve.A, before.A);
        EXPECT_EQ(curve.count, before.count);
        EXPECT_EQ(curve.max, before.max);
        EXPECT_EQ(curve.derivativeMax, before.derivativeMax);
    }
}
