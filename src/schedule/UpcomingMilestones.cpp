/*
 * Reads the schedule table to list the milestones each room announces and the ones still to come
 * today. AnnouncedMilestones filters one row by its active flag, duration, zone and each
 * milestone's check field. UpcomingMilestones runs it over every row, keeps times after the
 * clock's current time, merges rooms that share a time and milestone, then sorts and trims.
 * MilestoneCaption gives a milestone number's translated column title.
 */
#include "schedule/UpcomingMilestones.h"

#include "base/Clock.h"
#include "schedule/MilestoneScan.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>

#include <algorithm>

namespace kiv {

QString MilestoneCaption(int index)
{
    // The timetable's column titles for the milestones' times.
    static const char *const captions[] = {
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "Pra"),
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "Mulai"),
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "1/2"),
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "15\""),
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "04\""),
        QT_TRANSLATE_NOOP("kiv::MilestoneCaption", "Akhir"),
    };
    // Only milestone numbers 1 to 6 have a caption; 0 or 7 give an empty string.
    if (index < 1 || index > 6)
        return {};
    return QCoreApplication::translate("kiv::MilestoneCaption", captions[index - 1]);
}

QList<RoomMilestone> AnnouncedMilestones(const ScheduleTable &table, int r)
{
    const ScheduleRow &row = table.row(r);
    const int room = row.no.value_or(0);
    // A room number missing from the row reads as 0 and so fails the zone test, as does a missing
    // or zero duration.
    if (!row.sts || row.drs.value_or(0) <= 0 || room < 1 || room > ZoneCount)
        return {};
    QList<RoomMilestone> out;
    for (int k = 1; k <= MilestoneCount; ++k) {
        const rec_kiv &m = Milestones()[k];
        if (!table.boolField(r, m.f_cek))
            continue;
        const TimeOfDay v = table.timeField(r, m.f_wkt);
        if (v.isSet())
            out.append({k, v});
    }
    return out;
}

QList<UpcomingMilestone> UpcomingMilestones(const ScheduleTable &table, int count)
{
    const TimeOfDay now = TimeOfDay::fromQTime(table.clock().now().time());
    QList<UpcomingMilestone> all;
    for (int r = 0; r < table.rowCount(); ++r) {
        const ScheduleRow &row = table.row(r);
        const int room = row.no.value_or(0);
        for (const RoomMilestone &m : AnnouncedMilestones(table, r)) {
            // Times equal to now are skipped, so a milestone due this very minute is not listed;
            // times at or past noNextTime are dropped too.
            if (CompareTimeOfDay(m.time, now) != TimeOrder::Later ||
                !(m.time < MilestoneScan::noNextTime()))
                continue;
            auto same = std::find_if(all.begin(), all.end(), [&](const UpcomingMilestone &u) {
                return u.time == m.time && u.milestoneIndex == m.index;
            });
            // Rooms 3 and 5 both reaching milestone 2 at the same time share one entry with rooms
            // {3, 5}, in row order.
            if (same == all.end()) {
                all.append({m.time, m.index, {room}, {row.ruang}});
            } else {
                same->rooms.append(room);
                same->roomNames.append(row.ruang);
            }
        }
    }
    std::stable_sort(
        all.begin(), all.end(), [](const UpcomingMilestone &a, const UpcomingMilestone &b) {
            return a.time < b.time || (a.time == b.time && a.milestoneIndex < b.milestoneIndex);
        });
    // A negative count acts as 0: the size always exceeds it, so the list is emptied.
    if (all.size() > count)
        all.resize(std::max(0, count));
    return all;
}

} // namespace kiv
