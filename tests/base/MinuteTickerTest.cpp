/*
 * Tests the clock-driven callbacks and the tickers built on them. SimulatedClock stands for time
 * under test control: callAt registers a callback for a deadline, and moving the clock past it
 * only posts the callback, which runs when deliverQueued drains the event loop. MinuteTicker and
 * SecondTicker watch a clock and emit one signal for each new minute or second they see, carrying
 * the time the clock has reached, so a jump over several units yields a single report. SystemClock
 * is checked once against real time.
 */
#include "base/MinuteTicker.h"
#include "QtPrinters.h"
#include "base/Clock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace kiv;

namespace {

// Every test time falls on one fixed date, so only the time of day varies between steps.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m, s, ms));
}

// Runs what the clocks have posted: sendPostedEvents delivers queued events and processEvents
// handles anything else pending. Tests call it after each clock move because callbacks are never
// run inside the move itself.
void deliverQueued()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(SimulatedClockCall, RunsWhenTheClockReachesTheDeadlineAndNotBefore)
{
    // Starting at 10:00:40 makes the 10:00:30 deadline already past and the 10:01:00 one twenty
    // seconds away.
    SimulatedClock clock(at(10, 0, 40), false);
    QObject context;
    QStringList calls;
    clock.callAt(at(10, 1, 0), &context, [&] { calls << clock.now().toString("HH:mm:ss.zzz"); });
    clock.callAt(at(10, 0, 30), &context, [&] { calls << "past"; });
    deliverQueued();
    EXPECT_EQ(calls, QStringList{"past"}); // a deadline already passed is due at once

    clock.advanceTo(at(10, 0, 59, 999));
    deliverQueued();
    EXPECT_EQ(calls, QStringList{"past"});
    clock.advanceTo(at(10, 1, 0));
    EXPECT_EQ(calls, QStringList{"past"}); // queued: never inside the call that moves the clock
    deliverQueued();
    EXPECT_EQ(calls, (QStringList{"past", "10:01:00.000"}));
    // 120000 ms is two more minutes; the 10:01:00 call has already run and must not run again.
    clock.advanceBy(120000);
    deliverQueued();
    EXPECT_EQ(calls.size(), 2); // once only
}

TEST(SimulatedClockCall, AWorkersAutoAdvancingWaitMakesCallsDueButACallMovesNothing)
{
    SimulatedClock clock(at(10, 0, 40), true);
    QObject context;
    int calls = 0;
    // The deadline is 20 seconds ahead, but registering the call must leave now() where it was.
    clock.callAt(at(10, 1, 0), &context, [&] { ++calls; });
    deliverQueued();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clock.now(), at(10, 0, 40)); // a pending call never jumps the clock

    // The worker waits until 10:01:05, past the 10:01:00 deadline; join returns only after that
    // wait ends, so the call is already posted when deliverQueued runs.
    std::thread worker([&] { clock.waitUntil(at(10, 1, 5)); });
    worker.join();
    deliverQueued();
    EXPECT_EQ(calls, 1);
}

TEST(SimulatedClockCall, NothingRunsForAContextThatIsGone)
{
    SimulatedClock clock(at(10, 0, 40), false);
    int calls = 0;
    auto context = std::make_unique<QObject>();
    clock.callAt(at(10, 1, 0), context.get(), [&] { ++calls; });
    // The call is tied to the context object: once the object is destroyed, passing the deadline
    // runs nothing.
    context.reset();
    clock.advanceTo(at(10, 2, 0));
    deliverQueued();
    EXPECT_EQ(calls, 0);
}

TEST(SystemClockCall, RunsFromTheEventLoopAfterTheDeadline)
{
    SystemClock clock;
    QObject context;
    QDateTime calledAt;
    // The deadline is 30 ms ahead on the real clock; qWaitFor spins the event loop for up to 5 s,
    // and the call must not come before the deadline.
    const QDateTime deadline = clock.now().addMSecs(30);
    clock.callAt(deadline, &context, [&] { calledAt = clock.now(); });
    // callAt never runs the callback inside itself, even for a deadline this close.
    EXPECT_FALSE(calledAt.isValid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calledAt.isValid(); }, 5000));
    EXPECT_GE(calledAt, deadline);
}

