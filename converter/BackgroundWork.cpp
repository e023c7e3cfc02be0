#include "BackgroundWork.h"

#include <QAction>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

BackgroundWork::BackgroundWork(QWidget *window, std::vector<QAction *> locked) : m_window(window), m_locked(std::move(locked))
{
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &BackgroundWork::showProgress);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BackgroundWork::end);
}

BackgroundWork::~BackgroundWork()
{
    // Work still running reads what its window owns: it is cancelled and waited for.
    cancelAndWait();
}

bool BackgroundWork::start(const QString &progressText, std::function<void()> work, std::function<void(bool)> finish)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancelled = false;
    m_progressText = progressText;
    m_finish = std::move(finish);
    m_enabledBefore.clear();
    for (QAction *action : m_locked) {
        m_enabledBefore.push_back(action->isEnabled());
        action->setEnabled(false);
    }
    m_watcher.setFuture(QtConcurrent::run(std::move(work)));
    m_delay.start(m_delayMs);
    return true;
}

void BackgroundWork::cancelAndWait()
{
    m_cancelled = true;
    m_watcher.waitForFinished();
}

void BackgroundWork::showProgress()
{
    if (!m_progress) {
        m_progress = new QProgressDialog(m_window);
        m_progress->setObjectName(QStringLiteral("WorkProgress"));
        m_progress->setWindowTitle(m_window->windowTitle());
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setRange(0, 0); // the readers and writers do not say how far they are
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancelled = true; });
    }
    m_progress->setLabelText(m_progressText);
    m_progress->show();
}

void BackgroundWork::end()
{
    m_delay.stop();
    if (m_progress)
        m_progress->hide();
    for (std::size_t i = 0; i < m_locked.size(); ++i)
        m_locked[i]->setEnabled(m_enabledBefore[i]);
    // The outcome may show a message box; the work counts as running until it has been seen.
    const std::function<void(bool)> finish = std::move(m_finish);
    finish(m_cancelled);
    m_running = false;
    emit finished();
}
