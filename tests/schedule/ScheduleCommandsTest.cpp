/*
 * Tests the timetable commands Data_SetTimeAll, SetAllStartTimes and set_mnu_NowClick on a table
 * whose clock stands at 10:00:40. The fixture builds eight rooms starting at 06:00 with 20 minutes
 * each, with only the listed ones active. It routes error boxes into boxes, so refused input is
 * checked without a dialog, and TearDown puts the previous handler back. Most checks compare
 * derived times as hh:mm text.
 */
#include "schedule/ScheduleCommands.h"
#include "ScheduleFixtures.h"
#include "base/Error.h"
#include "base/ErrorBox.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class ScheduleCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousBox = SetErrorBoxHandler([this](const QString &t) { boxes << t; });
    }
    void TearDown() override { SetErrorBoxHandler(previousBox); }
    // Eight rooms; the listed ones active.
    void rooms(std::initializer_list<int> active)
    {
        for (int no = 1; no <= 8; ++no) {
            ScheduleRow r = room(no, 6, 0, 20);
            // Only the room numbers listed are active; the rest keep their start and duration.
            r.sts = std::find(active.begin(), active.end(), no) != active.end();
            table.append(r);
        }
    }
    // Reads a named time field of a row, formatted as hh:mm.
    QString mark(int row, const char *field) { return table.timeField(row, field).hhmm(); }

    SimulatedClock clock{at(10, 0, 40)};
    ScheduleTable table{clock};
    QStringList boxes;
    MessageHandler previousBox;
};

} // namespace

TEST_F(ScheduleCommandsTest, SetTimeAllGivesConsecutiveDurations)
{
    rooms({1, 3});
    // Active rooms take durations step, step+1 and so on in table order: rooms 1 and 3 get 3 and
    // 4, and inactive room 2 gets none.
    Data_SetTimeAll(table, 3, TimeOfDay::fromHms(9, 0));
    EXPECT_EQ(table.row(0).drs, 3);
    EXPECT_FALSE(table.row(1).drs.has_value());
    EXPECT_EQ(table.row(2).drs, 4);
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(9, 0));
    EXPECT_EQ(table.row(1).w_awl, TimeOfDay::fromHms(6, 0)); // inactive keeps its start
    EXPECT_EQ(table.current(), 7);
    // A step of 0 clears every duration.
    Data_SetTimeAll(table, 0, TimeOfDay::fromHms(9, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(table.row(i).drs.has_value());
}

TEST_F(ScheduleCommandsTest, SetAllWithATime)
{
    rooms({1, 3});
    SetAllStartTimes(table, "07:30");
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(table.row(2).w_awl, TimeOfDay::fromHms(7, 30));
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(table.row(i).drs.has_value());
        EXPECT_FALSE(table.derived(i).w_akh.has_value());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ScheduleCommandsTest, SetAllRefusesAnIncompleteOrInvalidTime)
{
    rooms({1});
    const ScheduleRow before = table.row(0);
    // Each of these four texts is refused with the same box and no exception.
    for (const char *text : {"  :  ", " 7:30", "", "7:30"})
        SetAllStartTimes(table, text);
    EXPECT_EQ(boxes, QStringList(4, "Isi dulu jam-nya"));
    // A time that is filled in but out of range throws instead of showing a box.
    EXPECT_THROW(SetAllStartTimes(table, "99:99"), Error);
    EXPECT_EQ(table.row(0), before);
}

TEST_F(ScheduleCommandsTest, TrialTimetablesAt100040)
{
    rooms({1, 2, 3});
    // At 10:00:40 this tag starts the active rooms at 10:02, with the Pra mark one minute earlier.
    set_mnu_NowClick(table, 0); // Now-2
    EXPECT_EQ(mark(0, "w_awl"), "10:02");
    EXPECT_EQ(mark(0, "w_pra"), "10:01");
    set_mnu_NowClick(table, 2); // Now-00
    EXPECT_EQ(mark(0, "w_awl"), "10:01");
    // Active room k ends at 10:01 plus k minutes, so durations are 1, 2 and 3.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(mark(k - 1, "w_akh"), TimeOfDay::fromHms(10, 1 + k).hhmm());
    // Here the start moves back to 09:44, and room 3 gets 34 minutes so that its 15 mark falls at
    // 10:03.
    set_mnu_NowClick(table, 3); // Now-15
    EXPECT_EQ(mark(0, "w_awl"), "09:44");
    EXPECT_EQ(table.row(2).drs, 34);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(mark(k - 1, "w_15"), TimeOfDay::fromHms(10, k).hhmm());
    set_mnu_NowClick(table, 4); // Now-04
    EXPECT_EQ(mark(0, "w_awl"), "09:55");
    EXPECT_EQ(mark(0, "w_04"), "10:01");
    EXPECT_EQ(mark(0, "w_akh"), "10:05");
    set_mnu_NowClick(table, 1); // Now
    EXPECT_EQ(mark(0, "w_awl"), "09:59");
    EXPECT_EQ(mark(0, "w_mid"), "10:00");
    EXPECT_EQ(mark(0, "w_akh"), "10:02");
    EXPECT_FALSE(table.row(3).drs.has_value()); // inactive rooms only lose their duration
}

TEST_F(ScheduleCommandsTest, TrialTimetablesAroundMidnight)
{
    rooms({1});
    // Now-2 would put the start on 00:00, which the table keeps as no start, so no end is derived.
    clock.advanceTo(at(23, 58, 10).addDays(0));
    set_mnu_NowClick(table, 0); // t = 00:01, start 00:00 = no start
    EXPECT_FALSE(table.row(0).w_awl.isSet());
    EXPECT_FALSE(table.derived(0).w_akh.has_value());

    // A second table with its own clock, set just after midnight on the next day.
    SimulatedClock night(QDateTime(QDate(2026, 12, 16), QTime(0, 0, 20)));
    ScheduleTable t2(night);
    t2.append(room(1, 6, 0, 20));
    // Here Now would also give 00:00, and the expected start is moved forward to 00:01.
    set_mnu_NowClick(t2, 1); // t = 00:00, and zero shifts forward
    EXPECT_EQ(t2.row(0).w_awl, TimeOfDay::fromHms(0, 1));
}
