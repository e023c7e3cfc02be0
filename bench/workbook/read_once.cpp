// Reads one workbook with XlsToGrid, as the workbench opens it, and prints one line:
//   <milliseconds> <extra kB> <table kB>
// the time of the read; the memory the read needed beyond its result: the peak resident memory
// during the read above the start, less the table's own memory; and the table's memory, the heap
// it holds once the read is done (what the allocator counts in use, slack of its buffers included).
// speed.sh runs it once per measurement, interleaved with the peer.
#include "Workbook.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// Current and peak resident set in kB, from /proc/self/status.
long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::stol(line.substr(n + 1));
    return -1;
}

long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKBOOK\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    // The peak so far is reset so that VmHWM is the peak of the read alone.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS:");
    const long heapBefore = heapInUseKb();
    const auto start = std::chrono::steady_clock::now();
    QString error;
    const std::optional<TextTable> table = XlsToGrid(path, 65535, &error);
    const auto stop = std::chrono::steady_clock::now();
    if (!table) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const long peak = statusKb("VmHWM:");
    const long tableKb = heapInUseKb() - heapBefore;
    std::printf("%.1f %ld %ld\n", std::chrono::duration<double, std::milli>(stop - start).count(),
                peak - before - tableKb, tableKb);
    return 0;
}
