// The formula evaluator of the graph maker: a formula text and a value of x, evaluated the way the
// Creation tab does (Podgotovka on the raw formula, the value written in, Raschet, the result read
// back), and the raw formula through Raschet alone. The input is "formula" or "formula\nx" (x with
// the decimal comma); "#N:" in front repeats the formula N times, so that lengths near the 16-bit
// limit of the working text are reached, and a repeated "term+" becomes the sum "term+...+term+0".
// Checks: nothing but FormulaError leaves the evaluator; an evaluation ends within libFuzzer's time
// limit; an evaluator used before gives what a new one gives; unbalanced brackets give 0; a result is
// a finite number or a text that is not one; the value of x, written as plain digits and in the
// 15-digit form, reads back as the same number, within 15 digits of x; a long sum of one term equals
// its additions made one at a time, or is refused for its length.
#include "FuzzSupport.h"

#include "FormulaEvaluator.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr qsizetype MaxRepeatedLength = MaxFormulaLength + 1000;

std::optional<long double> tryNumber(const QString &t)
{
    try {
        return parseNumber(t);
    } catch (const FormulaError &) {
        return std::nullopt;
    }
}

void checkX(long double x)
{
    if (!std::isfinite(x))
        return;
    const QString general = formatNumber(x);
    const QString plain = PlainNumber(x);
    FUZZ_CHECK(!plain.contains(u'E'), plain);
    const std::optional<long double> a = tryNumber(general), b = tryNumber(plain);
    FUZZ_CHECK(a && b, QStringLiteral("%1 / %2").arg(general, plain));
    FUZZ_CHECK(*a == *b, QStringLiteral("%1 and %2 read as different numbers").arg(general, plain));
    // Subnormal values carry fewer digits than the form writes.
    FUZZ_CHECK(std::fabs(x) < LDBL_MIN || std::fabs(*a - x) <= 5.0000001e-15L * std::fabs(x),
               QStringLiteral("%1 is more than 15 digits away from the value").arg(general));
}

void evaluate(const QString &formula, long double x)
{
    int depth = 0;
    for (QChar c : formula)
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;

    QString prepared;
    try {
        prepared = Podgotovka(formula);
    } catch (const FormulaError &) {
        FUZZ_CHECK(false, "Podgotovka raised an error");
    }
    if (depth != 0)
        FUZZ_CHECK(prepared == QLatin1String("0"), "unbalanced brackets gave something other than 0");

    QString fresh, freshError;
    try {
        fresh = Raschet(formula);
        if (const std::optional<long double> v = tryNumber(fresh))
            FUZZ_CHECK(std::isfinite(*v), fresh);
    } catch (const FormulaError &e) {
        freshError = e.message();
    }
    // One evaluator serves every input: it keeps nothing from the formulas before, also after an error.
    static FormulaEvaluator reused;
    QString again, againError;
    try {
        again = reused.evaluate(formula);
    } catch (const FormulaError &e) {
        againError = e.message();
    }
    FUZZ_CHECK(again == fresh && againError == freshError, "an evaluator used before gave another result");

    if (formula.size() <= MaxFormulaLength) {
        try {
            const long double y = Znachenie(prepared, x);
            FUZZ_CHECK(std::isfinite(y));
        } catch (const FormulaError &) {
        }
    }
}

// A term whose value does not depend on its neighbours in a sum: balanced brackets, no variable, no
// "+" or "-" outside brackets but a sign in front.
bool isSelfContainedTerm(const QString &term)
{
    int depth = 0;
    for (qsizetype i = 0; i < term.size(); ++i) {
        const QChar c = term[i];
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (depth < 0 || c == u'x' || c == u'X' || (depth == 0 && i > 0 && (c == u'+' || c == u'-')))
            return false;
    }
    return depth == 0 && !term.isEmpty();
}

std::optional<QString> tryRaschet(const QString &formula, QString *error)
{
    try {
        return Raschet(formula);
    } catch (const FormulaError &e) {
        *error = e.message();
        return std::nullopt;
    }
}

// The sum of n copies of a term and 0, evaluated as one long formula, equals the same additions made
// one at a time on short texts (each intermediate result is a number text either way), or is refused
// because the working text grew beyond its 16-bit positions.
// False when the term does not qualify.
bool checkLongSum(const QString &term, int n, const QString &formula)
{
    if (!isSelfContainedTerm(term))
        return false;
    QString error;
    const std::optional<QString> value = tryRaschet(term, &error);
    // Only a number in plain digits adds up the same way: in "1E-30+1" the "-" subtracts.
    if (!value || !tryNumber(*value) || value->contains(u'E'))
        return false;
    std::optional<QString> sum = value;
    QString sumError;
    for (int i = 1; i <= n && sum; ++i)
        sum = tryRaschet(*sum + u'+' + (i < n ? *value : QStringLiteral("0")), &sumError);
    QString longError;
    const std::optional<QString> whole = tryRaschet(formula, &longError);
    if (!whole && longError.startsWith(QLatin1String("The formula has grown")))
        return true;
    FUZZ_CHECK(whole == sum && longError == sumError,
               QStringLiteral("%1 copies of \"%2\" (%3 characters) give %4, added one at a time %5")
                   .arg(n)
                   .arg(term.left(40))
                   .arg(formula.size())
                   .arg(whole ? *whole : longError, sum ? *sum : sumError));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    int repeat = 0;
    if (text.startsWith(u'#')) {
        const qsizetype colon = text.indexOf(u':');
        bool ok = false;
        const int n = colon > 1 && colon <= 6 ? text.mid(1, colon - 1).toInt(&ok) : 0;
        if (ok && n > 0) {
            repeat = n;
            text.remove(0, colon + 1);
        }
    }
    const qsizetype newline = text.indexOf(u'\n');
    QString formula = newline < 0 ? text : text.left(newline);
    long double x = 1;
    if (newline >= 0)
        x = tryNumber(text.mid(newline + 1)).value_or(1.0L);

    checkX(x);
    if (repeat > 0 && !formula.isEmpty()) {
        const QString unit = formula;
        const int n = int(std::min<qsizetype>(repeat, MaxRepeatedLength / unit.size()));
        formula = unit.repeated(n);
        if (unit.endsWith(u'+')) {
            formula += u'0';
            // A long evaluation is slow: a sum that was checked is not evaluated again.
            if (checkLongSum(unit.chopped(1), n, formula))
                return 0;
        }
    }
    evaluate(formula, x);
    return 0;
}
