// The data base writer beside a plain copy of the same bytes: reads TABLE.qsdb as the converter does,
// then, in turns, writes the table with DataBaseFile::write (formatting, QSaveFile, fdatasync, rename)
// and writes the file's bytes, already in memory, with open/write/fdatasync/rename. Both sides make a
// durable replacement of a file beside TABLE. Prints "write_qsdb<TAB>ours_ms<TAB>copy_ms", the medians
// of ROUNDS rounds, and the formatting alone (DataBaseFile::fileBytes) on standard error.
// Usage: bench_write_qsdb TABLE.qsdb [rounds]
#include "DataBaseFile.h"
#include "TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F> double milliseconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool copyDurably(const QByteArray &bytes, const QByteArray &path)
{
    const QByteArray temporary = path + ".part";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok = done == bytes.size() && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok && std::rename(temporary.constData(), path.constData()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_write_qsdb TABLE.qsdb [rounds]\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    QString error;
    const std::optional<TextTable> table = DataBaseFile::read(source, 65535 * 4, &error);
    const std::optional<QByteArray> bytes = TextFile::readBytes(source, &error);
    if (!table || !bytes) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString dir = QFileInfo(source).absolutePath();
    const QString ours = dir + QStringLiteral("/written.qsdb");
    const QByteArray copy = (dir + QStringLiteral("/copied.qsdb")).toLocal8Bit();
    std::vector<double> oursMs, copyMs, formatMs;
    for (int round = 0; round < rounds; ++round) {
        bool ok = true;
        oursMs.push_back(milliseconds([&] { ok = DataBaseFile::write(ours, *table, &error); }));
        copyMs.push_back(milliseconds([&] { ok = ok && copyDurably(*bytes, copy); }));
        formatMs.push_back(milliseconds([&] { ok = ok && !DataBaseFile::fileBytes(*table).isEmpty(); }));
        if (!ok) {
            std::fprintf(stderr, "the write failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    const std::optional<QByteArray> written = TextFile::readBytes(ours, &error);
    if (!written || *written != *bytes)
        std::fprintf(stderr, "note: the written file differs from the source\n");
    std::fprintf(stderr, "the store written as it is: %s\n",
                 DataBaseFile::fileBytes(*table).constData() == table->store().constData() ? "yes" : "no");
    std::fprintf(stderr, "formatting alone (fileBytes): median %.2f ms, least %.2f ms\n", median(formatMs),
                 *std::min_element(formatMs.begin(), formatMs.end()));
    std::printf("write_qsdb\t%.2f\t%.2f\n", median(oursMs), median(copyMs));
    QFile::remove(ours);
    QFile::remove(QString::fromLocal8Bit(copy));
    return 0;
}
