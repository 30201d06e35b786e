#pragma once

// Runs a call the way the program makes it: on a thread of its own, while
// the test's (the window's) thread goes on serving its event loop. The
// program never plays or waits for the announcement lock on the window's
// thread.

#include <QTest>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace kiv::test {

// False when the call did not end within boundMs (the thread is then left to
// end by itself before the test ends: its stop is the caller's business); an
// error the call raised is raised again here.
inline bool RunOffTheWindowThread(const std::function<void()> &call, int boundMs = 60000)
{
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, boundMs);
    thread.join();
    if (error)
        std::rethrow_exception(error);
    return ended;
}

} // namespace kiv::test
