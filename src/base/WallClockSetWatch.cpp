#include "base/WallClockSetWatch.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace kiv {

namespace {

// The timer itself is never meant to expire; it is only there to be
// cancelled. Should it expire anyway, it is armed again.
constexpr time_t FarAheadSeconds = 365L * 24 * 60 * 60;

} // namespace

WallClockSetWatch::WallClockSetWatch(std::function<void()> onSet) : m_onSet(std::move(onSet))
{
    m_timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    m_stop = eventfd(0, EFD_CLOEXEC);
    if (m_timer < 0 || m_stop < 0 || !arm())
        return;
    m_thread = std::thread([this] { run(); });
}

WallClockSetWatch::~WallClockSetWatch()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        while (write(m_stop, &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    if (m_timer >= 0)
        close(m_timer);
    if (m_stop >= 0)
        close(m_stop);
}

bool WallClockSetWatch::arm()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec spec{};
    spec.it_value.tv_sec = now.tv_sec + FarAheadSeconds;
    // Armed absolute on the wall clock, which is what lets a set cancel it.
    return timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) ==
           0;
}

void WallClockSetWatch::run()
{
    pollfd fds[2] = {{m_timer, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        std::uint64_t expirations = 0;
        const ssize_t n = read(m_timer, &expirations, sizeof expirations);
        const bool set = n < 0 && errno == ECANCELED;
        if (n < 0 && !set && errno != EAGAIN && errno != EINTR)
            return;
        // Armed again before telling: a set that comes while the waiters look
        // at the clock cancels the new timer and is told too.
        if (!arm())
            return;
        if (set && m_onSet)
            m_onSet();
    }
}

} // namespace kiv
