/*
 * Implements the waiting shared by all clocks and the two concrete clocks. waitUntil and sleep go
 * through interruptible(), which lets a raised interrupt call this clock's notify(), takes the
 * clock's lock and hands it to the subclass's waitLocked or sleepLocked. Those block on the one
 * condition variable, and every change that can end a wait (an interrupt, a wall clock set, a
 * moved simulated clock) calls notify(). SystemClock waits on monotonic time and treats wall and
 * monotonic time drifting apart as a step. SimulatedClock keeps its own wall and elapsed times,
 * planned steps, a hold and pending calls, all under the clock's lock.
 */
#include "base/Clock.h"

#include "base/WallClockSetWatch.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kiv {

void Interrupt::raise()
{
    // The flag is set first and the waker is copied under the lock but called outside it. The
    // woken waiter then sees the flag, and a waker such as a clock's notify(), which takes another
    // lock, never runs while m_mutex is held.
    std::function<void()> waker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
        waker = m_waker;
    }
    if (waker)
        waker();
}

// Only lowers the flag; a registered waker stays registered.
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

// Replaces any earlier waker: only the last one registered is called.
void Interrupt::setWaker(std::function<void()> waker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waker = std::move(waker);
}

// An interrupt already raised returns false before anything is registered. A raise that comes
// between the check and the wait is not lost: the wait functions test interrupted() under the
// clock's lock on each pass, and notify() takes that lock before waking them.
template <typename Wait> bool Clock::interruptible(Interrupt *interrupt, Wait wait)
{
    if (interrupt) {
        if (interrupt->isRaised())
            return false;
        interrupt->setWaker([this] { notify(); });
    }
    bool reached;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // interrupted is true only when there is an interrupt and it is raised; with none, the
        // wait ends only by its own condition.
        reached = wait(lock, [interrupt] { return interrupt && interrupt->isRaised(); });
    }
    // Unregistered once the wait is over, so a later raise no longer wakes this clock.
    if (interrupt)
        interrupt->setWaker(nullptr);
    return reached;
}

bool Clock::waitUntil(const QDateTime &deadline, Interrupt *interrupt)
{
    return interruptible(interrupt, [&](std::unique_lock<std::mutex> &lock,
                                        const std::function<bool()> &interrupted) {
        return waitLocked(lock, deadline, interrupted);
    });
}

bool Clock::sleep(qint64 ms, Interrupt *interrupt)
{
    // The wall deadline is fixed before the lock is taken. It is used only by a clock that keeps
    // the base sleepLocked; both SystemClock and SimulatedClock ignore it.
    const QDateTime wallDeadline = now().addMSecs(ms);
    return interruptible(interrupt, [&](std::unique_lock<std::mutex> &lock,
                                        const std::function<bool()> &interrupted) {
        return sleepLocked(lock, ms, wallDeadline, interrupted);
    });
}

// Base duration wait: it waits for the wall deadline computed in sleep(), so it ends as that
// clock's deadline wait ends.
bool Clock::sleepLocked(std::unique_lock<std::mutex> &lock, qint64, const QDateTime &wallDeadline,
                        const std::function<bool()> &interrupted)
{
    return waitLocked(lock, wallDeadline, interrupted);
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

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

qint64 msSinceEpoch(system_clock::time_point t)
{
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// Milliseconds from the steady clock's own origin; these are comparable only with other steady
// readings.
qint64 msOf(steady_clock::time_point t)
{
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// The system clocks that have a thread waiting on the wall clock right now.
// One watch for the process (the machine has one wall clock), made at the
// first such wait; a set of the clock wakes every waiter, which then looks at
// the clock again.
class WallClockWaiters
{
public:
    // The function-local static is built once, even when two threads reach it at the same time.
    static WallClockWaiters &instance()
    {
        static WallClockWaiters waiters;
        return waiters;
    }

    // Never called with a clock's lock held: the watch's thread takes the
    // clocks' locks while it holds this one.
    void add(const void *clock, std::function<void()> wake)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Waits are counted per clock because several threads may wait on one clock. A later add
        // replaces wake, which for the same clock is the same notify().
        Entry &entry = m_clocks[clock];
        ++entry.waits;
        entry.wake = std::move(wake);
    }
    void remove(const void *clock)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_clocks.find(clock);
        // The entry goes only when the last wait on that clock leaves, so the watch stops waking a
        // clock once nothing waits on it.
        if (it != m_clocks.end() && --it->second.waits == 0)
            m_clocks.erase(it);
    }

private:
    WallClockWaiters()
        : m_watch([this] {
              std::lock_guard<std::mutex> lock(m_mutex);
              for (const auto &clock : m_clocks)
                  clock.second.wake();
          })
    {
    }

    struct Entry
    {
        int waits = 0;
        std::function<void()> wake;
    };
    std::mutex m_mutex;
    std::map<const void *, Entry> m_clocks;
    WallClockSetWatch m_watch; // last: its thread ends before the map goes
};

} // namespace

