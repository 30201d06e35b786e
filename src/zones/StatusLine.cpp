/*
 * Filters the first bracket pair of a received line down to its zone characters, giving the memo
 * text and, when exactly ZoneCount were kept, a known zone state.
 */
#include "zones/StatusLine.h"

namespace kiv {

StatusLine ParseStatusLine(const QString &line)
{
    StatusLine result;
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    // Also taken when the first "]" comes before the first "[", as in "]x[1-]": the result stays
    // empty, so the line has no brackets.
    if (open < 0 || open >= close)
        return result;

    QString out = QStringLiteral("[");
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar ch = line.at(i);
        if (ZoneStatus::isZoneChar(ch)) {
            out += ch;
            result.zones.append(ch);
        }
    }
    out += QLatin1Char(']');
    result.text = out;
    // "[1x2-----]" drops the x and keeps seven characters: the text "[12-----]" is still shown,
    // but the zone state stays unknown.
    if (result.zones.size() == ZoneCount)
        result.zoneState = ZoneStatus::fromText(out);
    return result;
}

} // namespace kiv
