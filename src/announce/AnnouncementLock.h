#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kiv {

class Interrupt;

// One announcement at a time: building and playing a sound list hold this lock,
// so the worker of automatic mode and the operator's commands never rebuild or
// clear a list that the other is reading or playing. The thread that holds it
// may take it again (a command holds it around building and playing, and each
// of those takes it too).
//
// A thread waiting for it blocks. Nobody waits on the window's thread: the
// operator's commands take it on their playback thread, the worker on its
// own, so an automatic announcement never freezes the window.
//
// BasicLockable: use it with std::lock_guard / std::unique_lock.
class AnnouncementLock
{
public:
    AnnouncementLock() = default;
    AnnouncementLock(const AnnouncementLock &) = delete;
    AnnouncementLock &operator=(const AnnouncementLock &) = delete;

    void lock();
    // As lock(), but gives up when stop is raised before the lock is free
    // (a worker being stopped must not wait for an operator's playback).
    // Returns whether the lock is now held.
    bool lockUnlessStopped(Interrupt *stop);
    void unlock();
    bool try_lock();

    // True when the calling thread holds the lock.
    bool isHeldByThisThread() const;
    // Threads waiting for the lock right now (tests wait for a worker to queue).
    int waiters() const;

private:
    bool tryAcquireLocked(std::thread::id self);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::thread::id m_owner;
    int m_depth = 0;
    int m_waiters = 0;
};

} // namespace kiv
