// Building the workbench's main window without a file, as a start without an argument does after its
// splash (offscreen, English, no management window): the constructor alone, and the constructor with
// the first showing until the window has painted. Prints the medians in ms over REPS builds (default
// 21), after two builds that warm the caches of fonts and styles.
// Usage: bench_build_window [REPS]
#include "MainWindow.h"
#include "WindowBench.h"

#include <QDir>
#include <QSettings>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir settings, folder;
    WindowBench::privateSettings(settings);
    QDir::setCurrent(folder.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUARLEN system"));
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                        QStringLiteral("Quarlen System"));
        store.setValue(QStringLiteral("Languages"), QStringLiteral("Eng"));
        store.setValue(QStringLiteral("ScreenForm"), 0);
    }
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<double> built, shown;
    for (int i = 0; i < reps + 2; ++i) {
        QElapsedTimer t;
        t.start();
        MainWindow form(QStringList{QStringLiteral("QUARLEN_system")});
        const double constructed = WindowBench::msSince(t);
        form.showMaximized();
        WindowBench::waitForPaint(&form);
        if (i >= 2) {
            built.push_back(constructed);
            shown.push_back(WindowBench::msSince(t));
        }
    }
    std::printf("build the main window without a file\t%.2f ms\n", WindowBench::median(built));
    std::printf("... and show it until it has painted\t%.2f ms\n", WindowBench::median(shown));
    return 0;
}
