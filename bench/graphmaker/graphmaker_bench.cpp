// Plotwright's speed: a function plotted over 100 000 points (target: at least 100 000 points per
// second end to end), once through the evaluator alone and once through the "Creation" tab's
// "Construct" with its chart; and the column scan of digitizing over a large picture.
//   graphmaker_bench --benchmark_counters_tabular=true
#include "Chart.h"
#include "MyMath.h"
#include "Scan.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int Points = 100000;

// Prepare the formula, then for each point write in x, evaluate and read the number back.
void BM_EvaluateSeries(benchmark::State &state)
{
    const QString formula = QStringLiteral("2x+sin x^2");
    long double sum = 0;
    for (auto _ : state) {
        const QString prepared = Podgotovka(formula);
        for (int i = 0; i < Points; ++i)
            sum += Znachenie(prepared, static_cast<long double>(i) * 0.001L - 50);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points_per_s"] = benchmark::Counter(double(Points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateSeries)->Unit(benchmark::kMillisecond);

// "Construct" on the window: fields read, every point evaluated and added to Chart1, the chart drawn.
void BM_ConstructWindow(benchmark::State &state)
{
    TForm1 form;
    form.Edit2->setText(QStringLiteral("2x+sin x^2"));
    form.Edit3->setText(QStringLiteral("-50"));
    form.Edit4->setText(QStringLiteral("50"));
    form.Edit5->setText(QStringLiteral("0,001"));
    for (auto _ : state) {
        form.Button1Click();
        if (form.Chart1->pointCount(0) != Points + 1) {
            state.SkipWithError("construction stopped early");
            break;
        }
    }
    state.counters["points_per_s"] =
        benchmark::Counter(double(Points + 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConstructWindow)->Unit(benchmark::kMillisecond);

// Digitizing a 4000 x 3000 picture with a curve across it.
void BM_ScanPicture(benchmark::State &state)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, 1500 + int(1000 * std::sin(x / 300.0)), qRgb(255, 0, 0));
    for (auto _ : state) {
        QStringList lines;
        appendTopmostHeights(img, qRgb(255, 0, 0), img.width(), img.height(), lines);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["pixels_per_s"] =
        benchmark::Counter(double(img.width()) * img.height(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanPicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
