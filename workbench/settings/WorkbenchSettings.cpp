#include "WorkbenchSettings.h"

#include "SettingsFile.h"

#include <QDir>
#include <QSettings>

using W = WorkbenchSettings;

WorkbenchSettings::WorkbenchSettings(QObject *parent) : QObject(parent) {}

// T is deduced from all three arguments, so field, value and signal parameter must have exactly
// the same type. The language signal takes a const reference and does not fit, hence the separate
// code in setLanguage().
template <class T> void WorkbenchSettings::assign(T &field, T value, void (WorkbenchSettings::*changed)(T))
{
    if (field == value)
        return;
    // Stored before the signal goes out, so a directly connected slot that calls the getter
    // already sees the new value.
    field = value;
    emit(this->*changed)(value);
}

template <class Flag, class Pair> void WorkbenchSettings::eachStored(Flag &&flag, Pair &&lineType)
{
    flag("ScreenForm", &W::m_managementWindowAtStart, &W::managementWindowAtStartChanged);
    flag("HT", &W::m_toolBarHidden, &W::toolBarHiddenChanged);
    flag("GraphLegend", &W::m_scheduleLegend, &W::scheduleLegendChanged);
    flag("Graph3D", &W::m_schedule3D, &W::schedule3DChanged);
    flag("PPLegend", &W::m_phaseLegend, &W::phaseLegendChanged);
    flag("PPPLegend", &W::m_pseudoLegend, &W::pseudoLegendChanged);
    flag("5GRGraphsProperties", &W::m_fiveProperties, &W::fivePropertiesChanged);
    flag("5GRTimeShow", &W::m_fiveTime, &W::fiveTimeChanged);
    lineType("GraphLineType", &W::m_scheduleLineType, &W::scheduleLineTypeChanged);
    lineType("PPLineType", &W::m_phaseLineType, &W::phaseLineTypeChanged);
    lineType("PPPLineType", &W::m_pseudoLineType, &W::pseudoLineTypeChanged);
    lineType("5GraphsLineType", &W::m_fiveLineType, &W::fiveLineTypeChanged);
    flag("PP2GS", &W::m_phaseCompanions, &W::phaseCompanionsChanged);
    flag("PPP2GS", &W::m_pseudoCompanions, &W::pseudoCompanionsChanged);
    flag("PictureAtStart", &W::m_pictureAtStart, &W::pictureAtStartChanged);
}

bool WorkbenchSettings::storedPictureAtStart()
{
    if (!Settings::exists())
        return WorkbenchSettings().pictureAtStart();
    QSettings store(Settings::fileName(), QSettings::IniFormat);
    return Settings::flag(store, QStringLiteral("PictureAtStart"), WorkbenchSettings().pictureAtStart());
}

namespace {

// The stem "GraphLineType" gives the keys "GraphLineTypeThin" and "GraphLineTypeFat".
QString thinName(const char *stem) { return QLatin1String(stem) + QLatin1String("Thin"); }
QString fatName(const char *stem) { return QLatin1String(stem) + QLatin1String("Fat"); }

} // namespace

bool WorkbenchSettings::load()
{
    if (!Settings::ensureCreated())
        return false;
    QSettings store(Settings::fileName(), QSettings::IniFormat);
    const QString language = Settings::value(store, QStringLiteral("Languages")).toString();
    // The match is exact and case-sensitive: "rus" becomes "Eng".
    setLanguage(language == QLatin1String("Rus") ? language : QStringLiteral("Eng"));

    // A fresh object holds only the member initialisers, so it supplies the defaults whatever this
    // object holds by now.
    const WorkbenchSettings design;
    eachStored(
        [&](const char *name, bool W::*field, void (W::*changed)(bool)) {
            assign(this->*field, Settings::flag(store, QLatin1String(name), design.*field), changed);
        },
        [&](const char *stem, LineType W::*field, void (W::*changed)(LineType)) {
            // Read as a pair of radio buttons set one after the other: "Fat" wins over "Thin", and
            // neither chooses no type.
            const bool designThin = design.*field == LineType::Thin;
            const bool thin = Settings::flag(store, thinName(stem), designThin);
            const bool fat = Settings::flag(store, fatName(stem), !designThin);
            // Stored 1 and 1 give Fat, 1 and 0 Thin, 0 and 0 None. With a Thin default and both
            // keys missing, thin is true and fat false, which gives Thin.
            assign(this->*field, fat ? LineType::Fat : thin ? LineType::Thin : LineType::None, changed);
        });
    return true;
}

