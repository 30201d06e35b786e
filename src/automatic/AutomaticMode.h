#pragma once

#include "automatic/ZoneSequence.h"
#include "base/Clock.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kiv {

class AnnouncementJournal;
struct JournalEntry;
class AutomaticModeView;
class MilestoneScan;
class ScheduleTable;
class TimetableSnapshot;

// Automatic mode: the Start/Stop toggle and the worker Auto_Thread1 that wakes
// at each minute's second 0 (and when the wall clock is set), does the minute's
// six scan-and-announce steps and ends the mode when nothing is left. Lives on the main thread; the
// worker hands everything that touches the timetable or the window back to it.
class AutomaticMode : public QObject
{
    Q_OBJECT
public:
    AutomaticMode(Clock &clock, MilestoneScan &scan, ZoneLink &link, AnnouncementOutput &output,
                  ZoneSequence::DelaySource comTxDelay, AutomaticModeView &view,
                  QObject *parent = nullptr);
    ~AutomaticMode() override;

    // Automatic mode on or off: what the Start/Stop toggle (Auto_spB_StartClick)
    // and an unattended start ask.
    void setRunning(bool down);
    // Asks the worker to stop without waiting (the close handler's first step).
    void requestStop();
    // Blocks until no worker runs any more: before the link, the message
    // store and the player are closed.
    void waitForWorker();
    bool workerRunning() const;

    // The journal of the day: every announcement and every skip is written
    // there, and a start does not announce again what it shows as done.
    // Without one the worker keeps account only in memory.
    void setJournal(AnnouncementJournal *journal);

    // An exam calendar, a timetable per date. enterDate(date) makes the
    // running timetable the date's; it runs on the main thread before every
    // scan, with the date of the minute scanned. laterDatePending(date) tells
    // whether a date after it has milestones: then the end of a day's last
    // milestone does not end the mode, which goes on into the next day.
    // Without them, the mode ends with the day's last milestone as always.
    struct DayTimetables
    {
        std::function<void(const QDate &date)> enterDate;
        std::function<bool(const QDate &date)> laterDatePending;
    };
    void setDayTimetables(DayTimetables days);

    // The timetable the scan reads. Given, the worker scans a copy of it
    // taken after every change (TimetableSnapshot) and decides a minute's
    // steps without waiting for the user-interface thread; without it, or
    // for a minute of another date than the calendar's running timetable,
    // each scan is handed to that thread and waited for. On the main thread,
    // before a start.
    void setTimetable(ScheduleTable *table);

    // "[Auto] LateLimit": how many seconds late a milestone that tells a
    // passing time may still be announced (LateRule).
    void setLateLimit(int seconds);
    int lateLimit() const { return m_lateLimitSeconds; }

    // Minutes whose second 0 went by unscanned because of a wall clock step
    // forward of at most this much are caught up; after a longer step they
    // are reported as skipped. A restart after an unclean end catches up this
    // far back too.
    static constexpr qint64 CatchUpLimitMs = 10 * 60 * 1000;
    // Wall and elapsed time disagreeing by this much between two wake-ups
    // is a step of the wall clock.
    static constexpr qint64 StepThresholdMs = 1000;

signals:
    // A worker ended, by itself, by a stop request or by an error.
    void workerFinished();

private:
    struct Run;
    struct SkipRange;
    class Settled;
    void startWorker(std::shared_ptr<Run> run);
    // Where a new run starts: after the current minute, or, when today's
    // journal shows a run that never ended, where that run left off.
    std::shared_ptr<Run> planRun(const QDateTime &now);
    // On the main thread once a worker has ended: a worker that ended while
    // automatic mode is still on failed, and the mode is switched off.
    void onWorkerEnded(const std::shared_ptr<Run> &run);
    void Auto_Thread1Execute(const std::shared_ptr<Run> &run);
    // The six steps for one minute; late when its second 0 went by unscanned.
    bool minuteWork(const std::shared_ptr<Run> &run, const QDateTime &minute, bool late);
    bool clockStepped(const std::shared_ptr<Run> &run, qint64 driftMs, const QDateTime &expected,
                      const QDateTime &now);
    // Scans the minutes of a range without announcing; what was due there is
    // written down as skipped, with the reason.
    bool reportSkipped(const std::shared_ptr<Run> &run, const SkipRange &range);
    bool scanStep(const std::shared_ptr<Run> &run, int index, const QDateTime &scanTime,
                  PerZone<GateSlot> &gateSlots);
    // The same scan on the worker, over the snapshot; false when the
    // snapshot cannot answer for that minute.
    bool scanSnapshot(int index, const QDateTime &scanTime, PerZone<GateSlot> &gateSlots);
    void enterDate(const QDate &date);
    // The result of an announced step as the journal keeps it; tells the
    // window of a controller that stopped or started confirming again.
    void settleResult(JournalEntry &entry, const AnnouncementReport &report, bool late,
                      qint64 lateMs);
    void record(const JournalEntry &entry, bool showOnLog);
    void note(const QString &text, bool showOnLog);
    // Runs f on the main thread and waits for it, unless the run is asked to
    // stop first; rethrows what f threw. Returns false when skipped.
    bool runOnMain(const std::shared_ptr<Run> &run, std::function<void()> f);
    void post(std::function<void()> f);

    Clock &m_clock;
    MilestoneScan &m_scan;
    ZoneLink &m_link;
    AnnouncementOutput &m_output;
    AutomaticModeView &m_view;
    AnnouncementJournal *m_journal = nullptr;
    DayTimetables m_days; // main thread
    std::unique_ptr<TimetableSnapshot> m_snapshot;
    // The date whose timetable the calendar runs (Julian day), 0 before any.
    std::atomic<qint64> m_enteredDay{0};
    bool m_journalRunOpen = false; // an "on" line waits for its "off" line
    std::atomic<int> m_lateLimitSeconds{60};
    // Worker side: the window was told that the controller did not confirm.
    std::atomic<bool> m_unconfirmedTold{false};
    std::atomic<bool> m_failureTold{false};
    std::shared_ptr<Settled> m_settled;
    ZoneSequence m_sequence;
    std::shared_ptr<Run> m_run;
    std::thread m_worker;
};

} // namespace kiv
