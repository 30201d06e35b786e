#include "automatic/LateRule.h"

#include <algorithm>

namespace kiv {

LateRule::LateRule(int limitSeconds) : m_limitSeconds(std::clamp(limitSeconds, 0, MaxLimitSeconds))
{
}

bool LateRule::staysTrue(int index)
{
    return index == 2 || index == 6;
}

bool LateRule::tooLate(int index, qint64 lateMs, TimeOfDay due, TimeOfDay nextDue) const
{
    if (!staysTrue(index))
        return lateMs > qint64(m_limitSeconds) * 1000;
    if (lateMs > StaysTrueLimitMs)
        return true;
    // Both are minutes of the same day; what follows at or before the moment
    // of hearing has already made this one untrue.
    return nextDue.isSet() && nextDue.ms() > due.ms() && lateMs >= nextDue.ms() - due.ms();
}

} // namespace kiv
