// The project of the main window: the records of the curves drawn (the pages report each curve
// that comes to stand on its chart), the file lines they make, and the rebuilding of an opened
// project by asking the pages to draw its records.
#pragma once

#include "ProjectCanvas.h"
#include "ProjectRecords.h"

class TextTable;

class ProjectController {
public:
    const ProjectRecords &records() const { return m_records; }
    ProjectRecords &records() { return m_records; }

    void scheduleDrawn(const ScheduleChoice &choice) { m_records.schedule.push_back(choice); }
    void clearSchedule() { m_records.schedule.clear(); }
    void phaseBuilt(const PhaseChoice &choice) { m_records.phase = choice; }
    void pseudoBuilt(const PseudoChoice &choice) { m_records.pseudo = choice; }

    // The lines of the project file for this table.
    QStringList fileLines(int columns, int rows, const TextTable &table) const
    {
        return m_records.fileLines(columns, rows, table);
    }

    // Draws the curves of an opened project on the pages, one by one in the file's order. A record
    // a page cannot draw is skipped; the text returned names every one skipped (empty when all were
    // drawn).
    static QString rebuild(const ProjectRecords &project, ProjectCanvas &canvas);

private:
    ProjectRecords m_records;
};
