#pragma once

#include "calendar/DayTimetableReader.h"
#include "calendar/TimetableCalendar.h"
#include "calendar/TimetableSource.h"
#include "schedule/ScheduleRow.h"

#include <QDate>
#include <QObject>
#include <QTimer>
#include <QVector>

namespace kiv {

class Clock;
class MinuteTicker;
class ScheduleTable;

// Keeps the running timetable on the date of the clock: loads today's
// timetable at start, the new date's at the first minute of a new day and
// after the clock was set to another date, and says each time where it came
// from. Every posted edit of the running timetable is written at once into
// the file it came from (the settings' "Ruang" for the general timetable, as
// before the calendar). Main thread only; automatic mode's worker reads the
// calendar through reader().
class DayTimetableSwitch : public QObject
{
    Q_OBJECT
public:
    DayTimetableSwitch(TimetableCalendar calendar, ScheduleTable &table, Clock &clock,
                       QObject *parent = nullptr);
    ~DayTimetableSwitch() override;

    // Loads today's timetable and follows the clock from here on.
    void start();

    // The running timetable holds `date`'s from here on; nothing happens when
    // it does already. Automatic mode's worker asks for it (without waiting)
    // when it scans a minute of a date the window does not show yet.
    void followDate(const QDate &date);
    // Loads the running date again when the calendar page changed its file.
    void reloadIfRunning(const QDate &date);
    // Looks at the clock's date now (the minute ticker and a coarse check
    // call it; so may a test that stepped the clock).
    void checkDate();

    QDate date() const { return m_date; }
    TimetableSource source() const { return m_source; }
    const TimetableCalendar &calendar() const { return m_calendar; }
    // Whether a later date than `date` has anything to announce (reader()'s).
    bool hasAnnouncementsAfter(const QDate &date);
    // What the worker of automatic mode reads from its own thread; it holds
    // the running timetable's rows as this switch loads and edits them.
    DayTimetableReader &reader() { return m_reader; }

signals:
    // After the running timetable was replaced by `date`'s; announces is
    // false for a day without announcements (a holiday), which the Log page
    // and the journal say once.
    void timetableSwitched(const QDate &date, const kiv::TimetableSource &source, bool announces);
    // An edit could not be written (once until a save works again).
    void saveFailed(const QString &message);

private:
    void load(const QDate &date);
    void tableChanged();

    TimetableCalendar m_calendar;
    ScheduleTable &m_table;
    Clock &m_clock;
    MinuteTicker *m_ticker;
    // The minute ticker waits for the minute it armed when the clock is set
    // back, so a step back across midnight is looked for here as well.
    QTimer m_stepCheck;
    QDate m_date;
    TimetableSource m_source;
    QVector<ScheduleRow> m_saved; // what the source's file holds
    DayTimetableReader m_reader;
    bool m_loading = false;
    bool m_failing = false;
};

} // namespace kiv
