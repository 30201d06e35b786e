#pragma once

#include "zones/RelayLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kiv::test {

// Records what the link shows: the terminal memo's events in order and the
// last colour each gate wheel was given.
class LinkProbe
{
public:
    explicit LinkProbe(RelayLink &link)
    {
        QObject::connect(&link, &RelayLink::terminalReceived, [this](const QByteArray &chunk) {
            events << QStringLiteral("raw:") + QString::fromLatin1(chunk);
        });
        QObject::connect(&link, &RelayLink::terminalLine,
                         [this](const QString &line) { events << QStringLiteral("line:") + line; });
        QObject::connect(&link, &RelayLink::Com_ShowZone, [this](int zone, bool on) {
            if (zone >= 1 && zone <= 8)
                wheels[zone - 1] = on ? 'G' : 'W';
            else
                badZones << zone;
        });
    }

    // Forgets what was seen, so a test can check what one input changes.
    void reset()
    {
        events.clear();
        wheels = QByteArray(8, '.');
    }

    QStringList lines() const
    {
        QStringList result;
        for (const QString &e : events)
            if (e.startsWith(QStringLiteral("line:")))
                result << e.mid(5);
        return result;
    }

    QStringList events;
    // 'G' pure green, 'W' white, '.' untouched since the last reset.
    QByteArray wheels = QByteArray(8, '.');
    QList<int> badZones;
};

} // namespace kiv::test
