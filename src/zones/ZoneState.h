#pragma once

#include "zones/ZoneStatus.h"

#include <mutex>

namespace kiv {

// The zone status last reported by the controller ("[12------]"), unknown
// until the first status line. Written on the main thread, read by the worker
// of automatic mode: every read sees one whole value, old or new.
class ZoneState
{
public:
    ZoneStatus status() const;
    void set(const ZoneStatus &status);

private:
    mutable std::mutex m_mutex;
    ZoneStatus m_status;
};

} // namespace kiv
