#pragma once

#include "schedule/ScheduleRow.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

namespace kiv {

class ScheduleTable;

// Writes the timetable into the settings file as soon as a change is posted,
// so a crash, a power cut or SIGKILL loses no edit. Each save is one replace
// of the file that leaves its other keys as they are. Only a change of the
// stored fields saves: the clock's re-reads of a row write nothing.
//
// A save that fails is reported once (through `report`) until a save works
// again; the close still tries its own save.
class ScheduleAutoSave : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(const QString &message)>;

    // Starts watching at once: what the table holds now counts as saved.
    ScheduleAutoSave(ScheduleTable &table, Report report, QObject *parent = nullptr);

    int savesWritten() const { return m_saves; }

private:
    void tableChanged();

    ScheduleTable &m_table;
    Report m_report;
    QVector<ScheduleRow> m_saved;
    bool m_failing = false;
    int m_saves = 0;
};

} // namespace kiv
