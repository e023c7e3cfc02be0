// The per-user settings file: an INI file through QSettings ("SoftWare" / "Quarlen System"). Value
// names are matched without regard to letter case. WorkbenchSettings reads and writes its values.
#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace Settings {

// The settings file's path.
QString fileName();
// Whether the settings file exists (the store is "present").
bool exists();
// Creates the file with the design defaults when it does not exist yet; false when it cannot be made.
bool ensureCreated();
// The stored value whose name matches `name` in any letter case; an invalid QVariant when none.
QVariant value(QSettings &store, const QString &name);
// A stored flag: an integer (0 false, anything else true); `fallback` when missing or not an integer.
bool flag(QSettings &store, const QString &name, bool fallback);
// Writes `value` under `name`, replacing every stored value whose name differs only in letter case.
void setValue(QSettings &store, const QString &name, const QVariant &value);

} // namespace Settings
