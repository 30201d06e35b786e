/*
 * Checks controller reports and answers questions about them. fromText and allOff are the shown
 * ways to a known status, so once isKnown holds, every query may index the text directly by zone
 * number.
 */
#include "zones/ZoneStatus.h"

namespace kiv {

namespace {

// ZoneCount zone characters plus the two brackets, e.g. "[12------]".
constexpr int TextLength = ZoneCount + 2;

} // namespace

ZoneStatus ZoneStatus::fromText(const QString &text)
{
    if (text.size() != TextLength || text.front() != QLatin1Char('[') ||
        text.back() != QLatin1Char(']'))
        return ZoneStatus();
    for (int zone = 1; zone <= ZoneCount; ++zone) {
        // Index 0 and the last index hold the brackets, so zones 1..ZoneCount are the characters
        // in between.
        if (!isZoneChar(text.at(zone)))
            return ZoneStatus();
    }
    return ZoneStatus(text);
}

ZoneStatus ZoneStatus::allOff()
{
    return ZoneStatus(QStringLiteral("[--------]"));
}

bool ZoneStatus::isZoneChar(QChar ch)
{
    return ch == QLatin1Char('-') || (ch >= QLatin1Char('1') && ch <= QLatin1Char('8'));
}

bool ZoneStatus::isAllOff() const
{
    return isKnown() && openCount() == 0;
}

int ZoneStatus::openCount() const
{
    int open = 0;
    for (int zone = 1; zone <= ZoneCount; ++zone) {
        if (isOpen(zone))
            ++open;
    }
    return open;
}

bool ZoneStatus::isOpen(int zone) const
{
    const QChar ch = zoneChar(zone);
    // A null character means unknown or out of range, which counts as not open.
    return !ch.isNull() && isOnChar(ch);
}

QChar ZoneStatus::zoneChar(int zone) const
{
    if (!isKnown() || zone < 1 || zone > ZoneCount)
        return QChar();
    // The opening bracket sits at index 0, so zone n is at index n: in "[12------]" zone 2 is '2'.
    return m_text.at(zone);
}

} // namespace kiv
