/*
 * Checks how the schedule grid model shows a ScheduleTable to views: column formats,
 * clock-dependent derived columns, next-time marks, row signals, edits and headers. The fixture's
 * simulated clock feeds the table and the table feeds the model, so advancing the clock and then
 * calling refresh is what changes derived cells. Changes go either through the table (append,
 * insert, remove, post, clear) or through the model's setData, insertRows and removeRows. The
 * tests check that the model's signals and rowCount follow both paths. Conversion failures reach
 * the test through an exception handler that is swapped in for each test and restored afterwards.
 */
#include "core/ScheduleGridModel.h"
#include "ModelChecker.h"
#include "QtPrinters.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "schedule/ScheduleTable.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kiv::ScheduleGridModel;
using kiv::ScheduleRow;
using kiv::TimeOfDay;

// The fixture holds two rows: a fully set active room and a default row. The clock stands at
// 08:00:20, so the first room's exam is already running.
class ScheduleGridModelTest : public ::testing::Test
{
protected:
    ScheduleGridModelTest()
        : clock(QDateTime(QDate(2019, 12, 14), QTime(8, 0, 20))), table(clock), model(table)
    {
        // The checker is attached before any row is added, so the appends in this constructor
        // already have their signals checked.
        tester = kiv::test::CheckModel(&model);
        // Every message from a rejected edit is appended to reports. The handler returned here is
        // put back in the destructor, so later tests see the previous one again.
        previous = kiv::SetExceptionHandler([this](const QString &t) { reports << t; });
        ScheduleRow r;
        r.no = 1;
        r.ruang = QStringLiteral("R101");
        r.sts = true;
        r.drs = 90;
        // A 07:30 start with 90 minutes ends at 09:00; every derived time in the first test comes
        // from these two values.
        r.w_awl = TimeOfDay::fromHms(7, 30);
        r.c_pra = r.c_awl = r.c_mid = r.c_15 = r.c_04 = r.c_akh = true;
        table.append(r);
        // The second row is left default, giving a row with no room whose cells all show nothing.
        table.append(ScheduleRow{});
    }
    ~ScheduleGridModelTest() override { kiv::SetExceptionHandler(previous); }

    // Reads one cell as text in the given role, DisplayRole by default; a cell with no data gives
    // an empty string.
    QString text(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }

    kiv::SimulatedClock clock;
    kiv::ScheduleTable table;
    ScheduleGridModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Messages from the exception handler, in arrival order; tests that expect a rejection check
    // their exact count.
    QStringList reports;
    kiv::MessageHandler previous;
};

