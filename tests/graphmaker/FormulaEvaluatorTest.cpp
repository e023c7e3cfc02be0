// The formula evaluator: one table of formulas with their results or errors, the routines on their
// own, and function values checked against Python's math module.
#include "FormulaEvaluator.h"
#include "FunctionSeries.h"

#include "NumberText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <clocale>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

struct Case {
    const char *formula;
    std::optional<long double> x; // the variable's value, written in as Plotwright does
    const char *expected;         // the result text, or the message of the error
    bool error = false;
};

// Evaluates as the "Creation" tab does: prepare, write in x, evaluate, read back.
QString evaluate(const QString &formula, std::optional<long double> x)
{
    QString text = Podgotovka(formula);
    if (x)
        text = writeInVariable(text, PlainNumber(*x));
    return Raschet(text);
}

const QString zeros20 = QString(20, u'0');
const QString zeros30 = QString(30, u'0');
const QByteArray tenTo20 = ("1" + zeros20).toUtf8();
const QByteArray tenTo30 = ("1" + zeros30).toUtf8();
const QByteArray tenToMinus30 = ("0," + QString(29, u'0') + "1").toUtf8();

const Case cases[] = {
    // levels and their order
    {"x^2", -3, "9"},
    {"-x^2", 3, "9"},
    {"2^3^2", {}, "64"},
    {"6/3\\2", {}, "4"},
    {"2+3*4", {}, "14"},
    {"2*3+4", {}, "10"},
    {"1-2-3", {}, "-4"},
    {"8/2/2", {}, "2"},
    {"(1+2)*(3+4)", {}, "21"},
    {"((2+3)*(1+1))^2", {}, "100"},
    // implicit products
    {"2x", 4, "8"},
    {"2(x+1)", 1, "4"},
    {"(x+1)(x-1)", 3, "8"},
    {"2x^2", 3, "18"},
    {"12/2x", 3, "2"},
    {"x(x+1)", 3, "12"},
    // leading comma
    {",5+x", 1, "1,5"},
    {"x*,5", 3, "1,5"},
    // signs
    {"2--3", {}, "5"},
    {"-x", 2, "-2"},
    {"x-1", -3, "-4"},
    {"2*-x", 3, "-6"},
    {"sin -x", 0, "0"},
    // results in fifteen digits
    {"1/3", {}, "0,333333333333333"},
    {"2/3", {}, "0,666666666666667"},
    {"-1/3", {}, "-0,333333333333333"},
    {"2^0,5", {}, "1,4142135623731"},
    {"12345678^2", {}, "152415765279684"},
    {"123456789^2", {}, "15241578750190500"},
    {"1/10^5", {}, "0,00001"},
    {"x/4", -1, "-0,25"},
    // exponent expansion: plain digits up to 10^30, 0 beyond
    {"10^20", {}, tenTo20.constData()},
    {"10^30", {}, tenTo30.constData()},
    {"10^31", {}, "0"},
    {"-10^31", {}, "0"},
    {"0,1^31", {}, "0"},
    {"0,1^30", {}, tenToMinus30.constData()},
    {"1/10^31", {}, "Floating point division by zero", true},
    // powers
    {"0^0", {}, "1"},
    {"0^0,5", {}, "0"},
    {"(-2)^3", {}, "-8"},
    {"-2^2", {}, "4"},
    {"4^0,5", {}, "2"},
    {"x^0,5", -4, "Invalid floating point operation", true},
    {"0^-1", {}, "Floating point division by zero", true},
    {"10^5000", {}, "Floating point overflow", true},
    // functions
    {"log 100", {}, "2"},
    {"log 1000", {}, "3"},
    {"log 0", {}, "Floating point division by zero", true},
    {"log x", -1, "Invalid floating point operation", true},
    {"ctg 0", {}, "Floating point division by zero", true},
    {"cos 0", {}, "1"},
    {"sinh 0", {}, "0"},
    {"cosh 0+1", {}, "2"},
    {"sinh 20000", {}, "Floating point overflow", true},
    {"sin (x-x)", 5, "0"},
    // division
    {"1/0", {}, "Floating point division by zero", true},
    {"0/0", {}, "Invalid floating point operation", true},
    {"1\\0", {}, "Floating point division by zero", true},
    // unbalanced brackets give 0
    {"(x+1", 2, "0"},
    {"x+1)", 2, "0"},
    // not a number
    {"sin cos x", 1, "'' is not a valid floating point value", true},
    {"2+", {}, "'' is not a valid floating point value", true},
    {"*2", {}, "'' is not a valid floating point value", true},
    {"1,2,3+1", {}, "'1,2,3' is not a valid floating point value", true},
    {"-", {}, "'-' is not a valid floating point value", true},
    {"2y", {}, "'' is not a valid floating point value", true},
    // decisions: a minus after ^ or \ is a sign
    {"2^-1", {}, "0,5"},
    {"2^x", -2, "0,25"},
    {"8\\-2", {}, "-4"},
    {"2^-x", -1, "2"},
    // mended: signs meeting signs or brackets
    {"--5", {}, "5"},
    {"-x", -3, "3"},
    {"-(-2)", {}, "2"},
    {"2-(-2)", {}, "4"},
    {"---5", {}, "-5"},
    {"-(x+1)", 1, "-2"},
    {"-sin x", 1, "-0,841470984807897"},
    {"-x", 0, "-0"}, // minus zero reads back as 0
    {"-x^2", -3, "9"},
    {"-(x^2)", 3, "-9"},
    {"3*-x", -2, "6"},
    // mended: X is the variable
    {"2X", 4, "8"},
    {"X^2+x", 3, "12"},
    // mended: stray blanks
    {"2 + 3", {}, "5"},
    {" x ^ 2 ", 3, "9"},
    {"2 sin x", 0, "0"},
    {"sin  x", 0, "0"},
    // mended: a function name directly before a bracket group applies to the group's value
    {"sin(x)*x^2", 1, "0,841470984807897"},
    {"sin(x)*2", 1, "1,68294196961579"},
    {"cos(2*x)", 1, "-0,416146836547142"},
    {"sin(x)", 1, "0,841470984807897"},
    {"x^2*sin(x)", 1, "0,841470984807897"},
    {"sin(2)", {}, "0,909297426825682"},
    {"sin(x)^2", 1, "0,708073418273572"},
    {"2sin(x)", 1, "1,68294196961579"},
    {"sin(x)2", 1, "1,68294196961579"},
    {"sin(x)(x+1)", 1, "1,68294196961579"},
    {"-sin(x)", 1, "-0,841470984807897"},
    {"sin(-x)", 1, "-0,841470984807897"},
    {"sin(cos(x))", 1, "0,514395258523549"},
    {"sin cos(x)", 1, "0,514395258523549"},
    {"sinh(x)", 1, "1,1752011936438"},
    {"cosh(0)+log(100)", {}, "3"},
    {"sin((x+2))", 1, "0,141120008059867"},
    {"log(0)", {}, "Floating point division by zero", true},
    {"sin()", {}, "'sin' is not a valid floating point value", true},
    {"sin(y)", {}, "'siny' is not a valid floating point value", true},
    // a blank still makes the name a function of level 3, as before: sin (x)^2 is sin(x^2)
    {"sin (x)^2", 2, "-0,756802495307928"},
    // mended: redundant brackets
    {"(2)", {}, "2"},
    {"((1+1))", {}, "2"},
    {"(x)", 7, "7"},
    {"((x))", -7, "-7"},
    {"-(2)", {}, "-2"},
};

