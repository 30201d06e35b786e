#pragma once

#include "automatic/AnnouncementPorts.h"

namespace kiv {

class RelayLink;

// The relay link as automatic mode uses it.
class RelayZoneLink : public ZoneLink
{
public:
    explicit RelayZoneLink(RelayLink &link) : m_link(link) {}
    void Com_SendTag(int comNo, int tag) override;
    ZoneStatus zoneState() const override;

private:
    RelayLink &m_link;
};

} // namespace kiv
