#include "FormulaEvaluator.h"

#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

QString MathError::notAValue(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Digits, the decimal comma and the sign "~".
bool isNumberChar(QChar c) { return isDigit(c) || c == u',' || c == u'~'; }
bool isPlainChar(QChar c) { return isNumberChar(c) || c == u'(' || c == u')'; }

// A "-" after one of these is the sign of the number after it. Beyond the operators and "(", the
// sign itself ("--5"), "^" (2^-1) and "\" count too.
bool isSignContext(QChar c)
{
    switch (c.unicode()) {
    case u'*': case u'&': case u' ': case u'/': case u'+': case u'-': case u'(':
    case u'^': case u'\\': case u'~':
        return true;
    default:
        return false;
    }
}

// Two signs cancel: "~~" is dropped wherever rewriting has put two side by side.
void collapseSigns(QString &s)
{
    if (s.contains(QLatin1String("~~")))
        s.replace(QLatin1String("~~"), QString());
}

QString signsAsMinus(QString t)
{
    t.replace(u'~', u'-');
    return t;
}

constexpr std::array<QStringView, 5> shortNames = {u"cos", u"sin", u"tan", u"ctg", u"log"};
constexpr std::array<QStringView, 2> longNames = {u"cosh", u"sinh"};

// The function whose name ends the text, if any: the name written directly before a bracket group.
QStringView functionBefore(QStringView text)
{
    for (QStringView name : longNames)
        if (text.endsWith(name))
            return name;
    for (QStringView name : shortNames)
        if (text.endsWith(name))
            return name;
    return {};
}

// Blanks are kept only where they separate a function name from its argument.
QString dropStrayBlanks(const QString &s)
{
    if (!s.contains(u' '))
        return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u' ' && functionBefore(out).isEmpty())
            continue;
        out += c;
    }
    return out;
}

[[noreturn]] void raise(const QString &message) { throw FormulaError(message); }

long double checked(long double r)
{
    if (std::isnan(r))
        raise(MathError::InvalidOperation);
    if (std::isinf(r))
        raise(MathError::Overflow);
    return r;
}

long double divide(long double a, long double b)
{
    if (b == 0)
        raise(a == 0 ? MathError::InvalidOperation : MathError::DivisionByZero);
    return checked(a / b);
}

long double power(long double base, long double exponent)
{
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
        const long long k = static_cast<long long>(exponent);
        unsigned long long m = static_cast<unsigned long long>(k < 0 ? -k : k);
        long double result = 1, x = base;
        while (m != 0) {
            if (m & 1)
                result = checked(result * x);
            m >>= 1;
            if (m != 0)
                x = checked(x * x);
        }
        return k < 0 ? divide(1, result) : result;
    }
    if (base == 0)
        return 0;
    if (base < 0)
        raise(MathError::InvalidOperation);
    return checked(std::exp2(exponent * std::log2(base)));
}

// Plain digits of a mantissa (one digit before its comma, as the general form writes it) times 10^k.
QString shiftComma(QString mantissa, int k)
{
    const qsizetype comma = mantissa.indexOf(u',');
    const qsizetype before = comma < 0 ? mantissa.size() : comma;
    if (comma >= 0)
        mantissa.remove(comma, 1);
    if (k >= 0) {
        mantissa += QString(k, u'0');
        mantissa.insert(before + k, u',');
    } else {
        mantissa.prepend(QString(-k, u'0'));
        mantissa.insert(1, u',');
    }
    return mantissa;
}

// An operation's result as working text: "~" for its sign, the exponent form written out in digits.
QString resultText(long double value)
{
    QString t = formatNumber(value);
    if (t.startsWith(u'-'))
        t[0] = u'~';
    const qsizetype e = t.indexOf(u'E');
    if (e >= 0)
        return FormulaEvaluator::expandExponent(t, quint16(e + 1));
    return t;
}

// The two-operand operation of an operator character ("^", "&", "*", "\\", "/", "+", "-") on its
// operand texts (number characters, "~" the sign): both operands are read, the left one first, then the
// result is computed.
long double operate(QStringView left, QStringView right, QChar op)
{
    const long double a = parseNumber(signsAsMinus(left.toString()));
    const long double b = parseNumber(signsAsMinus(right.toString()));
    switch (op.unicode()) {
    case u'^':
        return power(a, b);
    case u'&':
    case u'*':
        return checked(a * b);
    case u'\\':
    case u'/':
        return divide(a, b);
    case u'+':
        return checked(a + b);
    default:
        return checked(a - b);
    }
}

