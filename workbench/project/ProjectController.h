// The project of the main window: the records of the curves drawn (the pages report each curve
// that comes to stand on its chart), the file lines they make, and the rebuilding of an opened
// project by asking the pages to draw its records.
#pragma once

#include "ProjectCanvas.h"
#include "ProjectFile.h"
#include "ProjectRecords.h"

#include <optional>

class TextTable;

class ProjectController {
public:
    const ProjectRecords &records() const { return m_records; }
    ProjectRecords &records() { return m_records; }

    void scheduleDrawn(const ScheduleChoice &choice) { m_records.schedule.push_back(choice); }
    void clearSchedule() { m_records.schedule.clear(); }
    void phaseBuilt(const PhaseChoice &choice) { m_records.phase = choice; }
    void pseudoBuilt(const PseudoChoice &choice) { m_records.pseudo = choice; }

    // Writes the project of this table to `path`; false with the reason in *error.
    bool write(const QString &path, int columns, int rows, const TextTable &table, QString *error) const;
    // Reads and checks a whole project file; nullopt with a message naming the file and the line.
    static std::optional<ProjectFile> read(const QString &path, QString *error);

    // Draws the curves of an opened project on the pages, one by one in the file's order. A record
    // a page cannot draw is skipped; the text returned names every one skipped (empty when all were
    // drawn).
    static QString rebuild(const ProjectRecords &project, ProjectCanvas &canvas);

private:
    ProjectRecords m_records;
};
