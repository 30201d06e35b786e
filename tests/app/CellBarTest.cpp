/*
 * Checks that CellBarRect places a bar one pixel in and five below the cell top, as wide as the
 * rounded share of the cell width less two. Also checks that IsNextTimeMark holds only for a value
 * equal to the given time, and not for 23:59 or an empty TimeOfDay.
 */
#include "app/ScheduleGridDelegate.h"
#include "core/ScheduleGridModel.h"

#include <gtest/gtest.h>

namespace {

using kiv::CellBarRect;
using kiv::IsNextTimeMark;
using kiv::TimeOfDay;

struct BarCase
{
    int width;
    // Percentage of the cell width; 0 or less draws nothing.
    int prog;
    int barWidth; // 0: no bar
};

class CellBarRectTest : public ::testing::TestWithParam<BarCase>
{
};

// The cell starts at (10, 20) and is 19 pixels high: the bar always starts at
// x 11 and runs from y 25 to y 37.
TEST_P(CellBarRectTest, FormsTheBarFromTheLeftEdge)
{
    const BarCase c = GetParam();
    const QRect bar = CellBarRect(QRect(10, 20, c.width, 19), c.prog);
    if (c.barWidth == 0) {
        EXPECT_TRUE(bar.isEmpty()) << bar.width();
        return;
    }
    EXPECT_EQ(bar.left(), 11);
    EXPECT_EQ(bar.top(), 25);
    EXPECT_EQ(bar.bottom(), 37);
    EXPECT_EQ(bar.width(), c.barWidth);
}

// Halves round to even, as 34.5 goes to 34 and 103.5 to 104, before the two inset pixels come off.
INSTANTIATE_TEST_SUITE_P(Cases, CellBarRectTest,
                         ::testing::Values(BarCase{137, 0, 0},    // nothing at 0 %
                                           BarCase{137, -5, 0},   // nor below
                                           BarCase{137, 1, 0},    // 1 px, eaten by the inset
                                           BarCase{137, 2, 1},    // round(2.74) = 3, less 2
                                           BarCase{138, 25, 32},  // 34.5 -> 34 (even)
                                           BarCase{138, 75, 102}, // 103.5 -> 104 (even)
                                           BarCase{137, 24, 31},  // 32.88 -> 33
                                           BarCase{137, 100, 135}));

TEST(CellBarRect, HundredPercentLeavesTheInsetsAndTheTopGap)
{
    const QRect cell(0, 0, 138, 19);
    const QRect bar = CellBarRect(cell, 100);
    // A cell 138 wide and 19 high gives x 1 to 136 and y 5 to 17: one pixel in on the right and at
    // the bottom.
    EXPECT_EQ(bar, QRect(1, 5, 136, 13));
}

TEST(NextTimeMark, MarksOnlyAnExactPendingTime)
{
    const TimeOfDay t0915 = TimeOfDay::fromHms(9, 15);
    const QVariant at0915(t0915.ms());
    EXPECT_TRUE(IsNextTimeMark(at0915, t0915));
    EXPECT_FALSE(IsNextTimeMark(QVariant(t0915.ms() + 1), t0915));
    EXPECT_FALSE(IsNextTimeMark(QVariant(), t0915)); // an empty time
    const TimeOfDay none = TimeOfDay::fromHms(23, 59);
    // 23:59 is not marked even when the value equals it, and neither is a zero value with an empty
    // TimeOfDay.
    EXPECT_FALSE(IsNextTimeMark(QVariant(none.ms()), none));
    EXPECT_FALSE(IsNextTimeMark(QVariant(0), TimeOfDay()));
}

} // namespace
