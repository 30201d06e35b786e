#include "schedule/MilestoneScan.h"
#include "ScheduleFixtures.h"
#include "schedule/Milestones.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class MilestoneScanTest : public ::testing::Test
{
protected:
    SimulatedClock clock{at(7, 0)};
    ScheduleTable table{clock};
    MilestoneScan scan{table};

    // The rooms a scan of this milestone hands over at this minute; the
    // whole result is kept in `last`.
    QList<int> roomsAt(int index, const QDateTime &minute)
    {
        clock.advanceTo(minute);
        last = scan.scanMilestone(index, minute);
        QList<int> rooms;
        for (int k = 1; k <= ZoneCount; ++k)
            if (last.gateSlots[size_t(k)].room)
                rooms << last.gateSlots[size_t(k)].room;
        return rooms;
    }

    ScanResult last;
};

} // namespace

TEST(Milestones, TheSixEntries)
{
    const struct
    {
        const char *wkt, *cek;
        int msg;
    } expected[] = {{"w_pra", "c_pra", 99}, {"w_awl", "c_awl", 100}, {"w_mid", "c_mid", 120},
                    {"w_15", "c_15", 150},  {"w_04", "c_04", 160},   {"w_akh", "c_akh", 190}};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(Milestones()[i].f_wkt, expected[i - 1].wkt);
        EXPECT_EQ(Milestones()[i].f_cek, expected[i - 1].cek);
        EXPECT_EQ(Milestones()[i].f_msg, expected[i - 1].msg);
    }
    EXPECT_THROW(Milestones()[7], std::out_of_range);
}