// The function of the name at its argument text.
long double functionValue(QStringView name, QStringView argument)
{
    const long double a = parseNumber(signsAsMinus(argument.toString()));
    long double r = 0;
    if (name == u"cos") {
        r = std::cos(a);
    } else if (name == u"sin") {
        r = std::sin(a);
    } else if (name == u"tan") {
        r = divide(std::sin(a), std::cos(a));
    } else if (name == u"ctg") {
        r = divide(std::cos(a), std::sin(a));
    } else if (name == u"log") {
        if (a == 0)
            raise(MathError::DivisionByZero);
        if (a < 0)
            raise(MathError::InvalidOperation);
        r = 0.301029995663981195213738894724493026768L * std::log2(a);
    } else if (name == u"sinh") {
        r = std::sinh(a);
    } else if (name == u"cosh") {
        r = std::cosh(a);
    } else {
        raise(MathError::notAValue(name.toString()));
    }
    return checked(r);
}

void checkLength(qsizetype size)
{
    if (size > MaxFormulaLength)
        raise(QStringLiteral("The formula has grown to %1 characters while it was evaluated; at most %2 "
                             "are possible. Write it shorter.")
                  .arg(size)
                  .arg(MaxFormulaLength));
}

// Appends to the working text. The text never holds two signs side by side, so only where a piece is
// joined can a "~" meet a "~", and the two cancel.
void appendJoined(QString &out, QStringView piece)
{
    if (!piece.isEmpty() && piece.front() == u'~' && out.endsWith(u'~')) {
        out.chop(1);
        piece = piece.mid(1);
    }
    out += piece;
}

// The number characters at the end of a text: where its last operand starts.
qsizetype operandStart(const QString &text)
{
    qsizetype k = text.size();
    while (k > 0 && isNumberChar(text[k - 1]))
        --k;
    return k;
}

// The end of the operand that starts at `from`.
qsizetype operandEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && isNumberChar(text[from]))
        ++from;
    return from;
}

// Whether a character is an operator of one of the levels 1, 2, 4 and 5.
bool isOperatorOf(int level, QChar c)
{
    switch (level) {
    case 1:
        return c == u'^';
    case 2:
        return c == u'&' || c == u'\\';
    case 4:
        return c == u'*' || c == u'/';
    default:
        return c == u'+' || c == u'-';
    }
}

// The operators of one level in a group, from the left, each with its two operands replaced by its
// result. A result is number characters only, so the next operator of the level always lies to the right
// of the one just applied: one pass over the group does them all, and the group's text left of the
// operator is what has been written so far. The group may be a piece of a larger one whose other
// characters number `elsewhere`.
QString applyOperators(const QString &group, int level, qsizetype elsewhere)
{
    const qsizetype n = group.size();
    qsizetype i = 0;
    while (i < n && !isOperatorOf(level, group[i]))
        ++i;
    if (i == n)
        return group;
    QString out = group.left(i);
    out.reserve(n);
    while (i < n) {
        if (!isOperatorOf(level, group[i])) {
            out += group[i++];
            continue;
        }
        const qsizetype k = operandStart(out);
        const qsizetype j = operandEnd(group, i + 1);
        const QString result = resultText(operate(QStringView(out).mid(k), QStringView(group).mid(i + 1, j - i - 1), group[i]));
        out.truncate(k);
        appendJoined(out, result);
        i = j;
        // Positions in a group are 16-bit: a group that has grown past them stops the evaluation.
        checkLength(out.size() + n - j + elsewhere);
    }
    return out;
}

// The function name with a blank after it that starts at position i, or none.
template <std::size_t N>
QStringView functionAt(const QString &group, qsizetype i, const std::array<QStringView, N> &names)
{
    for (QStringView name : names)
        if (i + name.size() < group.size() && group[i + name.size()] == u' ' && QStringView(group).mid(i, name.size()) == name)
            return name;
    return {};
}

