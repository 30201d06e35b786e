/*
 * Checks how the navigator sizes and places its visible buttons: one width shared by all buttons,
 * gaps between groups, and the bar resized to fit unless it is aligned. Every kind outside the
 * visible set must be hidden. VisibleLefts reads the x of each visible button in enum order, so
 * each case compares a whole row at once.
 */
#include "NavTestSupport.h"

#include <gtest/gtest.h>

namespace {

QList<int> VisibleLefts(const Tqor_DBNavigator &bar)
{
    QList<int> lefts;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto kind = static_cast<Tqor_NavigateBtn>(k);
        // Hidden kinds are skipped, so the list has one entry per visible button.
        if (bar.visibleButtons().contains(kind))
            lefts << bar.Buttons(kind)->x();
    }
    return lefts;
}

TEST(NavigatorLayout, MessageGridBarAtDefaultSize)
{
    // msg_dbNav: 286 x 28, the default ten buttons in three groups.
    Tqor_DBNavigator bar;
    bar.setObjectName("msg_dbNav");
    bar.SetBounds(5, 2, 286, 28);
    // Bit k stands for button k, so 2015 is bits 0 to 4 and 6 to 10: every button up to sbRefresh
    // except sbCopy at bit 5.
    EXPECT_EQ(bar.visibleButtons().bits(), 2015u);
    EXPECT_EQ(bar.ButtonWidth(), 26);
    EXPECT_EQ(bar.geometry(), QRect(5, 2, 286, 28));
    // The groups start at 0, 112 and 198; each step into a new group is 34, a 26-pixel button plus
    // 8 of gap.
    EXPECT_EQ(VisibleLefts(bar), QList<int>({0, 26, 52, 78, 112, 138, 164, 198, 224, 250}));
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto kind = static_cast<Tqor_NavigateBtn>(k);
        if (!bar.visibleButtons().contains(kind)) {
            EXPECT_TRUE(bar.Buttons(kind)->isHidden()) << k;
            continue;
        }
        EXPECT_FALSE(bar.Buttons(kind)->isHidden()) << k;
        // Every visible button is one button width wide and the bar's full height.
        EXPECT_EQ(bar.Buttons(kind)->size(), QSize(26, 28)) << k;
    }
}

TEST(NavigatorLayout, NewBarHasTheDefaultSizeAndArrangement)
{
    Tqor_DBNavigator bar;
    // A new bar takes the default size by itself, without SetBounds.
    EXPECT_EQ(bar.size(), QSize(286, 28));
    EXPECT_EQ(bar.ButtonWidth(), 26);
    EXPECT_EQ(bar.Buttons(sbRefresh)->geometry(), QRect(250, 0, 26, 28));
}

TEST(NavigatorLayout, ArrangementTable)
{
    struct Case
    {
        const char *name;
        Tqor_ButtonSet visible;
        Tqor_DBNavigator::TAlign align;
        QSize requested;
        int buttonWidth;
        QSize result;
        QList<int> lefts;
    };
    const Tqor_ButtonSet defaults(Tqor_DBNavigator::DefaultVisibleButtons);
    const Case cases[] = {
        {"four navigation buttons on 200 pixels",
         Tqor_ButtonSet::Range(sbFirst, sbLast),
         Tqor_DBNavigator::alNone,
         {200, 28},
         50,
         {200, 28},
         {0, 50, 100, 150}},
        {"navigation and tools, one gap",
         {sbFirst, sbPrior, sbNext, sbLast, sbFilter, sbFind, sbPrint, sbExport},
         Tqor_DBNavigator::alNone,
         {300, 30},
         33,
         {297, 30},
         {0, 33, 66, 99, 148, 181, 214, 247}},
        {"too small grows to the minimum button",
         defaults,
         Tqor_DBNavigator::alNone,
         {100, 10},
         22,
         {242, 20},
         {0, 22, 44, 66, 95, 117, 139, 168, 190, 212}},
        {"aligned bar keeps its width",
         defaults,
         Tqor_DBNavigator::alClient,
         {290, 28},
         26,
         {290, 28},
         {0, 26, 52, 78, 112, 138, 164, 198, 224, 250}},
        // The extra group always starts after a gap, even when it stands alone.
        {"extra group alone",
         Tqor_ButtonSet::Range(sbChoice, sbSync),
         Tqor_DBNavigator::alNone,
         {100, 28},
         25,
         {100, 28},
         {25, 50, 75, 100}},
        {"no buttons at all",
         Tqor_ButtonSet(),
         Tqor_DBNavigator::alNone,
         {10, 28},
         22,
         {22, 28},
         {}},
    };
    // Align and visible buttons are set before SetBounds, so the bounds request is measured
    // against the case's buttons.
    for (const Case &c : cases) {
        Tqor_DBNavigator bar;
        bar.setAlign(c.align);
        bar.setVisibleButtons(c.visible);
        bar.SetBounds(0, 0, c.requested.width(), c.requested.height());
        // With 300 requested, 33 per button gives 297 in all (33 × 9). The too-small case stops at
        // a 22-pixel button and 20 high, giving 242 (22 × 11). With alClient the bar keeps 290
        // although 26 × 11 is 286.
        EXPECT_EQ(bar.ButtonWidth(), c.buttonWidth) << c.name;
        EXPECT_EQ(bar.size(), c.result) << c.name;
        EXPECT_EQ(VisibleLefts(bar), c.lefts) << c.name;
    }
}

TEST(NavigatorLayout, ResizingTheShownBarRearrangesIt)
{
    QWidget form;
    // The parent is shown, so resizes reach the bar while it is visible.
    form.resize(400, 100);
    Tqor_DBNavigator bar(&form);
    bar.setVisibleButtons(Tqor_ButtonSet::Range(sbFirst, sbLast));
    form.show();
    bar.resize(200, 28);
    EXPECT_EQ(bar.ButtonWidth(), 50);
    EXPECT_EQ(bar.Buttons(sbLast)->geometry(), QRect(150, 0, 50, 28));
    bar.resize(203, 40);
    // The remainder is not shared out: the unaligned bar shrinks back to 200.
    EXPECT_EQ(bar.size(), QSize(200, 40));
    // The new height of 40 passes to the buttons, while their width stays 50.
    EXPECT_EQ(bar.Buttons(sbLast)->geometry(), QRect(150, 0, 50, 40));
}

TEST(NavigatorLayout, ChangingVisibleButtonsShowsExactlyThoseAndRearranges)
{
    Tqor_DBNavigator bar;
    bar.setVisibleButtons({sbFirst, sbLast, sbPost});
    EXPECT_FALSE(bar.Buttons(sbFirst)->isHidden());
    EXPECT_TRUE(bar.Buttons(sbPrior)->isHidden());
    EXPECT_FALSE(bar.Buttons(sbPost)->isHidden());
    EXPECT_TRUE(bar.Buttons(sbRefresh)->isHidden());
    // Three buttons and one gap in 286 pixels: 286 div 4 = 71, gap 35.
    EXPECT_EQ(bar.ButtonWidth(), 71);
    EXPECT_EQ(bar.width(), 284);
    // First is at 0, Last at 71, and Post after the gap at 142 + 35 = 177.
    EXPECT_EQ(VisibleLefts(bar), QList<int>({0, 71, 177}));
    // VisibleButtons is reachable as a property taking the bit mask; 15 sets bits 0 to 3, sbFirst
    // to sbLast.
    EXPECT_TRUE(bar.setProperty("VisibleButtons", 15));
    EXPECT_EQ(bar.visibleButtons(), Tqor_ButtonSet::Range(sbFirst, sbLast));
}

} // namespace
