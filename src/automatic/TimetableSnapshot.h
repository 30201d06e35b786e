#pragma once

#include "automatic/JournalText.h"
#include "schedule/ScheduleRow.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <mutex>

namespace kiv {

class ScheduleTable;

// The timetable's stored rows as the worker of automatic mode scans them. The
// table belongs to the user-interface thread; this copy is taken there after
// every change of it and handed out whole, so the worker decides a minute's
// steps at second 0 without waiting for that thread, however busy it is.
class TimetableSnapshot : public QObject
{
    Q_OBJECT
public:
    // On the table's thread; follows the table until either goes.
    explicit TimetableSnapshot(ScheduleTable &table, QObject *parent = nullptr);

    using Rows = std::shared_ptr<const QVector<ScheduleRow>>;
    // The rows after the last change. Any thread.
    Rows rows() const;
    // The rooms' names in these rows. Any thread.
    RoomNames roomNames() const;
    // Has the table's readers read these rows again (ScheduleTable::touch),
    // as a scan does for the rows it finds due. On the table's thread; an
    // index the table no longer has is passed over.
    void rereadRows(const QList<int> &indices);

private:
    void take();

    ScheduleTable &m_table;
    mutable std::mutex m_mutex;
    Rows m_rows;
};

} // namespace kiv