class Formula : public testing::TestWithParam<Case> {};

TEST_P(Formula, Evaluates)
{
    const Case &c = GetParam();
    try {
        const QString r = evaluate(QString::fromUtf8(c.formula), c.x);
        if (c.error) {
            // A text that is not a number: the caller's conversion raises the error.
            try {
                parseNumber(r);
                FAIL() << c.formula << " gave " << r.toStdString() << ", expected " << c.expected;
            } catch (const FormulaError &e) {
                EXPECT_EQ(e.message().toStdString(), c.expected) << c.formula;
            }
        } else {
            EXPECT_EQ(r.toStdString(), c.expected) << c.formula;
        }
    } catch (const FormulaError &e) {
        EXPECT_TRUE(c.error) << c.formula << " raised " << e.what();
        EXPECT_EQ(e.message().toStdString(), c.expected) << c.formula;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Formula, testing::ValuesIn(cases));

TEST(Podgotovka, Rewrites)
{
    const std::pair<const char *, const char *> rewrites[] = {
        {"2x", "2&x"},
        {"2sin x", "2*sin x"},
        {"(1+1)cos x", "(1+1)*cos x"},
        {"(,5)", "(0,5)"},
        {",5", ",5"},
        {"(-x)", "(~x)"},
        {"2^-1", "2^~1"},
        {"(x+1", "0"},
        {"2 + 3", "2+3"},
        {"sin  x", "sin x"},
        {"2(x)", "2&(x)"},
        {"(1)(2)", "(1)&(2)"},
    };
    for (const auto &[in, out] : rewrites) {
        EXPECT_EQ(Podgotovka(QString::fromUtf8(in)).toStdString(), out) << in;
    }
}

TEST(Routines, OperatorCoversOperandsAndOperator)
{
    FormulaEvaluator e;
    e.applyOperator("(2+~3,5)", 3, u"sum");
    EXPECT_EQ(e.lastResult().text.toStdString(), "~1,5");
    EXPECT_EQ(e.lastResult().first, 2);
    EXPECT_EQ(e.lastResult().last, 7);
    e.applyOperator("(10^20)", 4, u"step");
    EXPECT_EQ(e.lastResult().text, "1" + zeros20);
}

TEST(Routines, FunctionCoversNameBlankAndArgument)
{
    FormulaEvaluator e;
    e.applyFunction("(sin 0+1)", 2, u"sin");
    EXPECT_EQ(e.lastResult().text.toStdString(), "0");
    EXPECT_EQ(e.lastResult().first, 2);
    EXPECT_EQ(e.lastResult().last, 6);
    e.applyFunction("(2+cosh ~0)", 4, u"cosh");
    EXPECT_EQ(e.lastResult().text.toStdString(), "1");
    EXPECT_EQ(e.lastResult().last, 10);
}

TEST(Routines, ExpandExponentWritesPlainDigits)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1,5E20", "150000000000000000000"},
        {"~1,5E-7", "~0,00000015"},
        {"~1,5E~7", "~0,00000015"},
        {"1,23456789012345E15", "1234567890123450"},
        {"1E31", "0"},
        {"~1E-31", "0"},
    };
    for (const auto &[in, out] : cases) {
        const QString t = QString::fromUtf8(in);
        EXPECT_EQ(FormulaEvaluator::expandExponent(t, quint16(t.indexOf(u'E') + 1)).toStdString(), out) << in;
    }
}

