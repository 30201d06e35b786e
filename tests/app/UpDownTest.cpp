/*
 * Checks TUpDown with a line edit as its associate: stepping by the increment between 0 and the
 * maximum, writing the position into the box, emitting Click with the button, and taking a typed
 * number from the box as the position.
 */
#include "app/UpDown.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(UpDown, StepsByTheIncrementWithinRangeAndShowsInTheBox)
{
    QLineEdit box;
    TUpDown upDown;
    upDown.setMax(100);
    upDown.setIncrement(5);
    upDown.setAssociate(&box);
    upDown.setPosition(50);
    QSignalSpy clicks(&upDown, &TUpDown::Click);

    upDown.stepUp();
    EXPECT_EQ(upDown.position(), 55);
    EXPECT_EQ(box.text(), QStringLiteral("55"));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][1].value<TUpDown::TUDBtnType>(), TUpDown::btNext);

    upDown.setPosition(98);
    // 98 plus 5 would pass 100 and stops at the maximum, and both -3 and a step down from 0 stay
    // at 0.
    upDown.stepUp();
    EXPECT_EQ(upDown.position(), 100);
    upDown.setPosition(-3);
    EXPECT_EQ(upDown.position(), 0);
    upDown.stepDown();
    EXPECT_EQ(upDown.position(), 0);
}

TEST(UpDown, ThousandsSeparatorOnlyWhenAsked)
{
    QLineEdit box;
    TUpDown upDown;
    upDown.setMax(5000);
    upDown.setAssociate(&box);
    upDown.setThousands(false);
    upDown.setPosition(1000);
    EXPECT_EQ(box.text(), QStringLiteral("1000"));
}

TEST(UpDown, ATypedNumberInRangeBecomesThePositionAndTheTextStaysAsTyped)
{
    QLineEdit box;
    TUpDown upDown;
    upDown.setMax(100);
    upDown.setAssociate(&box);
    box.setText(QString());
    box.insert(QStringLiteral("40"));
    EXPECT_EQ(upDown.position(), 40);
    box.clear();
    // Text that is not a number leaves the position at 40 and is not rewritten in the box.
    box.insert(QStringLiteral("abc"));
    EXPECT_EQ(upDown.position(), 40);
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
}

} // namespace
