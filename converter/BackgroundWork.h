// Work that the converter's window hands to a worker thread (reading a table, writing one), one piece
// at a time: the window's actions that would change the table or the target are locked meanwhile,
// a progress bar with Cancel shows once the work has taken half a second, and the window is told on
// its own thread when the work is done. Cancel sets a flag the work may read; the window discards
// what cancelled work produced, so every file and the table stay as they were.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

class QAction;
class QProgressDialog;
class QWidget;

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    // `window` shows the progress bar; `locked` are disabled while work runs and then set back.
    BackgroundWork(QWidget *window, std::vector<QAction *> locked);
    ~BackgroundWork() override;

    // Runs `work` on a worker thread, then `finish(cancelled)` on the window's thread. Refused (false)
    // while other work runs. `work` must not throw.
    bool start(const QString &progressText, std::function<void()> work, std::function<void(bool cancelled)> finish);
    bool isRunning() const { return m_running; }
    // The flag Cancel sets, for work that can stop early.
    const std::atomic<bool> &cancelled() const { return m_cancelled; }
    // Cancels the running work and waits until it has ended.
    void cancelAndWait();
    void setProgressDelay(int milliseconds) { m_delayMs = milliseconds; }

signals:
    // The work has ended and `finish` has run.
    void finished();

private:
    void showProgress();
    void end();

    QWidget *m_window;
    std::vector<QAction *> m_locked;
    std::vector<bool> m_enabledBefore;
    QFutureWatcher<void> m_watcher;
    std::function<void(bool)> m_finish;
    std::atomic<bool> m_cancelled{false};
    bool m_running = false;
    QString m_progressText;
    QPointer<QProgressDialog> m_progress;
    QTimer m_delay;
    int m_delayMs = 500;
};
