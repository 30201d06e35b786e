#pragma once

#include "base/TimeOfDay.h"

#include <QtGlobal>

namespace kiv {

// Whether a milestone that comes late is still true when the rooms hear it.
// "One minute before the start", "half time", "15 minutes left" and "4
// minutes left" tell a time that passes: late, they are heard only within a
// short limit of their minute. The start and the end stay true once reached,
// so they may come up to the catch-up limit late, but never once the room's
// next milestone is due: "time is up" after "4 minutes left" would be
// nonsense, and so is a start after its half time.
class LateRule
{
public:
    static constexpr int DefaultLimitSeconds = 60;
    static constexpr int MaxLimitSeconds = 600;
    static constexpr qint64 StaysTrueLimitMs = 10 * 60 * 1000;

    explicit LateRule(int limitSeconds = DefaultLimitSeconds);

    int limitSeconds() const { return m_limitSeconds; }

    // The start (2) and the end (6).
    static bool staysTrue(int index);

    // lateMs: how long after the milestone's own minute began the step
    // starts. due: that minute; nextDue: the room's next enabled milestone
    // (unset when it has none).
    bool tooLate(int index, qint64 lateMs, TimeOfDay due, TimeOfDay nextDue) const;

private:
    int m_limitSeconds;
};

} // namespace kiv