// Every function of the names in a group, from the left, applied to its argument. Results hold no
// letters, so a function applied never makes a new name to its left.
template <std::size_t N>
QString applyFunctions(const QString &group, const std::array<QStringView, N> &names, qsizetype elsewhere)
{
    if (!group.contains(u' '))
        return group; // every function name is followed by a blank
    const qsizetype n = group.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QStringView name = functionAt(group, i, names);
        if (name.isEmpty()) {
            out += group[i++];
            continue;
        }
        const qsizetype argument = i + name.size() + 1;
        const qsizetype j = operandEnd(group, argument);
        appendJoined(out, resultText(functionValue(name, QStringView(group).mid(argument, j - argument))));
        i = j;
        checkLength(out.size() + n - j + elsewhere);
    }
    return out;
}

qsizetype countNotPlain(QStringView t)
{
    qsizetype count = 0;
    for (QChar c : t)
        count += isPlainChar(c) ? 0 : 1;
    return count;
}

} // namespace

namespace {

// 10^k for k = 0..27, each exact in the 64-bit mantissa of extended precision.
const std::array<long double, 28> &powersOfTen()
{
    static const std::array<long double, 28> p = [] {
        std::array<long double, 28> t{};
        t[0] = 1;
        for (std::size_t k = 1; k < t.size(); ++k)
            t[k] = t[k - 1] * 10;
        return t;
    }();
    return p;
}

// The 15 significant digits of value as an integer in [10^14, 10^15] and the decimal exponent, when
// one correctly rounded scaling decides the rounding beyond doubt: the scaled value lies no closer
// than 10^-3 to a rounding tie, against a scaling error below 6 * 10^-5. Otherwise false, and the
// caller takes the exact (slower) way.
bool fifteenDigits(long double value, unsigned long long *digits, int *exponent)
{
    const long double a = std::fabs(value);
    if (!(a >= 1e-13L && a < 1e28L))
        return false;
    int e = int(std::floor(std::log10(a)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 14 - e;
        if (k > 27 || k < -13)
            return false;
        const long double scaled = k >= 0 ? a * powersOfTen()[std::size_t(k)] : a / powersOfTen()[std::size_t(-k)];
        if (scaled < 1e14L) {
            --e;
            continue;
        }
        if (scaled >= 1e15L) {
            ++e;
            continue;
        }
        const long double whole = std::floor(scaled);
        const long double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5L) < 1e-3L)
            return false; // near a tie: the scaling error could decide the rounding
        unsigned long long d = static_cast<unsigned long long>(whole) + (fraction > 0.5L ? 1 : 0);
        if (d == 1000000000000000ULL) {
            d = 100000000000000ULL;
            ++e;
        }
        *digits = d;
        *exponent = e;
        return true;
    }
    return false;
}

} // namespace

QString formatNumber(long double value)
{
    // Whole numbers below 10^15 are their own digits.
    if (std::fabs(value) < 1e15L && value == std::trunc(value) && value != 0) {
        const long long w = static_cast<long long>(value);
        return QString::number(w);
    }
    unsigned long long digits = 0;
    int e = 0;
    if (value == 0 || !fifteenDigits(value, &digits, &e))
        return NumberText::general(value, u',');
    // The general form from the digits: exponent form below 10^-4 and from 10^15 up.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, digits);
    (void)ec;
    int n = int(end - buf);
    while (n > 1 && buf[n - 1] == '0')
        --n;
    QString out;
    out.reserve(24);
    if (value < 0)
        out += u'-';
    if (e < -4 || e >= 15) {
        out += QLatin1Char(buf[0]);
        if (n > 1) {
            out += u',';
            out += QLatin1String(buf + 1, n - 1);
        }
        out += u'E';
        out += QString::number(e);
    } else if (e < 0) {
        out += u'0';
        out += u',';
        out += QString(-e - 1, u'0');
        out += QLatin1String(buf, n);
    } else if (n <= e + 1) {
        out += QLatin1String(buf, n);
        out += QString(e + 1 - n, u'0');
    } else {
        out += QLatin1String(buf, e + 1);
        out += u',';
        out += QLatin1String(buf + e + 1, n - e - 1);
    }
    return out;
}