TEST_F(ScheduleGridModelTest, ShowsStoredAndDerivedFieldsInTheirFormats)
{
    // The 1/2, 15" and 04" marks of a 07:30 start with 90 minutes fall at 08:15, 08:45 and 08:56,
    // before the 09:00 end. At 08:00:20 this leaves 60 minutes and shows 34 percent. Column 2 is a
    // checkbox and has no display text.
    const QStringList expected = {"1",     "R101",  "",      "90", "07:30", "08:15",
                                  "08:45", "08:56", "09:00", "60", "34",    "34"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(text(0, c), expected[c]) << "column " << c;
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    // ProgRole gives the bar's value as a number, the same 34 that the percentage column shows.
    EXPECT_EQ(model.data(model.index(0, 11), ScheduleGridModel::ProgRole).toInt(), 34);
    // An empty room shows nothing, and "###" shows no digit for an empty percentage.
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(text(1, c), QString()) << "column " << c;
}

TEST_F(ScheduleGridModelTest, DerivedValuesFollowTheClockOnRefresh)
{
    // Each change is told for its own cell, so the view repaints only those.
    QStringList changed;
    QObject::connect(
        &model, &ScheduleGridModel::dataChanged,
        [&](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            QString cells = QStringLiteral("%1,%2").arg(topLeft.row()).arg(topLeft.column());
            // A single-cell change is written as one row,column pair, and a range adds its
            // bottom-right corner, so a range reported in place of single cells would fail the
            // comparison.
            if (bottomRight != topLeft)
                cells += QStringLiteral("-%1,%2").arg(bottomRight.row()).arg(bottomRight.column());
            changed << cells;
        });
    // At 08:30 the 90-minute exam that started at 07:30 has 30 minutes left and shows 67 percent,
    // so columns 9 to 11 of row 0 change.
    clock.advanceTo(QDateTime(QDate(2019, 12, 14), QTime(8, 30, 0)));
    model.refresh();
    // Remaining minutes, percentage and bar of the running exam; nothing else.
    EXPECT_EQ(changed, (QStringList{"0,9", "0,10", "0,11"}));
    EXPECT_EQ(text(0, 9), QStringLiteral("30"));
    EXPECT_EQ(text(0, 10), QStringLiteral("67"));

    // Within the same minute nothing moves, and nothing repaints.
    changed.clear();
    // 08:30:50 is still in the same minute, so the shown minutes and percentage stay as they were:
    // derived values move in whole minutes.
    clock.advanceTo(QDateTime(QDate(2019, 12, 14), QTime(8, 30, 50)));
    model.refresh();
    EXPECT_TRUE(changed.isEmpty()) << changed.join(' ').toStdString();

    // An edit repaints its row; the next refresh compares with what it showed.
    ScheduleRow edited = table.row(1);
    edited.sts = true;
    edited.drs = 10;
    // A start of 08:25 with 10 minutes ends at 08:35, so at 08:40 the row has 0 minutes left and
    // 100 percent.
    edited.w_awl = TimeOfDay::fromHms(8, 25);
    edited.c_akh = true;
    table.post(1, edited);
    changed.clear();
    clock.advanceTo(QDateTime(QDate(2019, 12, 14), QTime(8, 40, 0)));
    model.refresh();
    // Row 0 moves from 08:30 to 08:40, and row 1 moves from what it showed at 08:30:50 to its
    // finished state, so both rows report their three clock cells.
    EXPECT_EQ(changed, (QStringList{"0,9", "0,10", "0,11", "1,9", "1,10", "1,11"}));
    EXPECT_EQ(text(1, 9), QStringLiteral("0"));
    EXPECT_EQ(text(1, 10), QStringLiteral("100"));
}

TEST_F(ScheduleGridModelTest, NextTimeMarksAreTheBackgroundOfExactlyTheCellsThatChange)
{
    // A second room whose start is the first room's end.
    ScheduleRow second;
    second.no = 2;
    second.sts = true;
    second.drs = 30;
    second.w_awl = TimeOfDay::fromHms(9, 0);
    // Row 1 becomes room 2, starting at 09:00 for 30 minutes. Its start equals row 0's end, so one
    // NextTime can mark cells in both rows.
    table.post(1, second);

    // Each mark that comes or goes is told for its own cell and its background.
    QStringList changed;
    const QMetaObject::Connection onChange = QObject::connect(
        &model, &ScheduleGridModel::dataChanged,
        [&](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // Every mark change must arrive as a one-cell range carrying only the background role,
            // so a view repaints just that cell's colour.
            EXPECT_EQ(topLeft, bottomRight);
            EXPECT_EQ(roles, QList<int>{Qt::BackgroundRole});
            changed << QStringLiteral("%1,%2").arg(topLeft.row()).arg(topLeft.column());
        });
    // Collects each cell that has a background, row by row, and requires that background to be
    // yellow; unmarked cells return an invalid variant.
    auto marked = [&] {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                const QVariant background = model.index(row, column).data(Qt::BackgroundRole);
                if (!background.isValid())
                    continue;
                EXPECT_EQ(background.value<QBrush>().color(), QColor(Qt::yellow));
                cells << QStringLiteral("%1,%2").arg(row).arg(column);
            }
        return cells;
    };
    EXPECT_TRUE(marked().isEmpty()); // nothing pending before automatic mode ran

    struct Step
    {
        TimeOfDay nextTime;
        QStringList changed; // the cells told to the view
        QStringList marked;  // the cells marked afterwards
    };
    // Moving NextTime from 08:15 to 09:00 unmarks 0,5 and marks row 0's end and row 1's start, so
    // all three are told. Setting the same time again tells nothing.
    const Step steps[] = {
        {TimeOfDay::fromHms(8, 15), {"0,5"}, {"0,5"}},
        {TimeOfDay::fromHms(9, 0), {"0,5", "0,8", "1,4"}, {"0,8", "1,4"}},
        {TimeOfDay::fromHms(9, 0), {}, {"0,8", "1,4"}}, // unchanged: nothing told
        {TimeOfDay::fromHms(9, 1), {"0,8", "1,4"}, {}}, // no cell holds 09:01
        {TimeOfDay::fromHms(8, 56), {"0,7"}, {"0,7"}},
        {kiv::TimeOfDay::fromHms(23, 59), {"0,7"}, {}}, // nothing pending
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.nextTime.hhmm().toStdString());
        changed.clear();
        model.setNextTime(step.nextTime);
        EXPECT_EQ(changed, step.changed);
        EXPECT_EQ(marked(), step.marked);
    }

    // An edit that moves a time onto NextTime marks it through the row's change.
    QObject::disconnect(onChange);
    // 09:30 is row 1's end (09:00 plus 30 minutes), so before the edit only 1,8 is marked.
    model.setNextTime(TimeOfDay::fromHms(9, 30));
    EXPECT_EQ(marked(), QStringList{"1,8"});
    // A 120-minute duration moves row 0's end from 09:00 to 09:30, so its end cell becomes marked
    // as well, with no further setNextTime call.
    ASSERT_TRUE(model.setData(model.index(0, 3), QStringLiteral("120"), Qt::EditRole));
    EXPECT_EQ(marked(), (QStringList{"0,8", "1,8"}));
}

