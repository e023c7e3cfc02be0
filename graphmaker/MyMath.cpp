#include "MyMath.h"

#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

TOtv Otv;

QString MathError::notAValue(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Digits, the decimal comma and the sign "~".
bool isNumberChar(QChar c) { return isDigit(c) || c == u',' || c == u'~'; }
bool isPlainChar(QChar c) { return isNumberChar(c) || c == u'(' || c == u')'; }

bool isPlain(const QString &s)
{
    for (QChar c : s)
        if (!isPlainChar(c))
            return false;
    return true;
}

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

bool endsWithFunctionName(const QString &s)
{
    for (QStringView n : shortNames)
        if (s.endsWith(n))
            return true;
    for (QStringView n : longNames)
        if (s.endsWith(n))
            return true;
    return false;
}

// Blanks are kept only where they separate a function name from its argument.
QString dropStrayBlanks(const QString &s)
{
    if (!s.contains(u' '))
        return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u' ' && !endsWithFunctionName(out))
            continue;
        out += c;
    }
    return out;
}

[[noreturn]] void raise(const QString &message) { throw EMathError(message); }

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

// Step 4 of Deistvie: the result as text, "~" for its sign, exponent form rewritten.
void setResult(long double value)
{
    QString t = FloatToStr(value);
    if (t.startsWith(u'-'))
        t[0] = u'~';
    const qsizetype e = t.indexOf(u'E');
    if (e >= 0)
        RaskrytE(t, quint16(e + 1));
    else
        Otv.Resh = std::move(t);
}

// The leftmost occurrence of one of the names followed by a blank.
template <std::size_t N>
qsizetype findFunction(const QString &group, const std::array<QStringView, N> &names, QStringView *found)
{
    qsizetype best = -1;
    if (!group.contains(u' '))
        return best; // every function name is followed by a blank
    for (QStringView n : names) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype i = group.indexOf(n, from);
            if (i < 0)
                break;
            if (i + n.size() < group.size() && group[i + n.size()] == u' ') {
                if (best < 0 || i < best) {
                    best = i;
                    *found = n;
                }
                break;
            }
            from = i + 1;
        }
    }
    return best;
}

void replaceSpan(QString &group)
{
    group.replace(Otv.StartStr - 1, Otv.EndStr - Otv.StartStr + 1, Otv.Resh);
    collapseSigns(group);
}

void checkLength(const QString &s)
{
    if (s.size() > MaxFormulaLength)
        raise(QStringLiteral("The formula has grown to %1 characters while it was evaluated; at most %2 "
                             "are possible. Write it shorter.")
                  .arg(s.size())
                  .arg(MaxFormulaLength));
}

// Step 5 of Raschet: the operations of one bracket group, level by level. Positions in the group are
// 16-bit, so a group that grows past the limit while it is reduced stops the evaluation.
void reduceGroup(QString &group)
{
    int level = 1;
    while (level <= 5) {
        checkLength(group);
        if (level == 3) {
            QStringView name;
            qsizetype at = findFunction(group, shortNames, &name);
            if (at < 0)
                at = findFunction(group, longNames, &name);
            if (at >= 0) {
                Funkcia(group, quint16(at + 1), name);
                replaceSpan(group);
                continue;
            }
        }
        qsizetype at = -1;
        QStringView word;
        for (qsizetype i = 0; i < group.size() && at < 0; ++i) {
            const QChar c = group[i];
            switch (level) {
            case 1:
                if (c == u'^')
                    at = i, word = u"step";
                break;
            case 2:
                if (c == u'&')
                    at = i, word = u"umn";
                else if (c == u'\\')
                    at = i, word = u"drob";
                break;
            case 4:
                if (c == u'*')
                    at = i, word = u"umn";
                else if (c == u'/')
                    at = i, word = u"del";
                break;
            case 5:
                if (c == u'+')
                    at = i, word = u"sum";
                else if (c == u'-')
                    at = i, word = u"min";
                break;
            default:
                break;
            }
        }
        if (at >= 0) {
            Deistvie(group, quint16(at + 1), word);
            replaceSpan(group);
            continue;
        }
        ++level;
    }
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

QString FloatToStr(long double value)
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

long double StrToFloat(const QString &text)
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
    const QString t = FloatToStr(value);
    const qsizetype e = t.indexOf(u'E');
    if (e < 0)
        return t;
    const bool negative = t.startsWith(u'-');
    const QString mantissa = t.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    Otv.Resh = shiftComma(mantissa, t.mid(e + 1).toInt());
    ChistkaChisla(Otv);
    return negative ? u'-' + Otv.Resh : Otv.Resh;
}

QString PodstavitX(const QString &prepared, const QString &valueText)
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

long double Znachenie(const QString &prepared, long double x)
{
    return StrToFloat(Raschet(PodstavitX(prepared, PlainNumber(x))));
}

