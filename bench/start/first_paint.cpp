// A start as a user feels it: this program starts as the workbench's main() does with --no-splash (or
// as a bare Qt window does) and prints, on standard output, the moment on CLOCK_MONOTONIC at which
// what was asked for had first been painted and put on screen, then quits:
//   bench_first_paint window [FILE]   the main window (with FILE opened from the command line)
//   bench_first_paint curve PROJECT   the first curve of a project on its chart
//   bench_first_paint bare            a QMainWindow holding a QLabel, shown maximized, as the floor
// The caller takes the moment before exec and subtracts (bench/start/speed.py). With
// QUARLEN_START_STEPS set, it also prints on standard error how long building the main window took. The program links the
// same libraries as QUARLEN_system, so the dynamic loading is the same as the program's.
#include "MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <qcustomplot.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

long long monotonicNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000ll + t.tv_nsec;
}

// Watches every paint of the application; once the wanted widget has painted, reports the moment
// after the paint was flushed to the window (the next turn of the event loop) and ends the program.
class FirstPaint : public QObject {
public:
    enum class Wanted { Window, Curve };
    FirstPaint(Wanted wanted) : m_wanted(wanted) {}
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && wanted(object)) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("first_paint_ns %lld\n", monotonicNanoseconds());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool wanted(QObject *object) const
    {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || !widget->isVisible())
            return false;
        if (m_wanted == Wanted::Window)
            return widget->window()->inherits("QMainWindow");
        auto *chart = qobject_cast<QCustomPlot *>(widget);
        return chart && chart->graphCount() > 0 && !chart->graph(0)->data()->isEmpty();
    }
    Wanted m_wanted;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    FirstPaint probe(std::strcmp(mode, "curve") == 0 ? FirstPaint::Wanted::Curve : FirstPaint::Wanted::Window);
    app.installEventFilter(&probe);
    if (std::strcmp(mode, "bare") == 0) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("QUARLEN")));
        window.showMaximized();
        return app.exec();
    }
    if (std::strcmp(mode, "window") != 0 && std::strcmp(mode, "curve") != 0) {
        std::fprintf(stderr, "usage: bench_first_paint window [FILE] | curve PROJECT | bare\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("QUARLEN system"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QStringList arguments{QStringLiteral("QUARLEN_system")};
    if (argc > 2)
        arguments << QString::fromLocal8Bit(argv[2]);
    const long long built = monotonicNanoseconds();
    MainWindow form(arguments);
    if (qEnvironmentVariableIsSet("QUARLEN_START_STEPS"))
        std::fprintf(stderr, "application %lld, window built in %.1f ms\n", built,
                     (monotonicNanoseconds() - built) / 1e6);
    form.showMaximized();
    return app.exec();
}
