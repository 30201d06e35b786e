#pragma once

#include "base/ZoneCount.h"

#include "base/TimeOfDay.h"

#include <QDateTime>

#include <array>
#include <atomic>

namespace kiv {

class ScheduleTable;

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

// The decision half of automatic mode: which active rooms reach a milestone in
// a given minute, and when the next milestone is due. The scan itself runs on
// the main thread (it reads the timetable); the worker hands it ScanTime and
// ScanIndex and reads GateSlots and ActiveRoomCount after it returned.
class MilestoneScan
{
public:
    explicit MilestoneScan(ScheduleTable &table);

    // "Nothing pending".
    static TimeOfDay noNextTime() { return TimeOfDay::fromHms(23, 59); }

    int Auto_FindNextTime();
    void SynchroEvent1();
    int Auto_ScanMilestone(int index, const QDateTime &scanTime);

    std::atomic<bool> Auto_Run{false};

    TimeOfDay nextTime() const { return TimeOfDay::fromMs(m_nextTime.load()); }
    void setNextTime(TimeOfDay t) { m_nextTime = t.ms(); }
    bool nothingPending() const { return nextTime() == noNextTime(); }

    QDateTime ScanTime;
    int ScanIndex = 1;
    int ActiveRoomCount = 0;
    PerZone<GateSlot> GateSlots{};

private:
    TimeOfDay nextMilestoneOf(int row, int index) const;

    ScheduleTable &m_table;
    std::atomic<int> m_nextTime{noNextTime().ms()};
};

} // namespace kiv
