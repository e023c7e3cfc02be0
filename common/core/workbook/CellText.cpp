/*
 * Turns the values of workbook cells into the text a table shows, and cell references into
 * indices. A number format is first reduced to a few flags, by builtinFormat() from an id or by
 * classify() from a format code, and the Renderer then writes a number either as a date or time or
 * in its general form. The general form is tried from cheap to costly: copying the decimal digits,
 * then judging by the digits, then computing from the double. The date and time patterns and the
 * decimal separator are taken from the locale when the Renderer is made.
 */
#include "CellText.h"
#include "SheetLimits.h"

#include "NumberText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace CellText {

NumberFormat builtinFormat(int id)
{
    // An id that no branch names keeps the flags unset and is shown as a plain number.
    NumberFormat f;
    if (id == 14 || (id >= 15 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58)) {
        f.date = true;
    } else if (id >= 18 && id <= 21) {
        f.time = true;
        f.seconds = id == 19 || id == 21;
    } else if (id == 22) {
        f.date = f.time = true;
    } else if (id == 32 || id == 33) { // CJK h"時"mm"分" forms
        f.time = true;
        f.seconds = id == 33;
    } else if (id == 45 || id == 47) {
        f.time = f.seconds = true;
    } else if (id == 46) {
        f.time = f.seconds = f.elapsed = true;
    }
    return f;
}

// Scans the code once for date and time letters, passing over everything shown literally, and
// scans again only when neither was found, to see whether an "m" means months. A code that cannot
// be understood counts as a plain number format.
NumberFormat classify(QStringView code)
{
    NumberFormat f;
    bool digits = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        switch (c) {
        case u';':
            i = code.size(); // only the first section (positive numbers) counts
            continue;
        // Quoted text must be skipped, or the "d" in 0" days" would make a number a date. A quote
        // that is never closed runs to the end of the code.
        case u'"':
            while (++i < code.size() && code[i] != u'"') {
            }
            continue;
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is shown, padded or repeated literally
            continue;
        case u'[': {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return NumberFormat();
            const QStringView inner = code.mid(i + 1, close - i - 1);
            // [h], [mm], [ss]: elapsed time. Colours, conditions and locales ([Red], [<0], [$-409]) are ignored.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'H' || inner[0] == u'm' ||
                                     inner[0] == u'M' || inner[0] == u's' || inner[0] == u'S')) {
                // The bracket must repeat one single letter: "[hh]" is elapsed time, while
                // "[Magenta]" also starts with "m" but is a colour and is ignored.
                bool same = true;
                for (QChar ch : inner)
                    same = same && ch.toLower() == inner[0].toLower();
                if (same) {
                    f.time = f.elapsed = true;
                    if (inner[0].toLower() == u's')
                        f.seconds = true;
                }
            }
            i = close;
            continue;
        }
        case u'y': case u'Y': case u'd': case u'D':
            f.date = true;
            break;
        case u'h': case u'H':
            f.time = true;
            break;
        case u's': case u'S':
            f.time = f.seconds = true;
            break;
        case u'm': case u'M':
            // Minutes next to hours or seconds, else months; decided below.
            break;
        case u'0': case u'#': case u'?':
            digits = true;
            break;
        case u'G': case u'g':
            // "General" discards any flag set so far; another "g" has no effect.
            if (code.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0)
                return NumberFormat();
            break;
        default:
            break;
        }
    }
    if (!f.date && !f.time) {
        // Only months ("mmm-yy" has y; "mmmm" alone): a date when some m stands outside quotes.
        bool month = false;
        // This scan has to skip the same literal parts as the one above, or an "m" in quotes or
        // brackets would pass for a month.
        for (qsizetype i = 0; i < code.size() && !month; ++i) {
            const char16_t c = code[i].unicode();
            if (c == u';')
                break;
            if (c == u'"') {
                while (++i < code.size() && code[i] != u'"') {
                }
            } else if (c == u'\\' || c == u'_' || c == u'*') {
                ++i;
            } else if (c == u'[') {
                const qsizetype close = code.indexOf(u']', i);
                i = close < 0 ? code.size() : close;
            } else if (c == u'm' || c == u'M') {
                month = true;
            }
        }
        // A digit placeholder rules the date out: "mmmm" is a date, but "0 m" stays a number.
        f.date = month && !digits;
    }
    return f;
}

