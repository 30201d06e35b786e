/*
 * Builds the status page's snapshot from the data module's link, port manager, timetable, scan and
 * journal, and emits changed() whenever one of them reports. The constructor wires the link's zone
 * and activity signals, the port manager's problem and notice, the table's row and reset signals
 * and a SecondTicker on the module's clock. snapshot() reads everything afresh on each call; only
 * the port problem, the timetable label and the last error are kept between calls.
 */
#include "core/ProgramStatusSource.h"

#include "automatic/AnnouncementJournal.h"
#include "automatic/JournalText.h"
#include "base/Clock.h"
#include "base/MinuteTicker.h"
#include "core/Kiv2_DM.h"
#include "schedule/MilestoneScan.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"
#include "schedule/UpcomingMilestones.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/ZoneStatus.h"

namespace kiv {

ProgramStatusSource::ProgramStatusSource(TDM &dm, QObject *parent)
    : StatusSource(parent), m_dm(dm), m_ticker(new SecondTicker(dm.clock(), this))
{
    RelayLink &link = dm.nrComm1();
    connect(&link, &RelayLink::zoneStateChanged, this, &StatusSource::changed);
    connect(&link, &RelayLink::activeChanged, this, &StatusSource::changed);
    // A port problem stays on the page until the next link notice clears it.
    connect(&dm.portManager(), &PortManager::linkProblem, this, [this](const QString &text) {
        m_portError = text;
        emit changed();
    });
    connect(&dm.portManager(), &PortManager::linkNotice, this, [this] {
        m_portError.clear();
        emit changed();
    });
    ScheduleTable &table = dm.kiv_mt_();
    connect(&table, &ScheduleTable::tableReset, this, &StatusSource::changed);
    connect(&table, &ScheduleTable::rowChanged, this, &StatusSource::changed);
    connect(&table, &ScheduleTable::rowsInserted, this, &StatusSource::changed);
    connect(&table, &ScheduleTable::rowsRemoved, this, &StatusSource::changed);
    connect(m_ticker, &SecondTicker::secondStarted, this, &StatusSource::changed);
    m_ticker->start();
}

void ProgramStatusSource::setLastError(const QString &text)
{
    m_lastError = text;
    emit changed();
}

StatusSnapshot ProgramStatusSource::snapshot() const
{
    StatusSnapshot s;
    s.now = m_dm.clock().now();
    s.automatic = m_dm.scan().automaticModeOn();
    const RelayLink &link = m_dm.nrComm1();
    s.port = {link.isOpen(), link.device(), m_portError};
    const ZoneStatus zones = link.zoneState();
    // Zones are filled only while the link is open and its state known; otherwise zones stays
    // empty and zonesOn has no entries. zonesOn[0] holds zone 1.
    if (link.isOpen() && zones.isKnown()) {
        s.zones = zones.text();
        for (int n = 1; n <= ZoneCount; ++n)
            s.zonesOn << zones.isOpen(n);
    }
    const ScheduleTable &table = m_dm.kiv_mt_();
    // Computed once for all rooms, not per row.
    const QList<UpcomingMilestone> upcoming = UpcomingMilestones(table, 48);
    for (int i = 0; i < table.rowCount(); ++i) {
        const ScheduleRow &row = table.row(i);
        StatusSnapshot::Room room;
        // A row without a number shows as room 0, and one without a duration as 0 minutes; a start
        // is given only when set.
        room.number = row.no.value_or(0);
        room.name = row.ruang;
        room.active = row.sts;
        if (row.w_awl.isSet())
            room.start = row.w_awl.toQTime();
        room.duration = row.drs.value_or(0);
        room.progress = table.derived(i).prog.value_or(0);
        // The first entry, in the list's own order, that names the room gives its next milestone,
        // labelled with that milestone's f_msg as number text.
        for (const UpcomingMilestone &m : upcoming) {
            if (m.rooms.contains(room.number)) {
                room.next = StatusSnapshot::Milestone{
                    QString::number(Milestones()[m.milestoneIndex].f_msg), m.time.toQTime()};
                break;
            }
        }
        s.rooms << room;
    }
    // Only today's journal lines, with today taken from the same now as the snapshot's clock.
    s.journal = m_dm.journal().lines(s.now.date());
    // Line for line with the journal: the page marks each by its result.
    const RoomNames names = RoomNamesOf(table.rows());
    for (const QString &line : s.journal)
        s.journalShown << ShownJournalLine(line, s.now.date(), names);
    s.source = m_source;
    s.lastError = m_lastError;
    return s;
}

} // namespace kiv
