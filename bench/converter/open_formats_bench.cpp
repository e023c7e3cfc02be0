// What choosing the reader costs: opening a file through the format table (its first 64 KiB read
// and recognised by every format, then its reader) against calling that reader directly, in the same
// run on the same files, interleaved. Files: the data base file and the CSV file bench/table makes
// (65535 x 20 values). Prints one line per file, "TASK<TAB>table_ms<TAB>reader_ms", the medians.
// Usage: bench_open_formats TABLE.qsdb TABLE.csv [repetitions]   (default 9, at least 5)
#include "CsvFile.h"
#include "DataBaseFile.h"
#include "FileFormats.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

template <class F> double milliseconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_open_formats TABLE.qsdb TABLE.csv [repetitions]\n");
        return 2;
    }
    const int repetitions = std::max(5, argc > 3 ? std::atoi(argv[3]) : 9);
    const struct {
        const char *task;
        QString path;
        Formats::Reader reader;
    } files[] = {{"open a 65535 x 20 .qsdb through the format table", QString::fromLocal8Bit(argv[1]), DataBaseFile::read},
                 {"open a 65535 x 20 .csv through the format table", QString::fromLocal8Bit(argv[2]), CsvFile::read}};
    for (const auto &file : files) {
        std::vector<double> table, reader;
        for (int i = 0; i < repetitions; ++i) {
            QString error;
            bool ok = true;
            table.push_back(milliseconds([&] { ok = ok && Formats::open(file.path, nullptr, 65535, &error).has_value(); }));
            reader.push_back(milliseconds([&] { ok = ok && file.reader(file.path, 65535, &error).has_value(); }));
            if (!ok) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
        std::printf("%s\t%.1f\t%.1f\n", file.task, median(table), median(reader));
    }
    return 0;
}