Renderer::Renderer(bool date1904)
    : m_date1904(date1904), m_separator(NumberText::localeDecimalSeparator()),
      m_separatorUtf8(QString(m_separator).toUtf8())
{
    const QLocale locale;
    m_dateFormat = locale.dateFormat(QLocale::ShortFormat);
    m_timeFormat = locale.timeFormat(QLocale::ShortFormat);
    m_timeFormatSeconds = m_timeFormat;
    // The short pattern often lacks seconds, so they are put right after the minutes: "h:mm AP"
    // becomes "h:mm:ss AP". A pattern without "mm" is left as it is, and seconds are then not
    // shown.
    if (!m_timeFormatSeconds.contains(u's')) {
        const qsizetype mm = m_timeFormatSeconds.indexOf(QStringLiteral("mm"));
        if (mm >= 0)
            m_timeFormatSeconds.insert(mm + 2, QStringLiteral(":ss"));
    }
}

// The words are fixed and do not follow the locale.
QByteArray Renderer::boolean(bool value) { return value ? QByteArrayLiteral("True") : QByteArrayLiteral("False"); }

QByteArray Renderer::errorCode(int code)
{
    switch (code) {
    case 0x00: return QByteArrayLiteral("#NULL!");
    case 0x07: return QByteArrayLiteral("#DIV/0!");
    case 0x0F: return QByteArrayLiteral("#VALUE!");
    case 0x17: return QByteArrayLiteral("#REF!");
    case 0x1D: return QByteArrayLiteral("#NAME?");
    case 0x24: return QByteArrayLiteral("#NUM!");
    case 0x2B: return QByteArrayLiteral("#GETTING_DATA");
    // Every code not listed above is shown this way, 0x2A among them.
    default: return QByteArrayLiteral("#N/A");
    }
}

// Writes the value as a date or time if the format asks for it and the value allows it, else in
// general form. Text is QByteArray or std::string, so only members that both have are used on
// `out`.
template <class Text> void Renderer::numberInto(double value, const NumberFormat &format, Text &out) const
{
    auto assign = [&out](const QByteArray &text) {
        out.resize(text.size());
        std::copy(text.begin(), text.end(), out.begin());
    };
    // Infinity and NaN must not reach dateTime(), where rounding them to an integer has no defined
    // result.
    if (format.isDateOrTime() && std::isfinite(value)) {
        const QByteArray text = dateTime(value, format);
        // An empty text means the serial lies outside the calendar; the value then falls through
        // to the number form.
        if (!text.isEmpty())
            return assign(text);
    }
    // The shortest decimal that reads back as the value: when it has at most 15 digits it is what
    // the general form gives (see plainDecimal), and far cheaper to get.
    // Longer, its digits mostly still tell the general form (generalUtf8OfDecimal).
    char shortest[32];
    const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, value);
    const QByteArrayView digits(shortest, ec == std::errc() ? end - shortest : 0);
    // 0.5 gives "0.5" and is finished here. 0.1 + 0.2 gives "0.30000000000000004", whose 17 digits
    // are too many for plainDecimal(), so it goes on to the next step.
    if (ec == std::errc() && plainDecimal(digits, m_separatorUtf8, out))
        return;
    // The buffer is first made as large as the longest result, because the functions write through
    // a bare pointer, and is cut to the real length at the end. A size of 0 means the digits did
    // not settle the form, so it is computed from the value.
    out.resize(qsizetype(NumberText::GeneralUtf8Bytes) + m_separatorUtf8.size());
    std::size_t size = NumberText::generalUtf8OfDecimal(digits, m_separatorUtf8, out.data());
    if (size == 0)
        size = NumberText::generalUtf8(value, m_separatorUtf8, out.data());
    out.resize(qsizetype(size));
}

// The general form of a value whose decimal digits did not tell it.
template <class Text> static void generalInto(double value, QByteArrayView separator, Text &out)
{
    out.resize(qsizetype(NumberText::GeneralUtf8Bytes) + separator.size());
    out.resize(qsizetype(NumberText::generalUtf8(value, separator, out.data())));
}

QByteArray Renderer::number(double value, const NumberFormat &format) const
{
    QByteArray out;
    numberInto(value, format, out);
    return out;
}

void Renderer::number(double value, const NumberFormat &format, std::string &out) const { numberInto(value, format, out); }

