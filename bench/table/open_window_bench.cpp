// Opening a table from the command line through the whole main window, as QUARLEN_system does it
// after its splash (offscreen): what a start with the file as its argument costs beyond a bare start
// without a file, until the window has painted. Starts alternate, one bare and one with the file; the
// figure is the median of the differences within the pairs.
//
// A start costs about 60 ms and, on a busy machine, varies by ten: the difference of two whole starts
// cannot show a cost of one ms. Two things narrow it without leaving out any of the file's cost:
//  - Each start is timed from the moment the window starts its own part of the start (the first
//    event to its options dialog, which that part creates first, after the pages) to the paint. The
//    time before it builds the pages, menus and dialogs and does the same work with or without a
//    file; the benchmark checks at that moment that the window has not read the file yet (its grid is
//    still empty), and otherwise times the whole start and says so.
//  - The figure is the time on the clock, as a peer that times itself on the clock is measured. The
//    processor time of the window's thread over the same span (which leaves out the time other
//    programs take the processor away, and the time the thread waits) is printed on standard error
//    as a diagnostic: a clock figure far above it means a busy machine or waiting.
// The program runs in an empty folder of its own: the window's file dialogs list the working folder
// and look at each of its files as their listing thread reports them, a cost of every start that
// would otherwise depend on where the benchmark runs.
// Usage: bench_open_window REPS FILE...
// Prints one line per file: FILE <TAB> added clock time ms <TAB> median timed clock span of a start
// with the file ms <TAB> the same of a bare start ms; and on standard error the added clock and
// processor times with the 95 % confidence intervals of their medians.
#include "MainWindow.h"
#include "TableModel.h"
#include "WindowBench.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstring>

namespace {

// A start's clock and processor times, whole and from the window's own part (when that was found).
struct Start {
    double clock, processor, partClock, partProcessor;
    bool part;
};

// Notes the clock and the processor time at the first event to the options dialog, the first thing
// the window's own part of a start creates, if the window's grid is still empty then.
class WindowPartStart : public QObject {
public:
    explicit WindowPartStart(const QElapsedTimer &t) : m_t(t) { qApp->installEventFilter(this); }
    ~WindowPartStart() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen && m_before; }
    double clock() const { return m_clock; }
    double processor() const { return m_processor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && std::strcmp(watched->metaObject()->className(), "OptionsWindow") == 0) {
            m_seen = true;
            m_processor = WindowBench::threadMs();
            m_clock = WindowBench::msSince(m_t);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("MainWindow"))
                    if (const auto *model = w->findChild<const TableModel *>())
                        m_before = model->table().storedCellCount() == 0;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_t;
    bool m_seen = false, m_before = false;
    double m_clock = 0, m_processor = 0;
};

Start startOnce(const QStringList &arguments)
{
    QElapsedTimer t;
    t.start();
    const double processor = WindowBench::threadMs();
    std::optional<WindowPartStart> part(std::in_place, t);
    MainWindow form(arguments);
    const bool found = part->seen();
    const double partClock = part->clock(), partProcessor = part->processor();
    part.reset();
    form.showMaximized();
    WindowBench::waitForPaint(&form);
    const double clock = WindowBench::msSince(t), now = WindowBench::threadMs();
    return {clock, now - processor, clock - partClock, now - partProcessor, found};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir settings, folder;
    WindowBench::privateSettings(settings);
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    QDir::setCurrent(folder.path());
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
        const QStringList withFile{bare.front(), files[file - 2]};
        startOnce(bare);
        startOnce(withFile);
        std::vector<Start> withStarts, bareStarts;
        for (int i = 0; i < reps; ++i) {
            const bool bareFirst = i % 2 == 0;
            const Start first = startOnce(bareFirst ? bare : withFile);
            const Start second = startOnce(bareFirst ? withFile : bare);
            bareStarts.push_back(bareFirst ? first : second);
            withStarts.push_back(bareFirst ? second : first);
        }
        // From the window's part when every start found it, else whole starts.
        bool fromWindowPart = true;
        for (const std::vector<Start> *v : {&withStarts, &bareStarts})
            for (const Start &s : *v)
                fromWindowPart = fromWindowPart && s.part;
        if (!fromWindowPart)
            std::fprintf(stderr, "%s: the window's own part of the start was not found before the file was read; "
                                 "timing whole starts\n", argv[file]);
        std::vector<double> withTimes, bareTimes, added, addedProcessor;
        for (std::size_t i = 0; i < withStarts.size(); ++i) {
            const Start &w = withStarts[i], &b = bareStarts[i];
            withTimes.push_back(fromWindowPart ? w.partClock : w.clock);
            bareTimes.push_back(fromWindowPart ? b.partClock : b.clock);
            added.push_back(withTimes.back() - bareTimes.back());
            addedProcessor.push_back(fromWindowPart ? w.partProcessor - b.partProcessor : w.processor - b.processor);
        }
        std::printf("%s\t%.2f\t%.2f\t%.2f\n", argv[file], WindowBench::median(added), WindowBench::median(withTimes),
                    WindowBench::median(bareTimes));
        std::fflush(stdout);
        const auto [low, high] = WindowBench::medianInterval(added);
        const auto [lowProcessor, highProcessor] = WindowBench::medianInterval(addedProcessor);
        std::fprintf(stderr, "%s: added clock time %.2f ms (95 %% interval %.2f ... %.2f), processor time %.2f ms "
                             "(%.2f ... %.2f), %d pairs, timed from %s\n",
                     argv[file], WindowBench::median(added), low, high, WindowBench::median(addedProcessor),
                     lowProcessor, highProcessor, reps,
                     fromWindowPart ? "the window's part of the start" : "the start");
    }
    return 0;
}
