#include "automatic/AutomaticMode.h"

#include "automatic/AnnouncementJournal.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/JournalText.h"
#include "automatic/LateRule.h"
#include "automatic/TimetableSnapshot.h"
#include "schedule/MilestoneScan.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"
#include "zones/RelayLink.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>

namespace kiv {

namespace {

// A milestone of some room in some minute: (day, minute of the day, index, room).
using SettledKey = std::tuple<qint64, int, int, int>;

SettledKey settledKey(const QDate &date, const QTime &minute, int index, int room)
{
    return {date.toJulianDay(), minute.hour() * 60 + minute.minute(), index, room};
}

// Rounded down; moving by milliseconds keeps the clock's time zone.
QDateTime minuteOf(const QDateTime &t)
{
    return t.addMSecs(-(t.time().msecsSinceStartOfDay() % 60000));
}

// A journal's date and time read in the clock's own time zone.
QDateTime inZoneOf(const QDateTime &clock, const QDate &date, const QTime &time)
{
    return QDateTime(date, time, clock.timeSpec(), clock.offsetFromUtc());
}

} // namespace

// The milestones of rooms that this process or the journal has the last word
// on: announced, started, failed or reported skipped (not one a stop cut
// short). Shared by the runs of this object, so a run started while the last
// one still finishes its step does not announce that step again.
class AutomaticMode::Settled
{
public:
    // False when it was settled already.
    bool settle(const QDate &date, const QTime &minute, int index, int room)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keys.insert(settledKey(date, minute, index, room)).second;
    }

    void unsettle(const QDate &date, const QTime &minute, int index, int room)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.erase(settledKey(date, minute, index, room));
    }

private:
    std::mutex m_mutex;
    std::set<SettledKey> m_keys;
};

// Minutes after `from` up to and including `to` that are reported as skipped.
struct AutomaticMode::SkipRange
{
    QDateTime from;
    QDateTime to;
    QString reason;
};

// One run of the worker. A run never waits for the main thread, so joining it
// from the main thread cannot deadlock, and a run that was asked to stop never
// starts another step. Everything but the two flags belongs to the worker once
// it has started.
struct AutomaticMode::Run
{
    Interrupt stop;
    std::atomic<bool> finished{false};
    // Written by the worker before finished is set, read once it has ended.
    QString failure;
    bool nothingLeft = false; // the run ended the mode: nothing is pending
    QDateTime cursor;         // the last minute scanned or reported: never scanned again
    std::deque<SkipRange> skips;
    std::shared_ptr<Settled> settled;
    bool resuming = false; // picks up a run that never ended
    QDate dateTold;        // the last date the window was asked to show
};

AutomaticMode::AutomaticMode(Clock &clock, MilestoneScan &scan, ZoneLink &link,
                             AnnouncementOutput &output, ZoneSequence::DelaySource comTxDelay,
                             AutomaticModeView &view, QObject *parent)
    : QObject(parent), m_clock(clock), m_scan(scan), m_link(link), m_output(output), m_view(view),
      m_snapshot(std::make_unique<TimetableSnapshot>(scan.table())),
      m_settled(std::make_shared<Settled>()),
      m_sequence(clock, link, output, std::move(comTxDelay),
                 [this](const QString &line) { post([this, line] { m_view.appendLog(line); }); })
{
    m_sequence.setErrorSink([this](const QString &line) {
        m_failureTold = true;
        post([this, line] { m_view.showProblem(AutomaticModeView::Problem::Announcement, line); });
    });
}

AutomaticMode::~AutomaticMode()
{
    m_scan.setAutomaticModeOn(false);
    requestStop();
    waitForWorker();
}

void AutomaticMode::setJournal(AnnouncementJournal *journal)
{
    m_journal = journal;
    if (!m_journal)
        return;
    // The announcements go on whatever the disk does; the operator is told
    // once when lines stop reaching it and once when they reach it again.
    m_journal->setProblemSink([this](const QString &message) {
        qWarning("%s", qPrintable(message));
        post([this, message] {
            m_view.appendLog(message);
            m_view.showProblem(AutomaticModeView::Problem::Journal, message);
        });
    });
    m_journal->setRecoverySink([this](const QString &message) {
        qWarning("%s", qPrintable(message));
        post([this, message] {
            m_view.appendLog(message);
            m_view.clearProblem(AutomaticModeView::Problem::Journal);
        });
    });
}

