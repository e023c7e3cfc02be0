// The ".qsdb" data base file: two size lines, then every non-empty cell column after column. A line
// that is not a number starts a new column (its name); a number continues the current column.
#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace DataBaseFile {

// The workbench counts rows and columns in 16 bits: larger tables are refused, never wrapped.
constexpr int WorkbenchLimit = 65535;

// Applies the cell-block rule to `lines` from index `first` on, storing cells into `table`.
// `firstLineNumber` is the file's line number of lines[first], for messages. More than `limit`
// columns or rows are refused with a message naming the line.
bool readCellBlock(const QStringList &lines, qsizetype first, int firstLineNumber, TextTable &table,
                   int limit, QString *error);
// The same rule over the lines of `utf8` from byte `offset` (the start of a line) to its end, into a
// new table of the declared size 1 x 1 that keeps `utf8` as its store and indexes the cells in it.
std::optional<TextTable> readCellBlock(QByteArray utf8, qsizetype offset, int firstLineNumber, int limit,
                                       QString *error);

// Reads a whole file held as UTF-8: the declared size from lines 1 and 2, then the cell block.
// nullopt with a message naming the line when the file breaks the format or the limit.
std::optional<TextTable> parse(QByteArray utf8, int limit, QString *error);

// Reads the file at `path`; the message names the file.
std::optional<TextTable> read(const QString &path, int limit, QString *error);

// The file's lines for a table: its declared size, then each non-empty cell of the declared area,
// column by column, with blanks removed and decimal points turned into commas. A cell that holds
// nothing but blanks is left out, as an empty one is.
QStringList format(const TextTable &table);
// Those lines as write stores them: CR LF after each, in the code page (TextFile::encode).
QByteArray fileBytes(const TextTable &table);
bool write(const QString &path, const TextTable &table, QString *error);

} // namespace DataBaseFile
