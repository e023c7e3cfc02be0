// The settings file (the per-user INI file) read by WorkbenchSettings::load at the workbench's first
// showing and written by save() at its close. Each input is written as the settings file, in a folder
// of its own so that no cached copy of an earlier one is read. Checks: the file loads; the language
// reads as "Eng" or "Rus"; what save() writes reads back as the same values and, saved again, gives
// the same bytes.
#include "FuzzSupport.h"

#include "settings/SettingsFile.h"
#include "settings/WorkbenchSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QTemporaryDir *root = nullptr;

// Every value of the settings, in one comparable text.
QString values(const WorkbenchSettings &s)
{
    QString out = s.language() + u' ';
    for (bool b : {s.managementWindowAtStart(), s.toolBarHidden(), s.scheduleLegend(), s.schedule3D(),
                   s.phaseLegend(), s.phaseCompanions(), s.pseudoLegend(), s.pseudoCompanions(), s.fiveProperties(),
                   s.fiveTime()})
        out += b ? u'1' : u'0';
    for (WorkbenchSettings::LineType t :
         {s.scheduleLineType(), s.phaseLineType(), s.pseudoLineType(), s.fiveLineType()})
        out += QString::number(int(t));
    return out;
}

QByteArray fileBytes()
{
    QFile f(Settings::fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::ensureApplication();
    root = new QTemporaryDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/settings-XXXXXX")
                                                                              : QDir::tempPath() + "/settings-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!root)
        LLVMFuzzerInitialize(nullptr, nullptr);
    static unsigned long run = 0;
    const QString folder = root->filePath(QString::number(++run));
    QDir(root->filePath(QString::number(run - 1))).removeRecursively();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    const QString path = Settings::fileName();
    FUZZ_CHECK(QDir().mkpath(QFileInfo(path).absolutePath()), path);
    {
        QFile file(path);
        const QByteArray bytes = Fuzz::bytesOf(data, size);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), path);
    }

    WorkbenchSettings first;
    FUZZ_CHECK(first.load(), "an existing settings file did not load");
    FUZZ_CHECK(first.language() == QLatin1String("Eng") || first.language() == QLatin1String("Rus"),
               first.language());
    QString error;
    FUZZ_CHECK(first.save(&error), error);
    const QByteArray saved = fileBytes();

    WorkbenchSettings second;
    FUZZ_CHECK(second.load());
    // A line type with neither flag is written as "Fat" (its "Thin" flag false), as always.
    QString expected = values(first);
    for (qsizetype i = expected.size() - 4; i < expected.size(); ++i)
        if (expected[i] == u'0')
            expected[i] = u'2';
    FUZZ_CHECK(values(second) == expected, values(second) + " after " + values(first));
    FUZZ_CHECK(second.save(&error), error);
    FUZZ_CHECK(fileBytes() == saved, "saving the values read back changed the file");
    return 0;
}
