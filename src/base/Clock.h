#pragma once

#include <QDateTime>

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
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
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;

    // Blocks until now() has reached deadline; returns false when the interrupt
    // was raised first (or was already raised).
    bool waitUntil(const QDateTime &deadline, Interrupt *interrupt = nullptr);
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
    void notify();
    std::mutex &mutex() const { return m_mutex; }
    std::condition_variable &condition() { return m_condition; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override;
};

// A clock that only moves when told to. With auto-advance on, a wait jumps the
// clock straight to its deadline, so a worker that sleeps from second to second
// runs a whole day without real waiting; with it off, waits block until the
// test moves the clock with advanceTo/advanceBy.
class SimulatedClock : public Clock
{
public:
    explicit SimulatedClock(const QDateTime &start, bool autoAdvance = true);

    QDateTime now() const override;
    void setAutoAdvance(bool on);
    // Sets the clock to any time, backwards too: for setting up a scene
    // before anything waits on the clock.
    void setNow(const QDateTime &t);
    // Moves forward only.
    void advanceTo(const QDateTime &t);
    void advanceBy(qint64 ms);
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

private:
    struct PendingCall
    {
        QDateTime deadline;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    // Posts the calls that m_now has reached; the clock's lock is held.
    void postDueCallsLocked();

    std::vector<PendingCall> m_calls;
    QDateTime m_now;
    bool m_autoAdvance;
    int m_waiters = 0;
    std::condition_variable m_waiterChange;
};

} // namespace kiv