void AutomaticMode::setDayTimetables(DayTimetables days)
{
    m_days = std::move(days);
}

void AutomaticMode::setLateLimit(int seconds)
{
    m_lateLimitSeconds = LateRule(seconds).limitSeconds();
}

void AutomaticMode::setRunning(bool down)
{
    m_scan.setAutomaticModeOn(down);
    if (!m_link.zoneState().isAllOff())
        m_link.Com_SendTag(1, RelayLink::AllOffCode);
    if (!down) {
        m_view.setToggle(false, QStringLiteral("Start"));
        requestStop();
        m_view.setRenumberEnabled(true);
        if (m_journalRunOpen) {
            m_journalRunOpen = false;
            note(JournalTokens::ModeOff, true);
        }
        return;
    }
    m_view.setToggle(true, QStringLiteral("Stop"));
    if (m_days.enterDate)
        m_days.enterDate(m_clock.now().date());
    m_scan.findNextTime();
    const QDateTime now = m_clock.now();
    // The day so far stays in sight after a restart.
    showDayJournal(now.date());
    std::shared_ptr<Run> run = planRun(now);
    // With a calendar, a day that has nothing (left) to announce still starts
    // when a later date has: an unattended start on a holiday must be running
    // when the exams begin again.
    const bool waitForLaterDate = m_scan.nothingPending() && !run->resuming &&
                                  m_days.laterDatePending && m_days.laterDatePending(now.date());
    if (m_scan.nothingPending() && !run->resuming && !waitForLaterDate) {
        m_view.setToggle(false, QStringLiteral("Start"));
        m_scan.setAutomaticModeOn(false);
        return;
    }
    m_view.showNextTime(m_scan.nextTime().hhmm());
    m_view.setRenumberEnabled(false);
    if (m_journal && !m_journalRunOpen) {
        m_journalRunOpen = true;
        note(JournalTokens::ModeOn, true);
    }
    if (waitForLaterDate)
        note(JournalTokens::WaitingForLaterDate, true);
    startWorker(std::move(run));
}

std::shared_ptr<AutomaticMode::Run> AutomaticMode::planRun(const QDateTime &now)
{
    auto run = std::make_shared<Run>();
    run->settled = m_settled;
    // A fresh start scans the current minute only while still in its second 0.
    run->cursor = now.time().second() == 0 ? minuteOf(now).addSecs(-60) : minuteOf(now);
    if (!m_journal)
        return run;

    const QList<JournalEntry> entries = m_journal->entries(now.date());
    bool open = false;
    QDateTime leftOff;
    for (const JournalEntry &e : entries) {
        if (e.kind != JournalEntry::Kind::Note) {
            const bool cutShort =
                e.kind == JournalEntry::Kind::Error && e.text == JournalTokens::CutShortByStop;
            for (int room : e.rooms) {
                if (cutShort)
                    run->settled->unsettle(e.date, e.due, e.index(), room);
                else
                    run->settled->settle(e.date, e.due, e.index(), room);
            }
            // The minute is scanned again: its later steps may not have run.
            const QDateTime before = inZoneOf(now, e.date, e.due).addSecs(-60);
            if (open && before > leftOff)
                leftOff = before;
        } else if (e.text == JournalTokens::ModeOn) {
            // An "on" after an unclosed one is a run that picked up where the
            // crashed one left off: it starts from there, not from its line.
            if (!open) {
                const QDateTime on = inZoneOf(now, e.date, e.written);
                leftOff = e.written.second() == 0 ? minuteOf(on).addSecs(-60) : minuteOf(on);
            }
            open = true;
        } else if (e.text == JournalTokens::ModeOff) {
            open = false;
        }
    }
    if (!open)
        return run; // switched off cleanly: a new start does not look back

    // The last run never ended (a crash, a power cut): pick up where it left
    // off, announcing what is at most CatchUpLimitMs late. A journal that got
    // further than the clock now shows (it was set back) is not gone over again.
    const QDateTime window = minuteOf(now.addMSecs(-CatchUpLimitMs).addSecs(59));
    if (window.addSecs(-60) > leftOff) {
        run->skips.push_back({leftOff, window.addSecs(-60), JournalTokens::NotRunning});
    }
    run->cursor = leftOff;
    run->resuming = leftOff < minuteOf(now) || !run->skips.empty();
    // That run's "on" line was never closed: a new one marks where this run
    // begins.
    m_journalRunOpen = false;
    return run;
}

