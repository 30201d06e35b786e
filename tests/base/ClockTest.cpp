#include "base/Clock.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kiv;

namespace {
const QDateTime start(QDate(2026, 12, 15), QTime(9, 0, 0));
}

TEST(SimulatedClock, AutoAdvanceJumpsToTheDeadline)
{
    SimulatedClock clock(start);
    EXPECT_TRUE(clock.sleep(300));
    EXPECT_EQ(clock.now(), start.addMSecs(300));
    EXPECT_TRUE(clock.waitUntil(start)); // a past deadline returns at once
    EXPECT_EQ(clock.now(), start.addMSecs(300));
}

TEST(SimulatedClock, ManualModeWaitsForTheTestToMoveTime)
{
    SimulatedClock clock(start, false);
    bool reached = false;
    std::thread waiter([&] { reached = clock.waitUntil(start.addSecs(2)); });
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
    bool reached = true;
    std::thread waiter([&] { reached = clock.waitUntil(start.addSecs(60), &stop); });
    clock.awaitWaiters(1);
    stop.raise();
    waiter.join();
    EXPECT_FALSE(reached);
    EXPECT_EQ(clock.now(), start);
    EXPECT_FALSE(clock.sleep(10, &stop)); // still raised
}

TEST(SystemClock, InterruptWakesARealWait)
{
    SystemClock clock;
    Interrupt stop;
    bool reached = true;
    std::thread waiter([&] { reached = clock.waitUntil(clock.now().addSecs(3600), &stop); });
    stop.raise();
    waiter.join();
    EXPECT_FALSE(reached);
}
