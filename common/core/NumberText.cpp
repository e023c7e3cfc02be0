#include "NumberText.h"

#include <QLocale>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

QChar NumberText::localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString NumberText::general(long double value) { return general(value, localeDecimalSeparator()); }

QString NumberText::general(long double value, QChar sep, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // d.ddddddddddddddE±x: the value rounded to `digits` significant digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const std::size_t ePos = s.find('e');
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    std::string mantissa = s.substr(0, 1) + s.substr(2, ePos - 2);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    QString out;
    if (negative)
        out += u'-';
    if (exponent < -4 || exponent >= digits) {
        out += QLatin1Char(mantissa[0]);
        if (mantissa.size() > 1) {
            out += sep;
            out += QLatin1String(mantissa.data() + 1, qsizetype(mantissa.size() - 1));
        }
        out += u'E';
        out += QString::number(exponent);
        return out;
    }
    if (exponent < 0) {
        out += u'0';
        out += sep;
        out += QString(-exponent - 1, u'0');
        out += QLatin1String(mantissa.data(), qsizetype(mantissa.size()));
        return out;
    }
    const std::size_t intDigits = std::size_t(exponent) + 1;
    if (mantissa.size() <= intDigits) {
        out += QLatin1String(mantissa.data(), qsizetype(mantissa.size()));
        out += QString(qsizetype(intDigits - mantissa.size()), u'0');
    } else {
        out += QLatin1String(mantissa.data(), qsizetype(intDigits));
        out += sep;
        out += QLatin1String(mantissa.data() + intDigits, qsizetype(mantissa.size() - intDigits));
    }
    return out;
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
