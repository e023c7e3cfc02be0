#include "Conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace Formats {

namespace {

ConversionOutcome failed(const QString &path, const QString &message)
{
    return {ConversionOutcome::Result::Failed, path, message};
}

ConversionOutcome convertOrThrow(const Conversion &job);

bool isCancelled(const Conversion &job) { return job.cancelled && job.cancelled->load(); }

// Why the table does not fit a file of the writer's format, or an empty text.
QString limitBroken(const TextTable &table, const Writer &writer, const QString &name)
{
    const UsedArea area = usedArea(table);
    auto refusal = [&](int count, const char *what, int most) {
        return QStringLiteral("\"%1\" is not written: a %2 file holds at most %3 %4 and the table has %5. Choose another "
                              "format for a table this large.")
            .arg(name, QLatin1StringView(writer.extension))
            .arg(most)
            .arg(QLatin1StringView(what))
            .arg(count);
    };
    if (writer.maxRows > 0 && area.rows > writer.maxRows)
        return refusal(area.rows, "rows", writer.maxRows);
    if (writer.maxColumns > 0 && area.columns > writer.maxColumns)
        return refusal(area.columns, "columns", writer.maxColumns);
    return QString();
}

} // namespace

QString targetPath(const QString &chosen, const Writer &writer)
{
    const QString extension = QLatin1StringView(writer.extension);
    if (chosen.endsWith(extension, Qt::CaseInsensitive))
        return chosen;
    for (const QString &ending : writer.acceptedExtensions)
        if (extension.startsWith(ending, Qt::CaseInsensitive) && chosen.endsWith(ending, Qt::CaseInsensitive))
            return chosen + extension.mid(ending.size());
    return chosen + extension;
}

ConversionOutcome convert(const Conversion &job)
{
    // The job may run on a worker thread, where an exception would reach no one: it becomes the outcome.
    try {
        return convertOrThrow(job);
    } catch (const std::bad_alloc &) {
        return failed(targetPath(job.chosenPath, job.writer),
                      QStringLiteral("There is not enough memory to convert this table."));
    } catch (const std::exception &e) {
        return failed(targetPath(job.chosenPath, job.writer), QString::fromLocal8Bit(e.what()));
    }
}

namespace {

ConversionOutcome convertOrThrow(const Conversion &job)
{
    const QString path = targetPath(job.chosenPath, job.writer);
    const QFileInfo target(path);
    if (!job.source || job.chosenPath.isEmpty())
        return failed(path, QStringLiteral("There is no table or no file name to convert to."));
    if (const QString refusal = limitBroken(*job.source, job.writer, target.fileName()); !refusal.isEmpty())
        return failed(path, refusal);
    if (isCancelled(job))
        return {ConversionOutcome::Result::Cancelled, path, QString()};

    // The file is written under its own name in a folder beside the target (so the writer's messages
    // name it), then moved over the target in one step.
    QTemporaryDir work(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!work.isValid())
        return failed(path, QStringLiteral("\"%1\" cannot be written: the folder \"%2\" cannot be written to (%3).")
                                .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath()), work.errorString()));
    const QString written = work.filePath(target.fileName());
    QString error;
    if (!job.writer.write(written, *job.source, &error))
        return failed(path, error);
    if (isCancelled(job))
        return {ConversionOutcome::Result::Cancelled, path, QString()};
    if (target.isFile()) // a file replaced keeps who may read and write it
        QFile::setPermissions(written, target.permissions());
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failed(path, QStringLiteral("\"%1\" cannot be written: %2.")
                                .arg(target.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    return {ConversionOutcome::Result::Written, path, QString()};
}

} // namespace

} // namespace Formats
