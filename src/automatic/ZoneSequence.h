#pragma once

#include "automatic/AnnouncementPorts.h"
#include "automatic/AnnouncementReport.h"
#include "schedule/MilestoneScan.h"

#include <QList>

#include <functional>

namespace kiv {

class Clock;
class Interrupt;

// Opens the zones of the rooms one scan handed over, checks that the
// controller reports them, plays the milestone's announcements and closes all
// zones again. Runs on the worker thread; every wait is on the injected clock.
//
// It never throws and never leaves a zone on: whatever ends a step (the end of
// the sound, a file that cannot be played, a store that cannot be read, a stop
// request) the all-off code goes out before it returns, and the cause is in
// the report, the log and the error sink, so the worker goes on with the day.
class ZoneSequence
{
public:
    using LogSink = std::function<void(const QString &line)>;
    using DelaySource = std::function<int()>;

    ZoneSequence(Clock &clock, ZoneLink &link, AnnouncementOutput &output, DelaySource comTxDelay,
                 LogSink log);

    // Where a failed step is told besides the log (the window's error panel);
    // gets the same line as the log.
    void setErrorSink(LogSink errors) { m_errors = std::move(errors); }

    // stop cuts every wait short, the wait for the step's turn and the
    // playback included; the step then closes the zones and returns.
    AnnouncementReport Auto_ZoneSequence(int index, const PerZone<GateSlot> &gateSlots,
                                         Interrupt *stop = nullptr);

private:
    AnnouncementReport runStep(int index, const PerZone<GateSlot> &gateSlots);
    // From the list to the all-off, as one turn of the output.
    void announceInTurn(AnnouncementReport &report, int index, const QList<int> &rooms,
                        const QString &expected, const ZoneStatus &expectedState);
    // During a turn the waits answer to the turn's cancel, which may be
    // another interrupt than the worker's stop (the announcer's own).
    struct StopScope
    {
        StopScope(ZoneSequence &sequence, Interrupt *cancel)
            : sequence(sequence), saved(sequence.m_stop)
        {
            sequence.m_stop = cancel;
        }
        ~StopScope() { sequence.m_stop = saved; }
        StopScope(const StopScope &) = delete;
        StopScope &operator=(const StopScope &) = delete;
        ZoneSequence &sequence;
        Interrupt *saved;
    };
    void send(int code);
    // false when the stop request cut the wait short.
    bool wait(qint64 ms);
    bool waitComTx();
    bool stopped() const;
    void closeZones();
    void fail(AnnouncementReport &report, const QString &cause);
    void playUnlessStopped(const QStringList &list);

    Clock &m_clock;
    ZoneLink &m_link;
    AnnouncementOutput &m_output;
    DelaySource m_comTxDelay;
    LogSink m_log;
    LogSink m_errors;
    Interrupt *m_stop = nullptr; // of the step in progress
};

} // namespace kiv
