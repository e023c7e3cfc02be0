// Pause and resume of a page's animation. Paused or not is the page's state; the pause control's
// caption only shows it ("Stop" while running, "Start" while paused; "Пауза" and "Возобн." in Russian).
#pragma once

#include <QString>

class AnimationClock;
class QTimer;

class Pause {
public:
    bool isPaused() const { return m_paused; }
    // Pauses the running animation or resumes the paused one where it stopped; returns the caption
    // the control shows now, `caption` being the one it shows.
    QString toggle(QTimer &timer, AnimationClock &clock, const QString &caption);
    // The animation ended or was aborted: returns the running caption again.
    QString reset(const QString &caption);

private:
    bool m_paused = false;
    QString m_runningCaption;
};

// The caption of the paused state for the caption of the running state (any other stays).
QString pausedCaption(const QString &runningCaption);
