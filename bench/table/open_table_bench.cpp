// Opening a 65535-row x 20-column data base file (1.3 M cells) into the table model the grid shows.
// Prints the median time per open and the resident memory the open table adds.
#include "DataBaseFile.h"
#include "TableModel.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace {

QString g_path;

// The same values as a CSV file for the side-by-side comparison (bench/table/compare.sh).
void makeFiles(const QString &qsdb, const QString &csv)
{
    const int rows = 65535, columns = 20;
    QRandomGenerator rng(42);
    std::vector<std::vector<QString>> values(columns, std::vector<QString>(rows - 1));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows - 1; ++r)
            values[std::size_t(c)][std::size_t(r)] = QString::number(rng.bounded(2000000) / 1000.0 - 1000, 'f', 3);
    QStringList lines{QString::number(columns), QString::number(rows)};
    for (int c = 0; c < columns; ++c) {
        lines << QStringLiteral("Column%1").arg(c + 1);
        for (const QString &v : values[std::size_t(c)])
            lines << QString(v).replace(u'.', u',');
    }
    QString error;
    if (!TextFile::writeLines(qsdb, lines, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray out;
    for (int c = 0; c < columns; ++c)
        out += (c ? "," : "") + QByteArray("Column") + QByteArray::number(c + 1);
    out += '\n';
    for (int r = 0; r < rows - 1; ++r) {
        for (int c = 0; c < columns; ++c)
            out += (c ? "," : "") + values[std::size_t(c)][std::size_t(r)].toLatin1();
        out += '\n';
    }
    f.write(out);
}

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_OpenDataBaseIntoModel(benchmark::State &state)
{
    TableModel model;
    for (auto _ : state) {
        QString error;
        std::optional<TextTable> t = DataBaseFile::read(g_path, DataBaseFile::WorkbenchLimit, &error);
        if (!t) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        model.setTable(std::move(*t));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["cells"] = double(model.table().storedCellCount());
}
BENCHMARK(BM_OpenDataBaseIntoModel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--resident") {
        const long before = residentKiB();
        QString error;
        std::optional<TextTable> t = DataBaseFile::read(QString::fromLocal8Bit(argv[2]), DataBaseFile::WorkbenchLimit, &error);
        const long after = residentKiB();
        std::printf("open table: %zu cells, resident size added %.1f MB (target <= 40 MB)\n",
                    t ? t->storedCellCount() : 0, (after - before) / 1024.0);
        return t ? 0 : 1;
    }
    QTemporaryDir dir;
    const QString out = qEnvironmentVariable("QUARLEN_BENCH_DATA", dir.path());
    QDir().mkpath(out);
    g_path = out + QStringLiteral("/table.qsdb");
    makeFiles(g_path, out + QStringLiteral("/table.csv"));

    // Resident memory added by one open table, measured in a fresh process so that memory freed by
    // making the data cannot hide it.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), g_path});
    child.waitForFinished(-1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