TEST_F(ScheduleGridModelTest, EveryChangeOfTheTableIsBracketedForTheViews)
{
    // What the views see, and how many rows the model has when they see it:
    // "before" signals come while the rows are as they were.
    QStringList seen;
    // Returns a slot that records the signal's name, its range and the model's rowCount at that
    // moment; what is captured by value so each slot keeps its own label.
    auto log = [&](const char *what) {
        return [&, what](const QModelIndex &, int first, int last) {
            seen << QStringLiteral("%1 %2-%3 rows=%4")
                        .arg(QLatin1String(what))
                        .arg(first)
                        .arg(last)
                        .arg(model.rowCount());
        };
    };
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, log("before insert"));
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, log("inserted"));
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, log("before remove"));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, log("removed"));
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset,
                     [&] { seen << QStringLiteral("before reset rows=%1").arg(model.rowCount()); });
    QObject::connect(&model, &QAbstractItemModel::modelReset,
                     [&] { seen << QStringLiteral("reset rows=%1").arg(model.rowCount()); });

    struct Change
    {
        const char *what;
        std::function<void()> change;
        QStringList seen;
    };
    // The expected signals of each change follow from the row count the previous change left.
    // Appending to two rows inserts row 2 and gives three. removeRows(2, 2) on four rows takes row
    // 3 and then row 2, each in its own bracket. Clearing the table is told as a reset, not as
    // removals.
    const Change changes[] = {
        {"the table appends",
         [&] { table.append(ScheduleRow{}); },
         {"before insert 2-2 rows=2", "inserted 2-2 rows=3"}},
        {"the table inserts",
         [&] { table.insert(0, ScheduleRow{}); },
         {"before insert 0-0 rows=3", "inserted 0-0 rows=4"}},
        {"the table removes",
         [&] { table.remove(1); },
         {"before remove 1-1 rows=4", "removed 1-1 rows=3"}},
        {"the grid inserts",
         [&] { ASSERT_TRUE(model.insertRows(1, 1)); },
         {"before insert 1-1 rows=3", "inserted 1-1 rows=4"}},
        {"the grid removes two",
         [&] { ASSERT_TRUE(model.removeRows(2, 2)); },
         {"before remove 3-3 rows=4", "removed 3-3 rows=3", "before remove 2-2 rows=3",
          "removed 2-2 rows=2"}},
        {"the table is emptied", [&] { table.clear(); }, {"before reset rows=2", "reset rows=0"}},
        {"the grid inserts into an empty table",
         [&] { ASSERT_TRUE(model.insertRows(0, 1)); },
         {"before insert 0-0 rows=0", "inserted 0-0 rows=1"}},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        seen.clear();
        c.change();
        EXPECT_EQ(seen, c.seen);
        // After every change the model and the table agree on the row count.
        EXPECT_EQ(model.rowCount(), table.rowCount());
    }
}