void WorkbenchSettings::write(QSettings &store) const
{
    eachStored(
        [&](const char *name, bool W::*field, auto) {
            Settings::setValue(store, QLatin1String(name), this->*field ? 1 : 0);
        },
        [&](const char *stem, LineType W::*field, auto) {
            // "Fat" is the opposite of "Thin", so no type is written as "Fat".
            const bool thin = this->*field == LineType::Thin;
            Settings::setValue(store, thinName(stem), thin ? 1 : 0);
            Settings::setValue(store, fatName(stem), thin ? 0 : 1);
        });
}

bool WorkbenchSettings::save(QString *error)
{
    if (!Settings::exists())
        return true;
    QSettings store(Settings::fileName(), QSettings::IniFormat);
    write(store);
    // QSettings may delay its writing; syncing first makes the status below reflect the actual
    // write.
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    *error =
        QStringLiteral("The settings could not be written to \"%1\"; the changes of this session are lost.")
            .arg(QDir::toNativeSeparators(store.fileName()));
    return false;
}

void WorkbenchSettings::saveLanguage()
{
    if (!Settings::exists())
        return;
    QSettings store(Settings::fileName(), QSettings::IniFormat);
    // Only this key is set, so flags changed in the session stay unwritten until save().
    Settings::setValue(store, QStringLiteral("Languages"), m_language);
    store.sync();
}

void WorkbenchSettings::setLanguage(const QString &language)
{
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged(m_language);
}

void W::setManagementWindowAtStart(bool on)
{
    assign(m_managementWindowAtStart, on, &W::managementWindowAtStartChanged);
}
void W::setPictureAtStart(bool on) { assign(m_pictureAtStart, on, &W::pictureAtStartChanged); }
void W::setToolBarHidden(bool hidden) { assign(m_toolBarHidden, hidden, &W::toolBarHiddenChanged); }
void W::setScheduleLegend(bool shown) { assign(m_scheduleLegend, shown, &W::scheduleLegendChanged); }
void W::setSchedule3D(bool on) { assign(m_schedule3D, on, &W::schedule3DChanged); }
void W::setScheduleLineType(LineType type) { assign(m_scheduleLineType, type, &W::scheduleLineTypeChanged); }
void W::setPhaseLegend(bool shown) { assign(m_phaseLegend, shown, &W::phaseLegendChanged); }
void W::setPhaseCompanions(bool shown) { assign(m_phaseCompanions, shown, &W::phaseCompanionsChanged); }
void W::setPhaseLineType(LineType type) { assign(m_phaseLineType, type, &W::phaseLineTypeChanged); }
void W::setPseudoLegend(bool shown) { assign(m_pseudoLegend, shown, &W::pseudoLegendChanged); }
void W::setPseudoCompanions(bool shown) { assign(m_pseudoCompanions, shown, &W::pseudoCompanionsChanged); }
void W::setPseudoLineType(LineType type) { assign(m_pseudoLineType, type, &W::pseudoLineTypeChanged); }
void W::setFiveProperties(bool shown) { assign(m_fiveProperties, shown, &W::fivePropertiesChanged); }
void W::setFiveTime(bool shown) { assign(m_fiveTime, shown, &W::fiveTimeChanged); }
void W::setFiveLineType(LineType type) { assign(m_fiveLineType, type, &W::fiveLineTypeChanged); }
