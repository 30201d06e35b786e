#include "automatic/RelayZoneLink.h"

#include "zones/RelayLink.h"

namespace kiv {

void RelayZoneLink::Com_SendTag(int comNo, int tag)
{
    m_link.Com_SendTag(comNo, tag);
}

QString RelayZoneLink::zoneState() const
{
    return m_link.zoneState();
}

} // namespace kiv
