#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace kiv {

// What the status page shows, as one value taken at one moment: the program
// hands it over whole, so the page never mixes two moments.
struct StatusSnapshot
{
    struct Port
    {
        bool open = false;
        QString device;
        QString error;
        bool operator==(const Port &o) const
        {
            return open == o.open && device == o.device && error == o.error;
        }
    };

    struct Milestone
    {
        QString code; // the message code, "150"
        QTime time;
        bool operator==(const Milestone &o) const { return code == o.code && time == o.time; }
    };

    struct Room
    {
        int number = 0; // also its zone
        QString name;
        bool active = false;
        QTime start;      // invalid: none set
        int duration = 0; // minutes
        int progress = 0; // percent of the exam elapsed
        std::optional<Milestone> next;
        bool operator==(const Room &o) const
        {
            return number == o.number && name == o.name && active == o.active && start == o.start &&
                   duration == o.duration && progress == o.progress && next == o.next;
        }
    };

    QDateTime now;
    bool automatic = false;
    Port port;
    // The controller's last report, "[12------]"; empty when unknown (the
    // link is down or nothing was reported yet).
    QString zones;
    // Zone 1..8 at index 0..7 as that report says (ZoneStatus::isOpen, the
    // home of that reading); empty when unknown.
    QList<bool> zonesOn;
    QList<Room> rooms;
    QStringList journal; // today's lines as the file holds them, oldest first
    // The same lines in the program's language, for people (the page shows
    // these; the colours come from journal, whose words never change). Empty,
    // or of another length, when the source has none: the page shows journal.
    QStringList journalShown;
    QString source; // where today's timetable came from
    QString lastError;

    bool operator==(const StatusSnapshot &o) const
    {
        return now == o.now && automatic == o.automatic && port == o.port && zones == o.zones &&
               zonesOn == o.zonesOn && rooms == o.rooms && journal == o.journal &&
               journalShown == o.journalShown && source == o.source && lastError == o.lastError;
    }
    bool operator!=(const StatusSnapshot &o) const { return !(*this == o); }

    // Whether zone n (1..8) was last reported on; nothing when unknown.
    std::optional<bool> zoneOn(int n) const;
};

// Line i of the journal as the page shows it.
QString shownJournalLine(const StatusSnapshot &s, int i);

// How a journal line ended, for its colour: "late", "error", "skipped",
// "unconfirmed", or empty for a line that needs no attention.
QString journalLineMark(const QString &line);

} // namespace kiv
