#pragma once

#include "calendar/TimetableCalendar.h"
#include "schedule/ScheduleRow.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <mutex>

namespace kiv {

// The calendar as automatic mode's worker reads it, from its own thread and
// without the window's timetable: a date's rooms and whether a later date
// announces. The worker asks at second 0 of a minute; the window's thread may
// then be busy, or loading that very date, so nothing here waits for it.
class DayTimetableReader
{
public:
    explicit DayTimetableReader(TimetableCalendar calendar);

    // From the switch, once the running timetable holds `date`'s rooms
    // (after a load is whole, and after each edit). Main thread.
    void hold(const QDate &date, const QVector<ScheduleRow> &rows);

    // The running timetable's rooms when it holds `date` (edits included),
    // else the date's files as they are now. Any thread.
    QVector<ScheduleRow> rowsOf(const QDate &date) const;
    // Whether a later date than `date` has anything to announce. Asked once
    // a minute while a day has nothing left: the files are read again only
    // when the folder or the settings file changed. Any thread.
    bool hasAnnouncementsAfter(const QDate &date);

private:
    QString filesFingerprint() const;

    const TimetableCalendar m_calendar;
    mutable std::mutex m_mutex; // guards what follows
    QDate m_heldDate;
    QVector<ScheduleRow> m_heldRows;
    struct LookAhead
    {
        QDate date;
        QString fingerprint;
        bool announces = false;
    };
    LookAhead m_lookAhead;
};

} // namespace kiv
