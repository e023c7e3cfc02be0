// A ".qsp" project file as the workbench reads it: decoded, split into lines and checked by
// ProjectFile::parse, under the workbench's limit and under a small one. Checks: no crash or hang; a
// refusal names a line or the line count; an accepted project has 33 whole-number lines within
// their ranges and a table within the limit, of the declared size; the small limit refuses what
// does not fit and otherwise reads the same project; the project's own lines, written again, read
// back with the same counts and records; its typed records, written as a project and read again,
// are the same records.
#include "FuzzSupport.h"

#include "DataBaseFile.h"
#include "ProjectFile.h"
#include "TextFile.h"
#include "ProjectRecords.h"

namespace {

constexpr int SmallLimit = 7;

bool fits(const TextTable &t, int limit)
{
    if (t.storedColumnCount() > limit)
        return false;
    for (int c = 0; c < t.storedColumnCount(); ++c)
        if (t.storedRowCount(c) > limit)
            return false;
    return true;
}

void checkProject(const ProjectFile &p, const QStringList &lines, int limit)
{
    FUZZ_CHECK(lines.size() >= 33);
    FUZZ_CHECK(p.columns >= 0 && p.columns <= limit && p.rows >= 0 && p.rows <= limit);
    FUZZ_CHECK(p.table.columnCount() == p.columns && p.table.rowCount() == p.rows);
    for (int line = 3; line <= 33; ++line)
        FUZZ_CHECK(p.line(line) >= -1 && p.line(line) <= limit, QStringLiteral("line %1").arg(line));
    FUZZ_CHECK(fits(p.table, limit));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString error;
    const std::optional<QString> text = TextFile::decode(Fuzz::bytesOf(data, size), &error);
    if (!text)
        return 0;
    const QStringList lines = TextFile::splitLines(*text);

    QString bigError, smallError;
    const std::optional<ProjectFile> big = ProjectFile::parse(text->toUtf8(), DataBaseFile::WorkbenchLimit, &bigError);
    // The table equals the cell block read line by line.
    if (big) {
        TextTable block;
        QString error;
        FUZZ_CHECK(DataBaseFile::readCellBlock(lines, 33, 34, block, DataBaseFile::WorkbenchLimit, &error), error);
        block.resize(big->columns, big->rows);
        FUZZ_CHECK(block == big->table, "the cell block read from bytes differs from the one read from lines");
    }
    const std::optional<ProjectFile> small = ProjectFile::parse(lines, SmallLimit, &smallError);
    FUZZ_CHECK(big || bigError.contains(QLatin1String("line")), bigError);
    FUZZ_CHECK(small || smallError.contains(QLatin1String("line")), smallError);
    if (big)
        checkProject(*big, lines, DataBaseFile::WorkbenchLimit);
    if (small) {
        checkProject(*small, lines, SmallLimit);
        FUZZ_CHECK(big && big->columns == small->columns && big->rows == small->rows &&
                       big->records == small->records && big->table == small->table,
                   "the limit changed a project it did not refuse");
    }
    if (!big)
        return 0;

    // Written again (as "Save project" writes the same choices) and read back.
    QStringList schedule;
    for (int line = 3; line <= 26; ++line)
        schedule << QString::number(big->line(line));
    ProjectFile::Portrait phase{true, {big->line(27), big->line(28), big->line(29), 0}};
    ProjectFile::Portrait pseudo{true, {big->line(30), big->line(31), big->line(32), big->line(33)}};
    const QStringList again =
        ProjectFile::format(big->columns, big->rows, schedule, phase, pseudo, big->table);
    QString againError;
    const std::optional<ProjectFile> back =
        ProjectFile::parse(again, DataBaseFile::WorkbenchLimit, &againError);
    FUZZ_CHECK(back, QStringLiteral("a written project is refused: %1").arg(againError));
    FUZZ_CHECK(back->columns == big->columns && back->rows == big->rows && back->records == big->records,
               "a written project reads back with other counts or records");

    const ProjectRecords records = ProjectRecords::fromFile(*big);
    FUZZ_CHECK(records.schedule.size() <= std::size_t(ProjectRecords::FileScheduleRecords));
    const std::optional<ProjectFile> typed = ProjectFile::parse(
        records.fileLines(big->columns, big->rows, big->table), DataBaseFile::WorkbenchLimit, &againError);
    FUZZ_CHECK(typed, QStringLiteral("a project written from its records is refused: %1").arg(againError));
    FUZZ_CHECK(ProjectRecords::fromFile(*typed) == records, "a project's records read back as other records");
    return 0;
}
