/*
 * Converts the records of drawn curves to and from the numbers of a project file. Schedules and
 * portraits number their smoothing differently, so each has its own pair of converters: LSM is 2
 * in a schedule but 1 in a portrait. An unknown code becomes an empty smoothing, which is written
 * back as -1.
 */
#include "ProjectRecords.h"

#include "ProjectFile.h"

namespace {

// The file's smoothing codes: schedule 1 No, 2 LSM, 3 Spline; portraits 1 LSM, 2 Spline; "-1" for
// a record of no known kind.
int scheduleCode(std::optional<SmoothingKind> kind)
{
    if (!kind)
        return -1;
    return *kind == SmoothingKind::None ? 1 : *kind == SmoothingKind::Lsm ? 2 : 3;
}

std::optional<SmoothingKind> scheduleKind(int code)
{
    switch (code) {
    case 1:
        return SmoothingKind::None;
    case 2:
        return SmoothingKind::Lsm;
    case 3:
        return SmoothingKind::Spline;
    default:
        return std::nullopt;
    }
}

int portraitCode(std::optional<SmoothingKind> kind)
{
    if (!kind)
        return -1;
    return *kind == SmoothingKind::Lsm ? 1 : 2;
}

std::optional<SmoothingKind> portraitKind(int code)
{
    return code == 1 ? std::optional(SmoothingKind::Lsm) : code == 2 ? std::optional(SmoothingKind::Spline) : std::nullopt;
}

ScheduleChoice scheduleChoice(int column, int code, int derivative, int degree)
{
    // A file line pair of smoothing 1 and derivative 1 therefore gives a record without
    // derivative.
    const std::optional<SmoothingKind> kind = scheduleKind(code);
    // Only a smoothed curve has a derivative to show.
    const bool smoothed = kind == SmoothingKind::Lsm || kind == SmoothingKind::Spline;
    return {column, kind, smoothed && derivative == 1, degree};
}

} // namespace

ProjectRecords ProjectRecords::fromFile(const ProjectFile &project)
{
    ProjectRecords r;
    for (int k = 0; k < FileScheduleRecords; ++k) {
        const int a = 3 + 4 * k;
        if (project.line(a) < 0)
            break;
        r.schedule.push_back(scheduleChoice(project.line(a), project.line(a + 1), project.line(a + 2), project.line(a + 3)));
    }
    if (project.line(27) >= 0)
        r.phase = PhaseChoice{project.line(27), portraitKind(project.line(28)), project.line(29)};
    if (project.line(30) >= 0 && project.line(31) >= 0)
        r.pseudo = PseudoChoice{project.line(30), project.line(31), portraitKind(project.line(32)), project.line(33)};
    return r;
}

QStringList ProjectRecords::fileLines(int columns, int rows, const TextTable &table) const
{
    ProjectFile::Portrait phaseLines, pseudoLines;
    // A portrait without a record keeps its default-constructed lines. The phase portrait has one
    // column, so its fourth value is filled with 0.
    if (phase)
        phaseLines = {true, {phase->column, portraitCode(phase->smoothing), phase->degree, 0}};
    if (pseudo)
        pseudoLines = {true, {pseudo->xColumn, pseudo->yColumn, portraitCode(pseudo->smoothing), pseudo->degree}};
    return ProjectFile::format(columns, rows, scheduleLines(), phaseLines, pseudoLines, table);
}

QStringList ProjectRecords::scheduleLines() const
{
    QStringList lines;
    lines.reserve(qsizetype(schedule.size()) * 4);
    for (const ScheduleChoice &c : schedule)
        lines << QString::number(c.column) << QString::number(scheduleCode(c.smoothing))
              << QString::number(c.derivative ? 1 : 0) << QString::number(c.degree);
    return lines;
}

std::vector<ScheduleChoice> ProjectRecords::scheduleFromLines(const QStringList &lines)
{
    std::vector<ScheduleChoice> records;
    // Only whole groups of four are read: ten lines give two records and the last two are dropped.
    // Unlike fromFile, the derivative is kept whatever the smoothing, and a negative column does
    // not stop the reading.
    for (qsizetype i = 0; i + 4 <= lines.size(); i += 4)
        records.push_back({lines[i].toInt(), scheduleKind(lines[i + 1].toInt()), lines[i + 2].toInt() == 1,
                           lines[i + 3].toInt()});
    return records;
}
