/*
 * Schedules one callback per period boundary through Clock::callAt: start() arms the first
 * boundary, and each due() call either waits again for the same deadline or arms the next one and
 * emits boundaryReached. A generation counter, bumped by every arm, re-wait and stop, makes any
 * callback armed earlier return without effect.
 */
#include "base/MinuteTicker.h"

#include "base/Clock.h"

namespace kiv {

BoundaryTicker::BoundaryTicker(Clock &clock, int periodMs, QObject *parent)
    : QObject(parent), m_clock(clock), m_periodMs(periodMs)
{
}

QDateTime BoundaryTicker::nextBoundaryAfter(const QDateTime &t) const
{
    // Moving by milliseconds keeps the clock's time zone.
    const int intoPeriod = t.time().msecsSinceStartOfDay() % m_periodMs;
    // With a 60000 ms period, 10:15:42.300 gives intoPeriod 42300, so the deadline is 17700 ms
    // later at 10:16:00.000; a time exactly on a boundary moves a whole period ahead.
    return t.addMSecs(m_periodMs - intoPeriod);
}

void BoundaryTicker::start()
{
    if (m_running)
        return;
    m_running = true;
    arm();
}

void BoundaryTicker::stop()
{
    m_running = false;
    ++m_generation;
}

void BoundaryTicker::arm()
{
    const quint64 generation = ++m_generation;
    const QDateTime deadline = nextBoundaryAfter(m_clock.now());
    m_clock.callAt(deadline, this, [this, generation, deadline] { due(generation, deadline); });
}

void BoundaryTicker::due(quint64 generation, const QDateTime &deadline)
{
    if (generation != m_generation || !m_running)
        return;
    const QDateTime now = m_clock.now();
    if (now < deadline) {
        // Woken early (the system clock was set back): wait for the same boundary.
        const quint64 again = ++m_generation;
        m_clock.callAt(deadline, this, [this, again, deadline] { due(again, deadline); });
        return;
    }
    // Armed before the emit, so a slot that calls stop() bumps the generation past the callback
    // just armed.
    arm();
    emit boundaryReached(now);
}

MinuteTicker::MinuteTicker(Clock &clock, QObject *parent) : BoundaryTicker(clock, 60000, parent)
{
    connect(this, &BoundaryTicker::boundaryReached, this, &MinuteTicker::minuteStarted);
}

SecondTicker::SecondTicker(Clock &clock, QObject *parent) : BoundaryTicker(clock, 1000, parent)
{
    connect(this, &BoundaryTicker::boundaryReached, this, &SecondTicker::secondStarted);
}

} // namespace kiv