void AutomaticMode::requestStop()
{
    if (m_run)
        m_run->stop.raise();
}

void AutomaticMode::waitForWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool AutomaticMode::workerRunning() const
{
    return m_run && !m_run->finished;
}

void AutomaticMode::startWorker(std::shared_ptr<Run> run)
{
    if (m_run && !m_run->stop.isRaised() && !m_run->finished)
        return; // the component never runs two workers
    m_run = run;
    // The previous worker may still be finishing its step. The new one waits
    // for it on its own thread, so the window stays free and the toggle is
    // never "Stop" without a worker.
    std::thread previous = std::move(m_worker);
    m_worker = std::thread([this, run, previous = std::move(previous)]() mutable {
        if (previous.joinable())
            previous.join();
        m_output.prepare();
        Auto_Thread1Execute(run);
        m_output.releaseThreadResources();
        run->finished = true;
        post([this, run] { onWorkerEnded(run); });
    });
}

void AutomaticMode::onWorkerEnded(const std::shared_ptr<Run> &run)
{
    if (run == m_run && m_scan.automaticModeOn() && run->nothingLeft) {
        // The end of the day: the toggle's own switching-off path.
        setRunning(false);
    } else if (run == m_run && m_scan.automaticModeOn()) {
        // Neither the operator nor the end of the day switched off: the toggle
        // must not keep saying "Stop" for a worker that is gone.
        const QString line = TimeOfDay::fromQTime(m_clock.now().time()).longText() +
                             QStringLiteral(" | ") + ShownErrorLabel() + QStringLiteral(": ") +
                             tr("mode otomatis berhenti: %1")
                                 .arg(run->failure.isEmpty() ? tr("pekerjanya berakhir")
                                                             : ShownJournalText(run->failure));
        m_view.appendLog(line);
        m_view.showError(line);
        setRunning(false);
    }
    emit workerFinished();
}

void AutomaticMode::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void AutomaticMode::record(const JournalEntry &entry, bool showOnLog)
{
    if (m_journal)
        m_journal->append(entry);
    if (!showOnLog)
        return;
    const QString line = ShownJournalLine(entry, roomNames());
    // The mode's own switching is told on the spot, in its order with what
    // the switch itself shows; the worker's lines come through the queue.
    if (QThread::currentThread() == thread())
        m_view.appendLog(line);
    else
        post([this, line] { m_view.appendLog(line); });
}

RoomNames AutomaticMode::roomNames() const
{
    return m_snapshot->roomNames();
}

void AutomaticMode::showDayJournal(const QDate &date)
{
    m_view.clearLog();
    if (!m_journal)
        return;
    for (const QString &line : ShownJournalDay(m_journal->lines(date), date, roomNames()))
        m_view.appendReadBack(line);
}

void AutomaticMode::note(const QString &text, bool showOnLog)
{
    JournalEntry entry;
    const QDateTime now = m_clock.now();
    entry.date = now.date();
    entry.written = now.time();
    entry.kind = JournalEntry::Kind::Note;
    entry.text = text;
    record(entry, showOnLog);
}

