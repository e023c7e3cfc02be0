// Numbers to text and back, in one place.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>

namespace NumberText {

// The general form: at most `digits` significant digits (15 by default), trailing zeros dropped,
// exponent form ("1,5E-5", "1E15") below 0,0001 and from 10^15 up, with the given decimal separator
// (the current locale's when none is given). 0 is "0"; infinities and NaN are "INF", "-INF", "NAN".
// `digits` is taken within 1 .. MaxGeneralDigits.
inline constexpr int MaxGeneralDigits = 30;
QString general(long double value, QChar decimalSeparator, int digits = 15);
QString general(long double value);
// The 15-digit general form of a double as UTF-8 into `out`, which has room for GeneralUtf8Bytes
// and the separator's bytes; returns the number of bytes written. The same text as general().
inline constexpr std::size_t GeneralUtf8Bytes = 24;
std::size_t generalUtf8(double value, QByteArrayView decimalSeparator, char *out);
// The same for the double a decimal text reads as ("-1.2345678901234567e-05": an optional minus,
// digits with an optional point, an optional exponent), told from the text's digits without
// reading the double: the general form of the value from_chars would give. Returns 0, writing
// nothing useful, where the digits cannot tell it: more than 19 significant digits, 16 or more
// whose rounding to 15 lies too near a half, zero, a magnitude beyond 10^±300, any other text.
std::size_t generalUtf8OfDecimal(QByteArrayView decimal, QByteArrayView decimalSeparator, char *out);

// The current locale's decimal separator.
QChar localeDecimalSeparator();

// A real written with an optional sign, digits with one optional decimal comma or point and an
// optional exponent (e or E, optional sign, digits); blanks around it are allowed, nothing else.
std::optional<double> parseReal(QStringView text);
std::optional<double> parseReal(QByteArrayView utf8);
// Whether parseReal would give a number, without computing it.
bool isReal(QByteArrayView utf8);
// A whole number in decimal digits with an optional sign and blanks around it; nullopt for anything
// else or a value outside the range of long long.
std::optional<long long> parseWhole(QStringView text);

} // namespace NumberText
