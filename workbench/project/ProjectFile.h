// The ".qsp" project file: the table's size, six schedule records, the two portraits' choices and
// the table's cells. Every number is a decimal integer and "-1" marks an absent record.
#pragma once

#include "TextTable.h"

#include <QStringList>
#include <array>
#include <optional>

struct ProjectFile {
    // Lines 3 .. 33 of the file, in order: six schedule records of four lines (column, smoothing
    // 1 No / 2 LSM / 3 Spline, derivative, degree), the phase portrait (column, smoothing 1 LSM /
    // 2 Spline, degree) and the pseudo-phase portrait (X column, Y column, smoothing, degree).
    static constexpr int Records = 31;
    int columns = 0;
    int rows = 0;
    std::array<int, Records> records{};
    TextTable table;

    // The value of file line `line` (3 .. 33).
    int line(int line) const { return records[std::size_t(line - 3)]; }

    // Checks the whole file before anything uses it: at least 33 lines, lines 1 to 33 whole
    // numbers, the sizes within the limit, the cell block within it. The message names the line.
    // The file is the decoded text in UTF-8; the table keeps it as its store.
    static std::optional<ProjectFile> parse(QByteArray utf8, int limit, QString *error);
    // The same for the file's lines.
    static std::optional<ProjectFile> parse(const QStringList &lines, int limit, QString *error);

    struct Portrait {
        bool built = false;
        std::array<int, 4> values{}; // phase: column, smoothing, degree (three used)
    };
    // The lines of a project: the schedule records are taken in order up to the first empty line and
    // at most six; a portrait's lines keep "-1" unless it was built.
    static QStringList format(int columns, int rows, const QStringList &scheduleRecords, const Portrait &phase,
                              const Portrait &pseudo, const TextTable &table);
};
