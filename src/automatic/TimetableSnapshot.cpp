/*
 * Keeps a read-only copy of the schedule table's rows behind a shared pointer. The copy is rebuilt
 * on the table's thread after each insert, removal, row change or reset, and swapped in under the
 * mutex. A reader on any thread copies just the pointer and can keep using its vector after a
 * newer one replaces it.
 */
#include "automatic/TimetableSnapshot.h"

#include "schedule/ScheduleTable.h"

namespace kiv {

TimetableSnapshot::TimetableSnapshot(ScheduleTable &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    // The "after" half of every change: the rows are as they will be read.
    connect(&table, &ScheduleTable::rowsInserted, this, &TimetableSnapshot::take);
    connect(&table, &ScheduleTable::rowsRemoved, this, &TimetableSnapshot::take);
    connect(&table, &ScheduleTable::rowChanged, this, &TimetableSnapshot::take);
    connect(&table, &ScheduleTable::tableReset, this, &TimetableSnapshot::take);
    // Without this first copy, rows() would return null until the table first changes.
    take();
}

TimetableSnapshot::Rows TimetableSnapshot::rows() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_rows;
}

RoomNames TimetableSnapshot::roomNames() const
{
    return RoomNamesOf(*rows());
}

void TimetableSnapshot::rereadRows(const QList<int> &indices)
{
    for (int index : indices)
        if (index >= 0 && index < m_table.rowCount())
            m_table.touch(index);
}

void TimetableSnapshot::take()
{
    // The vector is copied before locking, so a reader only ever waits for the pointer swap.
    auto rows = std::make_shared<const QVector<ScheduleRow>>(m_table.rows());
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rows = std::move(rows);
}

} // namespace kiv
