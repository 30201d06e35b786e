/*
 * Drives the navigator with keys and the mouse. Arrows move a focus mark between buttons, Space
 * clicks the marked button, and mouse presses move the mark but take keyboard focus only with
 * TabStop. Holding Prior or Next repeats through the fixture's timer, and hints and captions can
 * be overridden line by line. Each test builds a fresh NavFixture, so the mark starts on sbFirst
 * and the data at record 0.
 */
#include "NavTestSupport.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NavigatorKeyboard, ArrowsStepOverHiddenButtonsButNotPastTheEnds)
{
    struct Case
    {
        QList<Qt::Key> keys;
        Tqor_NavigateBtn expected;
    };
    // Default buttons: sbCopy and sbFilter .. sbSync are hidden.
    const Case cases[] = {
        {{Qt::Key_Right}, sbPrior},
        {{Qt::Key_Left}, sbFirst},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, sbDelete},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left},
         sbInsert},
        {{Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, sbFirst},
    };
    // Five Rights walk First, Prior, Next, Last and Insert, then skip the hidden Copy to reach
    // Delete. Left from sbFirst stays put, and Up, Down and Return leave the mark alone.
    for (const Case &c : cases) {
        NavFixture f;
        for (Qt::Key key : c.keys)
            QTest::keyClick(&f.bar, key);
        EXPECT_EQ(f.bar.FocusedButton(), c.expected) << c.keys.size() << " keys";
    }
}

TEST(NavigatorKeyboard, RightArrowFromRefreshLandsOnHiddenSync)
{
    NavFixture f;
    // A press and release on Refresh marks it; Refresh is the last visible button by default.
    QTest::mousePress(f.bar.Buttons(sbRefresh), Qt::LeftButton);
    QTest::mouseRelease(f.bar.Buttons(sbRefresh), Qt::LeftButton);
    ASSERT_EQ(f.bar.FocusedButton(), sbRefresh);
    // From the last visible button, Right still moves onto the hidden sbSync and stops there; Left
    // from sbSync skips the hidden buttons back to Refresh.
    QTest::keyClick(&f.bar, Qt::Key_Right);
    EXPECT_EQ(f.bar.FocusedButton(), sbSync);
    EXPECT_TRUE(f.bar.Buttons(sbSync)->isHidden());
    QTest::keyClick(&f.bar, Qt::Key_Right);
    EXPECT_EQ(f.bar.FocusedButton(), sbSync);
    QTest::keyClick(&f.bar, Qt::Key_Left);
    EXPECT_EQ(f.bar.FocusedButton(), sbRefresh);
}

TEST(NavigatorKeyboard, SpaceClicksTheFocusedButtonWhenEnabled)
{
    NavFixture f;
    QTest::keyClick(&f.bar, Qt::Key_Right); // sbPrior, disabled at the first record
    QTest::keyClick(&f.bar, Qt::Key_Space);
    // RecNo counts from zero, so Space on the disabled Prior left the set at the first record.
    EXPECT_EQ(f.data.RecNo(), 0);
    QTest::keyClick(&f.bar, Qt::Key_Right); // sbNext
    QTest::keyClick(&f.bar, Qt::Key_Space);
    QTest::keyClick(&f.bar, Qt::Key_Space);
    // Two Spaces on Next move two records, from 0 to 2.
    EXPECT_EQ(f.data.RecNo(), 2);
}

TEST(NavigatorFocus, PressingAButtonMovesTheFocusMarkAndTakesFocusWithTabStop)
{
    NavFixture f;
    f.bar.setTabStop(true);
    f.bar.show();
    f.bar.activateWindow();
    QTest::mouseClick(f.bar.Buttons(sbLast), Qt::LeftButton);
    EXPECT_EQ(f.bar.FocusedButton(), sbLast);
    // With the fixture's three records, Last puts RecNo at 2.
    EXPECT_EQ(f.data.RecNo(), 2);
    // Window activation arrives asynchronously, so the focus check polls for up to 2000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(f.bar.hasFocus(), 2000);
    EXPECT_TRUE(f.bar.hasFocus());
}