TEST_F(ScheduleGridModelTest, TheNewRowIsFollowedWhileOtherRowsComeAndGo)
{
    // Two rows become three, with the new row at 1. The checks below follow its index as a row is
    // inserted above it (2), removed below it (still 2) and removed above it (back to 1).
    ASSERT_TRUE(model.insertRows(1, 1)); // between the two rows
    ASSERT_EQ(model.untouchedNewRow(), 1);
    table.insert(0, ScheduleRow{});
    EXPECT_EQ(model.untouchedNewRow(), 2);
    table.remove(3);
    EXPECT_EQ(model.untouchedNewRow(), 2);
    table.remove(0);
    EXPECT_EQ(model.untouchedNewRow(), 1);
    // Dropping removes the followed row; the fixture's default row was removed earlier, so only
    // R101 is left.
    model.dropUntouchedNewRow();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.row(0).ruang, QStringLiteral("R101"));

    ASSERT_TRUE(model.insertRows(1, 1));
    table.remove(1); // the new row itself goes: nothing is left to drop
    EXPECT_EQ(model.untouchedNewRow(), -1);
    // Clearing the table while no row is followed keeps the answer at -1.
    table.clear();
    EXPECT_EQ(model.untouchedNewRow(), -1);
}

TEST_F(ScheduleGridModelTest, TheRoomNameIsItsOwnTooltip)
{
    // Only the room-name column has a tooltip, and only when the name is set: row 1's empty name
    // and the start column give none.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("R101"));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 4), Qt::ToolTipRole).isValid());
}

TEST_F(ScheduleGridModelTest, EditTextsUseTheEditFormats)
{
    // The duration's edit text is padded to three digits, unlike the displayed 90, while the start
    // keeps its hh:mm form.
    EXPECT_EQ(text(0, 3, Qt::EditRole), QStringLiteral("090"));
    EXPECT_EQ(text(0, 4, Qt::EditRole), QStringLiteral("07:30"));
}

// One rejected edit: the column of row 0 it targets, the text typed, and the exact message
// expected from the exception handler.
struct RejectedEdit
{
    int column;
    const char *text;
    const char *report;
};

class ScheduleGridRejectTest : public ScheduleGridModelTest,
                               public ::testing::WithParamInterface<RejectedEdit>
{
};

TEST_P(ScheduleGridRejectTest, ATextThatDoesNotConvertIsReportedAndTheValueKept)
{
    const RejectedEdit c = GetParam();
    const ScheduleRow before = table.row(0);
    EXPECT_FALSE(
        model.setData(model.index(0, c.column), QString::fromLatin1(c.text), Qt::EditRole));
    // A rejected setData returns false and leaves the whole row equal to its earlier copy, not
    // only the edited field.
    EXPECT_EQ(table.row(0), before);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], QString::fromLatin1(c.report));
}

// Text that is not a number, in the number or duration column, gives the integer-conversion
// message. A number out of range gives that column's own message: 9 for the room number, 99999 for
// the duration.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleGridRejectTest,
    ::testing::Values(RejectedEdit{3, "abc", "'abc' is not a valid integer value."},
                      RejectedEdit{0, "x1", "'x1' is not a valid integer value."},
                      RejectedEdit{0, "9", "9 bukan nomor ruang yang sah: harus 1 sampai 8."},
                      RejectedEdit{3, "99999", "99999 bukan durasi yang sah."}));

