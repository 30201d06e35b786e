#pragma once

#include "base/ZoneCount.h"

#include "base/TimeOfDay.h"

#include <QDateTime>

#include <array>
#include <atomic>

namespace kiv {

class ScheduleTable;

// NextTime when nothing is pending: no milestone at or after 23:59 is ever
// looked for.
inline TimeOfDay NothingPendingTime()
{
    return TimeOfDay::fromHms(23, 59);
}

// One room handed from a scan to the zone sequence. Slot k's gate wheel is
// always zone k's (the window maps it by number), so the wheel is not kept here.
struct GateSlot
{
    int room = 0;           // the room's no, 0 when the slot is empty
    int milestoneIndex = 0; // the scan that put it here
    // The room's next enabled milestone after this one, unset when it has
    // none: once that time has come, a late start or end would be heard
    // after what follows it.
    TimeOfDay nextDue;
};

// What one scan of one milestone in one minute found.
struct ScanResult
{
    // Entries 1 to 8 in table order, room 0 where nothing more was found.
    PerZone<GateSlot> gateSlots{};
    // The active rooms; -1 when automatic mode was off and nothing was read.
    int activeRoomCount = 0;
    // The earliest enabled milestone after the minute. Only the sixth step
    // looks for it; the others leave it at "nothing pending".
    TimeOfDay nextTime = NothingPendingTime();

    bool automaticModeOff() const { return activeRoomCount < 0; }
    bool nothingPending() const { return nextTime == NothingPendingTime(); }
};

// The decision half of automatic mode: which active rooms reach a milestone in
// a given minute, and when the next milestone is due. A scan reads only the
// table it was given, so the worker runs it over its own copy of the
// timetable and never waits for the thread that owns the shown one.
class MilestoneScan
{
public:
    explicit MilestoneScan(ScheduleTable &table);

    ScheduleTable &table() const { return m_table; }

    // "Nothing pending".
    static TimeOfDay noNextTime() { return NothingPendingTime(); }

    // The first pending milestone when automatic mode is switched on, on the
    // table's clock; it becomes NextTime.
    TimeOfDay findNextTime();
    // The rooms whose milestone `index` (1 to 6) falls on the hour and minute
    // of `time`. Touches the rows it finds, so their readers see fresh
    // derived fields.
    ScanResult scanMilestone(int index, const QDateTime &time);

    // Auto_Run: automatic mode is on. Written by the Start/Stop toggle, read
    // by the scan and the worker from any thread.
    bool automaticModeOn() const { return m_automaticModeOn; }
    void setAutomaticModeOn(bool on) { m_automaticModeOn = on; }

    // NextTime as the window shows and marks it; read whole from any thread.
    TimeOfDay nextTime() const { return TimeOfDay::fromMs(m_nextTime.load()); }
    void setNextTime(TimeOfDay t) { m_nextTime = t.ms(); }
    bool nothingPending() const { return nextTime() == noNextTime(); }

private:
    TimeOfDay nextMilestoneOf(int row, int index) const;

    ScheduleTable &m_table;
    std::atomic<bool> m_automaticModeOn{false};
    std::atomic<int> m_nextTime{NothingPendingTime().ms()};
};

} // namespace kiv
