// Reading the 65534 x 20 numeric workbook written by openpyxl (make_workbook.py) into a grid, and
// writing such a grid. The workbook is made on first use in the build tree. Besides the time, the
// counters give the peak memory above the idle program, against the file's size.
#include "Workbook.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// A path given in QUARLEN_BENCH_XLSX is returned as it stands, and nothing is generated for it.
// Otherwise the openpyxl script runs only when the file is absent from the build tree, so a
// changed script takes effect after the old workbook is deleted.
QString workbookPath()
{
    if (const char *given = std::getenv("QUARLEN_BENCH_XLSX"))
        return QString::fromLocal8Bit(given);
    const QString path = QStringLiteral(BENCH_DATA_DIR "/numeric_65534x20.xlsx");
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "Writing %s with openpyxl ...\n", qPrintable(path));
        QProcess::execute(QStringLiteral(PYTHON3), {QStringLiteral(BENCH_SOURCE_DIR "/make_workbook.py"), path});
    }
    return path;
}

// ru_maxrss is a high-water mark, in kilobytes on Linux, and does not fall when memory is freed. A
// difference of two calls shows only growth beyond the earlier peak, which is why the read that
// reports it is registered first.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_XlsxToGrid(benchmark::State &state)
{
    const QString path = workbookPath();
    const double fileMB = double(QFileInfo(path).size()) / (1024 * 1024);
    const long idle = peakKilobytes();
    for (auto _ : state) {
        // The table is destroyed at the end of each pass, so freeing it is part of the measured
        // time, and two tables are not held at once.
        QString error;
        std::optional<TextTable> table = XlsToGrid(path, 65535, &error);
        if (!table) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(table->storedCellCount());
    }
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB_above_idle"] = double(peakKilobytes() - idle) / 1024;
    state.counters["peak_per_file_size"] = double(peakKilobytes() - idle) / 1024 / fileMB;
}
BENCHMARK(BM_XlsxToGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same table as an .xls workbook, converted by LibreOffice when it is installed.
void BM_XlsToGrid(benchmark::State &state)
{
    const QString xlsx = workbookPath();
    const QString xls = QStringLiteral(BENCH_DATA_DIR "/numeric_65534x20.xls");
    if (!QFile::exists(xls)) {
        // A profile directory of its own keeps the conversion apart from a LibreOffice already
        // running under the user's profile.
        QTemporaryDir profile;
        QProcess::execute(QStringLiteral("soffice"),
                          {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                           QStringLiteral(BENCH_DATA_DIR), xlsx});
    }
    // The exit code of soffice is not consulted; the presence of the file decides, which covers
    // both a missing program and a failed conversion.
    if (!QFile::exists(xls)) {
        state.SkipWithError("no .xls workbook: LibreOffice (libreoffice-calc-nogui) converts it on first use");
        return;
    }
    for (auto _ : state) {
        QString error;
        std::optional<TextTable> table = XlsToGrid(xls, 65535, &error);
        if (!table) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(table->storedCellCount());
    }
}
BENCHMARK(BM_XlsToGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridToXls(benchmark::State &state)
{
    // Read once before the loop, so that only the writing is timed; each pass writes to the same
    // path in the temporary directory.
    QString error;
    const std::optional<TextTable> table = XlsToGrid(workbookPath(), 65535, &error);
    if (!table) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!GridToXls(*table, dir.filePath(QStringLiteral("out.xlsx")), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
}
BENCHMARK(BM_GridToXls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
