#include "base/WallClockSetWatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

using namespace kiv;

namespace {

// Sets the wall clock to the time it already shows: no step, but a set all the
// same, which the kernel reports to every watch. Returns the errno of a refusal.
int setWallClockToItself()
{
    timespec wall{};
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_MONOTONIC, &after);
    // What passed between reading and setting is added back.
    const long passed =
        (after.tv_sec - before.tv_sec) * 1000000000L + after.tv_nsec - before.tv_nsec;
    wall.tv_nsec += passed;
    wall.tv_sec += wall.tv_nsec / 1000000000L;
    wall.tv_nsec %= 1000000000L;
    return clock_settime(CLOCK_REALTIME, &wall) == 0 ? 0 : errno;
}

struct SetCount
{
    std::mutex mutex;
    std::condition_variable changed;
    int sets = 0;

    void add()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++sets;
        changed.notify_all();
    }
    // The bound only keeps a broken watch from hanging the test.
    bool reaches(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return sets >= n; });
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sets;
    }
};

} // namespace

TEST(WallClockSetWatch, TellsOfEachSetOfTheWallClockAndOfNothingElse)
{
    SetCount count;
    {
        WallClockSetWatch watch([&count] { count.add(); });
        ASSERT_TRUE(watch.isWatching());
        const int refused = setWallClockToItself();
        if (refused == EPERM)
            GTEST_SKIP() << "setting the wall clock needs CAP_SYS_TIME";
        ASSERT_EQ(refused, 0);
        ASSERT_TRUE(count.reaches(1)) << "the first set was not told";
        // Armed again after each set.
        ASSERT_EQ(setWallClockToItself(), 0);
        ASSERT_TRUE(count.reaches(2)) << "the second set was not told";
    }
    // The watch has ended: a set now reaches nobody.
    ASSERT_EQ(setWallClockToItself(), 0);
    EXPECT_EQ(count.count(), 2);
}
