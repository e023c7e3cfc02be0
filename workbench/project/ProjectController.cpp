/*
 * Moves a project between the records, its file and the chart pages. Writing turns the records and
 * the table into lines; reading decodes the text and has ProjectFile check it; rebuilding replays
 * the records on a ProjectCanvas. Reading and rebuilding are static, so neither touches m_records
 * itself.
 */
#include "ProjectController.h"

#include "DataBaseFile.h"
#include "TextFile.h"

#include <QFileInfo>

bool ProjectController::write(const QString &path, int columns, int rows, const TextTable &table, QString *error) const
{
    return TextFile::writeLines(path, m_records.fileLines(columns, rows, table), error);
}

std::optional<ProjectFile> ProjectController::read(const QString &path, QString *error)
{
    std::optional<QByteArray> utf8 = TextFile::readUtf8(path, error);
    if (!utf8)
        return std::nullopt;
    std::optional<ProjectFile> project = ProjectFile::parse(std::move(*utf8), DataBaseFile::WorkbenchLimit, error);
    // The parser knows only the line at fault, so the file name is added around its message here.
    if (!project)
        *error = QStringLiteral("\"%1\" is not a project file of this program: %2").arg(QFileInfo(path).fileName(), *error);
    return project;
}

QString ProjectController::rebuild(const ProjectRecords &project, ProjectCanvas &canvas)
{
    QStringList skipped;
    for (std::size_t k = 0; k < project.schedule.size(); ++k)
        if (const DrawOutcome o = canvas.drawSchedule(project.schedule[k]); !o.drawn)
            skipped << QStringLiteral("schedule curve of line %1: %2").arg(3 + 4 * k).arg(o.why);

    if (!project.phase)
        canvas.noPhase();
    else if (const DrawOutcome o = canvas.drawPhase(*project.phase); !o.drawn)
        skipped << QStringLiteral("phase portrait: ") + o.why;

    if (!project.pseudo)
        canvas.noPseudo();
    else if (const DrawOutcome o = canvas.drawPseudo(*project.pseudo); !o.drawn)
        skipped << QStringLiteral("pseudo-phase portrait: ") + o.why;

    if (skipped.isEmpty())
        return {};
    return QStringLiteral("Some curves of the project could not be rebuilt:\n") + skipped.join(u'\n');
}