TEST_F(MilestoneScanTest, InitialSearchFindsTheNextMilestone)
{
    ScheduleRow r = room(1, 7, 30, 60, false);
    r.c_awl = true;
    table.append(r);
    clock.advanceTo(at(7, 29, 40));
    EXPECT_EQ(scan.findNextTime(), TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(scan.nextTime(), TimeOfDay::fromHms(7, 30));

    clock.advanceTo(at(7, 30, 20));
    EXPECT_EQ(scan.findNextTime(), MilestoneScan::noNextTime());
    EXPECT_TRUE(scan.nothingPending());
}

TEST_F(MilestoneScanTest, InitialSearchLooksAtInactiveRoomsStartOnly)
{
    ScheduleRow r = room(1, 8, 0, 90);
    r.sts = false;
    table.append(r);
    clock.advanceTo(at(7, 0));
    scan.findNextTime();
    EXPECT_EQ(scan.nextTime(), TimeOfDay::fromHms(8, 0)); // w_pra is null for an inactive room
}

TEST_F(MilestoneScanTest, ScanIsOffWhenAutomaticModeIsOff)
{
    table.append(room(1, 8, 0, 90));
    const ScanResult off = scan.scanMilestone(2, at(8, 0));
    EXPECT_EQ(off.activeRoomCount, -1);
    EXPECT_TRUE(off.automaticModeOff());
    EXPECT_EQ(roomsAt(2, at(8, 0)), QList<int>{}); // room 1 starts now, but the mode is off
    scan.setAutomaticModeOn(true);
    EXPECT_EQ(roomsAt(2, at(8, 0)), QList<int>{1});
}

TEST_F(MilestoneScanTest, TwoRoomsInOneMinuteInTableOrder)
{
    scan.setAutomaticModeOn(true);
    table.append(room(5, 8, 0, 90));
    table.append(room(2, 8, 0, 60));
    EXPECT_EQ(roomsAt(2, at(8, 0)), (QList<int>{5, 2}));
    EXPECT_EQ(last.gateSlots[1].milestoneIndex, 2);
    EXPECT_EQ(roomsAt(1, at(8, 0)), QList<int>{});
    EXPECT_EQ(roomsAt(1, at(7, 59)), (QList<int>{5, 2}));
}

TEST_F(MilestoneScanTest, StartAndHalfTimeInOneMinuteFallToTheirOwnSteps)
{
    scan.setAutomaticModeOn(true);
    table.append(room(1, 8, 0, 90));  // half time 08:45
    table.append(room(2, 8, 45, 60)); // start 08:45
    EXPECT_EQ(roomsAt(2, at(8, 45)), QList<int>{2});
    EXPECT_EQ(roomsAt(3, at(8, 45)), QList<int>{1});
}

TEST_F(MilestoneScanTest, CheckFieldDecidesEvenForStartAndEnd)
{
    scan.setAutomaticModeOn(true);
    ScheduleRow r = room(1, 8, 0, 30);
    r.c_akh = false;
    table.append(r);
    EXPECT_EQ(roomsAt(6, at(8, 30)), QList<int>{});
}

TEST_F(MilestoneScanTest, RoomWithoutDurationCountsButIsNeverAnnounced)
{
    scan.setAutomaticModeOn(true);
    ScheduleRow r = room(1, 8, 0, std::nullopt, false);
    r.c_awl = true;
    table.append(r);
    EXPECT_EQ(roomsAt(6, at(7, 58)), QList<int>{});
    EXPECT_EQ(last.activeRoomCount, 1); // its start is still pending
    EXPECT_EQ(last.nextTime, TimeOfDay::fromHms(8, 0));
    EXPECT_EQ(roomsAt(2, at(8, 0)), QList<int>{});
    roomsAt(6, at(8, 1));
    EXPECT_EQ(last.activeRoomCount, 0);
    EXPECT_TRUE(last.nothingPending());
}

TEST_F(MilestoneScanTest, SixthStepCountsRowByRowWhileNextTimeFalls)
{
    scan.setAutomaticModeOn(true);
    table.append(room(1, 7, 0, 30));  // finished at 08:00: no remaining minutes
    table.append(room(2, 8, 10, 30)); // pending
    table.append(room(3, 7, 0, 30));  // finished too, but after a pending row
    roomsAt(6, at(8, 0));
    EXPECT_EQ(last.activeRoomCount, 2); // rows 2 and 3: row 1 came before anything was pending
    EXPECT_EQ(last.nextTime, TimeOfDay::fromHms(8, 9));
    // The other steps leave the next time to the sixth.
    for (int index = 1; index < MilestoneCount; ++index) {
        roomsAt(index, at(8, 0));
        EXPECT_TRUE(last.nothingPending()) << "milestone " << index;
    }
}

TEST_F(MilestoneScanTest, MidnightIsNeverPending)
{
    scan.setAutomaticModeOn(true);
    table.append(room(1, 23, 30, 60));
    roomsAt(6, at(23, 58));
    EXPECT_TRUE(last.nothingPending()); // the end at 00:30 lies "before" 23:58
    EXPECT_EQ(last.activeRoomCount, 1); // but the room still has minutes left
}

// A run that goes on across midnight scans 00:00, where every milestone a
// room does not have (no 15- or 4-minutes-left mark for a short exam) reads.
TEST_F(MilestoneScanTest, AMilestoneARoomDoesNotHaveIsNeverDueAtMidnight)
{
    scan.setAutomaticModeOn(true);
    table.append(room(1, 12, 13, 3)); // too short for both marks, every check on
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    for (int index = 1; index <= MilestoneCount; ++index)
        EXPECT_EQ(roomsAt(index, QDateTime(QDate(2026, 12, 15), QTime(0, 0))), QList<int>{})
            << "milestone " << index;
    EXPECT_EQ(roomsAt(2, at(12, 13)), QList<int>{1});
}

TEST_F(MilestoneScanTest, RoomsOutsideOneToEightAndANinthMatchAreNeverSlotted)
{
    scan.setAutomaticModeOn(true);
    table.append(room(0, 8, 0, 90));
    table.append(room(9, 8, 0, 90));
    for (int no = 1; no <= 8; ++no)
        table.append(room(no, 8, 0, 90));
    table.append(room(3, 8, 0, 90)); // a ninth match
    EXPECT_EQ(roomsAt(2, at(8, 0)), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}
