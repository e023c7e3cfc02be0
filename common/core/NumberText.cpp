#include "NumberText.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

QChar NumberText::localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString NumberText::general(long double value) { return general(value, localeDecimalSeparator()); }

namespace {

// The general form before the decimal separator goes in: ASCII text and where the separator stands.
struct GeneralLayout {
    char text[48];
    int size = 0;
    int separatorAt = -1; // the separator goes before text[separatorAt]; -1: no separator
};

void append(GeneralLayout &l, const char *p, int n)
{
    std::memcpy(l.text + l.size, p, std::size_t(n));
    l.size += n;
}

void appendZeros(GeneralLayout &l, int n)
{
    std::memset(l.text + l.size, '0', std::size_t(n));
    l.size += n;
}

// `value` rounded to `digits` significant digits as printf's %.*e writes it: "d.ddde±x". A long
// double that is a double takes libstdc++'s to_chars, exact as printf is and several times faster.
int roundedScientific(long double value, int digits, char (&buf)[64])
{
    if (digits <= 17 && std::fabs(value) <= std::numeric_limits<double>::max()) {
        const auto asDouble = static_cast<double>(value);
        if (static_cast<long double>(asDouble) == value) {
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, digits - 1);
            if (ec == std::errc())
                return int(end - buf);
        }
    }
    return std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
}

// The general form of ±d1.d2...dn x 10^exponent: `mantissa` holds the n significant digits, the
// first not 0, trailing zeros allowed; from 10^digits up the exponent form is used.
GeneralLayout layoutOfDigits(bool negative, const char *mantissa, int count, int exponent, int digits)
{
    GeneralLayout l;
    if (negative)
        l.text[l.size++] = '-';
    while (count > 1 && mantissa[count - 1] == '0')
        --count;
    if (exponent < -4 || exponent >= digits) {
        append(l, mantissa, 1);
        if (count > 1) {
            l.separatorAt = l.size;
            append(l, mantissa + 1, count - 1);
        }
        l.text[l.size++] = 'E';
        l.size = int(std::to_chars(l.text + l.size, l.text + sizeof l.text, exponent).ptr - l.text);
    } else if (exponent < 0) {
        l.text[l.size++] = '0';
        l.separatorAt = l.size;
        appendZeros(l, -exponent - 1);
        append(l, mantissa, count);
    } else if (count <= exponent + 1) {
        append(l, mantissa, count);
        appendZeros(l, exponent + 1 - count);
    } else {
        append(l, mantissa, exponent + 1);
        l.separatorAt = l.size;
        append(l, mantissa + exponent + 1, count - exponent - 1);
    }
    return l;
}

// The general form of a finite non-zero value.
GeneralLayout generalLayout(long double value, int digits)
{
    char buf[64];
    const int length = roundedScientific(value, digits, buf);
    const bool negative = buf[0] == '-';
    const char *p = buf + int(negative);
    const char *const e = static_cast<const char *>(std::memchr(p, 'e', std::size_t(buf + length - p)));
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), buf + length, exponent);
    // The significant digits: the one before the point and those after it.
    char mantissa[32];
    int count = 0;
    mantissa[count++] = p[0];
    for (const char *q = p + 2; q < e; ++q)
        mantissa[count++] = *q;
    return layoutOfDigits(negative, mantissa, count, exponent, digits);
}