long double parseNumber(const QString &text)
{
    // [blanks] [+|-] digits [, digits] [E|e [+|-] digits] [blanks], at least one digit before the exponent.
    std::string buf;
    buf.reserve(size_t(text.size()));
    qsizetype i = 0, n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    while (n > i && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int digits = 0;
    bool comma = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            buf += char(c.unicode());
            ++digits;
        } else if (c == u',' && !comma) {
            buf += '.';
            comma = true;
        } else {
            break;
        }
    }
    bool valid = digits > 0;
    if (valid && i < n && (text[i] == u'e' || text[i] == u'E')) {
        buf += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            buf += char(text[i++].unicode());
        int expDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++expDigits)
            buf += char(text[i].unicode());
        valid = expDigits > 0;
    }
    long double value = 0;
    // Up to 19 digits and no exponent: the integer of the digits over a power of ten, one correctly
    // rounded division, is the correctly rounded value, as the general reader gives it.
    if (valid && i == n && digits <= 19 && buf.find('e') == std::string::npos) {
        unsigned long long m = 0;
        int decimals = 0;
        bool afterComma = false;
        for (char c : buf) {
            if (c == '.') {
                afterComma = true;
                continue;
            }
            m = m * 10 + unsigned(c - '0');
            if (afterComma)
                ++decimals;
        }
        value = static_cast<long double>(m) / powersOfTen()[std::size_t(decimals)];
        return negative ? -value : value;
    }
    if (valid && i == n) {
        const auto [end, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), value);
        valid = ec == std::errc() && end == buf.data() + buf.size() && std::isfinite(value);
    } else {
        valid = false;
    }
    if (!valid)
        raise(MathError::notAValue(text));
    return negative ? -value : value;
}

QString PlainNumber(long double value)
{
    const QString t = formatNumber(value);
    const qsizetype e = t.indexOf(u'E');
    if (e < 0)
        return t;
    const bool negative = t.startsWith(u'-');
    const QString mantissa = t.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    const QString digits = FormulaEvaluator::tidyNumber(shiftComma(mantissa, t.mid(e + 1).toInt()));
    return negative ? u'-' + digits : digits;
}

QString PointsToCommas(QString text)
{
    text.replace(u'.', u',');
    return text;
}

QString writeInVariable(const QString &prepared, const QString &valueText)
{
    QString out;
    out.reserve(prepared.size() + 4 * valueText.size());
    for (QChar c : prepared) {
        if (c == u'x' || c == u'X')
            out += valueText;
        else
            out += c;
    }
    return out;
}

QString Podgotovka(const QString &formula) { return FormulaEvaluator::prepare(formula); }

QString Raschet(const QString &formula) { return FormulaEvaluator().evaluate(formula); }

long double Znachenie(const QString &prepared, long double x) { return FormulaEvaluator().valueAt(prepared, x); }

long double FormulaEvaluator::valueAt(const QString &prepared, long double x)
{
    return parseNumber(evaluate(writeInVariable(prepared, PlainNumber(x))));
}

QString FormulaEvaluator::prepare(const QString &formula)
{
    int count = 0;
    for (QChar c : formula) {
        if (c == u'(')
            ++count;
        else if (c == u')')
            --count;
    }
    if (count != 0)
        return QStringLiteral("0");

    const QString s = dropStrayBlanks(formula);

    // Pass A: a digit or ")" before a function name multiplies at level 4: 2sin x is 2*sin x. An inserted
    // "*" is neither a digit nor part of a name, so one pass over the text finds every place. The text is
    // copied only from its first change on.
    QString a;
    qsizetype copiedA = 0; // s up to here is in a
    for (qsizetype i = 0; i + 3 < s.size(); ++i) {
        if (!isDigit(s[i]) && s[i] != u')')
            continue;
        const QStringView next = QStringView(s).mid(i + 1, 3);
        for (QStringView n : shortNames) {
            if (next == n) {
                a += QStringView(s).mid(copiedA, i + 1 - copiedA);
                a += u'*';
                copiedA = i + 1;
                break;
            }
        }
    }
    if (copiedA == 0)
        a = s;
    else
        a += QStringView(s).mid(copiedA);

    // Pass B: leading zeros, the implicit product at level 2, signs. An inserted "0" or "&" changes
    // nothing at its own position, so one pass over the text does it; a sign turns the next character
    // into "~" before that character is looked at.
    QString b;
    qsizetype copiedB = 0; // a up to here is in b
    bool signTurned = false;
    for (qsizetype i = 0; i + 1 < a.size(); ++i) {
        const QChar c = signTurned ? u'~' : a[i];
        const QChar next = a[i + 1];
        signTurned = false;
        QChar inserted;
        if (!isDigit(c) && next == u',')
            inserted = u'0';
        else if ((isDigit(c) || c == u')') && (next == u'(' || (next >= u'a' && next <= u'z') || next == u'X'))
            inserted = u'&';
        else if (isSignContext(c) && next == u'-')
            signTurned = true;
        if (!inserted.isNull() || signTurned) {
            b += QStringView(a).mid(copiedB, i + 1 - copiedB);
            if (!inserted.isNull())
                b += inserted;
            else
                b += u'~';
            copiedB = i + 1 + (signTurned ? 1 : 0);
        }
    }
    if (copiedB == 0)
        b = a;
    else
        b += QStringView(a).mid(copiedB);
    collapseSigns(b);
    return b;
}


