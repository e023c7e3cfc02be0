// Keeps an animation on its clock. Step k is due k intervals after the start (the first one when
// the first tick comes, one interval after the start). A window timer that fires every few
// milliseconds falls behind whenever a repaint takes longer than its interval; a tick then asks how
// many steps are due since the animation started and draws them all, so the animation ends on time.
// A tick that comes on time (or a little early) takes exactly one step.
#pragma once

#include <QElapsedTimer>
#include <algorithm>

class AnimationClock {
public:
    void start(int intervalMs)
    {
        m_interval = std::max(intervalMs, 1);
        m_steps = 0;
        rebase();
    }
    // A new speed, or a resume after a pause: counting starts again from the steps taken so far.
    void setInterval(int intervalMs)
    {
        if (std::max(intervalMs, 1) != m_interval) {
            m_interval = std::max(intervalMs, 1);
            rebase();
        }
    }
    void resume() { rebase(); }

    // The number of steps this tick takes: those due by now and not yet taken, at least one, at
    // most `limit`.
    int due(int limit = 5000)
    {
        const long long expected = m_stepsAtBase + m_clock.elapsed() / m_interval;
        const int n = int(std::clamp<long long>(expected - m_steps, 1, limit));
        m_steps += n;
        return n;
    }

private:
    void rebase()
    {
        m_clock.start();
        m_stepsAtBase = m_steps;
    }
    QElapsedTimer m_clock;
    int m_interval = 1;
    long long m_steps = 0, m_stepsAtBase = 0;
};
