// What a project remembers of the curves drawn: the choices of each Construct on "Schedule" and of
// the last phase and pseudo-phase portraits, as typed records, and their lines in the ".qsp" file.
#pragma once

#include "Curve.h"

#include <QStringList>
#include <optional>
#include <vector>

struct ProjectFile;

using SmoothingKind = Analysis::Smoothing::Kind;

// One Construct on page "Schedule".
struct ScheduleChoice {
    int column = 0;                         // the ComboBox1 item, which is the grid column
    std::optional<SmoothingKind> smoothing; // none read from a file of an unknown kind: the page keeps its own
    bool derivative = false;
    int degree = 0;                         // the LSM degree shown on the page, recorded for every smoothing
    friend bool operator==(const ScheduleChoice &, const ScheduleChoice &) = default;
};

// A Construct on page "Phase portrait" (smoothing Lsm or Spline).
struct PhaseChoice {
    int column = 0;
    std::optional<SmoothingKind> smoothing;
    int degree = 0;
    friend bool operator==(const PhaseChoice &, const PhaseChoice &) = default;
};

// A Construct on page "Pseudo-phase portait".
struct PseudoChoice {
    int xColumn = 0, yColumn = 0;
    std::optional<SmoothingKind> smoothing;
    int degree = 0;
    friend bool operator==(const PseudoChoice &, const PseudoChoice &) = default;
};

struct ProjectRecords {
    // Every schedule curve that stood on the chart while a table was open, in order; Undo keeps its
    // record. The file holds the first six.
    std::vector<ScheduleChoice> schedule;
    // The last portraits built (kept when another table is opened).
    std::optional<PhaseChoice> phase;
    std::optional<PseudoChoice> pseudo;

    static constexpr int FileScheduleRecords = 6;

    // The records a project file holds: schedule records up to the first without a column (at most
    // six), the phase portrait when its column is given, the pseudo-phase portrait when both are.
    static ProjectRecords fromFile(const ProjectFile &project);
    // The file's lines of a project of this table with these records.
    QStringList fileLines(int columns, int rows, const TextTable &table) const;

    // The schedule records as four lines each: column, smoothing (1 No, 2 LSM, 3 Spline), derivative
    // (1 or 0), degree.
    QStringList scheduleLines() const;
    // The same lines back into records; a line that is no number reads as 0.
    static std::vector<ScheduleChoice> scheduleFromLines(const QStringList &lines);

    friend bool operator==(const ProjectRecords &, const ProjectRecords &) = default;
};
