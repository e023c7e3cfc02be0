// The analysis kernels at their largest: LSM of degree 10 over 65535 values (values and
// derivative), and the spline over 1311 values (65500 samples and derivatives).
//
// The data is a random walk; with QUARLEN_BENCH_DATA naming a file of one value per line (as
// compare.py writes it) that file is used instead, so the figures match the Python ones.
#include "Analysis.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace {

const Analysis::TArray &data()
{
    static const Analysis::TArray values = [] {
        Analysis::TArray v;
        if (const char *path = std::getenv("QUARLEN_BENCH_DATA")) {
            std::ifstream f(path);
            double x = 0;
            while (v.size() < Analysis::MaxValues && f >> x)
                v.push_back(x);
        }
        if (v.size() < Analysis::MaxValues) {
            v.clear();
            std::mt19937_64 gen(20240);
            std::normal_distribution<double> step(0.0, 1.0);
            double y = 0;
            for (std::size_t k = 0; k < Analysis::MaxValues; ++k)
                v.push_back(y += step(gen));
        }
        return v;
    }();
    return values;
}

void BM_Lsm(benchmark::State &state)
{
    const auto &y = data();
    const int degree = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Analysis::Lsm r = Analysis::lsm(y, degree);
        benchmark::DoNotOptimize(r.values.data());
        benchmark::DoNotOptimize(r.derivative.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(y.size()));
}
BENCHMARK(BM_Lsm)->Arg(10)->Arg(7)->Unit(benchmark::kMillisecond);

// Into the arrays of the previous call, as the workbench's state arrays are filled again.
void BM_LsmInto(benchmark::State &state)
{
    const auto &y = data();
    Analysis::Lsm r;
    for (auto _ : state) {
        Analysis::lsm(y, 10, r);
        benchmark::DoNotOptimize(r.values.data());
        benchmark::DoNotOptimize(r.derivative.data());
    }
}
BENCHMARK(BM_LsmInto)->Unit(benchmark::kMillisecond);

void BM_Spline(benchmark::State &state)
{
    const std::span<const double> y(data().data(), Analysis::MaxSplineValues);
    for (auto _ : state) {
        Analysis::Spline s = Analysis::spline(y);
        benchmark::DoNotOptimize(s.values.data());
        benchmark::DoNotOptimize(s.derivative.data());
    }
    state.SetItemsProcessed(state.iterations() * 65500);
}
BENCHMARK(BM_Spline)->Unit(benchmark::kMillisecond);

void BM_SplineInto(benchmark::State &state)
{
    const std::span<const double> y(data().data(), Analysis::MaxSplineValues);
    Analysis::Spline s;
    for (auto _ : state) {
        Analysis::spline(y, s);
        benchmark::DoNotOptimize(s.values.data());
        benchmark::DoNotOptimize(s.derivative.data());
    }
}
BENCHMARK(BM_SplineInto)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