QDateTime SystemClock::now() const
{
    // Local wall time, which moves with any step of the system clock.
    return QDateTime::currentDateTime();
}

qint64 SystemClock::elapsedMs() const
{
    // steady_clock never goes backwards, so the difference of two readings is real elapsed time.
    return msOf(steady_clock::now());
}

bool SystemClock::waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                             const std::function<bool()> &interrupted)
{
    // The wait runs on the monotonic clock, aimed at the moment the wall clock
    // reaches the deadline; a wall clock step is noticed as the two clocks
    // disagreeing at a wake-up, and ends the wait so the caller can look again.
    // A set of the wall clock wakes the wait at once, so a wait of a minute is
    // one wake-up and still sees a step the moment it happens.
    WallClockWaiters &waiters = WallClockWaiters::instance();
    // The clock's lock is released around add() and remove(). The watch thread holds the waiters'
    // mutex while notify() takes this lock, so holding both here in the other order could
    // deadlock.
    lock.unlock();
    waiters.add(this, [this] { notify(); });
    lock.lock();
    // The deadline as a system_clock point, at millisecond precision.
    const system_clock::time_point until{milliseconds(deadline.toMSecsSinceEpoch())};
    qint64 startOffset = 0;
    bool first = true;
    bool reached = false;
    while (!interrupted()) {
        const auto wall = system_clock::now();
        const auto steady = steady_clock::now();
        // offset is wall time minus monotonic time. It stays constant while the wall clock runs
        // normally and changes by the size of any step. Example: a step back of 5 s moves it by
        // -5000, past the 100 ms tolerance, so the wait ends with reached true and the caller
        // reads now() again.
        const qint64 offset = msSinceEpoch(wall) - msOf(steady);
        // The first pass only records the offset that later passes compare against.
        if (first) {
            startOffset = offset;
            first = false;
        } else if (std::abs(offset - startOffset) > StepToleranceMs) {
            reached = true;
            break;
        }
        if (wall >= until) {
            reached = true;
            break;
        }
        // Turns the wall distance left into a monotonic deadline. Example: 60 s to go at steady
        // time t gives a wake-up at t + 60 s. An early wake by notify() loops and measures again.
        condition().wait_until(lock, steady + (until - wall));
    }
    lock.unlock();
    waiters.remove(this);
    lock.lock();
    // reached stays false only when interrupted() ended the loop.
    return reached;
}

// Counts on the steady clock alone, so wall clock steps neither shorten nor lengthen the sleep;
// wakes by notify() only re-check. A negative ms puts until in the past and returns true at once,
// unless interrupted.
bool SystemClock::sleepLocked(std::unique_lock<std::mutex> &lock, qint64 ms, const QDateTime &,
                              const std::function<bool()> &interrupted)
{
    const auto until = steady_clock::now() + milliseconds(ms);
    // The interrupt is tested before the deadline, so a raised interrupt returns false even when
    // the time is up.
    while (!interrupted()) {
        if (steady_clock::now() >= until)
            return true;
        condition().wait_until(lock, until);
    }
    return false;
}

// Elapsed time starts at 0, with no planned steps, no hold and no pending calls.
SimulatedClock::SimulatedClock(const QDateTime &start, bool autoAdvance)
    : m_now(start), m_autoAdvance(autoAdvance)
{
}