TEST(MinuteTicker, ReportsEachNewMinuteOfTheClockOnce)
{
    SimulatedClock clock(at(12, 59, 20), false);
    MinuteTicker ticker(clock);
    // The spy records each minuteStarted emission with its QDateTime argument, read back below as
    // minutes.last().at(0).
    QSignalSpy minutes(&ticker, &MinuteTicker::minuteStarted);
    // Started at 12:59:20, the ticker waits for 13:00:00; nothing is reported for the minute it
    // starts in.
    ticker.start();
    deliverQueued();
    EXPECT_EQ(minutes.count(), 0);

    struct Step
    {
        QDateTime moveTo;
        int expectedCount;
        QDateTime expectedLast;
    };
    const Step steps[] = {
        {at(12, 59, 59, 999), 0, {}},
        {at(13, 0, 0), 1, at(13, 0, 0)},
        {at(13, 0, 25), 1, at(13, 0, 0)},
        {at(13, 1, 0, 300), 2, at(13, 1, 0, 300)},
        // Three minutes at once (a long announcement on a worker): one report,
        // of the minute the clock is in.
        {at(13, 4, 10), 3, at(13, 4, 10)},
        {at(13, 5, 0), 4, at(13, 5, 0)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.moveTo.toString("HH:mm:ss.zzz").toStdString());
        clock.advanceTo(step.moveTo);
        deliverQueued();
        ASSERT_EQ(minutes.count(), step.expectedCount);
        if (step.expectedCount > 0) {
            EXPECT_EQ(minutes.last().at(0).toDateTime(), step.expectedLast);
        }
    }

    // Once stopped, the ticker reports nothing when the clock crosses into 13:07.
    ticker.stop();
    clock.advanceTo(at(13, 7, 0));
    deliverQueued();
    EXPECT_EQ(minutes.count(), 4);
    ticker.start(); // counts from the minute it is started in
    clock.advanceTo(at(13, 7, 59));
    deliverQueued();
    EXPECT_EQ(minutes.count(), 4);
    clock.advanceTo(at(13, 8, 0));
    deliverQueued();
    EXPECT_EQ(minutes.count(), 5);
}

TEST(SecondTicker, ReportsEachNewSecondOnceAndWaitsOutAClockSetBack)
{
    // Starting at 09:00:00.400, mid-second, puts the first report at 09:00:01.
    SimulatedClock clock(at(9, 0, 0, 400), false);
    SecondTicker ticker(clock);
    QSignalSpy seconds(&ticker, &SecondTicker::secondStarted);
    ticker.start();
    const struct
    {
        QDateTime moveTo;
        int expectedCount;
    } steps[] = {
        {at(9, 0, 0, 999), 0},
        {at(9, 0, 1), 1},
        {at(9, 0, 1, 500), 1},
        {at(9, 0, 2, 10), 2},
        // Five seconds at once: one report, of the second the clock is in.
        {at(9, 0, 7, 20), 3},
        {at(9, 0, 8), 4},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.moveTo.toString("HH:mm:ss.zzz").toStdString());
        clock.advanceTo(step.moveTo);
        deliverQueued();
        ASSERT_EQ(seconds.count(), step.expectedCount);
    }
    EXPECT_EQ(seconds.last().at(0).toDateTime(), at(9, 0, 8));
    // Set back: nothing until the second it waited for comes again.
    clock.setNow(at(9, 0, 3));
    // Moving from 09:00:03 to 09:00:08.500 passes seconds 4 to 8 again, but the ticker still waits
    // for 09:00:09, the second after the last one it reported.
    clock.advanceTo(at(9, 0, 8, 500));
    deliverQueued();
    EXPECT_EQ(seconds.count(), 4);
    clock.advanceTo(at(9, 0, 9));
    deliverQueued();
    EXPECT_EQ(seconds.count(), 5);
}
