/*
 * Checks CpuSpeedMeter against a counter whose ticks follow a SimulatedClock, so each measurement
 * sees an exact tick count and each sleep moves only simulated time. It also checks that
 * ScopedRealtimePriority puts back the thread's scheduling when its scope ends.
 */
#include "sysinfo/CpuSpeed.h"
#include "base/Clock.h"

#include <gtest/gtest.h>
#include <pthread.h>

using namespace kiv;

namespace {

const QDateTime start(QDate(2026, 12, 15), QTime(9, 0, 0));

// A counter that runs at a given rate against the simulated clock, so a
// measurement sees exactly rate * elapsed ticks.
class ClockDrivenCounter : public TickCounter
{
public:
    ClockDrivenCounter(const Clock &clock, double mhz, quint64 origin = 0)
        : m_clock(clock), m_mhz(mhz), m_origin(origin)
    {
    }
    bool available() const override { return m_available; }
    quint64 read() override
    {
        ++reads;
        // Microseconds since start times the rate in MHz gives the ticks: 500 ms at 2893.4 MHz is
        // 500000 × 2893.4 = 1446700000 ticks, which the meter divides back to 2893.4.
        const qint64 us = start.msecsTo(m_clock.now()) * 1000;
        return m_origin + quint64(double(us) * m_mhz);
    }
    bool m_available = true;
    int reads = 0;

private:
    const Clock &m_clock;
    double m_mhz;
    quint64 m_origin;
};

TEST(CpuSpeedMeter, TicksOverTheMeasuredPeriodGiveMegahertz)
{
    const struct
    {
        double mhz;
        qint64 periodMs;
    } cases[] = {{2893.4, 500}, {800.2, 500}, {3600.0, 20}, {9500.0, 500}};
    for (const auto &c : cases) {
        SimulatedClock clock(start);
        ClockDrivenCounter counter(clock, c.mhz);
        CpuSpeedMeter meter(counter, clock, c.periodMs);
        EXPECT_NEAR(meter.measureMHz(), c.mhz, 0.01) << c.mhz << " MHz over " << c.periodMs;
        // One read at each end of the measured period.
        EXPECT_EQ(counter.reads, 2);
        // The settling sleep comes before the measured period.
        EXPECT_EQ(clock.now(), start.addMSecs(CpuSpeedMeter::DefaultSettleMs + c.periodMs));
    }
}

TEST(CpuSpeedMeter, CounterWrappingPast64BitsStillCountsTheDifference)
{
    SimulatedClock clock(start);
    // The origin is only 1000 ticks below the 64-bit maximum, so the readings wrap past zero. 100
    // ms at 3000 MHz is 300000000 ticks, which the meter gets back only from an unsigned
    // difference.
    ClockDrivenCounter counter(clock, 3000.0, ~quint64(0) - 1000);
    CpuSpeedMeter meter(counter, clock, 100);
    EXPECT_NEAR(meter.measureMHz(), 3000.0, 0.01);
}

TEST(CpuSpeedMeter, NoCounterMeansZeroWithoutWaiting)
{
    SimulatedClock clock(start);
    ClockDrivenCounter counter(clock, 2000.0);
    counter.m_available = false;
    CpuSpeedMeter meter(counter, clock);
    // An unavailable counter gives 0 with no reads and no settling sleep, so the clock never
    // leaves start.
    EXPECT_EQ(meter.measureMHz(), 0.0);
    EXPECT_EQ(counter.reads, 0);
    EXPECT_EQ(clock.now(), start);
}

TEST(ScopedRealtimePriority, RestoresTheThreadsSchedulingWhetherOrNotItWasRaised)
{
    int policyBefore = 0;
    sched_param paramBefore{};
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyBefore, &paramBefore), 0);
    {
        const ScopedRealtimePriority priority;
        int policy = 0;
        sched_param param{};
        ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
        // The test passes with or without permission to raise the priority. Without it, the policy
        // must be left as it was.
        if (priority.raised()) {
            EXPECT_EQ(policy, SCHED_FIFO);
            EXPECT_EQ(param.sched_priority, sched_get_priority_max(SCHED_FIFO));
        } else {
            EXPECT_EQ(policy, policyBefore); // not permitted: nothing changed
        }
    }
    int policyAfter = 0;
    sched_param paramAfter{};
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyAfter, &paramAfter), 0);
    // Policy and priority after the scope equal those read before it.
    EXPECT_EQ(policyAfter, policyBefore);
    EXPECT_EQ(paramAfter.sched_priority, paramBefore.sched_priority);
}

} // namespace
