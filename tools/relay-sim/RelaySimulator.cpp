/*
 * Turns received bytes into eight zone flags and prints them as a status line, so zones 1 and 3 on
 * read "[1-3-----]". A stuck zone's code is answered but leaves the zone off.
 */
#include "RelaySimulator.h"

namespace kivsim {

bool RelayController::receive(unsigned char byte)
{
    if (byte >= 1 && byte <= ZoneCount) {
        if (byte != m_stuckZone)
            m_on[byte - 1] = true;
        return true;
    }
    if (byte == AllOffCode) {
        m_on.fill(false);
        return true;
    }
    return false;
}

std::string RelayController::statusLine() const
{
    std::string line = "[";
    for (int zone = 1; zone <= ZoneCount; ++zone)
        line += m_on[zone - 1] ? char('0' + zone) : '-';
    line += ']';
    return line;
}

} // namespace kivsim
