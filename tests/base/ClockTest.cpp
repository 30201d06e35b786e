/*
 * Tests two clocks. SimulatedClock's time moves only when a waiter reaches its deadline
 * (auto-advance, the default) or when the test calls advanceBy or stepBy (manual mode).
 * SystemClock follows real time. For both, sleep and waitUntil return true when the deadline is
 * reached and false when an Interrupt has been raised. The simulated tests also cover scheduled
 * wall-clock steps, which shift now() but not elapsedMs(), and pauses that hold auto-advance until
 * resume().
 */
#include "base/Clock.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <thread>

using namespace kiv;

namespace {
// A fixed starting instant shared by every simulated test, so that expected times can be written
// as offsets from it.
const QDateTime start(QDate(2026, 12, 15), QTime(9, 0, 0));
}

TEST(SimulatedClock, AutoAdvanceJumpsToTheDeadline)
{
    // Auto-advance is on by default, so the sleep returns at once with now() moved to the
    // deadline, 300 ms later.
    SimulatedClock clock(start);
    EXPECT_TRUE(clock.sleep(300));
    EXPECT_EQ(clock.now(), start.addMSecs(300));
    EXPECT_TRUE(clock.waitUntil(start)); // a past deadline returns at once
    EXPECT_EQ(clock.now(), start.addMSecs(300));
}

TEST(SimulatedClock, ManualModeWaitsForTheTestToMoveTime)
{
    // The false argument turns auto-advance off, so the waiter blocks until the test moves time
    // itself.
    SimulatedClock clock(start, false);
    bool reached = false;
    std::thread waiter([&] { reached = clock.waitUntil(start.addSecs(2)); });
    // Blocks until the thread is inside waitUntil. Without it, the advances could land before the
    // wait starts, and the still-waiting check would test nothing.
    clock.awaitWaiters(1);
    clock.advanceBy(1000);
    EXPECT_EQ(clock.waiters(), 1); // one second short: still waiting
    clock.advanceBy(1000);
    waiter.join();
    EXPECT_TRUE(reached);
}

TEST(SimulatedClock, InterruptEndsAWaitEarly)
{
    SimulatedClock clock(start, false);
    Interrupt stop;
    // Starts as true, so the check below passes only if the interrupted wait really returned
    // false.
    bool reached = true;
    std::thread waiter([&] { reached = clock.waitUntil(start.addSecs(60), &stop); });
    clock.awaitWaiters(1);
    stop.raise();
    waiter.join();
    EXPECT_FALSE(reached);
    // Interrupting a wait does not move simulated time.
    EXPECT_EQ(clock.now(), start);
    EXPECT_FALSE(clock.sleep(10, &stop)); // still raised
}

TEST(SystemClock, InterruptWakesARealWait)
{
    SystemClock clock;
    Interrupt stop;
    bool reached = true;
    // A one-hour real deadline, so the test finishes quickly only if raise ends the wait. The
    // raise may come before or after the wait begins; either way the call returns false.
    std::thread waiter([&] { reached = clock.waitUntil(clock.now().addSecs(3600), &stop); });
    stop.raise();
    waiter.join();
    EXPECT_FALSE(reached);
}

TEST(SimulatedClock, AStepMovesTheWallClockButNotElapsedTime)
{
    struct Case
    {
        const char *name;
        qint64 stepAt;
        qint64 step;
        qint64 sleep;
        QDateTime wallAfter;
        qint64 elapsedAfter;
    };
    // Traced for the first row: a +60000 ms step at elapsed 100 ms lands inside the 300 ms sleep.
    // now() ends at start plus 60300 ms, while elapsedMs() stays at 300. The third row schedules
    // its step at 400 ms, after the sleep has ended, so the step has not happened yet.
    const Case cases[] = {
        {"forward in the middle of a sleep", 100, 60000, 300, start.addMSecs(60300), 300},
        {"back in the middle of a sleep", 100, -60000, 300, start.addMSecs(-59700), 300},
        {"after the sleep: not yet", 400, 60000, 300, start.addMSecs(300), 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedClock clock(start);
        // Takes the elapsed time, in milliseconds, at which the wall clock jumps, and the signed
        // size of the jump.
        clock.scheduleStep(c.stepAt, c.step);
        EXPECT_TRUE(clock.sleep(c.sleep)); // a duration, whatever the wall clock does
        EXPECT_EQ(clock.now(), c.wallAfter);
        EXPECT_EQ(clock.elapsedMs(), c.elapsedAfter);
    }
}

TEST(SimulatedClock, AWallClockWaitEndsAtAStepSoTheWaiterLooksAgain)
{
    SimulatedClock clock(start);
    // A step of minus one hour at elapsed 400 ms, before the one-second deadline is reached.
    clock.scheduleStep(400, -3600 * 1000);
    EXPECT_TRUE(clock.waitUntil(start.addSecs(1)));
    // Woken by the step, an hour before its deadline.
    EXPECT_EQ(clock.now(), start.addMSecs(400 - 3600 * 1000));
    EXPECT_EQ(clock.elapsedMs(), 400);
    // After the step, now() is start minus 3599600 ms, so this deadline of start minus 3599000 ms
    // lies 600 ms ahead and is reached by auto-advance.
    EXPECT_TRUE(clock.waitUntil(start.addSecs(-3599)));
    EXPECT_EQ(clock.now(), start.addSecs(-3599));

    // Manual mode: a step made by the test wakes the waiter the same way.
    SimulatedClock manual(start, false);
    bool returned = false;
    std::thread waiter([&] { returned = manual.waitUntil(start.addSecs(60)); });
    manual.awaitWaiters(1);
    // Moving the wall clock back 5 s still ends the wait for start plus 60 s.
    manual.stepBy(-5000);
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(manual.now(), start.addSecs(-5));
}

TEST(SimulatedClock, AutoAdvanceHoldsAtAPauseUntilResumed)
{
    SimulatedClock clock(start);
    std::atomic<int> pauses{0};
    std::promise<void> held;
    // The callback runs when auto-advance reaches elapsed 1500 ms. The promise lets the main
    // thread wait for that moment.
    clock.pauseAt(1500, [&] {
        ++pauses;
        held.set_value();
    });
    bool reached = false;
    std::thread waiter([&] { reached = clock.sleep(5000); });
    // Blocks until the pause callback has run, so the checks below see the clock held in the
    // middle of the sleep.
    held.get_future().wait();
    EXPECT_TRUE(clock.isPaused());
    EXPECT_EQ(clock.elapsedMs(), 1500);
    EXPECT_EQ(clock.now(), start.addMSecs(1500));
    EXPECT_EQ(pauses, 1);
    // Without resume the sleeping thread would never return, and join would hang.
    clock.resume();
    waiter.join();
    EXPECT_TRUE(reached);
    EXPECT_EQ(clock.elapsedMs(), 5000);
}

TEST(SystemClock, ElapsedTimeMovesWithRealTimeAndAPastDeadlineReturnsAtOnce)
{
    SystemClock clock;
    const qint64 before = clock.elapsedMs();
    // Real sleeps can overrun, so only a lower bound on the elapsed time is checked.
    EXPECT_TRUE(clock.sleep(20));
    EXPECT_GE(clock.elapsedMs() - before, 20);
    // A deadline one second in the past.
    EXPECT_TRUE(clock.waitUntil(clock.now().addSecs(-1)));
}