void FormulaEvaluator::applyOperator(const QString &group, quint16 p, QStringView word)
{
    const qsizetype op = qsizetype(p) - 1; // 0-based index of the operator
    const qsizetype start = operandStart(group.left(op));
    const qsizetype end = operandEnd(group, op + 1);
    m_result.first = quint16(start + 1);
    m_result.last = quint16(end);
    QChar c;
    if (word == u"step")
        c = u'^';
    else if (word == u"umn")
        c = u'*';
    else if (word == u"del" || word == u"drob")
        c = u'/';
    else if (word == u"sum")
        c = u'+';
    else if (word == u"min")
        c = u'-';
    else
        raise(MathError::notAValue(word.toString()));
    m_result.text =
        resultText(operate(QStringView(group).mid(start, op - start), QStringView(group).mid(op + 1, end - op - 1), c));
}

void FormulaEvaluator::applyFunction(const QString &group, quint16 p, QStringView name)
{
    m_result.first = p;
    const qsizetype argument = qsizetype(p) - 1 + name.size() + 1;
    const qsizetype end = operandEnd(group, argument);
    m_result.last = quint16(end);
    m_result.text = resultText(functionValue(name, QStringView(group).mid(argument, end - argument)));
}

QString FormulaEvaluator::expandExponent(const QString &number, quint16 ePos)
{
    QString t = number;
    const qsizetype e = qsizetype(ePos) - 1;
    if (e + 1 < t.size() && t[e + 1] == u'-')
        t[e + 1] = u'~';
    qsizetype i = e - 1;
    while (i >= 0 && isNumberChar(t[i]))
        --i;
    QString mantissa = signsAsMinus(t.mid(i + 1, e - i - 1));
    qsizetype j = e + 1;
    while (j < t.size() && (isDigit(t[j]) || t[j] == u'~'))
        ++j;
    const QString exponentText = signsAsMinus(t.mid(e + 1, j - e - 1));
    bool ok = false;
    const int k = exponentText.toInt(&ok);
    if (!ok)
        raise(MathError::notAValue(exponentText));
    if (k > 30 || k < -30)
        return QStringLiteral("0");
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    QString digits = tidyNumber(shiftComma(mantissa, k));
    if (negative)
        digits.prepend(u'~');
    return digits;
}

QString FormulaEvaluator::tidyNumber(QString t)
{
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return QStringLiteral("0");
    qsizetype zeros = 0;
    while (zeros < t.size() && t[zeros] == u'0')
        ++zeros;
    t.remove(0, zeros);
    if (t.isEmpty())
        t = QStringLiteral("0");
    if (t.contains(u',')) {
        qsizetype end = t.size();
        while (end > 0 && t[end - 1] == u'0')
            --end;
        t.truncate(end);
    }
    if (t.endsWith(u','))
        t.chop(1);
    if (t.isEmpty())
        t = QStringLiteral("0");
    if (t.startsWith(u','))
        t.prepend(u'0');
    if (negative && t != QLatin1String("0"))
        t.prepend(u'-');
    return t;
}

