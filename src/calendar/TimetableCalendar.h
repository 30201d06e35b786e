#pragma once

#include "calendar/TimetableSource.h"
#include "schedule/ScheduleRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace kiv {

class ScheduleTable;

// The exam calendar: a folder of timetables, one file per date
// ("2026-12-17.ini") and optionally one per weekday ("Senin.ini" ...
// "Minggu.ini"), each holding the section "Ruang" in the settings file's own
// format. A date runs its date file, else its weekday file, else the settings
// file's "Ruang": without the folder, every date runs that section as before.
// A date file without an active room is a day without announcements.
//
// Holds only names; every call reads the disk as it is now, so the calendar
// page and the running timetable never disagree about a file.
class TimetableCalendar
{
public:
    TimetableCalendar(QString folder, QString settingsPath);
    // The folder of the layout in use and its settings file.
    static TimetableCalendar InUse();

    QString folder() const { return m_folder; }
    QString settingsPath() const { return m_settingsPath; }
    bool folderExists() const;

    QString datePath(const QDate &date) const;
    // dayOfWeek as QDate gives it: 1 Monday ... 7 Sunday.
    QString weekdayPath(int dayOfWeek) const;

    TimetableSource sourceFor(const QDate &date) const;
    // The date's own file, whether it exists or not: where the calendar page
    // writes an edit of that date.
    TimetableSource dateSource(const QDate &date) const;

    // Replaces the table's rows with the eight rooms of the date's timetable.
    TimetableSource load(const QDate &date, ScheduleTable &table) const;
    static void load(const TimetableSource &source, ScheduleTable &table);
    // The rooms of the date's timetable, from any thread and without a box:
    // a bad value stays empty here and is shown when the date is loaded.
    QVector<ScheduleRow> readRows(const QDate &date) const;
    // Writes the table into the file of the source, in one atomic replace that
    // keeps the file's other lines. Throws Error when it cannot be written.
    void save(const TimetableSource &source, const ScheduleTable &table) const;

    // The dates that have a file of their own, in order.
    QList<QDate> datesWithFiles() const;
    bool hasWeekdayFile(int dayOfWeek) const;
    // Removes the date's own file, so the date falls back to its weekday
    // file or the settings' timetable. True when no such file is left.
    bool removeDate(const QDate &date) const;

    // Whether any date after `date` will announce something: every date file
    // ahead, and the coming week of weekday files or the settings' timetable.
    // Any thread; reads quietly as readRows does.
    bool hasAnnouncementsAfter(const QDate &date) const;

private:
    static void readQuietly(const TimetableSource &source, ScheduleTable &table);

    QString m_folder;
    QString m_settingsPath;
};

// The window's Indonesian day names, which are also the weekday files' names:
// dayOfWeek 1 "Senin" ... 7 "Minggu".
QString WeekdayFileName(int dayOfWeek);
// "Jadwal: ..." as the window shows where the timetable comes from.
QString TimetableLabel(const TimetableSource::Kind kind, const QString &name);

// A timetable announces something when an active room has a start, a
// duration and at least one enabled milestone.
bool HasAnnouncements(const ScheduleTable &table);

} // namespace kiv