// The general form of the double nearest to a decimal text, told from the text's digits, into l;
// false when they cannot tell it (see generalUtf8OfDecimal).
bool decimalLayout(QByteArrayView text, GeneralLayout &l)
{
    const auto digit = [](char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0') < 10; };
    const char *p = text.data(), *const end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative; // no plus sign: from_chars takes none
    const char *const intBegin = p;
    while (p < end && digit(*p))
        ++p;
    const char *const intEnd = p, *fracBegin = p, *fracEnd = p;
    if (p < end && *p == '.') {
        fracBegin = ++p;
        while (p < end && digit(*p))
            ++p;
        fracEnd = p;
    }
    if (intBegin == intEnd && fracBegin == fracEnd)
        return false;
    int exponent = 0; // the power of ten the text writes after its digits
    if (p < end) {
        if (*p != 'e' && *p != 'E')
            return false;
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        const char *const expBegin = p;
        for (; p < end && digit(*p); ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
        if (p == expBegin || p != end)
            return false;
        exponent = minus ? -exponent : exponent;
    }
    // The first significant digit, and the power of ten it stands at.
    const char *first = intBegin;
    while (first < intEnd && *first == '0')
        ++first;
    const bool inInteger = first < intEnd;
    if (!inInteger) {
        for (first = fracBegin; first < fracEnd && *first == '0';)
            ++first;
        if (first == fracEnd) // zero, which the general form writes as "0" whatever its sign
            return false;
    }
    exponent += inInteger ? int(intEnd - first) - 1 : -int(first - fracBegin) - 1;
    // Far from the ends of the doubles (subnormals, overflow), the double nearest to the text is
    // within 2^-53 of its size.
    if (exponent < -300 || exponent > 300)
        return false;
    // The significant digits, at most 19 of them.
    char mantissa[24];
    int count = 0;
    const auto take = [&](const char *from, const char *to) {
        if (count + (to - from) > 19)
            return false;
        std::memcpy(mantissa + count, from, std::size_t(to - from));
        count += int(to - from);
        return true;
    };
    if (inInteger ? !take(first, intEnd) || !take(fracBegin, fracEnd) : !take(first, fracEnd))
        return false;
    if (count > 15) {
        // Rounded to 15 digits: the digits are h, then r of the R = 10^(count - 15) below the 15th.
        // The double v nearest to the text lies within half an ulp of it, less than (h + 2) 2^-53
        // units of the 15th digit, with h + 2 at most (d1d2d3 + 1) 10^12; when r / R is farther
        // than that from one half, v rounds the way the text does.
        static constexpr std::uint64_t Pow10[] = {1, 10, 100, 1000, 10000};
        const std::uint64_t R = Pow10[count - 15];
        std::uint64_t r = 0;
        for (int i = 15; i < count; ++i)
            r = r * 10 + unsigned(mantissa[i] - '0');
        const std::uint64_t lead =
            unsigned(mantissa[0] - '0') * 100 + unsigned(mantissa[1] - '0') * 10 + unsigned(mantissa[2] - '0');
        const std::uint64_t offHalf = 2 * r > R ? 2 * r - R : R - 2 * r;
        // offHalf 2^52 > (lead + 1) 10^12 R; the right side is below 1.001e19, within 64 bits.
        if (offHalf < (1u << 12) && offHalf << 52 <= (lead + 1) * 1000000000000ull * R)
            return false;
        count = 15;
        if (2 * r > R) { // up, carried through the nines
            int i = 14;
            for (; i >= 0 && mantissa[i] == '9'; --i)
                mantissa[i] = '0';
            if (i >= 0) {
                ++mantissa[i];
            } else {
                mantissa[0] = '1';
                ++exponent;
            }
        }
    }
    l = layoutOfDigits(negative, mantissa, count, exponent, 15);
    return true;
}

// Writes the layout as UTF-8 with the separator into out.
std::size_t writeUtf8(const GeneralLayout &l, QByteArrayView separator, char *out)
{
    if (l.separatorAt < 0) {
        std::memcpy(out, l.text, std::size_t(l.size));
        return std::size_t(l.size);
    }
    const auto before = std::size_t(l.separatorAt), after = std::size_t(l.size - l.separatorAt);
    const auto sepSize = std::size_t(separator.size());
    std::memcpy(out, l.text, before);
    std::memcpy(out + before, separator.data(), sepSize);
    std::memcpy(out + before + sepSize, l.text + before, after);
    return before + sepSize + after;
}

// The texts of zero, the infinities and NaN, or null for any other value.
const char *specialText(long double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    return nullptr;
}

} // namespace

QString NumberText::general(long double value, QChar sep, int digits)
{
    if (const char *special = specialText(value))
        return QString::fromLatin1(special);
    digits = std::clamp(digits, 1, MaxGeneralDigits);
    const GeneralLayout l = generalLayout(value, digits);
    if (l.separatorAt < 0)
        return QString::fromLatin1(l.text, l.size);
    QString out(l.size + 1, Qt::Uninitialized);
    QChar *o = out.data();
    for (int i = 0; i < l.separatorAt; ++i)
        *o++ = QLatin1Char(l.text[i]);
    *o++ = sep;
    for (int i = l.separatorAt; i < l.size; ++i)
        *o++ = QLatin1Char(l.text[i]);
    return out;
}

std::size_t NumberText::generalUtf8(double value, QByteArrayView separator, char *out)
{
    if (const char *special = specialText(value)) {
        const std::size_t n = std::strlen(special);
        std::memcpy(out, special, n);
        return n;
    }
    return writeUtf8(generalLayout(value, 15), separator, out);
}

std::size_t NumberText::generalUtf8OfDecimal(QByteArrayView decimal, QByteArrayView separator, char *out)
{
    GeneralLayout l;
    return decimalLayout(decimal, l) ? writeUtf8(l, separator, out) : 0;
}

namespace {
bool isSpace(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimmed(QStringView t)
{
    qsizetype b = 0, e = t.size();
    while (b < e && isSpace(t[b]))
        ++b;
    while (e > b && isSpace(t[e - 1]))
        --e;
    return t.mid(b, e - b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, up to 15 digits and at most one decimal point or comma, nothing else: the digits and the
// power of ten are exact doubles, so one division gives the correctly rounded value, the one
// from_chars would give. Anything else is left to the full grammar.
std::optional<double> shortDecimal(const char *p, const char *end)
{
    static constexpr double Pow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        const unsigned d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            fraction += point;
            if (++digits > 15)
                return std::nullopt;
        } else if ((*p == ',' || *p == '.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const double value = double(mantissa) / Pow10[fraction];
    return negative ? -value : value;
}

// The grammar of parseReal over ASCII; anything else (also any non-ASCII byte) is not a number.
std::optional<double> parseAscii(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (p == end || end - p > 400)
        return std::nullopt;
    if (const std::optional<double> v = shortDecimal(p, end))
        return v;
    char buf[420];
    std::size_t n = 0;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int mantissaDigits = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            buf[n++] = *p;
            ++mantissaDigits;
        } else if ((*p == ',' || *p == '.') && !point) {
            buf[n++] = '.';
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E')) {
        buf[n++] = 'e';
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            buf[n++] = *p++;
        int expDigits = 0;
        for (; p < end && isDigit(*p); ++p, ++expDigits)
            buf[n++] = *p;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;
    double value = 0;
    const auto [stop, ec] = std::from_chars(buf, buf + n, value);
    if (ec != std::errc() || stop != buf + n || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}
} // namespace

bool NumberText::isReal(QByteArrayView utf8)
{
    // The grammar alone decides, unless the value could overflow: an exponent or a long integer part.
    const char *p = utf8.data(), *end = p + utf8.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    int integerDigits = 0, digits = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            ++digits;
            integerDigits += point ? 0 : 1;
        } else if ((*p == ',' || *p == '.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (p == end)
        return digits > 0 && integerDigits <= 300;
    return parseReal(utf8).has_value();
}

std::optional<double> NumberText::parseReal(QByteArrayView utf8)
{
    return parseAscii(utf8.data(), utf8.data() + utf8.size());
}

std::optional<double> NumberText::parseReal(QStringView text)
{
    if (text.size() > 440)
        return std::nullopt;
    char buf[440];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80)
            return std::nullopt;
        buf[i] = char(u);
    }
    return parseAscii(buf, buf + text.size());
}

std::optional<long long> NumberText::parseWhole(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty() || t.size() > 30)
        return std::nullopt;
    std::string ascii;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            ascii += '-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        ascii += char(t[i].unicode());
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}
