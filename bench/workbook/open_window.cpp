// Opens a workbook the way the workbench does when it is named on the command line: the main window
// is made with the file, shown, and its events run until it has painted. Prints one line,
//   <milliseconds>
// the time the file adds to that: a window made and shown the same way without a file is timed in
// the same process and taken off. speed.sh runs it once per measurement.
#include "MainWindow.h"
#include "Messages.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

double openMs(const QStringList &arguments)
{
    const auto start = std::chrono::steady_clock::now();
    auto form = std::make_unique<MainWindow>(arguments);
    form->resize(1280, 800);
    form->show();
    QApplication::processEvents();
    const auto stop = std::chrono::steady_clock::now();
    form->close();
    form.reset();
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKBOOK\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setResponder([](Messages::Kind, const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    // An empty second argument keeps the management window closed, as a file named there does.
    const QString program = QStringLiteral("QUARLEN_system");
    openMs({program, QString()}); // fonts, styles and the first window's one-time costs
    const double empty = openMs({program, QString()});
    const double withFile = openMs({program, QString::fromLocal8Bit(argv[1])});
    std::printf("%.1f\n", withFile - empty);
    return 0;
}