QString Podgotovka(const QString &formula)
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

    QString s = dropStrayBlanks(formula);

    // Pass A: a digit or ")" before a function name multiplies at level 4: 2sin x is 2*sin x.
    for (qsizetype i = 0; i + 3 < s.size(); ++i) {
        if (!isDigit(s[i]) && s[i] != u')')
            continue;
        const QStringView next = QStringView(s).mid(i + 1, 3);
        for (QStringView n : shortNames) {
            if (next == n) {
                s.insert(i + 1, u'*');
                break;
            }
        }
    }

    // Pass B: leading zeros, the implicit product at level 2, signs. Each insertion leaves every
    // earlier position as it was, so going on from the same position equals starting again.
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        const QChar c = s[i], next = s[i + 1];
        if (!isDigit(c) && next == u',') {
            s.insert(i + 1, u'0');
        } else if ((isDigit(c) || c == u')') &&
                   (next == u'(' || (next >= u'a' && next <= u'z') || next == u'X')) {
            s.insert(i + 1, u'&');
        } else if (isSignContext(c) && next == u'-') {
            s[i + 1] = u'~';
        }
    }
    collapseSigns(s);
    return s;
}

void Deistvie(const QString &group, quint16 p, QStringView word)
{
    const qsizetype op = qsizetype(p) - 1; // 0-based index of the operator
    qsizetype i = op - 1;
    while (i >= 0 && isNumberChar(group[i]))
        --i;
    const qsizetype leftLen = op - 1 - i;
    const QString left = signsAsMinus(group.mid(i + 1, leftLen));
    Otv.StartStr = quint16(p - leftLen);

    qsizetype j = op + 1;
    while (j < group.size() && isNumberChar(group[j]))
        ++j;
    const qsizetype rightLen = j - op - 1;
    const QString right = signsAsMinus(group.mid(op + 1, rightLen));
    Otv.EndStr = quint16(p + rightLen);

    const long double a = StrToFloat(left);
    const long double b = StrToFloat(right);
    long double r = 0;
    if (word == u"step")
        r = power(a, b);
    else if (word == u"umn")
        r = checked(a * b);
    else if (word == u"del" || word == u"drob")
        r = divide(a, b);
    else if (word == u"sum")
        r = checked(a + b);
    else if (word == u"min")
        r = checked(a - b);
    else
        raise(MathError::notAValue(word.toString()));
    setResult(r);
}

void Funkcia(const QString &group, quint16 p, QStringView name)
{
    Otv.StartStr = p;
    const qsizetype argStart = qsizetype(p) - 1 + name.size() + 1;
    qsizetype j = argStart;
    while (j < group.size() && isNumberChar(group[j]))
        ++j;
    const qsizetype argLen = j - argStart;
    Otv.EndStr = quint16(p + name.size() + argLen);

    const long double a = StrToFloat(signsAsMinus(group.mid(argStart, argLen)));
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
    setResult(checked(r));
}

void RaskrytE(const QString &number, quint16 ePos)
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
    if (k > 30 || k < -30) {
        Otv.Resh = QStringLiteral("0");
        return;
    }
    const bool negative = mantissa.startsWith(u'-');
    if (negative)
        mantissa.remove(0, 1);
    Otv.Resh = shiftComma(mantissa, k);
    ChistkaChisla(Otv);
    if (negative)
        Otv.Resh.prepend(u'~');
}

void ChistkaChisla(TOtv &r)
{
    QString &t = r.Resh;
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.isEmpty()) {
        t = QStringLiteral("0");
        return;
    }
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
}

QString Raschet(const QString &formula)
{
    QString s = Podgotovka(u'(' + formula + u')');
    for (;;) {
        checkLength(s);
        // Plainness test.
        Otv.Resh.clear();
        if (!isPlain(s))
            Otv.Resh = QStringLiteral("norm");
        const bool plain = Otv.Resh != QLatin1String("norm");
        // A plain text without brackets is the number; plain brackets left ("((2))") are unwrapped
        // one group at a time below.
        if (plain && !s.contains(u')'))
            break;

        // The innermost group: from the latest "(" to the first ")".
        qsizetype open = -1, close = -1;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == u'(') {
                open = i;
            } else if (s[i] == u')') {
                close = i;
                break;
            }
        }
        if (close >= 0 && open < 0)
            return signsAsMinus(s); // a ")" before any "(": not a formula
        const bool whole = close < 0;
        QString group = whole ? s : s.mid(open, close - open + 1);

        if (!whole && isPlain(group)) {
            s.replace(open, close - open + 1, group.mid(1, group.size() - 2));
            collapseSigns(s);
            continue;
        }

        reduceGroup(group);
        if (group.startsWith(u'('))
            group.remove(0, 1);
        if (group.endsWith(u')'))
            group.chop(1);
        if (whole)
            return signsAsMinus(group); // nothing left to reduce and still not a number
        s.replace(open, close - open + 1, group);
        collapseSigns(s);
    }
    if (s.startsWith(u'('))
        s.remove(0, 1);
    if (s.endsWith(u')'))
        s.chop(1);
    if (s.startsWith(u'~'))
        s[0] = u'-';
    return s;
}
