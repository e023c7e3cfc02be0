// The table of the file formats that the workbench and the converter read and write. Each row says
// what a format is called in the dialogs, which extensions name it, how well it understands a file's
// first bytes, and how a file of it is read and written. The dialogs' filters, the workbench's command
// line and the converter's list of targets are made from it, and every table is opened through
// Formats::open, which chooses the reader and undoes the workbook reader's padding rows.
//
// Adding a format: its reader and writer in a file of their own, and one row in FileFormats.cpp.
#pragma once

#include "TextTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Formats {

// How well a format understands a file, judged from its first bytes.
enum class Recognition {
    No,       // it cannot read this
    Possible, // it can read it; nothing in the bytes speaks for it
    Likely,   // the bytes look like a file of this format
    Certain,  // the bytes carry this format's signature
};

// The two programs name a few filters differently.
enum class Program { Workbench, Converter };

using Reader = std::optional<TextTable> (*)(const QString &path, int limit, QString *error);
using WriteFunction = bool (*)(const QString &path, const TextTable &table, QString *error);

struct Writer {
    // The converter's names for it: its place and item in the list of targets, and the object name
    // and caption of the action that writes it.
    int listPosition;
    const char *listItem;
    const char *actionName;
    const char *actionCaption;
    // The extension the written file gets, and the endings a chosen name may already have that stand
    // for it (a name ending in ".xls" gets an "x": the workbook written is always an .xlsx).
    const char *extension;
    QStringList acceptedExtensions;
    // The most rows and columns a file of the format holds (0: as many as memory allows).
    int maxRows = 0;
    int maxColumns = 0;
    WriteFunction write;
};

struct FileFormat {
    // The filter's name in the dialogs; the workbench calls a few differently.
    const char *filterName;
    const char *workbenchFilterName;
    // The extensions that name it, in lower case with the point; a file name's extension is compared
    // without regard to case.
    QStringList extensions;
    // The endings of a file named on the workbench's command line that open it, letter case as
    // written (that command line has always taken only these forms).
    QStringList commandLineForms;
    // How well the format understands a file that starts with `head` (at most HeadBytes of it).
    Recognition (*recognise)(QByteArrayView head);
    Reader read;
    // The empty rows the reader adds below the rows the file uses.
    int paddingRows = 0;
    std::optional<Writer> writer;

    // "Excel files (*.xls *.xlsx)": the open dialog's filter, and the save dialog's (the endings the
    // writer takes).
    QString filter(Program program) const;
    QString saveFilter() const;
};

// How many first bytes of a file the recognisers see.
constexpr qsizetype HeadBytes = 64 * 1024;

// Every format, in the order of the dialogs' filters.
const std::vector<FileFormat> &all();

// The open dialog's filters: one per format, then "All tables (…)" with every extension.
QStringList openFilters(Program program);
// The format of open filter `index`; nullptr for "All tables" or an index out of range.
const FileFormat *formatOfOpenFilter(qsizetype index);
// The format that the extension of `path` names, or nullptr.
const FileFormat *formatNamedBy(const QString &path);
// The format a file named on the workbench's command line opens with, or nullptr.
const FileFormat *formatOfCommandLine(const QString &path);

// The formats that write, in the order of the converter's list and save filters.
std::vector<const FileFormat *> writable();

// The format whose reader reads a file that starts with `head`: one whose signature the bytes
// carry; else the one the file's name names (`named`); else the one that understands the bytes
// best, the one whose filter the dialog shows (`shown`) winning a tie, then the earlier row.
const FileFormat &choose(QByteArrayView head, const FileFormat *named, const FileFormat *shown);

// A table read from a file.
struct OpenedTable {
    OpenedTable() = default;
    // A table whose rows are all used (read from a project, say).
    OpenedTable(TextTable table) : grid(std::move(table)), usedColumns(grid.columnCount()), usedRows(grid.rowCount()) {}

    // As the grid shows it, a workbook's padding rows included.
    TextTable grid;
    // The columns and rows the file uses.
    int usedColumns = 0;
    int usedRows = 0;
    const FileFormat *format = nullptr;
};

// Reads the file at `path` with the reader `choose` picks (`shown`: the format of the filter the
// dialog shows, or nullptr). More than `limit` rows or columns, a file that cannot be read and a file
// that holds no cell are refused with a message naming the file.
std::optional<OpenedTable> open(const QString &path, const FileFormat *shown, int limit, QString *error);
// The same with the format named by the caller instead of by the file's extension.
std::optional<OpenedTable> open(const QString &path, const FileFormat *named, const FileFormat *shown, int limit,
                                QString *error);

// One past the last row and column of the declared area that hold a cell: what a writer writes.
struct UsedArea {
    int columns = 0;
    int rows = 0;
};
UsedArea usedArea(const TextTable &table);

} // namespace Formats
