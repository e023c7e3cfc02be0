// Reading a CSV file of 65534 rows x 20 columns under a header (1.3 M cells) against reading the
// same values from a .qsdb data base file, in the same run, the two readers interleaved. Prints the
// medians as "TASK<TAB>ours_ms<TAB>qsdb_ms". Usage: bench_csv [repetitions]   (default 9, at least 5);
// QUARLEN_BENCH_DATA=FOLDER keeps the two files there.
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 65534, Columns = 20;

// The same values in both files: points in the CSV, commas in the data base file, as each is written.
bool makeFiles(const QString &csv, const QString &qsdb)
{
    QRandomGenerator rng(42);
    std::vector<std::vector<QByteArray>> values(Columns, std::vector<QByteArray>(Rows));
    for (auto &column : values)
        for (QByteArray &v : column)
            v = QByteArray::number(rng.bounded(2000000) / 1000.0 - 1000, 'f', 3);
    QByteArray out;
    for (int c = 0; c < Columns; ++c)
        out += (c ? "," : "") + QByteArray("Column") + QByteArray::number(c + 1);
    out += "\r\n";
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            if (c)
                out += ',';
            out += values[std::size_t(c)][std::size_t(r)];
        }
        out += "\r\n";
    }
    QString error;
    if (!TextFile::writeAtomically(csv, out, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    QStringList lines{QString::number(Columns), QString::number(Rows + 1)};
    for (int c = 0; c < Columns; ++c) {
        lines << QStringLiteral("Column%1").arg(c + 1);
        for (const QByteArray &v : values[std::size_t(c)])
            lines << QString::fromLatin1(v).replace(u'.', u',');
    }
    if (!TextFile::writeLines(qsdb, lines, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

template <class Read> double milliseconds(Read &&read)
{
    const auto start = std::chrono::steady_clock::now();
    QString error;
    const std::optional<TextTable> table = read(&error);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!table || table->storedCellCount() != std::size_t(Rows + 1) * Columns) {
        std::fprintf(stderr, "reading failed: %s\n", qPrintable(error));
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = std::max(5, argc > 1 ? std::atoi(argv[1]) : 9);
    QTemporaryDir dir; // QUARLEN_BENCH_DATA keeps the files
    const QString out = qEnvironmentVariable("QUARLEN_BENCH_DATA", dir.path());
    const QString csv = out + QStringLiteral("/table.csv"), qsdb = out + QStringLiteral("/table.qsdb");
    if (!makeFiles(csv, qsdb))
        return 1;
    std::vector<double> ours, theirs;
    for (int i = 0; i < repetitions; ++i) {
        ours.push_back(milliseconds([&](QString *e) { return CsvFile::read(csv, DataBaseFile::WorkbenchLimit, e); }));
        theirs.push_back(milliseconds([&](QString *e) { return DataBaseFile::read(qsdb, DataBaseFile::WorkbenchLimit, e); }));
    }
    std::printf("read 65534x20 CSV vs .qsdb\t%.1f\t%.1f\n", median(ours), median(theirs));
    return 0;
}
