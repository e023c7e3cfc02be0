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

QString g_dir;

// The data of the comparison (bench/table/speed.sh): the 65535-row x 20-column table as a data base
// file and as CSV with the same values, and a column of 65534 values under a name as a text file
// (decimal commas, as the workbench reads it) and as CSV (decimal points, as fread reads it).
void makeFiles(const QString &dir)
{
    const int rows = 65535, columns = 20;
    QRandomGenerator rng(42);
    auto value = [&rng] { return QString::number(rng.bounded(2000000) / 1000.0 - 1000, 'f', 3); };
    std::vector<std::vector<QString>> values(columns, std::vector<QString>(rows - 1));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows - 1; ++r)
            values[std::size_t(c)][std::size_t(r)] = value();
    QStringList lines{QString::number(columns), QString::number(rows)};
    for (int c = 0; c < columns; ++c) {
        lines << QStringLiteral("Column%1").arg(c + 1);
        for (const QString &v : values[std::size_t(c)])
            lines << QString(v).replace(u'.', u',');
    }
    QString error;
    if (!TextFile::writeLines(dir + QStringLiteral("/table.qsdb"), lines, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    QByteArray csv;
    for (int c = 0; c < columns; ++c)
        csv += (c ? "," : "") + QByteArray("Column") + QByteArray::number(c + 1);
    csv += '\n';
    for (int r = 0; r < rows - 1; ++r) {
        for (int c = 0; c < columns; ++c)
            csv += (c ? "," : "") + values[std::size_t(c)][std::size_t(r)].toLatin1();
        csv += '\n';
    }
    QStringList column{QStringLiteral("Values")};
    QByteArray columnCsv = "Values\n";
    for (int r = 0; r < rows - 1; ++r) {
        const QString v = value();
        column << QString(v).replace(u'.', u',');
        columnCsv += v.toLatin1() + '\n';
    }
    if (!TextFile::writeLines(dir + QStringLiteral("/column.txt"), column, &error) ||
        !TextFile::writeAtomically(dir + QStringLiteral("/table.csv"), csv, &error) ||
        !TextFile::writeAtomically(dir + QStringLiteral("/column.csv"), columnCsv, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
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

template <class Read> void openIntoModel(benchmark::State &state, Read read)
{
    TableModel model;
    for (auto _ : state) {
        QString error;
        std::optional<TextTable> t = read(&error);
        if (!t) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        model.setTable(std::move(*t));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["cells"] = double(model.table().storedCellCount());
}

void BM_OpenDataBaseIntoModel(benchmark::State &state)
{
    openIntoModel(state, [](QString *error) {
        return DataBaseFile::read(g_dir + QStringLiteral("/table.qsdb"), DataBaseFile::WorkbenchLimit, error);
    });
}
BENCHMARK(BM_OpenDataBaseIntoModel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenTextColumnIntoModel(benchmark::State &state)
{
    openIntoModel(state, [](QString *error) {
        return TextFile::readColumn(g_dir + QStringLiteral("/column.txt"), DataBaseFile::WorkbenchLimit, error);
    });
}
BENCHMARK(BM_OpenTextColumnIntoModel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
    // --make DIR writes the data and stops; --data DIR reads the data already in DIR; otherwise the
    // data is made in QUARLEN_BENCH_DATA or a temporary folder.
    QTemporaryDir temporary;
    if (argc >= 3 && (QByteArray(argv[1]) == "--make" || QByteArray(argv[1]) == "--data")) {
        g_dir = QString::fromLocal8Bit(argv[2]);
        const bool make = QByteArray(argv[1]) == "--make";
        QDir().mkpath(g_dir);
        if (make) {
            makeFiles(g_dir);
            return 0;
        }
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    } else {
        g_dir = qEnvironmentVariable("QUARLEN_BENCH_DATA", temporary.path());
        QDir().mkpath(g_dir);
        makeFiles(g_dir);
    }

    // Resident memory added by one open table, measured in a fresh process so that memory freed by
    // making the data cannot hide it.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), g_dir + QStringLiteral("/table.qsdb")});
    child.waitForFinished(-1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