QDateTime SimulatedClock::now() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return m_now;
}

qint64 SimulatedClock::elapsedMs() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return m_elapsed;
}

void SimulatedClock::setAutoAdvance(bool on)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        m_autoAdvance = on;
    }
    // notify() takes the clock's lock itself, so it comes after the inner scope has released that
    // lock; std::mutex is not recursive. The same order holds in every setter below.
    notify();
}

void SimulatedClock::setNow(const QDateTime &t)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Neither elapsed time nor m_steps changes. A waitUntil in progress therefore ends only
        // when the new time has reached its deadline, not as a step.
        m_now = t;
        postDueCallsLocked();
    }
    notify();
}

void SimulatedClock::advanceTo(const QDateTime &t)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // A target at or before now changes nothing. Planned steps met on the way still apply.
        // Example: now 10:00, target 10:10, a +60 s step planned 5 min ahead: wall reaches 10:05,
        // steps to 10:06, then moves the remaining 5 min to 10:11.
        if (t > m_now)
            moveLocked(m_now.msecsTo(t));
    }
    notify();
}

void SimulatedClock::advanceBy(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Zero or negative ms changes nothing.
        if (ms > 0)
            moveLocked(ms);
    }
    notify();
}

void SimulatedClock::stepBy(qint64 deltaMs)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Only wall time moves; m_steps is counted so that any waitUntil in progress ends and its
        // caller reads now() again.
        m_now = m_now.addMSecs(deltaMs);
        ++m_steps;
        postDueCallsLocked();
    }
    notify();
}

void SimulatedClock::scheduleStep(qint64 atElapsedMs, qint64 deltaMs)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Ordered by elapsed time; several steps at one moment are all kept, in insertion order. A
        // moment already past is applied by the next auto-advancing wait.
        m_plannedSteps.emplace(atElapsedMs, deltaMs);
    }
    notify();
}

void SimulatedClock::pauseAt(qint64 atElapsedMs, std::function<void()> onPause)
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Replaces any earlier hold and its callback, and resets the announcement so the new hold
        // is announced once.
        m_pauseAt = atElapsedMs;
        m_pauseAnnounced = false;
        m_onPause = std::move(onPause);
    }
    notify();
}

void SimulatedClock::resume()
{
    {
        std::lock_guard<std::mutex> lock(mutex());
        // -1 means no hold, since heldLocked needs m_pauseAt >= 0.
        m_pauseAt = -1;
        m_pauseAnnounced = false;
        m_onPause = nullptr;
    }
    notify();
}

bool SimulatedClock::isPaused() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return heldLocked();
}

int SimulatedClock::waiters() const
{
    std::lock_guard<std::mutex> lock(mutex());
    return m_waiters;
}

void SimulatedClock::awaitWaiters(int n)
{
    std::unique_lock<std::mutex> lock(mutex());
    // Woken each time a thread enters or leaves waitFor; returns at once when n or more already
    // wait.
    m_waiterChange.wait(lock, [&] { return m_waiters >= n; });
}

// Walks the planned steps in elapsed order up to target. Each first brings wall and elapsed time
// to the step's moment, then adds its delta to wall time only and counts it; a moment already
// passed moves neither. Example: elapsed 0, a -3000 step at 1000, move 5000: both advance 1000,
// wall steps -3000, then both advance 4000, ending at elapsed 5000 with wall 2000 ms past the
// start.
void SimulatedClock::moveLocked(qint64 ms)
{
    const qint64 target = m_elapsed + ms;
    while (!m_plannedSteps.empty() && m_plannedSteps.begin()->first <= target) {
        const auto step = m_plannedSteps.begin();
        if (step->first > m_elapsed) {
            m_now = m_now.addMSecs(step->first - m_elapsed);
            m_elapsed = step->first;
        }
        m_now = m_now.addMSecs(step->second);
        ++m_steps;
        m_plannedSteps.erase(step);
    }
    // The distance left after the last step; zero when target is a step's moment.
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
    postDueCallsLocked();
}

