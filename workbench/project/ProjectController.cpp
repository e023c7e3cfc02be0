#include "ProjectController.h"

QString ProjectController::rebuild(const ProjectRecords &project, ProjectCanvas &canvas)
{
    QStringList skipped;
    for (std::size_t k = 0; k < project.schedule.size(); ++k)
        if (const DrawOutcome o = canvas.drawSchedule(project.schedule[k]); !o.drawn)
            skipped << QStringLiteral("schedule curve of line %1: %2").arg(3 + 4 * k).arg(o.why);
    if (project.schedule.size() < std::size_t(ProjectRecords::FileScheduleRecords))
        canvas.scheduleRecordsEnded();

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