TEST(Routines, TidyNumber)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "0"},      {"-000", "0"}, {"00,500", "0,5"}, {"-0,0", "0"},
        {",", "0"},     {"-12,0", "-12"}, {"100", "100"}, {"0012,340", "12,34"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(FormulaEvaluator::tidyNumber(QString::fromUtf8(in)).toStdString(), out) << in;
}

TEST(Conversion, ParseNumberReadsCommaNumbers)
{
    EXPECT_EQ(parseNumber("1,5"), 1.5L);
    EXPECT_EQ(parseNumber(" -2 "), -2.0L);
    EXPECT_EQ(parseNumber(",5"), 0.5L);
    EXPECT_EQ(parseNumber("1,5E3"), 1500.0L);
    EXPECT_EQ(parseNumber("1e-2"), 0.01L);
    for (const char *bad : {"", "1.5", "1,,5", "abc", "1E", "-", "1 2", "1E99999"}) {
        try {
            parseNumber(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const FormulaError &e) {
            EXPECT_EQ(e.message(), MathError::notAValue(QString::fromUtf8(bad)));
        }
    }
}

// The variable is written in plain digits, so values near 0 and beyond 10^15 evaluate.
TEST(Decision, VariableInPlainDigits)
{
    EXPECT_EQ(PlainNumber(1e-20L).toStdString(), "0,00000000000000000001");
    EXPECT_EQ(PlainNumber(-2.5e20L).toStdString(), "-250000000000000000000");
    EXPECT_EQ(PlainNumber(0.5L).toStdString(), "0,5");
    const long double nearZero = 3 * parseNumber("0,3") + parseNumber("-0,9");
    EXPECT_NE(nearZero, 0.0L);
    const QString prepared = Podgotovka("x^2");
    EXPECT_EQ(Znachenie(prepared, nearZero), 0.0L);
    EXPECT_EQ(Znachenie(Podgotovka("x+1"), nearZero), 1.0L);
    EXPECT_EQ(Znachenie(Podgotovka("x"), 1e-20L), parseNumber("1E-20"));
    EXPECT_EQ(Znachenie(Podgotovka("x/10"), 1e20L), 1e19L);
}

TEST(Evaluator, WorkedExample)
{
    // 2x+sin x^2 at 1: 2 plus the sine of 1 cut to 15 digits, then cut again.
    const QString s = formatNumber(std::sin(1.0L));
    EXPECT_EQ(evaluate("2x+sin x^2", 1), formatNumber(2 + parseNumber(s)));
    EXPECT_EQ(evaluate("2sin x", 1), evaluate("sin x/0,5", 1));
    EXPECT_EQ(evaluate("2sinh x", 1), formatNumber(2 * parseNumber(formatNumber(std::sinh(1.0L)))));
}

// Function values against Python's math module. The oracle computes in double precision, so its
// fifteenth digit may differ by one from the extended result where the value lies near a rounding
// boundary (tan 0,5 = 0,54630248984379051...: double gives ...048).
void expectSameTo15Digits(long double ours, long double oracle, const char *what, long double x)
{
    const long double unit = oracle == 0 ? 1e-300L : std::pow(10.0L, std::floor(std::log10(std::fabs(oracle))) - 14);
    EXPECT_LE(std::fabs(ours - oracle), 1.01L * unit) << what << " at " << double(x) << ": " << double(ours)
                                                       << " against " << double(oracle);
}

TEST(Evaluator, FunctionsMatchPython)
{
    const char *script = R"(
import math
for x in (0.5, 1, 2, 3, -1.25, 10):
    for v in (math.sin(x), math.cos(x), math.tan(x), 1 / math.tan(x), math.sinh(x), math.cosh(x),
              math.sin(2 * x), math.sin(x * x)):
        print('%.15g' % v)
for x in (0.5, 2, 3, 1234.5):
    print('%.15g' % math.log10(x))
)";
    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList oracle = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Python prints 1e-05 style exponents and points; the evaluator writes plain digits with commas.
    auto pythonText = [](QString t) { return formatNumber(parseNumber(t.replace(u'.', u','))); };
    int k = 0;
    for (long double x : {0.5L, 1.0L, 2.0L, 3.0L, -1.25L, 10.0L}) {
        for (const char *f : {"sin x", "cos x", "tan x", "ctg x", "sinh x", "cosh x", "sin 2x", "sin x^2"}) {
            ASSERT_LT(k, oracle.size());
            expectSameTo15Digits(parseNumber(evaluate(f, x)), parseNumber(pythonText(oracle[k++])), f, x);
        }
    }
    for (long double x : {0.5L, 2.0L, 3.0L, 1234.5L}) {
        ASSERT_LT(k, oracle.size());
        expectSameTo15Digits(parseNumber(evaluate("log x", x)), parseNumber(pythonText(oracle[k++])), "log x", x);
    }
}

