// The cost of one animation tick (one point added, one replot queued) on a chart already holding
// `range(0)` points: it must not grow with them, for line series and for portraits alike.
#include "Chart.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void tick(benchmark::State &state, Chart::SeriesKind kind)
{
    Chart chart(QStringLiteral("Chart1"));
    const int s = chart.addSeries(Qt::red, kind);
    const auto before = static_cast<int>(state.range(0));
    for (int k = 0; k < before; ++k)
        chart.addPoint(s, k, std::sin(k * 0.01));
    double x = before;
    for (auto _ : state) {
        chart.addPoint(s, x, std::sin(x * 0.01));
        chart.queueReplot();
        x += 1;
    }
}

void BM_LineTick(benchmark::State &state) { tick(state, Chart::SeriesKind::Line); }
void BM_PortraitTick(benchmark::State &state) { tick(state, Chart::SeriesKind::Portrait); }
BENCHMARK(BM_LineTick)->Arg(0)->Arg(30000)->Arg(65000);
BENCHMARK(BM_PortraitTick)->Arg(0)->Arg(30000)->Arg(65000);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