void AutomaticMode::Auto_Thread1Execute(const std::shared_ptr<Run> &run)
{
    try {
        QDateTime lastWall = m_clock.now();
        qint64 lastElapsed = m_clock.elapsedMs();
        while (m_scan.automaticModeOn() && !run->stop.isRaised()) {
            const QDateTime now = m_clock.now();
            const qint64 elapsed = m_clock.elapsedMs();
            // How far the wall clock moved beyond the time that passed.
            const qint64 drift = lastWall.msecsTo(now) - (elapsed - lastElapsed);
            const QDateTime expected = now.addMSecs(-drift);
            lastWall = now;
            lastElapsed = elapsed;
            if (std::abs(drift) >= StepThresholdMs && !clockStepped(run, drift, expected, now))
                return;

            // Every minute whose second 0 has come is dealt with once, the
            // oldest first, however long the work before it took.
            const QDateTime due = run->cursor.addSecs(60);
            if (due <= now) {
                if (!run->skips.empty() && due > run->skips.front().from) {
                    const SkipRange range = run->skips.front();
                    run->skips.pop_front();
                    if (!reportSkipped(run, range))
                        return;
                    run->cursor = std::max(run->cursor, range.to);
                    continue;
                }
                run->cursor = due;
                if (!minuteWork(run, due, due.msecsTo(now) >= 1000))
                    return;
                continue;
            }
            // Asleep until the next minute's second 0, on the wall clock. The
            // clock's wait ends early when the wall clock is set, so a step is
            // looked at the moment it happens; the window's own ticker shows
            // the seconds, so nothing else needs this thread in between.
            m_clock.waitUntil(due, &run->stop);
        }
    } catch (const std::exception &e) {
        // The window is told once the worker has ended (onWorkerEnded).
        run->failure = QString::fromUtf8(e.what());
    } catch (...) {
        run->failure = JournalTokens::UnknownError;
    }
}

bool AutomaticMode::clockStepped(const std::shared_ptr<Run> &run, qint64 driftMs,
                                 const QDateTime &expected, const QDateTime &now)
{
    note(JournalTokens::clockStepped(driftMs), true);
    if (driftMs < 0) {
        // The cursor follows the clock back, so the repeated span is scanned
        // again in its own minutes: what was settled there is not announced
        // twice, and what was never reached (the clock had run ahead) is.
        const QDateTime back =
            now.time().second() == 0 ? minuteOf(now).addSecs(-60) : minuteOf(now);
        run->cursor = std::min(run->cursor, back);
        return true;
    }
    if (driftMs <= CatchUpLimitMs)
        return true;
    // The minutes whose second 0 the step jumped over are not announced. Those
    // that went by before it (a long announcement) are still caught up first.
    const QDateTime from = std::max(run->cursor, minuteOf(expected));
    const QDateTime to = minuteOf(now);
    if (to > from)
        run->skips.push_back({from, to,
                              JournalTokens::clockSteppedAt(
                                  driftMs, now.time().toString(QStringLiteral("HH:mm:ss")))});
    return true;
}

QVector<ScheduleRow> AutomaticMode::rowsOf(const QDate &date) const
{
    if (m_days.rowsOf)
        return m_days.rowsOf(date);
    return *m_snapshot->rows();
}

ScanResult AutomaticMode::scanStep(int index, const QDateTime &scanTime)
{
    // The worker's own table over a copy of the date's rows: the same scan,
    // the same derived fields on the same clock, and nothing the main thread
    // touches, so a minute of any date is decided here and now.
    ScheduleTable table(m_clock);
    for (const ScheduleRow &row : rowsOf(scanTime.date()))
        table.append(row);
    MilestoneScan scan(table);
    scan.setAutomaticModeOn(m_scan.automaticModeOn());
    const ScanResult found = scan.scanMilestone(index, scanTime);

    // The rows whose rooms reach the milestone are read again by the window
    // (the grid's derived cells), as a scan of its own table would have them.
    QList<int> due;
    for (int r = 0; r < table.rowCount(); ++r) {
        const int room = table.row(r).no.value_or(0);
        for (int j = 1; j <= ZoneCount; ++j)
            if (room > 0 && found.gateSlots[size_t(j)].room == room) {
                due << r;
                break;
            }
    }
    if (!due.isEmpty())
        post([this, due] { m_snapshot->rereadRows(due); });
    return found;
}

