/*
 * Ends a fuzz run with a message and puts input bytes into a file; scratchFile reports its own
 * write errors through fail.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Fuzz {

void fail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n", file, line, condition);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toLocal8Bit().constData());
    // abort() need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

QString scratchFile(const QByteArray &bytes, const char *suffix)
{
    static const QString folder =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // The process id keeps parallel runs apart: process 42 with ".csv" gets quarlen-fuzz-42.csv,
    // and its next call with that suffix overwrites the file.
    const QString path =
        QStringLiteral("%1/quarlen-fuzz-%2%3").arg(folder).arg(getpid()).arg(QLatin1String(suffix));
    // Removed when the process ends normally; after a crash the file is the input, worth keeping.
    static struct Cleanup {
        QStringList paths;
        ~Cleanup()
        {
            for (const QString &p : paths)
                QFile::remove(p);
        }
    } cleanup;
    if (!cleanup.paths.contains(path))
        cleanup.paths << path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(__FILE__, __LINE__, "scratch file written", path);
    // The QFile destructor closes the file on return, which flushes buffered bytes before the
    // caller opens the path.
    return path;
}

} // namespace Fuzz
