/*
 * Turns a StatusSnapshot into one compact JSON object, building it field by field with
 * QJsonObject. The port facts go in as a nested object, each room as its own object, and the zone
 * states as booleans. The journal goes in twice, as raw lines and as the lines the page shows.
 */
#include "web/StatusJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kiv {

namespace {

QJsonValue hourMinute(const QTime &t)
{
    // An invalid time becomes an empty string rather than null, so "start" and a next milestone's
    // "time" are always strings.
    return t.isValid() ? QJsonValue(t.toString(QStringLiteral("HH:mm"))) : QJsonValue(QString());
}

QJsonObject roomJson(const StatusSnapshot::Room &room)
{
    QJsonObject o;
    o.insert(QStringLiteral("number"), room.number);
    o.insert(QStringLiteral("name"), room.name);
    o.insert(QStringLiteral("active"), room.active);
    o.insert(QStringLiteral("start"), hourMinute(room.start));
    o.insert(QStringLiteral("duration"), room.duration);
    o.insert(QStringLiteral("progress"), room.progress);
    // "next" is always present: an object here, or an explicit null below, never a missing key.
    if (room.next) {
        QJsonObject next;
        next.insert(QStringLiteral("code"), room.next->code);
        next.insert(QStringLiteral("time"), hourMinute(room.next->time));
        o.insert(QStringLiteral("next"), next);
    } else {
        o.insert(QStringLiteral("next"), QJsonValue::Null);
    }
    return o;
}

} // namespace

QByteArray statusJson(const StatusSnapshot &s)
{
    QJsonObject port;
    port.insert(QStringLiteral("open"), s.port.open);
    port.insert(QStringLiteral("device"), s.port.device);
    port.insert(QStringLiteral("error"), s.port.error);
    QJsonArray rooms;
    for (const StatusSnapshot::Room &room : s.rooms)
        rooms.append(roomJson(room));

    QJsonObject o;
    o.insert(QStringLiteral("time"), s.now.time().toString(QStringLiteral("HH:mm:ss")));
    o.insert(QStringLiteral("date"), s.now.date().toString(QStringLiteral("yyyy-MM-dd")));
    o.insert(QStringLiteral("automatic"), s.automatic);
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("zones"), s.zones);
    QJsonArray zonesOn;
    // An empty zonesOn gives [], the unknown state; otherwise there is one boolean per zone, in
    // zone order.
    for (const bool on : s.zonesOn)
        zonesOn.append(on);
    o.insert(QStringLiteral("zoneOn"), zonesOn);
    o.insert(QStringLiteral("rooms"), rooms);
    o.insert(QStringLiteral("journal"), QJsonArray::fromStringList(s.journal));
    QStringList shown;
    // shownJournalLine falls back to the raw line when the two lists differ in length, so
    // "journalShown" always has exactly as many entries as "journal".
    for (int i = 0; i < s.journal.size(); ++i)
        shown << shownJournalLine(s, i);
    o.insert(QStringLiteral("journalShown"), QJsonArray::fromStringList(shown));
    o.insert(QStringLiteral("source"), s.source);
    o.insert(QStringLiteral("lastError"), s.lastError);
    // Compact output holds no newline, so the whole document fits on the single "data:" line of an
    // event.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace kiv
