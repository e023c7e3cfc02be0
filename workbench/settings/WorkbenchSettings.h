// The workbench's stored options: the language and the display preferences of the shell and of the
// four chart pages, each with its change signal. The main window owns the one object and hands it to
// the Options window, which shows and sets the values, and to the pages, which follow them
// (each binds what it shows). A setter that does not change a value emits nothing.
//
// The values live in the per-user settings file (SettingsFile.h) under the names the workbench has
// always used. load() reads them at the first showing, save() writes the flags at the close; the
// language is written on its own, when the user switches it.
#pragma once

#include <QObject>
#include <QString>

class QSettings;

class WorkbenchSettings : public QObject {
    Q_OBJECT
public:
    // A chart page's line type: the pen width of its curves. None when neither type is chosen (both
    // stored flags false, which only an edited file holds); the pens then stay as they are.
    enum class LineType { None = 0, Thin = 1, Fat = 2 };
    Q_ENUM(LineType)
    static int penWidth(LineType type) { return int(type); }

    // The design defaults; the language is empty until loaded.
    explicit WorkbenchSettings(QObject *parent = nullptr);

    // Creates the settings file when missing and reads every value from it; each value that differs
    // from the current one changes and signals. A missing or damaged value reads as its design
    // default; a language other than "Rus" reads as "Eng". False, changing nothing, when there is no
    // settings file and none can be made.
    bool load();
    // Writes every flag when the settings file exists (nothing otherwise). False with a message in
    // `error` naming the file when it cannot be written.
    bool save(QString *error);
    // Writes the language when the settings file exists.
    void saveLanguage();
    // Writes the flags into `store` (both forms of a line type: "...Thin" and "...Fat").
    void write(QSettings &store) const;

    // "Eng" or "Rus"; empty before load() and when there is no settings file.
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);

    // The shell: the management window at start, the tool bar.
    bool managementWindowAtStart() const { return m_managementWindowAtStart; }
    void setManagementWindowAtStart(bool on);
    // The start-up picture and its wait before the main window.
    bool pictureAtStart() const { return m_pictureAtStart; }
    void setPictureAtStart(bool on);
    // The stored choice of the picture at start, read before any window exists (true without a
    // settings file); the file is not made.
    static bool storedPictureAtStart();
    bool toolBarHidden() const { return m_toolBarHidden; }
    void setToolBarHidden(bool hidden);

    // Page "Schedule".
    bool scheduleLegend() const { return m_scheduleLegend; }
    void setScheduleLegend(bool shown);
    bool schedule3D() const { return m_schedule3D; }
    void setSchedule3D(bool on);
    LineType scheduleLineType() const { return m_scheduleLineType; }
    void setScheduleLineType(LineType type);

    // Page "Phase portrait": its legend, its two companion schedules, its line type ("Fat portait").
    bool phaseLegend() const { return m_phaseLegend; }
    void setPhaseLegend(bool shown);
    bool phaseCompanions() const { return m_phaseCompanions; }
    void setPhaseCompanions(bool shown);
    LineType phaseLineType() const { return m_phaseLineType; }
    void setPhaseLineType(LineType type);

    // Page "Pseudo-phase portait", likewise.
    bool pseudoLegend() const { return m_pseudoLegend; }
    void setPseudoLegend(bool shown);
    bool pseudoCompanions() const { return m_pseudoCompanions; }
    void setPseudoCompanions(bool shown);
    LineType pseudoLineType() const { return m_pseudoLineType; }
    void setPseudoLineType(LineType type);

    // Page "5 Schedules": the properties panel beside the charts, the time label, the line type.
    bool fiveProperties() const { return m_fiveProperties; }
    void setFiveProperties(bool shown);
    bool fiveTime() const { return m_fiveTime; }
    void setFiveTime(bool shown);
    LineType fiveLineType() const { return m_fiveLineType; }
    void setFiveLineType(LineType type);

signals:
    void languageChanged(const QString &language);
    void managementWindowAtStartChanged(bool on);
    void pictureAtStartChanged(bool on);
    void toolBarHiddenChanged(bool hidden);
    void scheduleLegendChanged(bool shown);
    void schedule3DChanged(bool on);
    void scheduleLineTypeChanged(WorkbenchSettings::LineType type);
    void phaseLegendChanged(bool shown);
    void phaseCompanionsChanged(bool shown);
    void phaseLineTypeChanged(WorkbenchSettings::LineType type);
    void pseudoLegendChanged(bool shown);
    void pseudoCompanionsChanged(bool shown);
    void pseudoLineTypeChanged(WorkbenchSettings::LineType type);
    void fivePropertiesChanged(bool shown);
    void fiveTimeChanged(bool shown);
    void fiveLineTypeChanged(WorkbenchSettings::LineType type);

private:
    template <class T> void assign(T &field, T value, void (WorkbenchSettings::*changed)(T));
    // Calls `flag(name, member, signal)` for each stored flag and `lineType(stem, member, signal)`
    // for each line type, in the order the values are read.
    template <class Flag, class Pair> static void eachStored(Flag &&flag, Pair &&lineType);

    QString m_language;
    bool m_managementWindowAtStart = true;
    bool m_pictureAtStart = true;
    bool m_toolBarHidden = false;
    bool m_scheduleLegend = true;
    bool m_schedule3D = false;
    LineType m_scheduleLineType = LineType::Thin;
    bool m_phaseLegend = false;
    bool m_phaseCompanions = false;
    LineType m_phaseLineType = LineType::Thin;
    bool m_pseudoLegend = false;
    bool m_pseudoCompanions = false;
    LineType m_pseudoLineType = LineType::Thin;
    bool m_fiveProperties = true;
    bool m_fiveTime = true;
    LineType m_fiveLineType = LineType::Thin;
};