bool AutomaticMode::reportSkipped(const std::shared_ptr<Run> &run, const SkipRange &range)
{
    for (QDateTime minute = range.from.addSecs(60); minute <= range.to;
         minute = minute.addSecs(60)) {
        for (int index = 1; index <= MilestoneCount; ++index) {
            if (!m_scan.automaticModeOn() || run->stop.isRaised())
                return false;
            const PerZone<GateSlot> gateSlots = scanStep(index, minute).gateSlots;
            JournalEntry entry;
            for (int j = 1; j <= ZoneCount; ++j) {
                const int room = gateSlots[size_t(j)].room;
                if (room > 0 && run->settled->settle(minute.date(), minute.time(), index, room))
                    entry.rooms << room;
            }
            if (entry.rooms.isEmpty())
                continue;
            const QDateTime now = m_clock.now();
            entry.date = minute.date();
            entry.written = now.time();
            entry.due = minute.time();
            entry.code = Milestones()[index].f_msg;
            entry.kind = JournalEntry::Kind::Skipped;
            entry.text = range.reason;
            record(entry, true);
        }
    }
    return true;
}

bool AutomaticMode::minuteWork(const std::shared_ptr<Run> &run, const QDateTime &minute, bool late)
{
    post([this] { m_view.refreshStatusBar(); });
    // The scan goes by the hour and minute: a minute caught up late is
    // scanned as itself.
    const QDateTime now = m_clock.now();
    const QDateTime scanTime = minuteOf(now) == minute ? now : minute;
    // Lateness goes on the clock that is never stepped: a step of the wall
    // clock during the work must not make an announcement early or later.
    const qint64 lateAtStart = minute.msecsTo(now);
    const qint64 elapsedAtStart = m_clock.elapsedMs();
    m_scan.setNextTime(MilestoneScan::noNextTime());
    // The window shows the new date's timetable once its thread is free; the
    // worker has its own copy and does not wait for that. The date is read
    // when the call runs: a window busy for long must not go back to a date
    // the clock has left.
    if (m_days.enterDate && minute.date() == now.date() && run->dateTold != minute.date()) {
        run->dateTold = minute.date();
        post([this] { m_days.enterDate(m_clock.now().date()); });
    }
    int activeRoomCount = 0;
    for (int index = 1; index <= MilestoneCount; ++index) {
        if (!m_scan.automaticModeOn() || run->stop.isRaised())
            return false;
        const ScanResult found = scanStep(index, scanTime);
        const PerZone<GateSlot> &gateSlots = found.gateSlots;
        // Automatic mode switched off since: no room, and the loop ends.
        activeRoomCount = std::max(found.activeRoomCount, 0);
        if (index == MilestoneCount)
            m_scan.setNextTime(found.nextTime);

        // Lateness is taken when the step starts, on the clock that is never
        // stepped.
        const qint64 lateMs = lateAtStart + (m_clock.elapsedMs() - elapsedAtStart);
        const LateRule rule(m_lateLimitSeconds);
        const TimeOfDay due = TimeOfDay::fromHms(minute.time().hour(), minute.time().minute());

        // What the journal already shows (a restart in the same minute) is
        // not announced again; what is no longer true is not announced at all.
        PerZone<GateSlot> toAnnounce{};
        JournalEntry entry;
        JournalEntry tooLate;
        for (int j = 1, k = 1; j <= ZoneCount; ++j) {
            const GateSlot &slot = gateSlots[size_t(j)];
            if (slot.room <= 0)
                continue;
            if (!run->settled->settle(minute.date(), minute.time(), index, slot.room))
                continue;
            if (rule.tooLate(index, lateMs, due, slot.nextDue)) {
                tooLate.rooms << slot.room;
                continue;
            }
            toAnnounce[size_t(k++)] = slot;
            entry.rooms << slot.room;
        }
        const QDateTime stepStart = m_clock.now();
        if (!tooLate.rooms.isEmpty()) {
            tooLate.date = minute.date();
            tooLate.written = stepStart.time();
            tooLate.due = minute.time();
            tooLate.code = Milestones()[index].f_msg;
            tooLate.kind = JournalEntry::Kind::Skipped;
            tooLate.text = JournalTokens::tooLate(lateMs / 1000);
            record(tooLate, true);
        }
        if (!entry.rooms.isEmpty()) {
            entry.date = minute.date();
            entry.written = stepStart.time();
            entry.due = minute.time();
            entry.code = Milestones()[index].f_msg;
            entry.kind = JournalEntry::Kind::Announcing;
            record(entry, false);
        }
        const AnnouncementReport report =
            m_sequence.Auto_ZoneSequence(index, toAnnounce, &run->stop);
        if (!entry.rooms.isEmpty()) {
            entry.written = m_clock.now().time();
            entry.zonesAsked = report.zonesAsked;
            entry.zonesConfirmed = report.zonesConfirmed;
            entry.files = report.files;
            if (report.stopped && !report.failed()) {
                for (int room : entry.rooms)
                    run->settled->unsettle(minute.date(), minute.time(), index, room);
            }
            settleResult(entry, report, late, lateMs);
        }
    }
    const QString next = m_scan.nextTime().hhmm();
    post([this, next] { m_view.showNextTime(next); });
    if (activeRoomCount == 0 || m_scan.nothingPending()) {
        // Switched off meanwhile: the switch has done all there is to do.
        if (!m_scan.automaticModeOn() || run->stop.isRaised())
            return false;
        if (m_days.laterDatePending && m_days.laterDatePending(minute.date()))
            return true; // the calendar goes on: the next day's timetable at midnight
        // The main thread switches the mode off once this worker has ended
        // (onWorkerEnded), as the toggle would.
        run->nothingLeft = true;
        return false;
    }
    return true;
}

