// What a project asks of the chart pages when it is opened: draw this choice, at once, and say
// whether the curve now stands on the chart.
#pragma once

#include "ProjectRecords.h"

#include <QString>

struct DrawOutcome {
    bool drawn = true;
    QString why; // when nothing was drawn: the sentence for the user

    static DrawOutcome done() { return {}; }
    static DrawOutcome refused(QString why) { return {false, std::move(why)}; }
};

class ProjectCanvas {
public:
    virtual ~ProjectCanvas() = default;

    // Page "Schedule" draws one more curve with this choice.
    virtual DrawOutcome drawSchedule(const ScheduleChoice &choice) = 0;
    // Page "Phase portrait" builds its portrait with this choice, or, for a project without one,
    // shows its default column.
    virtual DrawOutcome drawPhase(const PhaseChoice &choice) = 0;
    virtual void noPhase() = 0;
    // The same for page "Pseudo-phase portait".
    virtual DrawOutcome drawPseudo(const PseudoChoice &choice) = 0;
    virtual void noPseudo() = 0;
};
