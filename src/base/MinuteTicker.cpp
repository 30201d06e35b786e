#include "base/MinuteTicker.h"

#include "base/Clock.h"

namespace kiv {

namespace {

QDateTime nextMinuteAfter(const QDateTime &t)
{
    const QDateTime minute(t.date(), QTime(t.time().hour(), t.time().minute()));
    return minute.addSecs(60);
}

} // namespace

MinuteTicker::MinuteTicker(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

void MinuteTicker::start()
{
    if (m_running)
        return;
    m_running = true;
    arm();
}

void MinuteTicker::stop()
{
    m_running = false;
    ++m_generation;
}

void MinuteTicker::arm()
{
    const quint64 generation = ++m_generation;
    const QDateTime deadline = nextMinuteAfter(m_clock.now());
    m_clock.callAt(deadline, this, [this, generation, deadline] { due(generation, deadline); });
}

void MinuteTicker::due(quint64 generation, const QDateTime &deadline)
{
    if (generation != m_generation || !m_running)
        return;
    const QDateTime now = m_clock.now();
    if (now < deadline) {
        // Woken early (the system clock was set back): wait for the same minute.
        const quint64 again = ++m_generation;
        m_clock.callAt(deadline, this, [this, again, deadline] { due(again, deadline); });
        return;
    }
    arm();
    emit minuteStarted(now);
}

} // namespace kiv
