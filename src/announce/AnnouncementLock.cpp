/*
 * A reentrant lock built from a mutex and a condition variable. The private tryAcquireLocked is
 * the only place ownership changes hands, and it always runs with m_mutex held. lock and
 * lockUnlessStopped wait on m_released until it succeeds. unlock notifies that condition variable
 * once the depth falls to zero. m_waiters counts the threads blocked in either wait.
 */
#include "announce/AnnouncementLock.h"

#include "base/Clock.h"

namespace kiv {

// A free lock goes to self at depth 1, the owner re-enters by deepening, and any other thread gets
// false.
bool AnnouncementLock::tryAcquireLocked(std::thread::id self)
{
    if (m_depth == 0) {
        m_owner = self;
        m_depth = 1;
        return true;
    }
    if (m_owner == self) {
        ++m_depth;
        return true;
    }
    return false;
}

void AnnouncementLock::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_mutex);
    if (tryAcquireLocked(self))
        return;

    ++m_waiters;
    m_released.wait(guard, [&] { return tryAcquireLocked(self); });
    --m_waiters;
}

bool AnnouncementLock::lockUnlessStopped(Interrupt *stop)
{
    if (!stop) {
        lock();
        return true;
    }
    const std::thread::id self = std::this_thread::get_id();
    // The waker takes our mutex before notifying, so a raise cannot fall
    // between the predicate's test and the wait.
    stop->setWaker([this] {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_released.notify_all();
    });
    bool acquired = false;
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        ++m_waiters;
        m_released.wait(guard, [&] {
            // Stop is tested before acquiring, so a raised stop returns false even if the lock
            // just became free.
            if (stop->isRaised())
                return true;
            acquired = tryAcquireLocked(self);
            return acquired;
        });
        --m_waiters;
    }
    stop->setWaker(nullptr);
    return acquired;
}

bool AnnouncementLock::try_lock()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return tryAcquireLocked(std::this_thread::get_id());
}

void AnnouncementLock::unlock()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Unlocking a free lock, or unlocking from a thread that is not the owner, does nothing.
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return;
    // A thread that locked twice keeps ownership after its first unlock (depth 2 to 1).
    if (--m_depth > 0)
        return;
    m_owner = std::thread::id();
    m_released.notify_all();
}

int AnnouncementLock::waiters() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiters;
}

bool AnnouncementLock::isHeldByThisThread() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_depth > 0 && m_owner == std::this_thread::get_id();
}

} // namespace kiv
