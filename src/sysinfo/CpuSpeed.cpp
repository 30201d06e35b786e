#include "sysinfo/CpuSpeed.h"

#include "base/Clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KIV_HAS_TSC 1
#endif

namespace kiv {

bool TimeStampCounter::available() const
{
#ifdef KIV_HAS_TSC
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & (1u << 4)) != 0; // CPUID.1:EDX.TSC
#else
    return false;
#endif
}

quint64 TimeStampCounter::read()
{
#ifdef KIV_HAS_TSC
    return __rdtsc();
#else
    return 0;
#endif
}

ScopedRealtimePriority::ScopedRealtimePriority()
{
    const pthread_t self = pthread_self();
    if (pthread_getschedparam(self, &m_policy, &m_param) != 0)
        return;
    sched_param high{};
    high.sched_priority = sched_get_priority_max(SCHED_FIFO);
    m_raised = pthread_setschedparam(self, SCHED_FIFO, &high) == 0;
}

ScopedRealtimePriority::~ScopedRealtimePriority()
{
    if (m_raised)
        pthread_setschedparam(pthread_self(), m_policy, &m_param);
}

CpuSpeedMeter::CpuSpeedMeter(TickCounter &counter, Clock &clock, qint64 periodMs, qint64 settleMs)
    : m_counter(counter), m_clock(clock), m_periodMs(periodMs), m_settleMs(settleMs)
{
}

double CpuSpeedMeter::measureMHz()
{
    if (!m_counter.available() || m_periodMs <= 0)
        return 0.0;
    quint64 ticks = 0;
    qint64 elapsedMs = 0;
    {
        const ScopedRealtimePriority priority;
        // A short sleep first so the measurement starts on a fresh time slice.
        m_clock.sleep(m_settleMs);
        const QDateTime start = m_clock.now();
        const quint64 first = m_counter.read();
        m_clock.sleep(m_periodMs);
        const quint64 last = m_counter.read();
        elapsedMs = start.msecsTo(m_clock.now());
        // The whole 64-bit difference: a 32-bit one would wrap above 8.6 GHz.
        ticks = last - first;
    }
    // Dividing by the time that really passed rather than the nominal period
    // keeps an oversleep from inflating the figure; a clock that moved
    // backwards (a wall-clock step) falls back to the nominal period.
    if (elapsedMs <= 0)
        elapsedMs = m_periodMs;
    return double(ticks) / (double(elapsedMs) * 1000.0);
}

} // namespace kiv
