/*
 * Checks the model that lists upcoming timetable milestones from a ScheduleTable: each row gives a
 * time, the milestone's title and the rooms that reach it then. Rooms sharing a time and a
 * milestone are joined in table order, and a room with no name shows its number. refresh resets
 * the model only when the new list differs from the one shown, so an unchanged list causes no
 * repaint.
 */
#include "app/UpcomingMilestonesModel.h"
#include "QtPrinters.h"
#include "base/Clock.h"
#include "schedule/ScheduleCommands.h"
#include "schedule/ScheduleTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using kiv::ScheduleRow;
using kiv::UpcomingMilestonesModel;

// An active room with all six option flags set; its start and duration are left for the menu
// command to fill.
ScheduleRow activeRoom(int no, const QString &name)
{
    ScheduleRow r;
    r.no = no;
    r.ruang = name;
    r.sts = true;
    r.c_pra = r.c_awl = r.c_mid = r.c_15 = r.c_04 = r.c_akh = true;
    return r;
}

class UpcomingMilestonesModelTest : public ::testing::Test
{
protected:
    UpcomingMilestonesModelTest()
    {
        table.append(activeRoom(1, QStringLiteral("Lab Komputer 1")));
        table.append(activeRoom(2, QString()));
        table.append(activeRoom(3, QStringLiteral("Ruang 3A")));
    }

    QStringList rows() const
    {
        QStringList lines;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.data(model.index(r, c), Qt::DisplayRole).toString();
            lines << cells.join(QStringLiteral(" | "));
        }
        return lines;
    }

    kiv::SimulatedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 40)), false};
    kiv::ScheduleTable table{clock};
    UpcomingMilestonesModel model{table};
    // Fatal mode stops the test at the model's first inconsistent signal.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(UpcomingMilestonesModelTest, FollowsTheTimetableAndNamesTheRooms)
{
    EXPECT_EQ(model.rowCount(), 0); // no start times yet
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Jam");

    kiv::set_mnu_NowClick(table, 2); // "Now-00": start 10:01, durations 1, 2, 3
    // With durations 1, 2 and 3, the 1/2 marks fall at 10:01 for the first room and in minute
    // 10:02 for the other two, so those two are joined into one row.
    EXPECT_EQ(rows(), (QStringList{"10:01 | Mulai | Lab Komputer 1, 2, Ruang 3A",
                                   "10:01 | 1/2 | Lab Komputer 1",
                                   "10:02 | 1/2 | 2, Ruang 3A"}));
}

TEST_F(UpcomingMilestonesModelTest, MovesOnWithTheClockAndKeepsStillWhenNothingChanged)
{
    kiv::set_mnu_NowClick(table, 3); // "Now-15": 15" marks at 10:01, 10:02, 10:03
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.refresh();
    EXPECT_EQ(resets.count(), 0); // the same list: no repaint

    // At 10:01:00 the 10:01 entry no longer counts as upcoming, so a single reset brings in the
    // next entry, at 10:12.
    clock.advanceTo(QDateTime(QDate(2026, 12, 15), QTime(10, 1, 0)));
    model.refresh();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows(), (QStringList{"10:02 | 15\" | 2", "10:03 | 15\" | Ruang 3A",
                                   "10:12 | 04\" | Lab Komputer 1"}));
}