void AutomaticMode::settleResult(JournalEntry &entry, const AnnouncementReport &report, bool late,
                                 qint64 lateMs)
{
    const bool confirmed = report.zonesConfirmed == report.zonesAsked;
    if (report.stopped && !report.failed()) {
        entry.kind = JournalEntry::Kind::Error;
        entry.text = JournalTokens::CutShortByStop;
    } else if (report.failed()) {
        entry.kind = JournalEntry::Kind::Error;
        entry.text = report.error;
    } else if (!report.announced) {
        entry.kind = JournalEntry::Kind::Error;
        entry.text = JournalTokens::NoZoneSwitched;
    } else if (!confirmed) {
        entry.kind = JournalEntry::Kind::Unconfirmed;
        entry.lateSeconds = late ? int(lateMs / 1000) : 0;
    } else if (late || lateMs >= 60000) {
        entry.kind = JournalEntry::Kind::Late;
        entry.lateSeconds = int(lateMs / 1000);
    } else {
        entry.kind = JournalEntry::Kind::Done;
    }
    // Every result, a success too: the announcement line before the sound
    // names neither the rooms nor the files, and a restart shows this line.
    record(entry, true);

    if (report.announced && !report.stopped) {
        if (!confirmed && !m_unconfirmedTold.exchange(true)) {
            const QString line =
                entry.written.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" | ") +
                tr("Pengendali tidak mengonfirmasi zona: diminta %1, "
                   "dilaporkan %2")
                    .arg(report.zonesAsked,
                         report.zonesConfirmed.isEmpty() ? tr("tidak ada") : report.zonesConfirmed);
            post(
                [this, line] { m_view.showProblem(AutomaticModeView::Problem::Controller, line); });
        } else if (confirmed && m_unconfirmedTold.exchange(false)) {
            post([this] { m_view.clearProblem(AutomaticModeView::Problem::Controller); });
        }
    }
    if (entry.kind == JournalEntry::Kind::Done || entry.kind == JournalEntry::Kind::Late) {
        if (m_failureTold.exchange(false))
            post([this] { m_view.clearProblem(AutomaticModeView::Problem::Announcement); });
    }
}

} // namespace kiv
