#include "schedule/MilestoneScan.h"

#include "base/Clock.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"

namespace kiv {

MilestoneScan::MilestoneScan(ScheduleTable &table) : m_table(table) {}

TimeOfDay MilestoneScan::findNextTime()
{
    const TimeOfDay now = TimeOfDay::fromQTime(m_table.clock().now().time());
    TimeOfDay next = noNextTime();
    // Inactive rooms and rooms without a duration count too: their start is
    // still a time the operator wants to see coming.
    for (int r = 0; r < m_table.rowCount(); ++r) {
        for (int k = 1; k <= MilestoneCount; ++k) {
            const rec_kiv &m = Milestones()[k];
            if (!m_table.boolField(r, m.f_cek))
                continue;
            const TimeOfDay v = m_table.timeField(r, m.f_wkt);
            if (v.isSet() && CompareTimeOfDay(v, now) == TimeOrder::Later && next > v)
                next = v;
        }
    }
    setNextTime(next);
    return next;
}

TimeOfDay MilestoneScan::nextMilestoneOf(int row, int index) const
{
    for (int k = index + 1; k <= MilestoneCount; ++k) {
        const rec_kiv &m = Milestones()[k];
        if (!m_table.boolField(row, m.f_cek))
            continue;
        const TimeOfDay v = m_table.timeField(row, m.f_wkt);
        if (v.isSet())
            return v;
    }
    return {};
}

ScanResult MilestoneScan::scanMilestone(int index, const QDateTime &time)
{
    // The next time starts at "nothing pending" as the minute's work begins
    // and only the sixth step lowers it, so no scan needs the one before.
    ScanResult found;
    if (!m_automaticModeOn) {
        found.activeRoomCount = -1;
        return found;
    }
    const TimeOfDay t = TimeOfDay::fromHms(time.time().hour(), time.time().minute());
    const rec_kiv &milestone = Milestones()[index];
    int filled = 0;

    for (int r = 0; r < m_table.rowCount(); ++r) {
        const ScheduleRow &row = m_table.row(r);
        if (!row.sts)
            continue;
        if (index == MilestoneCount) {
            for (int k = 1; k <= MilestoneCount; ++k) {
                const rec_kiv &m = Milestones()[k];
                if (!m_table.boolField(r, m.f_cek))
                    continue;
                const TimeOfDay v = m_table.timeField(r, m.f_wkt);
                if (v.isSet() && CompareTimeOfDay(v, t) == TimeOrder::Later &&
                    CompareTimeOfDay(found.nextTime, v) == TimeOrder::Later)
                    found.nextTime = v;
            }
        }
        // Counted row by row while NextTime is being lowered, so a finished
        // room counts once some room up to it still has something pending.
        if (m_table.derived(r).w_nn.value_or(0) > 0 || !found.nothingPending())
            ++found.activeRoomCount;

        // A milestone the room does not have reads as 00:00: it must not
        // be heard when a run goes on across midnight.
        const TimeOfDay due = m_table.timeField(r, milestone.f_wkt);
        if (m_table.boolField(r, milestone.f_cek) && row.drs.value_or(0) > 0 && due.isSet() &&
            due == t) {
            m_table.touch(r);
            // Only zones 1 to 8 exist, and there are only eight filled.
            const int room = row.no.value_or(0);
            if (room >= 1 && room <= ZoneCount && filled < ZoneCount)
                found.gateSlots[size_t(++filled)] = {room, index, nextMilestoneOf(r, index)};
        }
    }
    return found;
}

} // namespace kiv
