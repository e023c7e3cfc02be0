/*
 * Finds, creates and accesses the per-user INI file. A new file is filled with defaults before
 * use. Lookups and writes compare names with the keys of the store's current group only, so a
 * caller must have selected the right group first.
 */
#include "SettingsFile.h"

#include "WorkbenchSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Settings {

QString fileName()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                     QStringLiteral("Quarlen System"))
        .fileName();
}

bool exists() { return QFileInfo(fileName()).isFile(); }

bool ensureCreated()
{
    if (exists())
        return true;
    const QString path = fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    {
        // The inner scope closes the store before the file is looked for. The sync forces the
        // write, so that status() can report a failure.
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("Languages"), QStringLiteral("Eng"));
        WorkbenchSettings().write(store);
        store.sync();
        if (store.status() != QSettings::NoError)
            return false;
    }
    return exists();
}

QVariant value(QSettings &store, const QString &name)
{
    // An exact name wins over one that differs in case.
    if (store.contains(name))
        return store.value(name);
    for (const QString &key : store.childKeys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return store.value(key);
    return {};
}

bool flag(QSettings &store, const QString &name, bool fallback)
{
    const QVariant v = value(store, name);
    switch (v.typeId()) {
    // INI values read back from disk arrive as strings: " 2 " gives true, "0" false, and "yes" the
    // fallback.
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n != 0 : fallback;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    default:
        return fallback;
    }
}

void setValue(QSettings &store, const QString &name, const QVariant &value)
{
    // childKeys() returns a separate list, so removing keys inside the loop is possible.
    for (const QString &key : store.childKeys())
        if (key != name && key.compare(name, Qt::CaseInsensitive) == 0)
            store.remove(key);
    store.setValue(name, value);
}

} // namespace Settings
