/*
 * Turns project file lines into column and row counts, 31 records and table cells, and back.
 * Parsing stops at the first bad line and returns nothing but an error text. Formatting writes -1
 * for each record not set.
 */
#include "ProjectFile.h"

#include "DataBaseFile.h"
#include "NumberText.h"

std::optional<ProjectFile> ProjectFile::parse(const QStringList &lines, int limit, QString *error)
{
    if (lines.size() < 33) {
        *error = QStringLiteral("it has %1 lines; a project file has at least 33.").arg(lines.size());
        return std::nullopt;
    }
    ProjectFile p;
    for (int i = 0; i < 33; ++i) {
        const std::optional<long long> v = NumberText::parseWhole(lines[i]);
        // The first two lines are counts, so -1 is refused there but accepted in a record.
        if (!v || *v < -1 || *v > limit || (i < 2 && *v < 0)) {
            *error = QStringLiteral("line %1: \"%2\" is not %3.")
                         .arg(i + 1)
                         .arg(lines[i].left(40))
                         .arg(i < 2 ? QStringLiteral("a count from 0 to %1").arg(limit)
                                    : QStringLiteral("a whole number from -1 to %1").arg(limit));
            return std::nullopt;
        }
        // Lines at index 2 to 32 fill records 0 to 30.
        if (i == 0)
            p.columns = int(*v);
        else if (i == 1)
            p.rows = int(*v);
        else
            p.records[std::size_t(i - 2)] = int(*v);
    }
    if (!DataBaseFile::readCellBlock(lines, 33, 34, p.table, limit, error))
        return std::nullopt;
    p.table.resize(p.columns, p.rows);
    return p;
}

QStringList ProjectFile::format(int columns, int rows, const QStringList &scheduleRecords, const Portrait &phase,
                                const Portrait &pseudo, const TextTable &table)
{
    QStringList lines{QString::number(columns), QString::number(rows)};
    for (int i = 0; i < Records; ++i)
        lines << QStringLiteral("-1");
    // Stops at the first empty record: "3", "", "5" stores only the 3, and later slots keep -1.
    for (int i = 0; i < scheduleRecords.size() && i < 24 && !scheduleRecords[i].isEmpty(); ++i)
        lines[2 + i] = scheduleRecords[i];
    // Slots 26 to 28 belong to the phase portrait, 29 to 32 to the pseudo one.
    for (int i = 0; phase.built && i < 3; ++i)
        lines[26 + i] = QString::number(phase.values[std::size_t(i)]);
    for (int i = 0; pseudo.built && i < 4; ++i)
        lines[29 + i] = QString::number(pseudo.values[std::size_t(i)]);
    // Cells go column by column; empty ones add no line.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows && r < table.storedRowCount(c); ++r)
            if (!table.isCellEmpty(c, r))
                lines << table.cell(c, r);
    return lines;
}