// A long formula gives what its operations give one at a time: every product first, then the sums
// from the left, each cut to 15 digits. Without its last operand it fails as a short one does.
TEST(Evaluator, LongFormulaEqualsItsStepsOneAtATime)
{
    const int n = 3000; // 27 000 characters, which grow to 60 000 while each sine is written out
    const QString term = Raschet(QStringLiteral("sin(1)*2"));
    QString sum = term;
    for (int i = 1; i < n; ++i)
        sum = Raschet(sum + u'+' + term);
    sum = Raschet(sum + QStringLiteral("+0"));
    const QString formula = QStringLiteral("sin(x)*2+").repeated(n);
    EXPECT_EQ(evaluate(formula + u'0', 1), sum);
    EXPECT_NEAR(double(parseNumber(sum)), n * 1.68294196961579, 1e-6); // 3000 roundings at the eleventh decimal
    try {
        parseNumber(evaluate(formula, 1));
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_EQ(e.message(), MathError::notAValue(QString()));
    }
}

// Nested groups give what they give reduced one level at a time on short texts: a function of a number
// at every level, and a text that never becomes a number, which comes back whole in the error.
TEST(Evaluator, DeepNestingEqualsItsLevelsOneAtATime)
{
    const int depth = 13000; // 65 001 characters
    QString value = QStringLiteral("1");
    for (int i = 0; i < depth; ++i)
        value = Raschet(QStringLiteral("sin(") + value + u')');
    EXPECT_EQ(evaluate(QStringLiteral("sin(").repeated(depth) + u'x' + QString(depth, u')'), 1), value);

    const QString stuck = QStringLiteral("sin(").repeated(depth) + u'q' + QString(depth, u')');
    EXPECT_EQ(Raschet(stuck), QStringLiteral("sin").repeated(depth) + u'q');
    // A long number inside many plain brackets, and operators round a group that stays a text.
    const QString digits(30000, u'7');
    EXPECT_EQ(Raschet(QString(15000, u'(') + digits + QString(15000, u')')), digits);
    EXPECT_EQ(Raschet(QStringLiteral("(1+").repeated(4000) + QStringLiteral("(2Q2)") + QStringLiteral("+1)").repeated(4000)),
              QStringLiteral("4002Q4002"));
}

