#include "announce/AnnouncementLock.h"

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
    EXPECT_FALSE(TryLockFromAnotherThread(lock));
    lock.unlock();
    EXPECT_FALSE(lock.isHeldByThisThread());
    EXPECT_TRUE(TryLockFromAnotherThread(lock));
}

TEST(AnnouncementLockTest, UserInterfaceThreadKeepsProcessingEventsWhileItWaits)
{
    kiv::AnnouncementLock lock;
    std::promise<void> held;
    std::promise<void> release;
    bool releasedByTimer = false;

    std::unique_ptr<QThread> worker(QThread::create([&] {
        lock.lock();
        held.set_value();
        // Only the user-interface thread's timer releases the worker, and that
        // timer runs only if the waiting thread goes on handling events.
        releasedByTimer = release.get_future().wait_for(20s) == std::future_status::ready;
        lock.unlock();
    }));
    worker->start();
    held.get_future().wait();

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            release.set_value();
    });
    timer.start(1);

    lock.lock();
    timer.stop();
    EXPECT_TRUE(releasedByTimer);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(lock.isHeldByThisThread());
    lock.unlock();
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
    EXPECT_EQ(got.wait_for(0ms), std::future_status::timeout);
    lock.unlock();
    EXPECT_EQ(got.wait_for(20s), std::future_status::ready);
    worker->wait();
}

} // namespace