namespace {

// Operators and the blank after a function name: the characters that a reduction applies.
bool isPending(QChar c)
{
    switch (c.unicode()) {
    case u'^': case u'&': case u'\\': case u'*': case u'/': case u'+': case u'-': case u' ':
        return true;
    default:
        return false;
    }
}

// A stretch of a group that its reduction may change, and its text while the levels are applied.
struct Window {
    qsizetype from, to; // in the working text, `to` not included
    QString text;
};

} // namespace

// Reduces m_done from `start` on, a bracket group whose brackets (`brackets` characters) are not
// stored, level by level as one text would be: "^"; "&" and "\"; the functions; "*" and "/"; "+" and "-".
// Only the stretches round the pending operators and blanks can change: an operator takes the number
// characters on each side of it and a function its name (at most four letters before the blank) and
// the number after it, and results are number characters. Each stretch reaches to the characters that
// are not number characters on both sides, which no operation takes or changes, so the stretches are
// reduced apart, in order, one level after another for all of them, and the text between them (a
// reduced inner group, however long) is neither copied nor read. Returns the change in the number of
// characters that are not plain.
qsizetype FormulaEvaluator::reduceSpan(qsizetype start, std::vector<qsizetype>::const_iterator firstPending,
                                       qsizetype brackets)
{
    std::vector<Window> windows;
    for (auto it = firstPending; it != m_pending.cend(); ++it) {
        const qsizetype p = *it;
        qsizetype from = m_done[p] == u' ' ? std::max(start, p - 4) : p;
        while (from > start && isNumberChar(m_done[from - 1]))
            --from;
        const qsizetype to = operandEnd(m_done, p + 1);
        qsizetype merged = to;
        while (!windows.empty() && from <= windows.back().to) {
            from = std::min(from, windows.back().from);
            merged = std::max(merged, windows.back().to);
            windows.pop_back();
        }
        windows.push_back({from, merged, {}});
    }
    qsizetype notPlainChange = 0;
    for (Window &w : windows) {
        w.text = m_done.mid(w.from, w.to - w.from);
        notPlainChange -= countNotPlain(w.text);
    }

    qsizetype groupSize = m_done.size() - start + brackets;
    const auto level = [&](auto &&pass) {
        for (Window &w : windows) {
            const qsizetype before = w.text.size();
            w.text = pass(w.text, groupSize - before);
            groupSize += w.text.size() - before;
        }
    };
    level([](const QString &t, qsizetype elsewhere) { return applyOperators(t, 1, elsewhere); });
    level([](const QString &t, qsizetype elsewhere) { return applyOperators(t, 2, elsewhere); });
    level([](const QString &t, qsizetype elsewhere) { return applyFunctions(t, shortNames, elsewhere); });
    level([](const QString &t, qsizetype elsewhere) { return applyFunctions(t, longNames, elsewhere); });
    level([](const QString &t, qsizetype elsewhere) { return applyOperators(t, 4, elsewhere); });
    level([](const QString &t, qsizetype elsewhere) { return applyOperators(t, 5, elsewhere); });

    for (const Window &w : windows)
        notPlainChange += countNotPlain(w.text);
    if (windows.size() == 1 && windows.front().to == m_done.size()) {
        // The usual case: one stretch to the end of the text.
        m_done.truncate(windows.front().from);
        m_done += windows.front().text;
        return notPlainChange;
    }
    QString rest;
    rest.reserve(groupSize);
    qsizetype copied = windows.front().from;
    for (const Window &w : windows) {
        rest += QStringView(m_done).mid(copied, w.from - copied);
        rest += w.text;
        copied = w.to;
    }
    rest += QStringView(m_done).mid(copied);
    m_done.truncate(windows.front().from);
    m_done += rest;
    return notPlainChange;
}

