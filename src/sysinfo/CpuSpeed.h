#pragma once

#include <QtGlobal>

#include <pthread.h>

namespace kiv {

class Clock;

// A counter that runs at the processor's clock.
class TickCounter
{
public:
    virtual ~TickCounter() = default;
    virtual bool available() const = 0;
    virtual quint64 read() = 0;
};

// The x86 time-stamp counter; unavailable on processors without one (and on
// other architectures).
class TimeStampCounter : public TickCounter
{
public:
    bool available() const override;
    quint64 read() override;
};

// Lifts the calling thread to the highest real-time priority for its lifetime,
// so the measurement is not stretched by other work. Where the system does not
// permit it, nothing changes and the measurement runs at normal priority.
class ScopedRealtimePriority
{
public:
    ScopedRealtimePriority();
    ~ScopedRealtimePriority();
    ScopedRealtimePriority(const ScopedRealtimePriority &) = delete;
    ScopedRealtimePriority &operator=(const ScopedRealtimePriority &) = delete;

    bool raised() const { return m_raised; }

private:
    bool m_raised = false;
    int m_policy = 0;
    sched_param m_param{};
};

// Measures the processor clock: counts the counter's ticks over a period of
// the clock and divides by the time that actually passed.
class CpuSpeedMeter
{
public:
    static constexpr qint64 DefaultPeriodMs = 500;
    static constexpr qint64 DefaultSettleMs = 10;

    CpuSpeedMeter(TickCounter &counter, Clock &clock, qint64 periodMs = DefaultPeriodMs,
                  qint64 settleMs = DefaultSettleMs);

    // The clock in MHz; 0 when the processor has no counter.
    double measureMHz();

private:
    TickCounter &m_counter;
    Clock &m_clock;
    qint64 m_periodMs;
    qint64 m_settleMs;
};

} // namespace kiv
