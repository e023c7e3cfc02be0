// Animations against their clock, through the real window and its event loop: 65534 points at
// 1 ms/p should end within 1.1 x 65.5 s, with the window answering events all along. Prints the
// run time and the longest pause of the event loop.
//   bench_animation_clock schedule|five   (one run each; about a minute)
#include "BenchTable.h"
#include "Chart.h"
#include "Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("five");
    const int values = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 65534;
    QTemporaryDir dir;
    auto form = openBenchWindow(writeBenchTable(dir, 5, values));
    MainWindow &f = *form;

    QTimer *watched = nullptr;
    if (what == QLatin1String("schedule")) {
        control<QTabWidget>(f, "PageControl1")->setCurrentWidget(control<QWidget>(f, "TabSheet2"));
        control<QSlider>(f, "TrackBar1")->setValue(1);
        control<QCheckBox>(f, "CheckBox1")->setChecked(true);
        control<UpDown>(f, "UpDown2")->setPosition(10);
        control<QPushButton>(f, "consGraph")->click();
        watched = control<QTimer>(f, "Timer1");
    } else {
        control<QTabWidget>(f, "PageControl1")->setCurrentWidget(control<QWidget>(f, "TabSheet5"));
        control<QSlider>(f, "TrackBar4")->setValue(1);
        control<QComboBox>(f, "ComboBox5")->setCurrentIndex(1);
        control<QComboBox>(f, "ComboBox6")->setCurrentIndex(2);
        control<QComboBox>(f, "ComboBox7")->setCurrentIndex(3);
        control<QComboBox>(f, "ComboBox8")->setCurrentIndex(4);
        control<QComboBox>(f, "ComboBox9")->setCurrentIndex(5);
        control<QPushButton>(f, "Button9")->click();
        watched = control<QTimer>(f, "Timer4");
    }
    QElapsedTimer run;
    run.start();

    // The event loop's longest pause, seen by a 10 ms probe.
    qint64 last = 0, longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = run.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (!watched->isActive())
            QApplication::quit();
    });
    probe.start(10);
    QApplication::exec();
    const double seconds = run.elapsed() / 1000.0, target = 1.1 * values / 1000.0;
    std::printf("%s animation of %d points at 1 ms/p: %.1f s (target <= %.1f s), longest event-loop pause %lld ms\n",
                qPrintable(what), values, seconds, target, static_cast<long long>(longest));
    return seconds <= target ? 0 : 1;
}