// Does for a number given as decimal text what numberInto() does for a double, and avoids parsing
// it where the digits are enough. False means the text is not a number; `out` then still has its
// former content.
template <class Text> bool Renderer::decimalInto(QByteArrayView text, const NumberFormat &format, Text &out) const
{
    if (!format.isDateOrTime() && plainDecimal(text, m_separatorUtf8, out))
        return true;
    const QByteArrayView t = text.trimmed();
    // Most decimals with more digits or an exponent tell their general form by their digits.
    char general[NumberText::GeneralUtf8Bytes + 8];
    // The local buffer has 8 bytes to spare for the separator, so a longer one must take the
    // slower way below.
    if (!format.isDateOrTime() && m_separatorUtf8.size() <= 8) {
        if (const std::size_t size = NumberText::generalUtf8OfDecimal(t, m_separatorUtf8, general)) {
            out.resize(qsizetype(size));
            std::memcpy(out.data(), general, size);
            return true;
        }
    }
    double value = 0;
    const auto [stop, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text has to be consumed, so "12abc" is refused, as is an empty text or a number
    // outside the range of a double.
    if (t.isEmpty() || ec != std::errc() || stop != t.data() + t.size())
        return false;
    // A date needs the numeric serial, which is why the steps working on digits were passed over
    // for it.
    if (format.isDateOrTime())
        numberInto(value, format, out);
    else // mostly the value's shortest digits would not tell it either
        generalInto(value, m_separatorUtf8, out);
    return true;
}

bool Renderer::decimal(QByteArrayView text, const NumberFormat &format, QByteArray &out) const
{
    return decimalInto(text, format, out);
}

bool Renderer::decimal(QByteArrayView text, const NumberFormat &format, std::string &out) const
{
    return decimalInto(text, format, out);
}

// Rewrites a simple decimal into its general form by its characters alone, without rounding or a
// double. It returns false for anything it cannot settle, and touches `out` only once success is
// certain, which decimalInto() relies on.
template <class Text> static bool plainDecimalInto(QByteArrayView text, QByteArrayView separator, Text &out)
{
    const char *p = text.data();
    const char *end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char *intBegin = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    const char *intEnd = p;
    const char *fracBegin = p, *fracEnd = p;
    if (p < end && *p == '.') {
        fracBegin = ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        fracEnd = p;
    }
    // "5." and ".5" pass, since one side of the point may be empty; "", "-" and "." have no digit
    // at all and are refused.
    if (p != end || (intBegin == intEnd && fracBegin == fracEnd))
        return false; // an exponent, blanks or anything else: not this simple form
    // Zeros that carry no value are cut at both ends by moving the pointers: "007.50" leaves "7"
    // and "5".
    while (intBegin < intEnd && *intBegin == '0')
        ++intBegin;
    while (fracEnd > fracBegin && fracEnd[-1] == '0')
        --fracEnd;
    const qsizetype intDigits = intEnd - intBegin;
    const qsizetype fracDigits = fracEnd - fracBegin;
    // Only zeros were there, so the sign is dropped as well: "-0.00" becomes "0".
    if (intDigits == 0 && fracDigits == 0) {
        out.resize(1);
        out[0] = '0';
        return true;
    }
    qsizetype significant;
    if (intDigits > 0) {
        if (intDigits > 15) // 10^15 and up take the exponent form
            return false;
        const char *last = fracDigits > 0 ? fracEnd : intEnd;
        if (fracDigits == 0)
            while (last > intBegin && last[-1] == '0')
                --last;
        significant = fracDigits > 0 ? intDigits + fracDigits : last - intBegin;
    } else {
        const char *first = fracBegin;
        // The loop needs no end test: trailing zeros are already cut, so the fraction is not empty
        // and its last digit is not zero.
        while (*first == '0')
            ++first;
        // "0.0001" has three zeros after the point and passes; "0.00001" has four and is refused.
        if (first - fracBegin > 3) // below 0,0001: the exponent form
            return false;
        significant = fracEnd - first;
    }
    // "123456789012.3456" has 16 digits and would need rounding, so it is left to the caller's
    // next step.
    if (significant > 15)
        return false;
    // Mostly the text is its general form already but for the separator: one copy then.
    const char *digits = text.data() + qsizetype(negative);
    // The copy fits if no leading zero was cut, or if exactly one "0" stands before the point. The
    // separator must be one byte because it overwrites the point in place: "-0.50" is copied as
    // "-0.5" and becomes "-0,5" with a comma.
    if ((intDigits > 0 ? intBegin == digits : intEnd - digits == 1) && (fracDigits == 0 || separator.size() == 1)) {
        out.resize((fracDigits > 0 ? fracEnd : intEnd) - text.data());
        std::memcpy(out.data(), text.data(), std::size_t(out.size()));
        if (fracDigits > 0)
            out.data()[intEnd - text.data()] = separator[0];
        return true;
    }
    // One write into a buffer of the final size.
    out.resize(qsizetype(negative) + std::max<qsizetype>(intDigits, 1) + (fracDigits > 0 ? separator.size() + fracDigits : 0));
    char *o = out.data();
    if (negative)
        *o++ = '-';
    // A value below 1 gets exactly one zero before the separator: ".5" and "000.5" both become
    // "0,5" with a comma.
    if (intDigits > 0)
        o = std::copy(intBegin, intEnd, o);
    else
        *o++ = '0';
    if (fracDigits > 0) {
        o = std::copy(separator.begin(), separator.end(), o);
        std::copy(fracBegin, fracEnd, o);
    }
    return true;
}

bool plainDecimal(QByteArrayView text, QByteArrayView separator, QByteArray &out)
{
    return plainDecimalInto(text, separator, out);
}

bool plainDecimal(QByteArrayView text, QByteArrayView separator, std::string &out)
{
    return plainDecimalInto(text, separator, out);
}

// The serial number counts days from the workbook's epoch; the fraction is the time of day.
QByteArray Renderer::dateTime(double serial, const NumberFormat &format) const
{
    // Excel shows "#####" for negative serials and those past 9999-12-31: keep the number then.
    if (serial < 0 || serial >= (m_date1904 ? 2957004.0 : 2958466.0))
        return QByteArray();
    // Rounding to whole seconds before splitting lets a time just short of midnight carry into the
    // next day: 0.999999 is 86399.9 seconds, so it becomes day 1 at 0:00 and not a clock time of
    // 24:00.
    const long long totalSeconds = std::llround(serial * 86400.0);
    const long long days = totalSeconds / 86400;
    const int secondOfDay = int(totalSeconds % 86400);

    // The two base dates of the 1900 system differ by a day to step over the day that never was:
    // serial 1 is 1 January 1900, and serial 61 is 30 December 1899 plus 61 days, 1 March 1900. In
    // the 1904 system serial 0 is the first day itself.
    QDate date;
    if (m_date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 61) // 1900 counts a 29 February that never was: serial 60 shows as 28 February
        date = QDate(1899, 12, 31).addDays(std::min(days, 59ll));
    else
        date = QDate(1899, 12, 30).addDays(days);
    // Elapsed hours run on past 24 instead of wrapping: 1.5 is 129600 seconds and gives "36:00".
    // The date and the locale's time pattern play no part here.
    if (format.elapsed) {
        const QTime time = QTime(0, 0).addSecs(secondOfDay);
        QString clock = QStringLiteral("%1:%2").arg(totalSeconds / 3600).arg(time.minute(), 2, 10, QLatin1Char('0'));
        if (format.seconds)
            clock += QStringLiteral(":%1").arg(time.second(), 2, 10, QLatin1Char('0'));
        return clock.toUtf8();
    }
    return moment(date, QTime(0, 0).addSecs(secondOfDay), format);
}

QByteArray Renderer::moment(QDate date, QTime time, const NumberFormat &format) const
{
    QString text;
    if (format.date)
        text = QLocale().toString(date, m_dateFormat);
    // With both flags set the date comes first, then a blank and the time; with neither the result
    // is empty.
    if (format.time) {
        if (!text.isEmpty())
            text += u' ';
        text += QLocale().toString(time, format.seconds ? m_timeFormatSeconds : m_timeFormat);
    }
    return text.toUtf8();
}

// Reads a reference such as "$B$12" into zero-based indices, here column 1 and row 11. Both
// outputs are written only on success, so a refused text leaves them as they were.
bool parseReference(std::string_view text, int *column, int *row)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    if (p < end && *p == '$')
        ++p;
    long col = 0;
    int letters = 0;
    for (; p < end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')); ++p) {
        // Limiting the letters, and the digits below, keeps the sums far from overflow however
        // long the text is.
        if (++letters > 3)
            return false;
        // Letters count in base 26 with A as 1, and clearing bit 0x20 makes lower case upper: "ab"
        // is 1 * 26 + 2 = 28, thus index 27.
        col = col * 26 + ((*p & ~0x20) - 'A' + 1);
    }
    if (letters == 0 || col > Sheet::MaxColumns)
        return false;
    if (p < end && *p == '$')
        ++p;
    long r = 0;
    int digits = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 7)
            return false;
        r = r * 10 + (*p - '0');
    }
    // Anything left after the digits is refused, so a range like "A1:B2" is no reference; row 0 is
    // refused too, as rows are counted from 1 in the text.
    if (digits == 0 || p != end || r < 1 || r > Sheet::MaxRows)
        return false;
    *column = int(col - 1);
    *row = int(r - 1);
    return true;
}

} // namespace CellText
