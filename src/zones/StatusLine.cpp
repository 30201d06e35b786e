#include "zones/StatusLine.h"

namespace kiv {
namespace {

bool isZoneChar(QChar ch)
{
    return ch == QLatin1Char('-') || (ch >= QLatin1Char('1') && ch <= QLatin1Char('8'));
}

} // namespace

StatusLine ParseStatusLine(const QString &line)
{
    StatusLine result;
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (open < 0 || open >= close)
        return result;

    QString out = QStringLiteral("[");
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar ch = line.at(i);
        if (isZoneChar(ch)) {
            out += ch;
            result.zones.append(ch);
        }
    }
    out += QLatin1Char(']');
    result.text = out;
    if (result.zones.size() == 8)
        result.zoneState = out;
    return result;
}

} // namespace kiv