TEST(NavigatorFocus, WithoutTabStopThePressDoesNotTakeFocus)
{
    NavFixture f;
    f.bar.show();
    f.bar.activateWindow();
    QTest::mouseClick(f.bar.Buttons(sbNext), Qt::LeftButton);
    EXPECT_EQ(f.bar.FocusedButton(), sbNext);
    // Without TabStop the mark still follows the pressed button, but the bar never takes keyboard
    // focus.
    EXPECT_FALSE(f.bar.hasFocus());
}

int FocusMarkPixels(const QImage &image)
{
    // The dotted mark runs along row 3 from column 3 to width - 4.
    int dark = 0;
    // Counts pixels darker than lightness 80 along that row; a button without the mark is expected
    // to have none there.
    for (int x = 3; x <= image.width() - 4; ++x) {
        const QColor c = image.pixelColor(x, 3);
        if (c.lightness() < 80)
            ++dark;
    }
    return dark;
}

TEST(NavigatorFocus, FocusedButtonShowsADottedMarkOnlyWhileTheBarHasFocus)
{
    NavFixture f;
    f.bar.setTabStop(true);
    f.bar.show();
    f.bar.activateWindow();
    f.bar.setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f.bar.hasFocus(), 2000);
    // sbFirst carries the mark from the start; sbNext is a button without it.
    const QImage focused = f.bar.Buttons(sbFirst)->grab().toImage();
    const QImage other = f.bar.Buttons(sbNext)->grab().toImage();
    EXPECT_GT(FocusMarkPixels(focused), 5);
    EXPECT_EQ(FocusMarkPixels(other), 0);
    f.bar.clearFocus();
    // Clearing focus must remove the mark at once, with no wait.
    EXPECT_EQ(FocusMarkPixels(f.bar.Buttons(sbFirst)->grab().toImage()), 0);
}

TEST(NavigatorRepeat, HeldNextMovesAfterTheFirstPauseThenEveryTickAndOnRelease)
{
    // Ten records leave room for several repeated moves.
    NavFixture f(10);
    Tqor_NavButton *next = f.bar.Buttons(sbNext);
    f.bar.show();
    // The timer is made lazily, through the fixture's factory, on the first press.
    EXPECT_EQ(next->RepeatTimer(), nullptr);
    QTest::mousePress(next, Qt::LeftButton);
    ASSERT_EQ(f.timers.size(), 1u);
    FakeRepeatTimer &timer = *f.timers.front();
    EXPECT_TRUE(timer.Active);
    // The first pause before repeating is 400 ms, as recorded by Start.
    EXPECT_EQ(timer.Interval, 400);
    EXPECT_EQ(f.data.RecNo(), 0); // the press itself does not move
    timer.Fire();                 // 400 ms after the press
    EXPECT_EQ(f.data.RecNo(), 1);
    // After the first tick the timer switches to the 100 ms repeat rate.
    EXPECT_EQ(timer.Interval, 100);
    timer.Fire();
    timer.Fire();
    EXPECT_EQ(f.data.RecNo(), 3);
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_EQ(f.data.RecNo(), 4); // one more on release
    // Release also stops the timer.
    EXPECT_FALSE(timer.Active);
    // The timer is made once and reused.
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_EQ(f.timers.size(), 1u);
    // A new press restarts the same timer at the first pause.
    EXPECT_EQ(timer.Interval, 400);
    EXPECT_EQ(timer.Starts, 2);
    QTest::mouseRelease(next, Qt::LeftButton);
    // This second press had no ticks, so only the release moved the record, from 4 to 5.
    EXPECT_EQ(f.data.RecNo(), 5);
}

