// Plotwright's speed: a function plotted over 100 000 points (target: at least 100 000 points per
// second end to end), once through the evaluator alone and once through the "Creation" tab's
// "Construct" with its chart; one point of a long formula ("sin(x)*2+" repeated N times), whose time
// must grow no faster than N log N; and the column scan of digitizing over a large picture.
//   graphmaker_bench --benchmark_counters_tabular=true
#include "Chart.h"
#include "FormulaEvaluator.h"
#include "Scan.h"
#include "PlotwrightWindow.h"
#include "pages/CreationPage.h"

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

// One point of a long formula, a term repeated N times and a final 0, at x = 1: the time per character
// stays flat as N grows when an evaluation is linear in the formula's length. Term 0 is "sin(x)*2+",
// whose sines, written out as 15 digits, grow the text past its 65 535 characters from about 3300
// terms on (the evaluation then stops there with its message); term 1 is "x^2*2+", which stays short.
void BM_LongFormula(benchmark::State &state)
{
    const int n = int(state.range(1));
    const QString term = state.range(0) == 0 ? QStringLiteral("sin(x)*2+") : QStringLiteral("x^2*2+");
    const QString prepared = Podgotovka(term.repeated(n) + u'0');
    long double sum = 0;
    int failed = 0;
    for (auto _ : state) {
        try {
            sum += Znachenie(prepared, 1);
        } catch (const FormulaError &) {
            ++failed;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["chars"] = double(prepared.size());
    state.counters["us_per_kchar"] = benchmark::Counter(double(prepared.size()) / 1000,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    state.counters["failed"] = failed > 0 ? 1 : 0;
}
BENCHMARK(BM_LongFormula)
    ->ArgsProduct({{0, 1}, {1000, 2000, 5000}})
    ->ArgNames({"term", "n"})
    ->Unit(benchmark::kMillisecond);

// One point of a formula nested N deep: 0 "sin(" around x, whose value is a number at every level;
// 1 "sin(" around an "q" that never becomes one, so the text left at each level is the whole group
// again. The time per character stays flat as N grows when an evaluation is linear in the depth.
void BM_NestedFormula(benchmark::State &state)
{
    const int n = int(state.range(1));
    const QString formula = QStringLiteral("sin(").repeated(n) + (state.range(0) == 0 ? u'x' : u'q') +
                            QString(n, u')');
    const QString prepared = Podgotovka(formula);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Znachenie(prepared, 1));
        } catch (const FormulaError &) {
        }
    }
    state.counters["chars"] = double(prepared.size());
    state.counters["us_per_kchar"] = benchmark::Counter(double(prepared.size()) / 1000,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_NestedFormula)
    ->ArgsProduct({{0, 1}, {1000, 4000, 13000}})
    ->ArgNames({"inner", "depth"})
    ->Unit(benchmark::kMillisecond);

// "Construct" on the window: fields read, every point evaluated on the worker thread and put on Chart1,
// the chart drawn.
void BM_ConstructWindow(benchmark::State &state)
{
    PlotwrightWindow form;
    form.creation->Edit2->setText(QStringLiteral("2x+sin x^2"));
    form.creation->Edit3->setText(QStringLiteral("-50"));
    form.creation->Edit4->setText(QStringLiteral("50"));
    form.creation->Edit5->setText(QStringLiteral("0,001"));
    for (auto _ : state) {
        form.creation->Button1Click();
        // A construction longer than half a second goes on while the window works.
        while (form.creation->isConstructing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (form.creation->Chart1->pointCount(0) != Points + 1) {
            state.SkipWithError("construction stopped early");
            break;
        }
    }
    state.counters["points_per_s"] =
        benchmark::Counter(double(Points + 1), benchmark::Counter::kIsIterationInvariantRate);
}
// Timed by the clock: the points are computed on the worker thread, not on this one.
BENCHMARK(BM_ConstructWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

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
