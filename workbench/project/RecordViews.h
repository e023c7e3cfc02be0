// The project's records under the main window's old member names, for the tests that read them
// (ScheduleRecordList, PhasePortraitBuilt, ...). Code of the workbench uses ProjectController.
#pragma once

#include "ProjectRecords.h"

#include <QDebug>
#include <QStringList>

// The schedule records as the list of their lines, four a record.
class ScheduleRecordLines {
public:
    explicit ScheduleRecordLines(ProjectRecords &records) : m_records(&records) {}
    ScheduleRecordLines(const ScheduleRecordLines &) = delete;
    ScheduleRecordLines &operator=(const ScheduleRecordLines &) = delete;

    operator QStringList() const { return m_records->scheduleLines(); }
    ScheduleRecordLines &operator=(const QStringList &lines)
    {
        m_records->schedule = ProjectRecords::scheduleFromLines(lines);
        return *this;
    }
    qsizetype size() const { return qsizetype(m_records->schedule.size()) * 4; }
    bool isEmpty() const { return m_records->schedule.empty(); }
    QStringList mid(qsizetype pos, qsizetype length = -1) const { return QStringList(*this).mid(pos, length); }
    void clear() { m_records->schedule.clear(); }

    friend bool operator==(const ScheduleRecordLines &a, const QStringList &b) { return QStringList(a) == b; }
    friend bool operator==(const ScheduleRecordLines &a, const ScheduleRecordLines &b) { return QStringList(a) == QStringList(b); }
    friend QDebug operator<<(QDebug d, const ScheduleRecordLines &lines) { return d << QStringList(lines); }

private:
    ProjectRecords *m_records;
};

// One value computed from the records.
template <class T> class RecordField {
public:
    using Get = T (*)(const ProjectRecords &);
    RecordField(const ProjectRecords &records, Get get) : m_records(&records), m_get(get) {}
    RecordField(const RecordField &) = delete;
    RecordField &operator=(const RecordField &) = delete;

    operator T() const { return m_get(*m_records); }

private:
    const ProjectRecords *m_records;
    Get m_get;
};
