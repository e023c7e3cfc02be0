// The memory a piece of work takes, measured in a child process of its own so that the peak of its
// resident memory is the work's and no earlier test's.
#pragma once

#include "Sanitizer.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildMemory {

// Resident memory is what the bounds are about; AddressSanitizer's shadow memory and quarantine
// inflate it, so under it a test checks only the outcomes.
#ifdef QUARLEN_HAS_SANITIZER
inline constexpr bool Measured = false;
#else
inline constexpr bool Measured = true;
#endif

struct Run {
    bool ended = false;        // the child ran the work and sent its report
    long long peakBytes = -1;  // the peak of its resident memory above the start of the work
    QByteArray report;         // what the work returned
};

namespace detail {
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace detail

// Runs `work` in a forked child and returns its report with the peak it took.
inline Run inChild(const std::function<QByteArray()> &work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs")); // "5" starts the peak anew
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const long before = detail::statusKb(reset ? "VmRSS:" : "VmHWM:");
        const QByteArray report = work();
        const long peak = before < 0 ? -1 : detail::statusKb("VmHWM:") - before;
        const QByteArray message = QByteArray::number(qint64(peak) * 1024) + ' ' + report;
        const bool written = write(ends[1], message.constData(), std::size_t(message.size())) == message.size();
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    QByteArray message;
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, n);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Run run;
    const qsizetype space = message.indexOf(' ');
    run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0 && space > 0;
    if (run.ended) {
        const long long peak = message.left(space).toLongLong();
        run.peakBytes = peak < 0 ? -1 : peak;
        run.report = message.mid(space + 1);
    }
    return run;
}

} // namespace ChildMemory
