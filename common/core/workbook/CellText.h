// What a workbook cell shows as text: the rules shared by the .xlsx and the .xls readers.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

namespace CellText {

// How a number format shows a number: as a plain number, or as a date and/or time of day.
struct NumberFormat {
    bool date = false;    // shows a calendar date
    bool time = false;    // shows a time of day
    bool seconds = false; // the time includes seconds
    bool elapsed = false; // [h]:mm:ss: hours counted past 24
    bool isDateOrTime() const { return date || time; }
};

// The built-in formats of the file formats (ids below 164 that a workbook need not declare).
NumberFormat builtinFormat(int id);
// A format code such as "dd.mm.yyyy hh:mm" or "#,##0.00": the first section decides.
NumberFormat classify(QStringView code);

// Renders cell values in the current locale (decimal separator, short date and time forms).
class Renderer {
public:
    explicit Renderer(bool date1904 = false);
    void setDate1904(bool on) { m_date1904 = on; }

    // A number cell under its format: the 15-digit general form, or a date/time text.
    QByteArray number(double value, const NumberFormat &format) const;
    // The same into a buffer that keeps its memory from cell to cell.
    void number(double value, const NumberFormat &format, std::string &out) const;
    // The same for a number as a workbook writes it in decimal ("0.25", "-1E-3"); false when the
    // text is not a number.
    bool decimal(QByteArrayView text, const NumberFormat &format, QByteArray &out) const;
    bool decimal(QByteArrayView text, const NumberFormat &format, std::string &out) const;
    // A calendar date and time of day, shown as the format asks.
    QByteArray moment(QDate date, QTime time, const NumberFormat &format) const;
    static QByteArray boolean(bool value);
    // BIFF error codes (0x07 is #DIV/0! ...); an unknown code gives "#N/A".
    static QByteArray errorCode(int code);

private:
    template <class Text> void numberInto(double value, const NumberFormat &format, Text &out) const;
    template <class Text> bool decimalInto(QByteArrayView text, const NumberFormat &format, Text &out) const;
    QByteArray dateTime(double serial, const NumberFormat &format) const;
    bool m_date1904;
    QChar m_separator;
    QByteArray m_separatorUtf8;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_timeFormatSeconds;
};

// A decimal written with at most 15 significant digits, between 0,0001 and 10^15 in magnitude and
// without an exponent, reads as a double that the 15-digit general form turns back into the same
// digits (a double carries 15.9 digits, so the rounding to 15 cannot move them); so its general
// form is the text itself with leading and trailing zeros dropped and the decimal separator put in. Returns false (and leaves `out` alone) for every other text, which then
// needs the general form of its value.
bool plainDecimal(QByteArrayView text, QByteArrayView separator, QByteArray &out);
bool plainDecimal(QByteArrayView text, QByteArrayView separator, std::string &out);

// Cell references: "BC12" to 0-based column and row. False for anything else.
bool parseReference(std::string_view text, int *column, int *row);

} // namespace CellText
