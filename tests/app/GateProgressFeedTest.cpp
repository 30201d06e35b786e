/*
 * Drives a GateProgressFeed over a ScheduleGridModel with no view attached, and records each
 * roomProgress signal as "number=percent" text. The fixture wires a simulated clock into a
 * ScheduleTable, wraps the table in the grid model under a model tester, and seeds one running
 * room and one empty row. The tests then change the clock, the table or the model, and compare
 * what each change made the feed tell.
 */
#include "app/GateProgressFeed.h"
#include "ModelChecker.h"
#include "QtPrinters.h"
#include "base/Clock.h"
#include "core/ScheduleGridModel.h"
#include "schedule/ScheduleTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kiv::GateProgressFeed;
using kiv::ScheduleGridModel;
using kiv::ScheduleRow;
using kiv::TimeOfDay;

QDateTime at(int h, int m)
{
    return QDateTime(QDate(2019, 12, 14), QTime(h, m, 0));
}

ScheduleRow room(int no, TimeOfDay start, int minutes)
{
    ScheduleRow r;
    r.no = no;
    r.sts = true;
    r.w_awl = start;
    r.drs = minutes;
    return r;
}

// No view at all: nothing is painted, and the wheels follow all the same.
class GateProgressFeedTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so the clock exists before the table that reads it,
    // and the table before the model built on it.
    GateProgressFeedTest() : clock(at(8, 0)), table(clock), model(table)
    {
        // The tester is attached before any row is added, so the two appends below are checked by
        // it as well.
        tester = kiv::test::CheckModel(&model);
        table.append(room(1, TimeOfDay::fromHms(7, 30), 90)); // 30 of 90 minutes: 34 %
        table.append(ScheduleRow{});
        // The model is the parent, so the feed is destroyed with the model and is never deleted
        // here.
        feed = new GateProgressFeed(model, &model);
        QObject::connect(feed, &GateProgressFeed::roomProgress, [this](int no, int prog) {
            told << QStringLiteral("%1=%2").arg(no).arg(prog);
        });
    }

    kiv::SimulatedClock clock;
    kiv::ScheduleTable table;
    ScheduleGridModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    GateProgressFeed *feed = nullptr; // the model's child
    QStringList told;
};

TEST_F(GateProgressFeedTest, EachRoomsWheelFollowsItsRowThroughEveryKindOfChange)
{
    feed->announceAll();
    EXPECT_EQ(told, QStringList{"1=34"}); // the empty row carries no number

    struct Step
    {
        const char *what;
        std::function<void()> change;
        QStringList told;
    };
    // The steps share one fixture and run in order, each starting from the rows the previous one
    // left. The expected numbers agree with a percentage that is rounded up and capped at 100: at
    // 8:30, 60 of 90 minutes is 66.7, told as 67, and room 3, started at 8:00 for 60 minutes, is
    // 30 of 60, told as 50.
    const Step steps[] = {
        {"the minute moves on",
         [&] {
             clock.advanceTo(at(8, 30));
             model.refresh();
         },
         {"1=67"}},
        {"a room is filled in",
         [&] { table.post(1, room(3, TimeOfDay::fromHms(8, 0), 60)); },
         {"3=50"}},
        {"the operator types a number",
         [&] { ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("2"), Qt::EditRole)); },
         {"2=67"}}, // wheel 1 keeps its last position: no row carries 1 now
        {"two rows carry one number: the later wins",
         [&] { ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("2"), Qt::EditRole)); },
         {"2=50"}},
        {"the NextTime mark moves no wheel",
         [&] { model.setNextTime(TimeOfDay::fromHms(9, 0)); },
         {}},
        {"a check box moves no wheel",
         [&] { ASSERT_TRUE(model.setData(model.index(0, 12), Qt::Unchecked, Qt::CheckStateRole)); },
         {}},
        {"a row is inserted before them",
         [&] { table.insert(0, room(5, TimeOfDay::fromHms(8, 20), 20)); },
         {"5=50"}},
        {"the later row of the pair goes", [&] { table.remove(2); }, {"2=67"}},
        {"the table is reloaded",
         [&] {
             // Clearing tells nothing. The appended room 2, started a minute before 8:30 with 100
             // minutes, is 1 of 100, told as 1.
             table.clear();
             table.append(room(2, TimeOfDay::fromHms(8, 29), 100));
         },
         {"2=1"}},
        {"an exam runs past its end",
         [&] {
             // At 10:30 the exam is 121 minutes into its 100, and the wheel stops at 100 rather
             // than going past it.
             clock.advanceTo(at(10, 30));
             model.refresh();
         },
         {"2=100"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before each change, so the comparison sees only what that one change told.
        told.clear();
        step.change();
        EXPECT_EQ(told, step.told);
    }
}

TEST_F(GateProgressFeedTest, AnnouncingAgainTellsEveryCarriedRoom)
{
    // Room 8 fills the empty row; started an hour before the clock's 8:00 with 120 minutes, it
    // stands at 60 of 120, told as 50.
    table.post(1, room(8, TimeOfDay::fromHms(7, 0), 120));
    told.clear();
    feed->announceAll();
    EXPECT_EQ(told, (QStringList{"1=34", "8=50"}));
}

} // namespace
