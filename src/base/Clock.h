#pragma once

#include <QDateTime>

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace kiv {

// A stop request that can cut a clock wait short, raised from any thread.
class Interrupt
{
public:
    void raise();
    void clear();
    bool isRaised() const;
    // Called by raise(); one waiter at a time may register (a clock wait
    // does, so does a thread waiting for another one to answer).
    void setWaker(std::function<void()> waker);

private:
    mutable std::mutex m_mutex;
    bool m_raised = false;
    std::function<void()> m_waker;
};

// The only source of "now" in the system, so that tests can run an exam day in
// seconds. Waits block on a condition variable, never in a polling loop.
//
// Two kinds of time: now() is the wall clock, which a time server or the
// operator may step forward or back; elapsedMs() never jumps, so the time
// between two readings of it is the time that really passed. A wall clock
// step is the difference between the two.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary origin on a clock that is never stepped.
    // The default is for clocks that cannot be stepped.
    virtual qint64 elapsedMs() const { return now().toMSecsSinceEpoch(); }

    // Blocks until now() has reached deadline, or until the wall clock was
    // stepped (the caller then reads now() again and decides anew); returns
    // false when the interrupt was raised first (or was already raised).
    bool waitUntil(const QDateTime &deadline, Interrupt *interrupt = nullptr);
    // Blocks for a duration, whatever the wall clock does meanwhile.
    bool sleep(qint64 ms, Interrupt *interrupt = nullptr);

    // Calls fn once on context's thread, from its event loop, when now() has
    // reached deadline; nothing happens if context is gone by then. The call
    // returns at once: this is how the main thread follows the clock without
    // blocking. Call it from context's thread.
    virtual void callAt(const QDateTime &deadline, QObject *context, std::function<void()> fn);

protected:
    // Called with the clock's lock held; wakes when notify() is called.
    virtual bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                            const std::function<bool()> &interrupted) = 0;
    // A duration wait; clocks that cannot be stepped wait on the wall clock.
    virtual bool sleepLocked(std::unique_lock<std::mutex> &lock, qint64 ms,
                             const QDateTime &wallDeadline,
                             const std::function<bool()> &interrupted);
    void notify();
    std::mutex &mutex() const { return m_mutex; }
    std::condition_variable &condition() { return m_condition; }

private:
    template <typename Wait> bool interruptible(Interrupt *interrupt, Wait wait);

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
};

class SystemClock : public Clock
{
public:
    // Wall and monotonic time disagreeing by more than this is a step.
    static constexpr qint64 StepToleranceMs = 100;

    QDateTime now() const override;
    qint64 elapsedMs() const override;

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override;
    bool sleepLocked(std::unique_lock<std::mutex> &lock, qint64 ms, const QDateTime &wallDeadline,
                     const std::function<bool()> &interrupted) override;
};

// A clock that only moves when told to. With auto-advance on, a wait jumps the
// clock straight to its deadline, so a worker that sleeps from second to second
// runs a whole day without real waiting; with it off, waits block until the
// test moves the clock with advanceTo/advanceBy.
//
// Its wall clock can be stepped like a real one: at once (stepBy) or at a
// planned moment of elapsed time (scheduleStep), which auto-advance reaches in
// the middle of whatever wait spans it.
class SimulatedClock : public Clock
{
public:
    explicit SimulatedClock(const QDateTime &start, bool autoAdvance = true);

    QDateTime now() const override;
    qint64 elapsedMs() const override; // 0 at construction
    void setAutoAdvance(bool on);
    // Sets the clock to any time, backwards too: for setting up a scene
    // before anything waits on the clock.
    void setNow(const QDateTime &t);
    // Moves forward only, wall and elapsed time together.
    void advanceTo(const QDateTime &t);
    void advanceBy(qint64 ms);
    // Steps the wall clock by deltaMs (either sign); elapsed time stands.
    void stepBy(qint64 deltaMs);
    // Steps the wall clock by deltaMs when elapsed time reaches atElapsedMs.
    void scheduleStep(qint64 atElapsedMs, qint64 deltaMs);
    // Auto-advance holds when elapsed time reaches atElapsedMs: waits block
    // there until resume(). onPause runs (on the waiting thread, without the
    // clock's lock) when the hold is first reached.
    void pauseAt(qint64 atElapsedMs, std::function<void()> onPause = {});
    void resume();
    bool isPaused() const;
    // The number of threads currently blocked in a wait (for tests that step
    // the clock in manual mode and must know the worker is parked).
    int waiters() const;
    // Blocks the caller until at least n threads wait on the clock.
    void awaitWaiters(int n);

    // Due when the clock is moved to or past deadline, whoever moves it;
    // a pending call never moves the clock by itself.
    void callAt(const QDateTime &deadline, QObject *context, std::function<void()> fn) override;

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override;
    bool sleepLocked(std::unique_lock<std::mutex> &lock, qint64 ms, const QDateTime &wallDeadline,
                     const std::function<bool()> &interrupted) override;

private:
    struct PendingCall
    {
        QDateTime deadline;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    // Posts the calls that m_now has reached; the clock's lock is held.
    void postDueCallsLocked();

    // Moves elapsed and wall time forward by ms, applying the planned steps
    // met on the way. Lock held.
    void moveLocked(qint64 ms);
    // How far auto-advance may go from here towards wantMs (elapsed), stopping
    // at the next planned step and at a hold. Lock held.
    qint64 reachLocked(qint64 wantMs) const;
    bool heldLocked() const;
    // The one wait loop: moves time (auto-advance) or blocks until done().
    bool waitFor(std::unique_lock<std::mutex> &lock, const std::function<bool()> &interrupted,
                 const std::function<qint64()> &elapsedTarget, const std::function<bool()> &done);

    std::vector<PendingCall> m_calls;
    QDateTime m_now;
    qint64 m_elapsed = 0;
    bool m_autoAdvance;
    quint64 m_steps = 0;
    std::multimap<qint64, qint64> m_plannedSteps;
    qint64 m_pauseAt = -1;
    bool m_pauseAnnounced = false;
    std::function<void()> m_onPause;
    int m_waiters = 0;
    std::condition_variable m_waiterChange;
};

} // namespace kiv
