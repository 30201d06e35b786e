#pragma once

#include "base/Clock.h"

#include <atomic>
#include <chrono>

namespace kiv::test {

// The system clock moved by a fixed offset: waits last as long as real ones,
// so a relay controller's replies and a player's real durations interleave
// with the worker as they do in the program, but the day starts where a test
// needs it.
class ShiftedClock : public Clock
{
public:
    // From now on the clock reads today's date at `t`.
    void startAt(const QTime &t)
    {
        const QDateTime real = QDateTime::currentDateTime();
        m_offsetMs = real.msecsTo(QDateTime(real.date(), t));
    }

    QDateTime now() const override
    {
        return QDateTime::currentDateTime().addMSecs(m_offsetMs.load());
    }

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override
    {
        const auto until = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(deadline.toMSecsSinceEpoch() - m_offsetMs.load()));
        while (!interrupted()) {
            if (condition().wait_until(lock, until) == std::cv_status::timeout &&
                std::chrono::system_clock::now() >= until)
                return !interrupted();
        }
        return false;
    }

private:
    std::atomic<qint64> m_offsetMs{0};
};

} // namespace kiv::test
