/*
 * Converts between the text of a project file and its counts, records and table. Parsing runs in
 * two stages: the 33 leading lines are split and checked as numbers, then the rest of the same
 * buffer goes to the cell block reader. Formatting lays out the same order, starting from absent
 * records and overwriting those that exist.
 */
#include "ProjectFile.h"

#include "DataBaseFile.h"
#include "NumberText.h"
#include "TextFile.h"

std::optional<ProjectFile> ProjectFile::parse(QByteArray utf8, int limit, QString *error)
{
    // Lines 1 to 33: the counts and the records; the cell block of the table follows.
    const char *const base = utf8.constData(), *const end = base + utf8.size();
    std::array<QByteArrayView, 33> head;
    const char *p = base;
    int count = 0;
    // Stops at the end of the text, so a line break after the last line does not count as one more
    // line.
    for (; count < 33 && p < end; ++count) {
        const char *e = TextFile::findLineBreak(p, end);
        head[std::size_t(count)] = QByteArrayView(p, e - p);
        // A CR LF pair is one break; the bound check keeps a CR at the very end from reading past
        // the text.
        p = e == end ? end : e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
    }
    if (count < 33) {
        *error = QStringLiteral("it has %1 lines; a project file has at least 33.").arg(count);
        return std::nullopt;
    }
    ProjectFile project;
    for (int i = 0; i < 33; ++i) {
        const QString line = TextFile::fromUtf8(head[std::size_t(i)]);
        const std::optional<long long> v = NumberText::parseWhole(line);
        // The two counts may be zero but not negative, while records also accept -1 for absent.
        if (!v || *v < -1 || *v > limit || (i < 2 && *v < 0)) {
            *error = QStringLiteral("line %1: \"%2\" is not %3.")
                         .arg(i + 1)
                         .arg(line.left(40))
                         .arg(i < 2 ? QStringLiteral("a count from 0 to %1").arg(limit)
                                    : QStringLiteral("a whole number from -1 to %1").arg(limit));
            return std::nullopt;
        }
        if (i == 0)
            project.columns = int(*v);
        else if (i == 1)
            project.rows = int(*v);
        else
            project.records[std::size_t(i - 2)] = int(*v);
    }
    std::optional<TextTable> table = DataBaseFile::readCellBlock(std::move(utf8), p - base, 34, limit, error);
    if (!table)
        return std::nullopt;
    project.table = std::move(*table);
    project.table.resize(project.columns, project.rows);
    return project;
}

std::optional<ProjectFile> ProjectFile::parse(const QStringList &lines, int limit, QString *error)
{
    QByteArray utf8;
    for (const QString &line : lines) {
        utf8 += line.toUtf8();
        utf8 += '\n';
    }
    return parse(std::move(utf8), limit, error);
}

QStringList ProjectFile::format(int columns, int rows, const QStringList &scheduleRecords, const Portrait &phase,
                                const Portrait &pseudo, const TextTable &table)
{
    QStringList lines{QString::number(columns), QString::number(rows)};
    for (int i = 0; i < Records; ++i)
        lines << QStringLiteral("-1");
    // Six records of four lines fill indexes 2 to 25; the phase portrait follows at 26 to 28 and
    // the pseudo-phase portrait at 29 to 32.
    for (int i = 0; i < scheduleRecords.size() && i < 24 && !scheduleRecords[i].isEmpty(); ++i)
        lines[2 + i] = scheduleRecords[i];
    for (int i = 0; phase.built && i < 3; ++i)
        lines[26 + i] = QString::number(phase.values[std::size_t(i)]);
    for (int i = 0; pseudo.built && i < 4; ++i)
        lines[29 + i] = QString::number(pseudo.values[std::size_t(i)]);
    // Cells go out column by column, and empty ones get no line.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows && r < table.storedRowCount(c); ++r)
            if (!table.isCellEmpty(c, r))
                lines << table.cell(c, r);
    return lines;
}
