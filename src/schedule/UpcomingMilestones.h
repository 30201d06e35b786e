#pragma once

#include "base/TimeOfDay.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv {

class ScheduleTable;

// One milestone still to come today and the rooms that reach it.
struct UpcomingMilestone
{
    TimeOfDay time;
    int milestoneIndex = 0; // 1..6 of Milestones()
    QList<int> rooms;       // the rooms' numbers, in table order
    QStringList roomNames;  // their names, in the same order

    bool operator==(const UpcomingMilestone &o) const
    {
        return time == o.time && milestoneIndex == o.milestoneIndex && rooms == o.rooms &&
               roomNames == o.roomNames;
    }
};

// One milestone of one room: which of Milestones() and its time of day.
struct RoomMilestone
{
    int index = 0; // 1..6
    TimeOfDay time;

    bool operator==(const RoomMilestone &o) const { return index == o.index && time == o.time; }
};

// The milestones automatic mode announces for row r of the table on any day:
// the enabled ones of an active room with a duration and a zone (1 to 8)
// that have a time, in the order of Milestones().
QList<RoomMilestone> AnnouncedMilestones(const ScheduleTable &table, int r);

// The short name of a milestone as the timetable's columns title it:
// "Pra", "Mulai", "1/2", "15"", "04"", "Akhir".
QString MilestoneCaption(int index);

// The next milestones of the day that automatic mode would announce, read
// with the table's clock: the enabled milestones of active rooms that have a
// duration and a zone (1 to 8), later than now and before 23:59, exactly
// what the minute scan would hand over. One entry per time and milestone, in
// time order and, within a minute, in the order the minute's work treats
// them; at most 'count' entries.
QList<UpcomingMilestone> UpcomingMilestones(const ScheduleTable &table, int count);

} // namespace kiv
