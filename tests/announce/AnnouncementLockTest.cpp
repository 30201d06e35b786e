/*
 * Tests AnnouncementLock: its holder may lock it again, other threads are kept out until the last
 * unlock, and a thread waiting for it gets it once released while the window thread's timers keep
 * running.
 */
#include "announce/AnnouncementLock.h"
#include "OffTheWindowThread.h"

#include <QThread>
#include <QTimer>

#include <future>
#include <memory>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

bool TryLockFromAnotherThread(kiv::AnnouncementLock &lock)
{
    bool got = false;
    // The probe runs on a new thread, since the test's own thread may hold the lock and would
    // simply take it again.
    std::unique_ptr<QThread> t(QThread::create([&] {
        got = lock.try_lock();
        if (got)
            lock.unlock();
    }));
    t->start();
    t->wait();
    return got;
}

TEST(AnnouncementLockTest, HolderMayTakeItAgainOthersWaitUntilTheLastRelease)
{
    kiv::AnnouncementLock lock;
    lock.lock();
    lock.lock();
    EXPECT_TRUE(lock.isHeldByThisThread());
    EXPECT_FALSE(TryLockFromAnotherThread(lock));
    lock.unlock();
    // One unlock of two nested locks still leaves it held.
    EXPECT_FALSE(TryLockFromAnotherThread(lock));
    lock.unlock();
    EXPECT_FALSE(lock.isHeldByThisThread());
    EXPECT_TRUE(TryLockFromAnotherThread(lock));
}

// The operator's playback thread waits for the worker's announcement; the
// window's thread never waits, so its timers go on and may even be what
// ends the worker's announcement.
TEST(AnnouncementLockTest, AWaitingThreadTakesTheLockWhenReleasedWhileTheWindowGoesOn)
{
    kiv::AnnouncementLock lock;
    std::promise<void> held;
    std::promise<void> release;
    bool releasedByTimer = false;

    std::unique_ptr<QThread> worker(QThread::create([&] {
        lock.lock();
        held.set_value();
        // Only the window thread's timer releases the worker.
        releasedByTimer = release.get_future().wait_for(20s) == std::future_status::ready;
        lock.unlock();
    }));
    worker->start();
    held.get_future().wait();

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The third 1 ms tick releases the worker, which only happens if this thread's event loop
        // runs during the operator's wait.
        if (++ticks == 3)
            release.set_value();
    });
    timer.start(1);

    bool heldByOperator = false;
    // The operator's lock blocks until the worker unlocks, and the worker unlocks only after the
    // timer's third tick.
    ASSERT_TRUE(kiv::test::RunOffTheWindowThread([&] {
        lock.lock();
        heldByOperator = lock.isHeldByThisThread();
        lock.unlock();
    }));
    timer.stop();
    EXPECT_TRUE(releasedByTimer);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(heldByOperator);
    // With both done, no thread is still counted as waiting.
    EXPECT_EQ(lock.waiters(), 0);
    worker->wait();
}

TEST(AnnouncementLockTest, WorkerWaitingForTheLockGetsItAfterRelease)
{
    kiv::AnnouncementLock lock;
    std::promise<void> workerHasIt;
    lock.lock();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        lock.lock();
        workerHasIt.set_value();
        lock.unlock();
    }));
    worker->start();
    auto got = workerHasIt.get_future();
    // The worker cannot have it yet, since this thread holds the lock.
    EXPECT_EQ(got.wait_for(0ms), std::future_status::timeout);
    lock.unlock();
    EXPECT_EQ(got.wait_for(20s), std::future_status::ready);
    worker->wait();
}

} // namespace
