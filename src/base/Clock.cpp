#include "base/Clock.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kiv {

void Interrupt::raise()
{
    std::function<void()> waker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
        waker = m_waker;
    }
    if (waker)
        waker();
}

void Interrupt::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_raised = false;
}

bool Interrupt::isRaised() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raised;
}

void Interrupt::setWaker(std::function<void()> waker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waker = std::move(waker);
}

bool Clock::waitUntil(const QDateTime &deadline, Interrupt *interrupt)
{
    if (interrupt) {
        if (interrupt->isRaised())
            return false;
        interrupt->setWaker([this] { notify(); });
    }
    bool reached;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        reached =
            waitLocked(lock, deadline, [interrupt] { return interrupt && interrupt->isRaised(); });
    }
    if (interrupt)
        interrupt->setWaker(nullptr);
    return reached;
}

bool Clock::sleep(qint64 ms, Interrupt *interrupt)
{
    return waitUntil(now().addMSecs(ms), interrupt);
}

void Clock::callAt(const QDateTime &deadline, QObject *context, std::function<void()> fn)
{
    // A precise timer: a coarse one may fire a few per cent early, which at a
    // minute's distance would show the minute that is just ending.
    const qint64 ms = std::max<qint64>(0, now().msecsTo(deadline));
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, context, std::move(fn));
}

void Clock::notify()
{
    // Taking the lock orders the notice after any waiter's predicate check.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_condition.notify_all();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

bool SystemClock::waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                             const std::function<bool()> &interrupted)
{
    const auto until = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(deadline.toMSecsSinceEpoch()));
    while (!interrupted()) {
        if (condition().wait_until(lock, until) == std::cv_status::timeout &&
            std::chrono::system_clock::now() >= until)
            return !interrupted();
    }
    return false;
}

SimulatedClock::SimulatedClock(const QDateTime &start, bool autoAdvance)
    : m_now(start), m_autoAdvance(autoAdvance)
{
}

QDateTime SimulatedClock::now() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return m_now;
}

void SimulatedClock::setAutoAdvance(bool on)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        m_autoAdvance = on;
    }
    notify();
}

void SimulatedClock::setNow(const QDateTime &t)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        m_now = t;
        postDueCallsLocked();
    }
    notify();
}

void SimulatedClock::advanceTo(const QDateTime &t)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (t > m_now)
            m_now = t;
        postDueCallsLocked();
    }
    notify();
}

void SimulatedClock::advanceBy(qint64 ms)
{
    advanceTo(now().addMSecs(ms));
}

int SimulatedClock::waiters() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return m_waiters;
}

void SimulatedClock::awaitWaiters(int n)
{
    std::unique_lock<std::mutex> lock(mutex());
    m_waiterChange.wait(lock, [&] { return m_waiters >= n; });
}

bool SimulatedClock::waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                                const std::function<bool()> &interrupted)
{
    ++m_waiters;
    m_waiterChange.notify_all();
    condition().wait(lock, [&] { return interrupted() || m_autoAdvance || m_now >= deadline; });
    if (!interrupted() && m_now < deadline) {
        m_now = deadline; // auto-advance: the wait itself moves time on
        postDueCallsLocked();
    }
    --m_waiters;
    m_waiterChange.notify_all();
    return !interrupted();
}

void SimulatedClock::callAt(const QDateTime &deadline, QObject *context, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(mutex());
    m_calls.push_back({deadline, context, std::move(fn)});
    postDueCallsLocked();
}

void SimulatedClock::postDueCallsLocked()
{
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->deadline > m_now) {
            ++it;
            continue;
        }
        // Queued even on the context's own thread: the caller may hold locks
        // or be in the middle of moving the clock.
        if (QObject *context = it->context.data())
            QMetaObject::invokeMethod(context, std::move(it->fn), Qt::QueuedConnection);
        it = m_calls.erase(it);
    }
}

} // namespace kiv
