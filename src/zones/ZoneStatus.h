#pragma once

#include "base/ZoneCount.h"

#include <QChar>
#include <QString>

namespace kiv {

// The zones as the relay controller last reported them: its status text
// "[12------]", brackets around one character per zone, '-' for off and a
// digit for on. Every reader of that text asks this type, so the reading of
// "all off", "unknown" and "how many open" lives in one place.
//
// A text that is not exactly such a report (empty before the first line, cut
// short, other characters) is unknown: nothing counts as open in it, and it is
// never all off, so the caller switches everything off to be sure.
class ZoneStatus
{
public:
    ZoneStatus() = default; // unknown
    static ZoneStatus fromText(const QString &text);
    // The report of every zone off, "[--------]".
    static ZoneStatus allOff();

    // A character the controller uses for a zone: '-' or a zone digit 1..8.
    static bool isZoneChar(QChar ch);
    // A zone character that says "on": any digit, whatever its position.
    static bool isOnChar(QChar ch) { return ch != QLatin1Char('-'); }

    bool isKnown() const { return !m_text.isEmpty(); }
    bool isAllOff() const;
    // The number of zones on; 0 when unknown.
    int openCount() const;
    // Zone 1..8 is reported on; false when unknown or out of range.
    bool isOpen(int zone) const;
    // The character reported for zone 1..8; a null QChar when unknown or out
    // of range.
    QChar zoneChar(int zone) const;
    // The report as the controller sent it; empty when unknown.
    QString text() const { return m_text; }

    friend bool operator==(const ZoneStatus &a, const ZoneStatus &b)
    {
        return a.m_text == b.m_text;
    }
    friend bool operator!=(const ZoneStatus &a, const ZoneStatus &b) { return !(a == b); }

private:
    explicit ZoneStatus(const QString &text) : m_text(text) {}

    QString m_text; // a whole report, or empty
};

} // namespace kiv
