#include "schedule/UpcomingMilestones.h"
#include "ScheduleFixtures.h"
#include "schedule/ScheduleCommands.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

// Room 2 takes no part; rooms 1, 3 and 4 are the first, second and third active rooms.
class UpcomingMilestonesTest : public ::testing::Test
{
protected:
    UpcomingMilestonesTest()
    {
        for (int no = 1; no <= 4; ++no) {
            ScheduleRow r = room(no, 6, 0, 20);
            r.sts = no != 2;
            table.append(r);
        }
    }

    // "10:01 1/2 3,4" for each entry.
    QStringList upcoming(int count)
    {
        QStringList lines;
        for (const UpcomingMilestone &u : UpcomingMilestones(table, count)) {
            QStringList rooms;
            for (int no : u.rooms)
                rooms << QString::number(no);
            lines << u.time.hhmm() + ' ' + MilestoneCaption(u.milestoneIndex) + ' ' +
                         rooms.join(',');
        }
        return lines;
    }

    SimulatedClock clock{at(10, 0, 40), false};
    ScheduleTable table{clock};
};

struct TrialCase
{
    const char *caption;
    int tag;
    QStringList expected;
};

} // namespace

// The trial timetables at 10:00:40: what is already past (10:00 and before)
// is not listed; rooms that reach the same milestone in the same minute share
// one line; within a minute the order is that of the minute's work.
TEST_F(UpcomingMilestonesTest, TrialTimetablesAtTenOhOhFortyListWhatComesNext)
{
    const TrialCase cases[] = {
        {"Now-2", 0,
         {"10:01 Pra 1,3,4", "10:02 Mulai 1,3,4", "10:03 1/2 1", "10:03 04\" 4", "10:04 1/2 3,4"}},
        {"Now", 1, {"10:01 1/2 3,4", "10:02 Akhir 1", "10:03 Akhir 3", "10:04 Akhir 4"}},
        {"Now-00", 2,
         {"10:01 Mulai 1,3,4", "10:01 1/2 1", "10:02 1/2 3,4", "10:02 Akhir 1", "10:03 Akhir 3"}},
        {"Now-15", 3,
         {"10:01 1/2 4", "10:01 15\" 1", "10:02 15\" 3", "10:03 15\" 4", "10:12 04\" 1"}},
        {"Now-04", 4,
         {"10:01 1/2 4", "10:01 04\" 1", "10:02 04\" 3", "10:03 04\" 4", "10:05 Akhir 1"}},
    };
    for (const TrialCase &c : cases) {
        SCOPED_TRACE(c.caption);
        set_mnu_NowClick(table, c.tag);
        EXPECT_EQ(upcoming(5), c.expected);
    }
}

TEST_F(UpcomingMilestonesTest, EntriesCarryTheRoomNamesInTableOrder)
{
    table.post(2, [&] {
        ScheduleRow r = table.row(2);
        r.ruang = QStringLiteral("Lab Komputer 3");
        return r;
    }());
    set_mnu_NowClick(table, 0); // "Now-2"
    const QList<UpcomingMilestone> list = UpcomingMilestones(table, 1);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].time, TimeOfDay::fromHms(10, 1));
    EXPECT_EQ(list[0].milestoneIndex, 1);
    EXPECT_EQ(list[0].roomNames,
              (QStringList{"Ruang 1", "Lab Komputer 3", "Ruang 4"}));
}

// Only what the minute scan would announce: a milestone whose check is off, a
// room without a duration or without a zone, and nothing at or after 23:59.
TEST_F(UpcomingMilestonesTest, ListsOnlyWhatAutomaticModeWouldAnnounce)
{
    set_mnu_NowClick(table, 3); // "Now-15": 15" marks at 10:01, 10:02, 10:03
    ScheduleRow third = table.row(2);
    third.c_15 = false;
    table.post(2, third);
    ScheduleRow fourth = table.row(3);
    fourth.no = 9;
    table.post(3, fourth);
    ScheduleRow late = room(5, 23, 59, 30);
    table.append(late);
    ScheduleRow noDuration = room(6, 10, 30, std::nullopt);
    table.append(noDuration);

    EXPECT_EQ(upcoming(3), (QStringList{"10:01 15\" 1", "10:12 04\" 1", "10:13 04\" 3"}));
    EXPECT_TRUE(UpcomingMilestones(table, 0).isEmpty());

    clock.setNow(at(23, 58, 30));
    EXPECT_TRUE(UpcomingMilestones(table, 5).isEmpty()) << upcoming(5).join("; ").toStdString();
}
