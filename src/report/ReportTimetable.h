#pragma once

#include "base/TimeOfDay.h"
#include "schedule/UpcomingMilestones.h"

#include <QList>
#include <QString>

namespace kiv {

class ScheduleTable;

// One room as the timetable of the day has it.
struct TimetableRoom
{
    int number = 0; // its zone, 1..8
    QString name;
    TimeOfDay start;
    int duration = 0;                // minutes
    bool active = false;             // takes part in automatic announcements
    QList<RoomMilestone> milestones; // what automatic mode announces for it
};

// The timetable a day report holds the journal against.
struct ReportTimetable
{
    // Where it came from: "umum" is the settings file's own timetable, the
    // only one there is so far.
    QString source = QStringLiteral("umum");
    QList<TimetableRoom> rooms; // by number; rooms without a name that take no part are left out
};

ReportTimetable TimetableOf(const ScheduleTable &table);

// The timetable of a settings file (its section "Ruang"); a relative path is
// taken from the working folder, and a file that does not exist gives no rooms. Throws Error when
// the file exists but cannot be read.
ReportTimetable ReadTimetable(const QString &settingsFile);

} // namespace kiv
