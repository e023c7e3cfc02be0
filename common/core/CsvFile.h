// CSV and TSV files: a header row of column names, then rows of values, separated by commas,
// semicolons or tabs. Read into a text table as a workbook's sheet is (names in row 0, values below,
// the used range only) and written comma separated for other programs.
//
// Reading, as spreadsheet programs and Python's csv module read such files:
// - the bytes are decoded as every text file of the suite is (byte-order marks, UTF-8, else the
//   8-bit code page);
// - the separator is found from the first lines (detectSeparator); a file whose header holds none
//   is one column, each line one value;
// - a value starting with a double quote runs to the next lone double quote and may hold the
//   separator, line breaks and doubled quotes (one quote each); text after the closing quote up to
//   the separator is kept; a quote anywhere else is an ordinary character;
// - lines end with CR LF, LF or CR; the last line needs no line end;
// - blank lines before the header are skipped; later ones are rows without values;
// - a row with fewer values than the header has columns leaves the rest empty; a row with more is
//   refused naming its line (most often the separator also stands inside unquoted values, such as
//   decimal commas), except that empty values past the last column (trailing separators) are
//   ignored;
// - values are kept as the text they are, decimal commas and points alike, as the other readers
//   keep the cells of text files;
// - the table is the used range: up to the last row and the last column that hold a value.
#pragma once

#include "TextTable.h"
#include "SheetLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace CsvFile {

// "No separator": every line is one value of a one-column table.
constexpr char NoSeparator = '\0';

// The most columns a table read from CSV may have, as many as a workbook's sheet; a file whose header
// names more is refused.
constexpr int MaxColumns = Sheet::MaxColumns;

// The separator of a text held as UTF-8, from its first 50 rows as far as they lie within its first
// MiB (the lines that end there, or the first MiB of a longer header): of tab, semicolon and comma (the
// order in which they win a tie), those that stand outside quotes in the header compete, and the
// one that leaves the fewest quotes out of place (a quote inside an unquoted value, text after a
// closing quote), then the one that splits the most of the following lines into as many values as
// the header, wins. With `preferred` (the tab of a .tsv file) in the header and no quote out of
// place, that one is taken. NoSeparator when the header holds none of them.
char detectSeparator(QByteArrayView utf8, char preferred = NoSeparator);

// Reads a text held as UTF-8 with the given separator (NoSeparator for one value a line). More
// than `limit` rows, or more than `limit` or MaxColumns columns, are refused. nullopt with a message
// naming the line on failure.
std::optional<TextTable> parse(QByteArrayView utf8, char separator, int limit, QString *error);

// For tests: from now on a body (the text after the header) of at least `bytes` is read on two
// threads, however many processors the process may use and however late the second one starts;
// a negative size restores the default.
void setSplitBody(qsizetype bytes);

// Reads the file at `path`, finding its separator from the file's first MiB (a ".tsv" file prefers
// the tab); the message names the file. A file that cannot be text, or whose header names more
// columns than parse takes, is refused from its beginning, before the rest of it is read.
std::optional<TextTable> read(const QString &path, int limit, QString *error);

// The file for the declared area of `table`, down to its last row holding a value: comma
// separated, CR LF after every line, decimal commas of numbers turned into points, a value in
// double quotes when it holds a comma, semicolon, tab, quote or line break or starts or ends with
// a blank (a row of one empty value is written as ""), UTF-8 with a byte-order mark when the text
// is not plain ASCII, so that spreadsheet programs do not take it for the code page.
QByteArray format(const TextTable &table);
// Writes format(table) to `path`, replacing the file only when everything was written.
bool write(const QString &path, const TextTable &table, QString *error);

} // namespace CsvFile
