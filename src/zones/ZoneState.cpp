#include "zones/ZoneState.h"

namespace kiv {

QString ZoneState::text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

void ZoneState::set(const QString &text)
{
    // The old value is released outside the lock, so a reader never waits on
    // a deallocation.
    QString old = text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.swap(old);
    }
}

} // namespace kiv
