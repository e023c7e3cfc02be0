// Opening a table from the command line through the whole main window: the time from creating the
// window with the file as its argument until it has painted, minus the same for a bare start
// without a file, as QUARLEN_system does it after its splash (offscreen, medians of interleaved runs).
// Usage: bench_open_window REPS FILE...
// Prints one line per file: FILE <TAB> added ms (median of paired differences) <TAB> median with the
// file ms <TAB> median bare start ms <TAB> added processor time of the window's thread ms.
#include "Main.h"
#include "WindowBench.h"

#include <QSettings>
#include <cstdio>

namespace {

struct Start {
    double clock, processor;
};

Start startOnce(const QStringList &arguments)
{
    QElapsedTimer t;
    t.start();
    const double processor = WindowBench::threadMs();
    TForm1 form(arguments);
    form.showMaximized();
    WindowBench::waitForPaint(&form);
    return {WindowBench::msSince(t), WindowBench::threadMs() - processor};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    WindowBench::privateSettings(settings);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUARLEN system"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_open_window REPS FILE...\n");
        return 2;
    }
    {
        // English, and no management window at a start without a file.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                        QStringLiteral("Quarlen System"));
        store.setValue(QStringLiteral("Languages"), QStringLiteral("Eng"));
        store.setValue(QStringLiteral("ScreenForm"), 0);
    }
    const int reps = std::max(1, std::atoi(argv[1]));
    const QStringList bare{QStringLiteral("QUARLEN_system")};
    for (int file = 2; file < argc; ++file) {
        const QStringList withFile{bare.front(), QString::fromLocal8Bit(argv[file])};
        startOnce(bare);
        startOnce(withFile);
        // A start costs about 100 ms and varies by several: the figure is the median of the differences
        // within each pair of starts, one bare and one with the file, in alternating order.
        std::vector<double> withTimes, bareTimes, added, addedProcessor;
        for (int i = 0; i < reps; ++i) {
            const bool bareFirst = i % 2 == 0;
            const Start first = startOnce(bareFirst ? bare : withFile);
            const Start second = startOnce(bareFirst ? withFile : bare);
            const Start &b = bareFirst ? first : second, &w = bareFirst ? second : first;
            bareTimes.push_back(b.clock);
            withTimes.push_back(w.clock);
            added.push_back(w.clock - b.clock);
            addedProcessor.push_back(w.processor - b.processor);
        }
        std::printf("%s\t%.2f\t%.2f\t%.2f\t%.2f\n", argv[file], WindowBench::median(added),
                    WindowBench::median(withTimes), WindowBench::median(bareTimes), WindowBench::median(addedProcessor));
        std::fflush(stdout);
    }
    return 0;
}
