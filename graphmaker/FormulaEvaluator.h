// The formula evaluator of Plotwright. A formula in one variable, with the variable's value already
// written in, is evaluated by rewriting its text: the innermost bracket group is reduced one operation
// at a time in five levels (^; & and \; functions; * and /; + and -), each result written back as a
// plain decimal number, until only a number is left. Arithmetic is 80-bit extended (long double).
// A function name written directly before a bracket group (sin(x)) applies to the group's value as soon
// as the group is reduced; written with a blank (sin x) it is applied at its level.
//
// Inside the working text "~" is the sign of a negative number and "-" is always subtraction.
//
// An evaluation touches each character of the formula a bounded number of times: a group that has
// been reduced is never copied or read again, except for the numbers at its two ends that an operator
// or a function next to it takes, so a formula of any depth or length evaluates in time about linear
// in its length. Every evaluation works in its own FormulaEvaluator; Podgotovka, Raschet and
// Znachenie make one for each call, so they can run on several threads at once.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <exception>
#include <vector>

// An error that ends an evaluation; message() is one of the texts of MathError.
class FormulaError : public std::exception {
public:
    explicit FormulaError(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}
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
// The longest formula that can be evaluated: the working text is the formula in a pair of brackets.
constexpr int MaxFormulaInput = MaxFormulaLength - 2;

// What one operation gives: the text of its result and the span (1-based, inclusive) of the group
// text that the result replaces.
struct OperationResult {
    QString text;
    quint16 first = 0;
    quint16 last = 0;
};

class FormulaEvaluator {
public:
    // The preparation pass: bracket check ("0" when unbalanced), stray blanks dropped, implicit
    // operators, leading zeros, signs.
    static QString prepare(const QString &formula);
    // Evaluates a formula whose variable has been replaced by its value. Returns the number text ("-"
    // for negatives), or a text that is not a number when the formula cannot be reduced. Raises
    // FormulaError.
    QString evaluate(const QString &formula);
    // One point of a plotted function: the prepared formula at x, read back as a number.
    long double valueAt(const QString &prepared, long double x);

    // The single operations (once Deistvie and Funkcia), each reporting its result and span in
    // lastResult().
    // The two-operand operator at 1-based position p of the group; word is "step", "umn", "del",
    // "drob", "sum" or "min".
    void applyOperator(const QString &group, quint16 p, QStringView word);
    // The function whose name starts at 1-based position p; name is "cos", "sin", "tan", "ctg", "log",
    // "sinh" or "cosh".
    void applyFunction(const QString &group, quint16 p, QStringView name);
    const OperationResult &lastResult() const { return m_result; }

    // Rewrites an exponent-form number text (its "E" at 1-based ePos) as plain digits; exponents beyond
    // +-30 give "0". This and tidyNumber were RaskrytE and ChistkaChisla.
    static QString expandExponent(const QString &number, quint16 ePos);
    // Tidies a number text: leading and trailing zeros, a lone comma, the sign of zero.
    static QString tidyNumber(QString text);

private:
    // A bracket group being read: where its text starts in m_done (its "(" is not stored) and how many
    // characters that are not plain m_done held before it.
    struct OpenGroup {
        qsizetype start;
        qsizetype notPlainBefore;
    };

    OperationResult m_result;
    // The working text of an evaluation left of the reading position, without the "(" of the groups
    // still open (m_open holds where they stand) and with no ")" (each closes its group at once).
    QString m_done;
    std::vector<OpenGroup> m_open;
    // Positions in m_done of the operators and blanks not yet applied, in order.
    std::vector<qsizetype> m_pending;
    qsizetype m_notPlainDone = 0;

    qsizetype reduceSpan(qsizetype start, std::vector<qsizetype>::const_iterator firstPending, qsizetype brackets);
    void closeGroup(const QString &s, qsizetype &pos);
};

// The three entry points, each on an evaluator of its own (FormulaEvaluator::prepare, evaluate and
// valueAt).
QString Podgotovka(const QString &formula);
QString Raschet(const QString &formula);
long double Znachenie(const QString &prepared, long double x);

// Text to number: an optional sign, digits with "," as the decimal separator, an optional exponent,
// blanks around it allowed. Raises the conversion error for anything else.
long double parseNumber(const QString &text);
// The general 15-digit form with the comma.
QString formatNumber(long double value);
// The value in plain digits with the comma, never in exponent form (how the variable is written in).
QString PlainNumber(long double value);
// The text with every decimal point written as the decimal comma, as Plotwright reads its fields.
QString PointsToCommas(QString text);
// Writes valueText in place of every "x" and "X" of the prepared formula.
QString writeInVariable(const QString &prepared, const QString &valueText);
