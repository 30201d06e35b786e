#pragma once

#include "zones/ZoneStatus.h"

#include <QChar>
#include <QString>
#include <QVector>

namespace kiv {

// What one received line says about the zones.
struct StatusLine
{
    // The zone characters taken, left to right: zone n is the n-th entry.
    QVector<QChar> zones;
    // "[" + the zone characters + "]" for a line with a bracket pair, empty
    // otherwise; this is what the terminal memo shows for the line.
    QString text;
    // Known when exactly eight zone characters were taken: the new zone state.
    ZoneStatus zoneState;

    bool hasBrackets() const { return !text.isEmpty(); }
};

// Reads a line as the controller sends it ("[12------]" CR): takes "-" and
// "1".."8" between the first "[" and the first "]", skipping anything else.
StatusLine ParseStatusLine(const QString &line);

} // namespace kiv