// Every formula the help pages give as an example (marked class="formula") evaluates the way the
// "Creation" tab evaluates it, decimal points read as commas, at a few values of x.
TEST(HelpPages, FormulaExamplesEvaluate)
{
    int examples = 0;
    for (const char *page : {"/Eng/QUARLEN system help eng.htm", "/Rus/QUARLEN system help rus.htm"}) {
        QFile file(QStringLiteral(HELP_SOURCE) + QString::fromUtf8(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(file.readAll());
        static const QRegularExpression example(QStringLiteral("<code class=\"formula\">(.*?)</code>"));
        for (auto it = example.globalMatch(html); it.hasNext();) {
            QString formula = it.next().captured(1);
            formula.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            ++examples;
            for (long double x : {1.0L, 2.0L, 3.0L}) {
                try {
                    Znachenie(Podgotovka(PointsToCommas(formula)), x);
                } catch (const FormulaError &e) {
                    ADD_FAILURE() << page << ": " << formula.toStdString() << " at " << double(x) << ": " << e.what();
                }
            }
        }
    }
    EXPECT_GE(examples, 2 * 13);
    EXPECT_EQ(Znachenie(Podgotovka(PointsToCommas("0.5*x")), 3), Znachenie(Podgotovka("0,5*x"), 3));
}

TEST(Evaluator, TooLongFormulaIsRefused)
{
    const QString longSum = QString(QStringLiteral("1+")).repeated(40000) + u'1';
    EXPECT_THROW(Raschet(longSum), FormulaError);
    // A short formula whose numbers grow to plain digits while it is evaluated: 10^30 is written out
    // as 31 digits, so 2050 of them pass the 16-bit positions of the working text.
    const QString growing = QString(QStringLiteral("10^30+")).repeated(2050) + u'1';
    try {
        Raschet(growing);
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("grown"))) << e.message().toStdString();
    }
}

} // namespace

namespace {

// The evaluator's own number forms take shortcuts; they must agree with the suite's general form and
// with the exact reader everywhere.
TEST(Conversion, FormatNumberAgreesWithGeneralForm)
{
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::vector<long double> values = {0.5L, -0.5L, 1e14L, 1e15L, 999999999999999.5L, 999999999999999.4L,
                                       0.0001L, 0.00009999999999999995L, 1e-5L, 123456789012345.5L, 2.5e-13L,
                                       1e28L, 9.999999999999995e27L, 1.0L / 3, 2.0L / 3, 0.1L, 1e300L, 1e-300L};
    for (int i = 0; i < 300000; ++i)
        values.push_back(static_cast<long double>(mantissa(random)) * std::pow(10.0L, exponent(random)));
    for (int i = 0; i < 100000; ++i) // values with few digits, where ties at the sixteenth digit occur
        values.push_back(static_cast<long double>(random() % 100000000000000000ULL) / std::pow(10.0L, exponent(random) % 20 + 17));
    for (long double v : values)
        ASSERT_EQ(formatNumber(v), NumberText::general(v, u',')) << double(v);
}

TEST(Conversion, ParseNumberAgreesWithExactReader)
{
    std::mt19937_64 random(777);
    for (int i = 0; i < 200000; ++i) {
        const int digits = int(random() % 19) + 1;
        QString t;
        for (int d = 0; d < digits; ++d)
            t += QChar(u'0' + int(random() % 10));
        const int comma = int(random() % (digits + 1));
        if (comma < digits)
            t.insert(comma, u',');
        if (random() % 2)
            t.prepend(u'-');
        std::string ascii = t.toStdString();
        std::replace(ascii.begin(), ascii.end(), ',', '.');
        const long double exact = std::strtold(ascii.c_str(), nullptr);
        ASSERT_EQ(parseNumber(t), exact) << ascii;
    }
}

} // namespace

