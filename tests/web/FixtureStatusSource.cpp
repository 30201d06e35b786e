/*
 * Holds the status that the web tests serve and lets them change it. Construction starts from
 * examMorning. set replaces the whole snapshot, while setZones changes only the zone fields, and
 * both then emit changed so a listening server pushes the new state. setZonesOf takes the zone
 * text and the per-zone flags from a single ZoneStatus parse, so the two always agree.
 */
#include "FixtureStatusSource.h"

#include "zones/ZoneStatus.h"

using kiv::StatusSnapshot;

FixtureStatusSource::FixtureStatusSource() : m_snapshot(examMorning()) {}

void FixtureStatusSource::set(const StatusSnapshot &snapshot)
{
    // The snapshot is stored before the signal, so a listener that calls snapshot() in its slot
    // sees the new value.
    m_snapshot = snapshot;
    emit changed();
}

void FixtureStatusSource::setZones(const QString &zones)
{
    setZonesOf(m_snapshot, zones);
    emit changed();
}

// Parses with ZoneStatus, so an empty or unreadable text takes the same path as in the program.
void FixtureStatusSource::setZonesOf(StatusSnapshot &snapshot, const QString &zones)
{
    // As the program reads a report: through the zones layer's own type.
    const kiv::ZoneStatus status = kiv::ZoneStatus::fromText(zones);
    snapshot.zones = status.text();
    // Cleared first and refilled only for a known status, so unknown zones leave zonesOn empty;
    // StatusJsonTest expects this as an empty zoneOn array.
    snapshot.zonesOn.clear();
    // Zones are numbered from 1 to ZoneCount, one flag for each, in order.
    if (status.isKnown())
        for (int n = 1; n <= kiv::ZoneCount; ++n)
            snapshot.zonesOn << status.isOpen(n);
}

StatusSnapshot FixtureStatusSource::examMorning()
{
    // Room 1 and room 3 are active with a next milestone. Room 5 is inactive, has no milestone,
    // and its name carries < > & " to test escaping. The journal has one line of each outcome:
    // done, late, unconfirmed, error and skipped, plus a mode line.
    StatusSnapshot s;
    // Ten seconds before room 3's 10:30 milestone, so a journal line written at 10:30:40 in a test
    // reads as late.
    s.now = QDateTime(QDate(2026, 12, 16), QTime(10, 29, 50));
    s.automatic = true;
    s.port = {true, QStringLiteral("/dev/ttyUSB0"), QString()};
    setZonesOf(s, QStringLiteral("[--------]"));
    s.rooms = {
        {1, QStringLiteral("Lab Komputer"), true, QTime(8, 0), 180, 83,
         StatusSnapshot::Milestone{QStringLiteral("150"), QTime(10, 45)}},
        {3, QStringLiteral("Kelas XII IPA 1"), true, QTime(9, 30), 120, 49,
         StatusSnapshot::Milestone{QStringLiteral("120"), QTime(10, 30)}},
        {5, QStringLiteral("Aula <Utama> & \"Timur\""), false, QTime(13, 0), 90, 0, std::nullopt},
    };
    s.journal = {
        QStringLiteral("07:59:00 | automatic mode on"),
        QStringLiteral("07:59:00 | 07:59 | 99 | rooms 1 | asked [1-------] | confirmed "
                       "[1-------] | files pra.mp3 | done"),
        QStringLiteral("08:00:34 | 08:00 | 100 | rooms 1 | asked [1-------] | confirmed "
                       "[1-------] | files mulai.mp3 | late 34 s"),
        QStringLiteral("09:30:00 | 09:30 | 100 | rooms 3 | asked [--3-----] | confirmed | files "
                       "mulai.mp3 | unconfirmed: asked [--3-----] reported nothing"),
        QStringLiteral("09:30:02 | 09:30 | 100 | rooms 5 | asked [----5---] | confirmed | files "
                       "| error: the sound file mulai5.mp3 is missing"),
        QStringLiteral("10:00:00 | 10:00 | 120 | rooms 1 | asked | confirmed | files | skipped: "
                       "the clock was stepped by 3 min"),
    };
    // Carried through unchanged, so StatusJsonTest compares them to the JSON directly.
    s.source = QStringLiteral("Kiv.ini, bagian \"Ruang\"");
    s.lastError = QStringLiteral("Berkas suara mulai5.mp3 tidak ditemukan.");
    return s;
}