// No real timer: the call waits in m_calls until some move of the clock reaches its deadline. A
// deadline already reached is posted at once, to run later from the event loop.
void SimulatedClock::callAt(const QDateTime &deadline, QObject *context, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(mutex());
    m_calls.push_back({deadline, context, std::move(fn)});
    postDueCallsLocked();
}

void SimulatedClock::postDueCallsLocked()
{
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        // Calls not yet due are kept. Due ones are erased whether or not their context still
        // exists.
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

bool SimulatedClock::heldLocked() const
{
    // Held only while a hold is set and elapsed time has reached it.
    return m_pauseAt >= 0 && m_elapsed >= m_pauseAt;
}

// Example: elapsed 1000, wantMs 9000, a step planned at 4000 and a hold at 6000 give min(9000,
// 4000, 6000) = 4000. The max with m_elapsed keeps a step or hold already passed from pulling
// reach below the present.
qint64 SimulatedClock::reachLocked(qint64 wantMs) const
{
    qint64 reach = wantMs;
    if (!m_plannedSteps.empty())
        reach = std::min(reach, std::max(m_elapsed, m_plannedSteps.begin()->first));
    if (m_pauseAt >= 0)
        reach = std::min(reach, std::max(m_elapsed, m_pauseAt));
    return reach;
}

bool SimulatedClock::waitFor(std::unique_lock<std::mutex> &lock,
                             const std::function<bool()> &interrupted,
                             const std::function<qint64()> &elapsedTarget,
                             const std::function<bool()> &done)
{
    // The thread counts as a waiter for the whole loop, including while onPause runs without the
    // lock.
    ++m_waiters;
    m_waiterChange.notify_all();
    bool reached = false;
    for (;;) {
        // The interrupt is tested before done(), so a raised interrupt returns false even once the
        // target is reached.
        if (interrupted())
            break;
        if (done()) {
            reached = true;
            break;
        }
        // Auto-advance moves the clock itself, as far as reachLocked allows, and loops to test
        // done() again; a planned step already due forces a move of 0 so that it is applied.
        // Example: sleep 5000 from elapsed 0 with a step at 2000 moves to 2000 and applies the
        // step, then moves to 5000. A waitUntil ends after the first move, because m_steps
        // changed.
        if (m_autoAdvance && !heldLocked()) {
            const qint64 reach = reachLocked(std::max(m_elapsed, elapsedTarget()));
            const bool stepDue =
                !m_plannedSteps.empty() && m_plannedSteps.begin()->first <= m_elapsed;
            if (reach > m_elapsed || stepDue) {
                moveLocked(reach - m_elapsed);
                continue;
            }
        }
        // Announced once per pauseAt. The callback is copied and run with the lock released, so it
        // may call back into the clock (resume(), for one); the loop then tests everything again.
        if (heldLocked() && !m_pauseAnnounced) {
            m_pauseAnnounced = true;
            if (auto onPause = m_onPause) {
                lock.unlock();
                onPause();
                lock.lock();
                continue;
            }
        }
        // Nothing to move: blocks until a notify() from a move, a setting or an interrupt.
        condition().wait(lock);
    }
    --m_waiters;
    m_waiterChange.notify_all();
    return reached;
}

bool SimulatedClock::waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                                const std::function<bool()> &interrupted)
{
    // Any step, planned or by stepBy, ends the wait, as a wall clock step does on SystemClock.
    const quint64 stepsAtStart = m_steps;
    // The elapsed target is recomputed each pass, since a step changes it. Example: elapsed 500,
    // now 09:00:00, deadline 09:00:10 gives 10500.
    return waitFor(
        lock, interrupted, [&] { return m_elapsed + std::max<qint64>(0, m_now.msecsTo(deadline)); },
        [&] { return m_now >= deadline || m_steps != stepsAtStart; });
}

bool SimulatedClock::sleepLocked(std::unique_lock<std::mutex> &lock, qint64 ms, const QDateTime &,
                                 const std::function<bool()> &interrupted)
{
    // A negative ms counts as 0: the target is the present elapsed time and done() holds at once;
    // wall clock steps do not count.
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    return waitFor(
        lock, interrupted, [&] { return target; }, [&] { return m_elapsed >= target; });
}

} // namespace kiv
