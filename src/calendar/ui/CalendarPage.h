#pragma once

#include "calendar/TimetableCalendar.h"
#include "schedule/ScheduleTable.h"

#include <QDate>
#include <QTextCharFormat>
#include <QWidget>

class QCalendarWidget;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kiv {

class Clock;

// The calendar page: a month view that marks the dates with a timetable of
// their own, the dates without announcements and the weekdays with a weekday
// file; the rooms of the opened date in a grid to edit; copying a date to a
// range of dates, emptying it, removing its file, and importing a CSV file.
// It works on its own copy of a date's timetable: the running timetable only
// changes when the switch is told of a change to the running date.
class CalendarPage : public QWidget
{
    Q_OBJECT
public:
    enum class DayMark {
        None,            // runs the settings' timetable
        Weekday,         // runs its weekday file
        OwnTimetable,    // a date file with announcements
        NoAnnouncements, // a date file without an active room: a holiday
    };

    CalendarPage(TimetableCalendar calendar, Clock &clock, QWidget *parent = nullptr);

    DayMark markOf(const QDate &date) const;
    static QTextCharFormat formatFor(DayMark mark);

    QDate openedDate() const { return m_opened; }
    void openDate(const QDate &date);
    // The grid's rooms into the opened date's own file.
    bool saveOpenedDate();
    // The opened date becomes a day without announcements.
    void clearOpenedDate();
    // The opened date runs its weekday file or the settings' timetable again.
    void removeOpenedDate();
    // Every date from..to but the opened one gets the opened date's timetable.
    void copyOpenedDateTo(const QDate &from, const QDate &to);
    void importCsv(const QString &path);
    // Marks the dates of the month shown again.
    void refreshMarks();

signals:
    // A date's timetable file was written or removed.
    void dateChanged(const QDate &date);

private:
    void buildGrid();
    void showTable();
    bool tableFromGrid();
    void showMessages(const QStringList &lines);

    TimetableCalendar m_calendar;
    Clock &m_clock;
    ScheduleTable m_table; // the opened date's copy
    QDate m_opened;

    QCalendarWidget *m_month;
    QLabel *m_source;
    QTableWidget *m_grid;
    QPushButton *m_save;
    QPushButton *m_clear;
    QPushButton *m_remove;
    QDateEdit *m_copyFrom;
    QDateEdit *m_copyTo;
    QPushButton *m_copy;
    QPushButton *m_import;
    QListWidget *m_messages;
};

} // namespace kiv
