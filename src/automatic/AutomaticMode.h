#pragma once

#include "automatic/JournalText.h"
#include "automatic/ZoneSequence.h"
#include "base/Clock.h"
#include "schedule/ScheduleRow.h"

#include <QObject>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kiv {

class AnnouncementJournal;
struct JournalEntry;
class AutomaticModeView;
class MilestoneScan;
struct ScanResult;
class TimetableSnapshot;

// Automatic mode: the Start/Stop toggle and the worker Auto_Thread1 that wakes
// at each minute's second 0 (and when the wall clock is set), does the
// minute's six scan-and-announce steps and ends the mode when nothing is left.
// Lives on the main thread. The worker scans its own copy of the timetable and
// posts what the window shows; it never waits for the main thread, so a busy
// window cannot make an announcement late.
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

    // An exam calendar, a timetable per date. Without one, every minute is
    // scanned in a copy of the scan's table taken after each change of it
    // (TimetableSnapshot), and the mode ends with the day's last milestone.
    struct DayTimetables
    {
        // The rooms of a date's timetable. Called on the worker, for the
        // date of each minute it scans.
        std::function<QVector<ScheduleRow>(const QDate &date)> rowsOf;
        // Makes the running (shown) timetable the date's. On the main
        // thread: at a start, and posted by the worker, never waited for,
        // when its minutes reach a new date of the clock (with the clock's
        // date as the call runs).
        std::function<void(const QDate &date)> enterDate;
        // Whether a date after `date` has milestones: then the end of a
        // day's last milestone does not end the mode, which goes on into the
        // next day. Called on either thread.
        std::function<bool(const QDate &date)> laterDatePending;
    };
    void setDayTimetables(DayTimetables days);

    // Clears the Log page and shows the date's journal on it, in the form of
    // the lines that follow. On the main thread.
    void showDayJournal(const QDate &date);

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
    // One step's scan, on the worker, over its own copy of the date's rows.
    ScanResult scanStep(int index, const QDateTime &scanTime);
    QVector<ScheduleRow> rowsOf(const QDate &date) const;
    // The result of an announced step as the journal keeps it; tells the
    // window of a controller that stopped or started confirming again.
    void settleResult(JournalEntry &entry, const AnnouncementReport &report, bool late,
                      qint64 lateMs);
    void record(const JournalEntry &entry, bool showOnLog);
    RoomNames roomNames() const;
    void note(const QString &text, bool showOnLog);
    // Runs f on the main thread later; the worker never waits for it.
    void post(std::function<void()> f);

    Clock &m_clock;
    MilestoneScan &m_scan;
    ZoneLink &m_link;
    AnnouncementOutput &m_output;
    AutomaticModeView &m_view;
    AnnouncementJournal *m_journal = nullptr;
    DayTimetables m_days; // set before a start, then only read
    std::unique_ptr<TimetableSnapshot> m_snapshot;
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