namespace {

// The x of each point against Python's decimal arithmetic: start + k * step, exact, in 15 digits.
TEST(Series, IntervalPointsAreTheDecimalSums)
{
    const std::pair<const char *, const char *> intervals[] = {
        {"-0,9", "0,3"}, {"0", "0,1"}, {"-50", "0,001"}, {"0,05", "0,1"}, {"-1,25", "0,0625"},
        {"1000000", "0,7"}, {"-3", "1"}, {"0,000001", "0,0000003"},
    };
    QString script = QStringLiteral("from decimal import Decimal\nfor s, t in [");
    for (const auto &[start, step] : intervals)
        script += QStringLiteral("('%1', '%2'),").arg(QString::fromUtf8(start).replace(u',', u'.'), QString::fromUtf8(step).replace(u',', u'.'));
    script += QStringLiteral("]:\n    for k in range(2000):\n        print('%.15g' % (Decimal(s) + k * Decimal(t)))\n");
    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral("-c"), script});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList oracle = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    qsizetype line = 0;
    for (const auto &[start, step] : intervals) {
        const IntervalPoints points(parseNumber(QString::fromUtf8(start)), parseNumber(QString::fromUtf8(step)));
        for (std::size_t k = 0; k < 2000; ++k) {
            ASSERT_LT(line, oracle.size());
            const QString expected = formatNumber(parseNumber(QString(oracle[line++]).replace(u'.', u',')));
            ASSERT_EQ(formatNumber(points.at(k)), expected) << start << " + " << k << " * " << step;
        }
    }
}

// A series is computed to its end, stops at the first error naming its x, or stops when asked.
TEST(Series, ComputesStopsAtAnErrorOrWhenAsked)
{
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> done{0};
    SeriesOutcome whole = computeSeries(Podgotovka("x^2"), -1, 0.5L, 5, cancel, done);
    EXPECT_TRUE(whole.error.isEmpty());
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.series.y, (std::vector<long double>{1, 0.25L, 0, 0.25L, 1}));
    EXPECT_EQ(done.load(), 5u);

    const SeriesOutcome failed = computeSeries(Podgotovka("1/(x-1)"), -1, 1, 3, cancel, done);
    EXPECT_EQ(failed.error, QStringLiteral("Floating point division by zero at x = 1"));

    cancel = true;
    EXPECT_TRUE(computeSeries(Podgotovka("x"), 0, 1, 3, cancel, done).cancelled);
}

} // namespace

namespace {

// Evaluations on several threads at once give what they give one after another.
TEST(Evaluator, RunsOnSeveralThreadsAtOnce)
{
    const QStringList formulas = {"2x+sin x^2", "1/x", "x^0,5", "sin(sin(cos x))", "(x+1)(x-1)/3", "log x*10^20"};
    std::vector<QString> serial;
    for (const QString &f : formulas)
        for (int k = -20; k <= 20; ++k) {
            try {
                serial.push_back(formatNumber(Znachenie(Podgotovka(f), k * 0.25L)));
            } catch (const FormulaError &e) {
                serial.push_back(e.message());
            }
        }
    std::vector<std::vector<QString>> results(4);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&formulas, &result] {
            FormulaEvaluator evaluator;
            for (int round = 0; round < 20; ++round) {
                result.clear();
                for (const QString &f : formulas) {
                    const QString prepared = FormulaEvaluator::prepare(f);
                    for (int k = -20; k <= 20; ++k) {
                        try {
                            result.push_back(formatNumber(evaluator.valueAt(prepared, k * 0.25L)));
                        } catch (const FormulaError &e) {
                            result.push_back(e.message());
                        }
                    }
                }
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (const auto &result : results)
        EXPECT_EQ(result, serial);
}

} // namespace
