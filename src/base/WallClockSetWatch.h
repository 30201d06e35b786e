#pragma once

#include <functional>
#include <thread>

namespace kiv {

// Tells the moment the system's wall clock is set (a time server's step, the
// operator's date dialog), so a long wait aimed at a wall-clock time can look
// again at once instead of polling the clock every second. A thread sleeps in
// the kernel on a timer that any set of the clock cancels: between two sets it
// never wakes. Linux only (timerfd); where the kernel refuses one, the watch is
// absent and says so.
class WallClockSetWatch
{
public:
    // onSet runs on the watch's own thread after each set of the clock.
    explicit WallClockSetWatch(std::function<void()> onSet);
    ~WallClockSetWatch();

    WallClockSetWatch(const WallClockSetWatch &) = delete;
    WallClockSetWatch &operator=(const WallClockSetWatch &) = delete;

    bool isWatching() const { return m_thread.joinable(); }

private:
    bool arm();
    void run();

    std::function<void()> m_onSet;
    int m_timer = -1;
    int m_stop = -1; // written once by the destructor to end the thread
    std::thread m_thread;
};

} // namespace kiv