TEST(NavigatorRepeat, TicksDoNotClickWhileThePointerIsOffTheButton)
{
    NavFixture f(10);
    Tqor_NavButton *prior = f.bar.Buttons(sbPrior);
    // Starting at the last record, RecNo 9, gives Prior room to move.
    f.data.Last();
    f.bar.show();
    QTest::mousePress(prior, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(f.timers.size(), 1u);
    // A move with the left button held, to x 200 outside the button, still goes to Prior and makes
    // it show as not down.
    QMouseEvent away(QEvent::MouseMove, QPointF(200, 5), prior->mapToGlobal(QPointF(200, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(prior, &away);
    EXPECT_FALSE(prior->isDown());
    f.timers.front()->Fire();
    // The tick came while the button was up, so there was no click.
    EXPECT_EQ(f.data.RecNo(), 9);
    QMouseEvent back(QEvent::MouseMove, QPointF(5, 5), prior->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(prior, &back);
    f.timers.front()->Fire();
    // Back over the button, the next tick clicks once, from 9 to 8.
    EXPECT_EQ(f.data.RecNo(), 8);
}

TEST(NavigatorRepeat, OnlyPriorAndNextRepeat)
{
    NavFixture f(10);
    f.bar.show();
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto kind = static_cast<Tqor_NavigateBtn>(k);
        const bool repeats = kind == sbPrior || kind == sbNext;
        // nsAllowTimer marks the repeating buttons; only Prior and Next have it.
        EXPECT_EQ(bool(f.bar.Buttons(kind)->NavStyle() & nsAllowTimer), repeats) << k;
    }
    QTest::mousePress(f.bar.Buttons(sbLast), Qt::LeftButton);
    QTest::mouseRelease(f.bar.Buttons(sbLast), Qt::LeftButton);
    // Last moved straight to record 9 without making any timer.
    EXPECT_TRUE(f.timers.empty());
    EXPECT_EQ(f.data.RecNo(), 9);
}

TEST(NavigatorTexts, HintsOverrideByLineAndEmptyLinesKeepTheDefault)
{
    Tqor_DBNavigator bar;
    EXPECT_EQ(bar.Buttons(sbFirst)->toolTip(), "First record");
    EXPECT_EQ(bar.Buttons(sbSync)->toolTip(), "Syncronize");
    // Hints are taken by position; the empty second line keeps Prior's default.
    bar.setHints({"Awal", "", "Berikut"});
    EXPECT_EQ(bar.Buttons(sbFirst)->toolTip(), "Awal");
    EXPECT_EQ(bar.Buttons(sbPrior)->toolTip(), "Prev record");
    EXPECT_EQ(bar.Buttons(sbNext)->toolTip(), "Berikut");
    EXPECT_EQ(bar.Buttons(sbLast)->toolTip(), "Last record");
    // An empty list puts sbFirst's default back.
    bar.setHints({});
    EXPECT_EQ(bar.Buttons(sbFirst)->toolTip(), "First record");
}

TEST(NavigatorTexts, CaptionsShowOnlyWithShowCaption)
{
    Tqor_DBNavigator bar;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        EXPECT_TRUE(bar.Buttons(static_cast<Tqor_NavigateBtn>(k))->text().isEmpty()) << k;
    // Captions are stored even while hidden and appear only once ShowCaption is on; empty lines
    // keep the default.
    bar.setCaptions({"", "Mundur"});
    EXPECT_TRUE(bar.Buttons(sbPrior)->text().isEmpty());
    bar.setShowCaption(true);
    EXPECT_EQ(bar.Buttons(sbFirst)->text(), "First");
    EXPECT_EQ(bar.Buttons(sbPrior)->text(), "Mundur");
    EXPECT_EQ(bar.Buttons(sbPost)->text(), "Save");
    EXPECT_EQ(bar.Buttons(sbChoice)->text(), "Choose");
    bar.setShowCaption(false);
    EXPECT_TRUE(bar.Buttons(sbPrior)->text().isEmpty());
}

} // namespace