// The working text is reduced in one pass from the left. Everything left of the reading position is
// in m_done; the rest is the unread part of the prepared formula. The innermost group is always the
// one the next ")" closes.
QString FormulaEvaluator::evaluate(const QString &formula)
{
    const QString s = prepare(u'(' + formula + u')');
    m_done.clear();
    m_done.reserve(s.size());
    m_open.clear();
    m_pending.clear();
    m_notPlainDone = 0;
    qsizetype pos = 0; // the reading position in s
    qsizetype notPlainRest = countNotPlain(s), closesRest = s.count(u')');

    for (;;) {
        // The working text as one string: m_done, the "(" of the open groups and the unread rest.
        checkLength(m_done.size() + qsizetype(m_open.size()) + s.size() - pos);
        // A plain text without brackets is the number; plain brackets left ("((2))") are unwrapped one
        // group at a time below.
        if (m_notPlainDone + notPlainRest == 0 && closesRest == 0)
            break;

        // Read up to the next ")".
        const qsizetype close = s.indexOf(u')', pos);
        const qsizetype end = close < 0 ? s.size() : close;
        for (; pos < end; ++pos) {
            const QChar c = s[pos];
            if (c == u'(') {
                m_open.push_back({m_done.size(), m_notPlainDone});
                continue;
            }
            if (!isPlainChar(c))
                ++m_notPlainDone, --notPlainRest;
            if (isPending(c))
                m_pending.push_back(m_done.size());
            m_done += c;
        }
        if (pos == s.size()) {
            // No bracket group left and the text still is not plain (every "(" has been closed, as the
            // prepared text is balanced): reduced as it stands, it is the result, a text that is not a
            // number unless the reduction made it one.
            if (!m_pending.empty())
                reduceSpan(0, m_pending.cbegin(), 0);
            return signsAsMinus(m_done);
        }
        if (m_open.empty())
            return signsAsMinus(m_done + s.mid(pos)); // a ")" before any "(": not a formula
        ++pos;
        --closesRest;
        closeGroup(s, pos);
    }
    QString result = m_done + s.mid(pos);
    if (result.startsWith(u'('))
        result.remove(0, 1);
    if (result.endsWith(u')'))
        result.chop(1);
    if (result.startsWith(u'~'))
        result[0] = u'-';
    return result;
}

// Reduces the innermost group, which reaches from its start to the end of m_done, and joins its value
// to the text before it; `pos` is the reading position just after its ")".
void FormulaEvaluator::closeGroup(const QString &s, qsizetype &pos)
{
    const OpenGroup group = m_open.back();
    m_open.pop_back();
    const auto firstPending = std::lower_bound(m_pending.cbegin(), m_pending.cend(), group.start);
    qsizetype groupNotPlain = m_notPlainDone - group.notPlainBefore;
    if (firstPending != m_pending.cend()) {
        const qsizetype change = reduceSpan(group.start, firstPending, 2);
        m_pending.erase(firstPending, m_pending.cend()); // a reduced group has none left
        m_notPlainDone += change;
        groupNotPlain += change;
    }
    // The text of the enclosing group before this one; the joins below stay inside it.
    const qsizetype outer = m_open.empty() ? 0 : m_open.back().start;
    const auto signBefore = [&](qsizetype at) { return at > outer && m_done[at - 1] == u'~'; };

    // A function name written directly before the group applies to the group's value, as in sin(x).
    const QStringView name = functionBefore(QStringView(m_done).mid(outer, group.start - outer));
    const bool isNumber = m_done.size() > group.start && groupNotPlain == 0;
    if (!name.isEmpty() && isNumber) {
        QString value = resultText(functionValue(name, QStringView(m_done).mid(group.start)));
        const qsizetype at = group.start - name.size();
        m_done.truncate(at);
        m_notPlainDone -= name.size();
        if (signBefore(at) && value.startsWith(u'~')) {
            m_done.chop(1);
            value.remove(0, 1);
        }
        m_done += value;
        // A number written directly after it multiplies: sin(x)2 is sin(x)&2, not the digits run
        // together.
        if (pos < s.size() && (isDigit(s[pos]) || s[pos] == u',')) {
            m_pending.push_back(m_done.size());
            m_done += u'&';
            ++m_notPlainDone;
        }
    } else if (m_done.size() > group.start && m_done[group.start] == u'~' && signBefore(group.start)) {
        m_done.remove(group.start - 1, 2); // two signs cancel
    }
    // The sign after the group may meet a sign that ends it.
    if (pos < s.size() && s[pos] == u'~' && signBefore(m_done.size())) {
        m_done.chop(1);
        ++pos;
    }
}
