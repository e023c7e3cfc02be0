// Construct without animation, to the finished replot: a 65534-value column with LSM degree 10 on
// "Schedule", as values and as derivative (target <= 30 ms), and a spline portrait of 1311 values,
// 65500 points, on "Phase portrait" (target <= 40 ms). The counters give the chart's size, for a
// comparison program to draw a figure of the same size (bench/workbench/speed_draw.sh).
#include "BenchTable.h"
#include "Chart.h"
#include "pages/PhasePage.h"
#include "pages/SchedulePage.h"
#include "Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {
// Both windows are made in main once the QApplication exists and are reset there before it goes,
// because widgets must not outlive the application object. Each holds one column: 65534 values in
// g_long, 1311 in g_spline.
std::unique_ptr<MainWindow> g_long, g_spline;

void chartSize(benchmark::State &state, const Chart *chart)
{
    state.counters["chart_w"] = chart->width();
    state.counters["chart_h"] = chart->height();
}

// The controls are set once, before the timed loop. Both schedule benchmarks share g_long, so the
// derivative box is set either way and never keeps the other run's state.
void scheduleAtOnce(benchmark::State &state, bool derivative)
{
    MainWindow &f = *g_long;
    control<QRadioButton>(f, "RadioButton1")->setChecked(true);
    control<UpDown>(f, "UpDown2")->setPosition(10);
    control<QCheckBox>(f, "CheckBox5")->setChecked(derivative);
    for (auto _ : state) {
        control<SchedulePage>(f, "TabSheet2")->consGraphClick();
        // An immediate refresh paints before replot returns; a queued one would leave the drawing
        // to the event loop, outside the measured time.
        control<Chart>(f, "Chart1")->replot(QCustomPlot::rpImmediateRefresh);
        // Clearing the drawing between rounds is kept out of the figure.
        state.PauseTiming();
        control<QAction>(f, "ClearAction")->trigger();
        state.ResumeTiming();
    }
    chartSize(state, control<Chart>(f, "Chart1"));
}

void BM_ScheduleLsm10AtOnce(benchmark::State &state) { scheduleAtOnce(state, false); }
void BM_ScheduleLsm10DerivativeAtOnce(benchmark::State &state) { scheduleAtOnce(state, true); }
BENCHMARK(BM_ScheduleLsm10AtOnce)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScheduleLsm10DerivativeAtOnce)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SplinePortraitAtOnce(benchmark::State &state)
{
    MainWindow &f = *g_spline;
    control<QTabWidget>(f, "PageControl1")->setCurrentWidget(control<QWidget>(f, "TabSheet3"));
    control<QRadioButton>(f, "RadioButton5")->setChecked(true);
    for (auto _ : state) {
        control<PhasePage>(f, "TabSheet3")->Button5Click();
        control<Chart>(f, "Chart2")->replot(QCustomPlot::rpImmediateRefresh);
    }
    // Read after the loop, this shows how many points the last portrait drew as series 0.
    state.counters["points"] = control<Chart>(f, "Chart2")->pointCount(0);
    chartSize(state, control<Chart>(f, "Chart2"));
}
BENCHMARK(BM_SplinePortraitAtOnce)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char **argv)
{
    // The platform is read when QApplication is constructed, so the default has to be set first; a
    // platform already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir longDir, splineDir;
    g_long = openBenchWindow(writeBenchTable(longDir, 1, 65534));
    g_spline = openBenchWindow(writeBenchTable(splineDir, 1, 1311));
    // Events pending from showing the windows run here, before any timing starts.
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_long.reset();
    g_spline.reset();
    return 0;
}
