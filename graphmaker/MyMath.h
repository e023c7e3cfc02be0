// The formula evaluator of Plotwright. A formula in one variable, with the variable's value already
// written in, is evaluated by rewriting its text: the innermost bracket group is reduced one operation
// at a time in five levels (^; & and \; functions; * and /; + and -), each result written back as a
// plain decimal number, until only a number is left. Arithmetic is 80-bit extended (long double).
// A function name written directly before a bracket group (sin(x)) applies to the group's value as soon
// as the group is reduced; written with a blank (sin x) it is applied at its level. The rewriting is
// done in passes from the left, so an evaluation takes time in proportion to the formula's length.
//
// Inside the working text "~" is the sign of a negative number and "-" is always subtraction.
// The routines share the one result record Otv and are not re-entrant.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <exception>

// An error that ends an evaluation; message() is one of the texts of MathError.
class EMathError : public std::exception {
public:
    explicit EMathError(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

namespace MathError {
// "'%s' is not a valid floating point value"
QString notAValue(const QString &text);
inline const QString DivisionByZero = QStringLiteral("Floating point division by zero");
inline const QString InvalidOperation = QStringLiteral("Invalid floating point operation");
inline const QString Overflow = QStringLiteral("Floating point overflow");
} // namespace MathError

// Positions in the working text are 1-based and 16-bit, so a text holds at most this many characters.
constexpr int MaxFormulaLength = 65535;

// The result record: the text of the last result and the span (1-based, inclusive) of the group
// that the last operation covered.
struct TOtv {
    QString Resh;
    quint16 StartStr = 0;
    quint16 EndStr = 0;
};
extern TOtv Otv;

// Evaluates a formula whose variable has been replaced by its value. Returns the number text ("-" for
// negatives), or a text that is not a number when the formula cannot be reduced. Raises EMathError.
QString Raschet(const QString &formula);
// The preparation pass: bracket check ("0" when unbalanced), stray blanks dropped, implicit operators,
// leading zeros, signs.
QString Podgotovka(const QString &formula);
// Applies the two-operand operator at 1-based position p of the group; word is "step", "umn", "del",
// "drob", "sum" or "min". Fills Otv.
void Deistvie(const QString &group, quint16 p, QStringView word);
// Applies the function whose name starts at 1-based position p; name is "cos", "sin", "tan", "ctg",
// "log", "sinh" or "cosh". Fills Otv.
void Funkcia(const QString &group, quint16 p, QStringView name);
// Rewrites the exponent-form number text (its "E" at 1-based ePos) as plain digits into Otv.Resh;
// exponents beyond +-30 give "0".
void RaskrytE(const QString &number, quint16 ePos);
// Tidies the number text in r.Resh: leading and trailing zeros, a lone comma, the sign of zero.
void ChistkaChisla(TOtv &r);

// Text to number: an optional sign, digits with "," as the decimal separator, an optional exponent,
// blanks around it allowed. Raises the conversion error for anything else.
long double StrToFloat(const QString &text);
// The general 15-digit form with the comma.
QString FloatToStr(long double value);
// The value in plain digits with the comma, never in exponent form (how the variable is written in).
QString PlainNumber(long double value);
// The text with every decimal point written as the decimal comma, as Plotwright reads its fields.
QString PointsToCommas(QString text);
// Writes valueText in place of every "x" and "X" of the prepared formula.
QString PodstavitX(const QString &prepared, const QString &valueText);
// One point of a plotted function: the prepared formula at x, read back as a number.
long double Znachenie(const QString &prepared, long double x);
