// Shared by the window benchmarks of a table: a private settings folder, timing, medians, and
// waiting until a window has painted.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <ctime>
#include <vector>

namespace WindowBench {

// Settings go to a folder of their own (so a benchmark neither reads nor changes the user's); call
// before the application object exists.
inline void privateSettings(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A 95 % confidence interval of the median of `v` from its order statistics (needs no shape of the
// distribution): the values of ranks n/2 -+ 0.98 sqrt(n).
inline std::pair<double, double> medianInterval(std::vector<double> v)
{
    if (v.empty())
        return {0, 0};
    std::sort(v.begin(), v.end());
    const double n = double(v.size()), half = 0.98 * std::sqrt(n);
    const auto rank = [&](double r) { return v[std::size_t(std::clamp(r, 0.0, n - 1))]; };
    return {rank(std::floor(n / 2 - half)), rank(std::ceil(n / 2 + half))};
}

inline double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time of the calling thread, in ms: unlike the time on the clock, it leaves out the
// time other programs of a busy machine take the processor away.
inline double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Processes events until `window` or one of its children has been painted (at most 10 s).
inline void waitForPaint(QWidget *window)
{
    struct Watch : QObject {
        QWidget *window;
        bool painted = false;
        explicit Watch(QWidget *w) : window(w) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType() &&
                (o == window || window->isAncestorOf(static_cast<QWidget *>(o))))
                painted = true;
            return false;
        }
    } watch(window);
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
}

} // namespace WindowBench
