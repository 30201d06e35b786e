#pragma once

#include "schedule/DerivedFields.h"
#include "schedule/ScheduleRow.h"

#include <QObject>
#include <QVector>

namespace kiv {

class Clock;

// The timetable kiv_mt_: rooms in the order they were added, no key. Derived
// fields are never kept; every read computes them with the injected clock, so
// what a reader sees is as recent as the read. Main thread only.
class ScheduleTable : public QObject
{
    Q_OBJECT
public:
    explicit ScheduleTable(Clock &clock, QObject *parent = nullptr);

    Clock &clock() const { return m_clock; }

    int rowCount() const { return int(m_rows.size()); }
    // The stored fields of every row, as a save writes them: what tells a
    // posted edit from the clock's re-reads.
    const QVector<ScheduleRow> &rows() const { return m_rows; }
    const ScheduleRow &row(int index) const;
    DerivedFields derived(int index) const;

    // Appends a row and makes it current; returns its index.
    int append(const ScheduleRow &row = {});
    int insert(int index, const ScheduleRow &row = {});
    void remove(int index);
    void clear();
    // Replaces the stored fields of one row ("edit and post").
    void post(int index, const ScheduleRow &row);
    // Posts a row unchanged: readers re-read it and so see fresh derived fields.
    void touch(int index);

    // The grid's current row; -1 when the table is empty.
    int current() const { return m_current; }
    void setCurrent(int index);

    // Field access by name, as the milestone list names them. Null reads as 0
    // or false, as everywhere in the timetable.
    TimeOfDay timeField(int index, const QString &name) const;
    bool boolField(int index, const QString &name) const;

signals:
    // Each change of the rows is told twice: before it, while the rows are
    // still as they were, and after it. A Qt model over the table brackets
    // the change between the two, as its views require.
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int index);
    void tableAboutToBeReset();
    void tableReset();
    void currentChanged(int index);

private:
    Clock &m_clock;
    QVector<ScheduleRow> m_rows;
    int m_current = -1;
};

} // namespace kiv
