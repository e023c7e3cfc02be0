/*
 * Stops and restarts an animation's timer and remembers the running caption, so that resuming or
 * resetting gives back the very text shown before the pause.
 */
#include "Pause.h"

#include "AnimationClock.h"

#include <QTimer>

QString pausedCaption(const QString &runningCaption)
{
    if (runningCaption == QLatin1String("Stop"))
        return QStringLiteral("Start");
    if (runningCaption == QStringLiteral("Пауза"))
        return QStringLiteral("Возобн.");
    return runningCaption;
}

QString Pause::toggle(QTimer &timer, AnimationClock &clock, const QString &caption)
{
    if (!m_paused) {
        timer.stop();
        m_paused = true;
        m_runningCaption = caption;
        return pausedCaption(caption);
    }
    m_paused = false;
    // The clock resumes before the timer starts, so the first tick finds it running.
    clock.resume();
    timer.start();
    return m_runningCaption;
}

QString Pause::reset(const QString &caption)
{
    if (!m_paused)
        return caption;
    m_paused = false;
    return m_runningCaption;
}
