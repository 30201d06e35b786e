#include "zones/ZoneState.h"

#include <utility>

namespace kiv {

ZoneStatus ZoneState::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void ZoneState::set(const ZoneStatus &status)
{
    // The old value is released outside the lock, so a reader never waits on
    // a deallocation.
    ZoneStatus old = status;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_status, old);
    }
}

} // namespace kiv