TEST_F(ScheduleGridModelTest, ABadStartTimeIsReportedAndTheStartKept)
{
    // An out-of-range hour and minute are refused and the 07:30 start stays; only the number of
    // reports is checked here.
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("99:99"), Qt::EditRole));
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(ScheduleGridModelTest, EditsWriteTheStoredFieldsAndRecomputeTheRow)
{
    // A 60-minute duration moves the end of the 07:30 start to 08:30, and the end column shows it
    // at once.
    ASSERT_TRUE(model.setData(model.index(0, 3), QStringLiteral("060"), Qt::EditRole));
    EXPECT_EQ(table.row(0).drs, 60);
    EXPECT_EQ(text(0, 8), QStringLiteral("08:30"));
    // A leading space in place of the first hour digit is accepted as 7:45.
    ASSERT_TRUE(model.setData(model.index(0, 4), QStringLiteral(" 7:45"), Qt::EditRole));
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(7, 45));
    // A start made only of spaces around the colon clears the start instead of being refused.
    ASSERT_TRUE(model.setData(model.index(0, 4), QStringLiteral("  :  "), Qt::EditRole));
    EXPECT_FALSE(table.row(0).w_awl.isSet());
    // Check columns take CheckStateRole; column 12 is the first option and writes c_pra.
    ASSERT_TRUE(model.setData(model.index(0, 12), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(table.row(0).c_pra);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ScheduleGridModelTest, DerivedAndReadOnlyColumnsCannotBeEdited)
{
    // Columns 5 to 11 are derived from the start, duration and clock and take no edits, while
    // column 2 and columns 12 to 17 are checkboxes.
    for (int c = 5; c <= 11; ++c)
        EXPECT_FALSE(model.flags(model.index(0, c)) & Qt::ItemIsEditable) << c;
    for (int c : {0, 1, 3, 4})
        EXPECT_TRUE(model.flags(model.index(0, c)) & Qt::ItemIsEditable) << c;
    for (int c : {2, 12, 13, 14, 15, 16, 17})
        EXPECT_TRUE(model.flags(model.index(0, c)) & Qt::ItemIsUserCheckable) << c;
    // setData on a derived column is refused even when the text is a valid time.
    EXPECT_FALSE(model.setData(model.index(0, 8), QStringLiteral("10:00"), Qt::EditRole));
}

TEST_F(ScheduleGridModelTest, ANewRowLeftUnchangedIsDropped)
{
    // A row inserted through the grid has no number yet, and if it is left as it is,
    // dropUntouchedNewRow removes it.
    ASSERT_TRUE(model.insertRows(2, 1));
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_FALSE(table.row(2).no.has_value());
    model.dropUntouchedNewRow();
    EXPECT_EQ(table.rowCount(), 2);

    ASSERT_TRUE(model.insertRows(2, 1));
    // Any edit to the new row, here its room name, marks it as touched, so the drop keeps it.
    ASSERT_TRUE(model.setData(model.index(2, 1), QStringLiteral("Aula"), Qt::EditRole));
    model.dropUntouchedNewRow();
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(2).ruang, QStringLiteral("Aula"));
}

TEST_F(ScheduleGridModelTest, TitlesBandsWidthsAndFonts)
{
    // Eighteen titles. Columns 5 to 8 carry the Bell band, 12 to 17 the Opsi band, and the rest
    // have no band.
    const QStringList titles = {"No",   "Ruang", "Speaker", "Durasi (menit)", "Mulai", "1/2",
                                "15\"", "04\"",  "Akhir",   "Sisa",           "%",     "Progress",
                                "Pra",  "Awl",   "1/2",     "15\"",           "04\"",  "Akh"};
    ASSERT_EQ(model.columnCount(), 18);
    for (int c = 0; c < 18; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        const QString band =
            model.headerData(c, Qt::Horizontal, ScheduleGridModel::BandRole).toString();
        EXPECT_EQ(band, c >= 5 && c <= 8 ? QStringLiteral("Bell")
                        : c >= 12        ? QStringLiteral("Opsi")
                                         : QString())
            << c;
    }
    // The progress column has its own 13-pixel font and green text, and column 0 has a 15-pixel
    // font.
    const QFont progress = model.data(model.index(0, 11), Qt::FontRole).value<QFont>();
    EXPECT_EQ(progress.pixelSize(), 13);
    EXPECT_EQ(model.data(model.index(0, 11), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().pixelSize(), 15);
    EXPECT_FALSE(model.data(model.index(0, 12), Qt::FontRole).isValid()); // the grid's font
}

} // namespace
