#include "automatic/RelayZoneLink.h"

#include "zones/RelayLink.h"

namespace kiv {

void RelayZoneLink::Com_SendTag(int comNo, int tag)
{
    m_link.Com_SendTag(comNo, tag);
}

ZoneStatus RelayZoneLink::zoneState() const
{
    // A device that vanished is closed at once, while the notice that clears
    // the state reaches the main thread a moment later: in between, nothing
    // may be confirmed against what the dead link said.
    if (!m_link.isOpen())
        return ZoneStatus();
    return m_link.zoneState();
}

} // namespace kiv
