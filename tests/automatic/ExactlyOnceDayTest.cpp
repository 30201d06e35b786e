// Random exam days through the real worker on the simulated clock: random
// rooms and milestones, announcements of 1 to 150 s, a controller that answers
// late or not at all, wall clock steps of 1 to 30 minutes either way and
// restarts at random moments. Whatever happens, every enabled milestone is
// either announced exactly once (never before its minute, in milestone order,
// to exactly its zones, with all zones off after it) or written down in the
// journal as skipped, with the reason.
//
// KIV_DAY_SEED=<seed> KIV_DAYS=1 replays one failing day.

#include "QtPrinters.h"
#include "automatic/AnnouncementJournal.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/LateRule.h"
#include "schedule/MilestoneScan.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>

using namespace kiv;

namespace {

// Every simulated wall time, every journal query and every due time the checks build rests on this
// one day, in UTC.
const QDate Day(2026, 12, 15);

// One observable action, stamped with the clock's elapsed milliseconds, which highestWall treats
// as unmoved by wall clock steps, and with the wall reading at that moment.
struct Event
{
    qint64 elapsed;
    QDateTime wall;
    int code;    // the byte sent, or the message code played
    bool played; // false: a byte to the controller
};

// Everything the outside world saw, in the order it happened.
class Witness
{
public:
    // The mutex lets the controller and the output add events while the test thread reads them;
    // events() hands back a copy taken under the lock.
    void add(const Event &e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(e);
    }
    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// A relay controller whose replies take a random time or never come.
class DayController : public ZoneLink
{
public:
    // Replies and sound lengths draw from separate generators, so the same seed gives the same
    // controller behaviour whatever the output draws.
    DayController(Clock &clock, Witness &witness, unsigned seed, int silencePercent, int maxDelayMs)
        : m_clock(clock), m_witness(witness), m_rng(seed), m_silencePercent(silencePercent),
          m_maxDelayMs(maxDelayMs)
    {
    }

    // Each byte is witnessed before the zones change, so the witness also holds bytes whose reply
    // is dropped; the first argument is ignored.
    void Com_SendTag(int, int tag) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 elapsed = m_clock.elapsedMs();
        m_witness.add({elapsed, m_clock.now(), tag, false});
        // Code 17 switches every zone off; codes 1 to 8 switch on that one zone, and any other
        // code leaves the zones unchanged.
        if (tag == 17)
            m_zones.fill(false);
        else if (tag >= 1 && tag <= 8)
            m_zones[size_t(tag - 1)] = true;
        // With silencePercent 0 every byte is answered, with 100 none is; rng() % 100 gives 0 to
        // 99.
        if (int(m_rng() % 100) < m_silencePercent)
            return;
        // The reply shows the zones as they stand after this byte, for example zones 1 and 3 on
        // give "[1-3-----]".
        QString line = QStringLiteral("[");
        for (int z = 0; z < 8; ++z)
            line += m_zones[size_t(z)] ? QChar(QLatin1Char('1' + z)) : QLatin1Char('-');
        // The reply is due between 0 and maxDelayMs milliseconds inclusive after the byte was
        // sent.
        m_pending.push_back({elapsed + qint64(m_rng() % unsigned(m_maxDelayMs + 1)), line + ']'});
    }

    kiv::ZoneStatus zoneState() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 now = m_clock.elapsedMs();
        // Lines arrive in the order sent, each when its time has come.
        while (!m_pending.empty() && m_pending.front().first <= now) {
            // Only the newest delivered line is kept, so the status reflects the last reply that
            // has arrived; until one arrives the previous state stays.
            m_state = m_pending.front().second;
            m_pending.erase(m_pending.begin());
        }
        return kiv::ZoneStatus::fromText(m_state);
    }

private:
    Clock &m_clock;
    Witness &m_witness;
    mutable std::mutex m_mutex;
    std::mt19937 m_rng;
    int m_silencePercent;
    int m_maxDelayMs;
    std::array<bool, 8> m_zones{};
    mutable std::vector<std::pair<qint64, QString>> m_pending;
    mutable QString m_state;
};

// Announcements of 1 to 150 s.
class DayOutput : public AnnouncementOutput
{
public:
    // The remembered code links Msg_SoundGetList to the next Msg_SoundPlayList, so the play is
    // recorded under the code last asked for.
    DayOutput(Clock &clock, Witness &witness, unsigned seed)
        : m_clock(clock), m_witness(witness), m_rng(seed)
    {
    }
    QStringList Msg_SoundGetList(int code) override
    {
        m_code = code;
        return {QStringLiteral("%1.mp3").arg(code)};
    }
    void Msg_SoundPlayList(const QStringList &) override
    {
        m_witness.add({m_clock.elapsedMs(), m_clock.now(), m_code, true});
        // Playing blocks on the simulated clock for 1000 to 150000 ms, so clock steps and pauses
        // can fall inside an announcement.
        m_clock.sleep(1000 + qint64(m_rng() % 149001));
    }

private:
    Clock &m_clock;
    Witness &m_witness;
    std::mt19937 m_rng;
    int m_code = 0;
};

// A view that drops every call, since the checks read only the journal and the witness.
class QuietView : public AutomaticModeView
{
public:
    void showNextTime(const QString &) override {}
    void refreshStatusBar() override {}
    void appendLog(const QString &) override {}
    void clearLog() override {}
    void setToggle(bool, const QString &) override {}
    void setRenumberEnabled(bool) override {}
    void showError(const QString &) override {}
    void showProblem(Problem, const QString &) override {}
    void clearProblem(Problem) override {}
};

// At elapsed time atElapsed the wall clock jumps by deltaMs, forward when positive and back when
// negative.
struct Step
{
    qint64 atElapsed;
    qint64 deltaMs;
};

// At elapsed time atElapsed the program goes away and stays away downtimeMs before it starts
// again.
struct Restart
{
    qint64 atElapsed;
    qint64 downtimeMs;
};

// One random day and what it must come to.
struct DayPlan
{
    // The expected map is ordered by minute, then index, so its first key is the earliest
    // milestone and its last key the latest.
    std::vector<ScheduleRow> rows;
    QDateTime start;
    int comTxDelay = 300;
    int silencePercent = 0;
    int maxReplyDelayMs = 50;
    std::vector<Step> steps;
    std::vector<Restart> restarts;
    // (minute of the day, index) -> rooms, from plain arithmetic.
    std::map<std::pair<int, int>, std::set<int>> expected;
};

// The minute of the room's next enabled milestone after index, as the scan
// hands it to the late rule.
std::optional<int> nextMilestoneMinute(const DayPlan &plan, int index, int room)
{
    // Among the room's milestones with a higher index it keeps the lowest index and returns that
    // minute; for a room starting at 08:10 for 30 minutes with start and end checked, the next
    // after index 2 is index 6 at minute 520.
    std::optional<std::pair<int, int>> best; // (index, minute)
    for (const auto &[key, rooms] : plan.expected)
        if (key.second > index && rooms.count(room) && (!best || key.second < best->first))
            best = std::make_pair(key.second, key.first);
    if (!best)
        return std::nullopt;
    return best->second;
}

DayPlan planDay(std::mt19937 &rng)
{
    DayPlan plan;
    // Days are redrawn until at least one milestone is due, for example when every room is off or
    // has no check set.
    for (;;) {
        plan = DayPlan{};
        std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 8};
        std::shuffle(numbers.begin(), numbers.end(), rng);
        // One to eight rooms, numbered without repeats from the shuffled list.
        const int count = 1 + int(rng() % 8);
        for (int k = 0; k < count; ++k) {
            ScheduleRow r;
            r.no = numbers[size_t(k)];
            r.ruang = QStringLiteral("R%1").arg(*r.no);
            // A room is enabled nine times in ten; it starts between 08:00 and 08:39 and lasts 5
            // to 60 minutes.
            r.sts = rng() % 10 != 0;
            r.w_awl = TimeOfDay::fromHms(8, int(rng() % 40));
            r.drs = 5 + int(rng() % 56);
            r.c_pra = rng() % 2;
            r.c_awl = rng() % 2;
            r.c_mid = rng() % 2;
            r.c_15 = rng() % 2;
            r.c_04 = rng() % 2;
            r.c_akh = rng() % 2;
            plan.rows.push_back(r);
        }
        for (const ScheduleRow &r : plan.rows) {
            if (!r.sts)
                continue;
            const int start = r.w_awl.hour() * 60 + r.w_awl.minute();
            const int d = *r.drs;
            // The six marks are indices 1 to 6; for a start at 08:10 (minute 490) and 30 minutes
            // they fall at 489, 490, 505, 505, 516 and 520, and the 15 and 4 minute marks exist
            // only when the exam is longer than that.
            const std::pair<bool, int> marks[] = {{r.c_pra, start - 1},
                                                  {r.c_awl, start},
                                                  {r.c_mid, start + d / 2},
                                                  {r.c_15 && d > 15, start + d - 15},
                                                  {r.c_04 && d > 4, start + d - 4},
                                                  {r.c_akh, start + d}};
            // Rooms sharing a minute and index share one key, so their numbers gather in one set,
            // as one announcement to several zones.
            for (int i = 0; i < 6; ++i)
                if (marks[i].first)
                    plan.expected[{marks[i].second, i + 1}].insert(*r.no);
        }
        if (!plan.expected.empty())
            break;
    }
    // The worker starts 1 to 59 seconds plus up to 999 ms into the minute before the first
    // milestone; a first milestone at minute 489 gives a start between 08:08:01 and 08:08:59.999.
    const int first = plan.expected.begin()->first.first;
    const int last = plan.expected.rbegin()->first.first;
    // Started during the minute before the first milestone, past its second 0.
    // Kept in UTC: local time conversions would cost more than the worker.
    plan.start = QDateTime(Day, QTime(0, 0), Qt::UTC)
                     .addSecs(qint64(first - 1) * 60 + 1 + rng() % 59)
                     .addMSecs(rng() % 1000);
    // The transmit delay is 0, 100, 200 or 300 ms; on one day in four the controller drops 0 to
    // 100 percent of replies, and replies take up to 699 ms.
    plan.comTxDelay = int(rng() % 4) * 100;
    plan.silencePercent = rng() % 4 == 0 ? int(rng() % 101) : 0;
    plan.maxReplyDelayMs = int(rng() % 700);
    // Steps and restarts fall within the span from the start to a minute past the last milestone;
    // first 489 and last 520 give 33 minutes, 1980000 ms.
    const qint64 span = qint64(last - first + 2) * 60000;
    for (int n = int(rng() % 3); n > 0; --n) {
        // Zero to two steps of 60 to 1800 seconds plus up to 999 ms, each forward or back with
        // equal chance.
        const qint64 size = (60 + qint64(rng() % 1741)) * 1000 + qint64(rng() % 1000);
        plan.steps.push_back({qint64(rng() % quint64(span)), rng() % 2 ? size : -size});
    }
    // Zero to two restarts, each down for up to 14 minutes and 59.999 seconds.
    for (int n = int(rng() % 3); n > 0; --n)
        plan.restarts.push_back(
            {qint64(rng() % quint64(span)), qint64(rng() % 15) * 60000 + qint64(rng() % 60000)});
    // runDay takes restarts one after another by index, so they must be in elapsed order.
    std::sort(plan.restarts.begin(), plan.restarts.end(),
              [](const Restart &a, const Restart &b) { return a.atElapsed < b.atElapsed; });
    return plan;
}

// The plan in words, printed with every failure through the scoped trace.
QString describe(const DayPlan &plan)
{
    QString out = QStringLiteral("start %1, Com-TX %2 ms, silence %3 %, reply delay up to %4 ms\n")
                      .arg(plan.start.toString("HH:mm:ss.zzz"))
                      .arg(plan.comTxDelay)
                      .arg(plan.silencePercent)
                      .arg(plan.maxReplyDelayMs);
    for (const ScheduleRow &r : plan.rows)
        out += QStringLiteral("room %1 %2 start %3 for %4 min, checks %5%6%7%8%9%10\n")
                   .arg(*r.no)
                   .arg(r.sts ? "on" : "off")
                   .arg(r.w_awl.hhmm())
                   .arg(*r.drs)
                   .arg(int(r.c_pra))
                   .arg(int(r.c_awl))
                   .arg(int(r.c_mid))
                   .arg(int(r.c_15))
                   .arg(int(r.c_04))
                   .arg(int(r.c_akh));
    for (const Step &s : plan.steps)
        out += QStringLiteral("clock step %1 ms at %2 ms\n").arg(s.deltaMs).arg(s.atElapsed);
    for (const Restart &r : plan.restarts)
        out += QStringLiteral("restart at %1 ms, down %2 ms\n").arg(r.atElapsed).arg(r.downtimeMs);
    return out;
}

// The highest wall clock reading up to an elapsed moment: a minute has come
// once the clock has shown it, even if a step took it back afterwards.
QDateTime highestWall(const DayPlan &plan, qint64 elapsed)
{
    // A sorted copy leaves the plan's steps as drawn, and the stable sort keeps their order when
    // two fall at the same moment.
    std::vector<Step> steps = plan.steps;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step &a, const Step &b) { return a.atElapsed < b.atElapsed; });
    qint64 shift = 0;
    QDateTime highest = plan.start;
    for (const Step &s : steps) {
        if (s.atElapsed > elapsed)
            break;
        // The reading just before each step that has come; with a start of 08:00 and a step of
        // minus 10 minutes at 5 minutes elapsed, the highest at 7 minutes elapsed is 08:05, not
        // 07:57.
        highest = std::max(highest, plan.start.addMSecs(s.atElapsed + shift));
        shift += s.deltaMs;
    }
    // The current reading counts too, so with no steps the result is simply the start plus
    // elapsed.
    return std::max(highest, plan.start.addMSecs(elapsed + shift));
}

class ExactlyOnceDays : public ::testing::Test
{
protected:
    // A snapshot of each journal file's size, taken at the moment of a restart.
    static std::map<QString, qint64> journalSizes(const QString &folder)
    {
        std::map<QString, qint64> sizes;
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
            sizes[f.absoluteFilePath()] = f.size();
        return sizes;
    }

    // Files created after the snapshot are removed and the others cut back to their snapshot size,
    // so the journal holds only what was written before that moment.
    static void cutJournalBackTo(const QString &folder, const std::map<QString, qint64> &sizes)
    {
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
            const auto was = sizes.find(f.absoluteFilePath());
            if (was == sizes.end())
                QFile::remove(f.absoluteFilePath());
            else
                ASSERT_TRUE(QFile::resize(f.absoluteFilePath(), was->second));
        }
    }

    // Runs one day; returns the restart moments (wall) that happened.
    std::vector<QDateTime> runDay(const DayPlan &plan, unsigned seed, const QString &folder,
                                  Witness &witness)
    {
        // One simulated clock runs across every restart, so downtime moves both elapsed and wall
        // time on, and the scheduled steps keep their elapsed moments.
        SimulatedClock clock(plan.start);
        for (const Step &s : plan.steps)
            clock.scheduleStep(s.atElapsed, s.deltaMs);
        // The table, scan, controller, output and view stand for the world outside the program and
        // outlive restarts; the controller's zones and pending replies carry over.
        ScheduleTable table(clock);
        for (const ScheduleRow &r : plan.rows)
            table.append(r);
        MilestoneScan scan(table);
        DayController controller(clock, witness, seed ^ 0x5bd1e995u, plan.silencePercent,
                                 plan.maxReplyDelayMs);
        DayOutput output(clock, witness, seed ^ 0x9e3779b9u);
        QuietView view;
        std::vector<QDateTime> restartedAt;

        size_t nextRestart = 0;
        for (;;) {
            // The journal and the mode stand for the program: each pass builds them fresh on the
            // same folder, so a restarted program learns only from what the journal holds.
            AnnouncementJournal journal(folder);
            AutomaticMode mode(
                clock, scan, controller, output, [&] { return plan.comTxDelay; }, view);
            mode.setJournal(&journal);
            QEventLoop loop;
            QObject::connect(&mode, &AutomaticMode::workerFinished, &loop, &QEventLoop::quit);
            bool paused = false;
            std::map<QString, qint64> journalAtCrash;
            if (nextRestart < plan.restarts.size())
                clock.pauseAt(plan.restarts[nextRestart].atElapsed, [&] {
                    // The snapshot is taken inside the clock's callback, at the moment itself; the
                    // quit is queued to the loop, which then ends on this test's thread.
                    journalAtCrash = journalSizes(folder);
                    QMetaObject::invokeMethod(
                        &loop,
                        [&] {
                            paused = true;
                            loop.quit();
                        },
                        Qt::QueuedConnection);
                });
            // Every way out of a pass calls clock.resume(), including the one where the worker
            // never started.
            mode.setRunning(true);
            if (!mode.workerRunning()) {
                clock.resume();
                break; // nothing pending and nothing to pick up: the day is over
            }
            // A real-time limit of 120 s per pass; the timer is tied to the loop, so it dies with
            // the pass that set it.
            QTimer::singleShot(120000, &loop, [&] {
                ADD_FAILURE() << "the day did not end";
                loop.quit();
            });
            loop.exec();
            // Without a pause the loop ended through workerFinished, or through the time limit,
            // which has already recorded its failure.
            if (!paused) {
                clock.resume();
                mode.waitForWorker();
                break; // automatic mode ended by itself
            }
            // The program goes away at this moment and nothing closes the
            // journal's run. Its worker has to be stopped to end this test's
            // thread; what it writes after the moment never happened.
            mode.requestStop();
            // The clock is resumed so the worker can reach the stop request, and only after it has
            // ended is the journal cut back, so nothing it wrote late survives.
            clock.resume();
            mode.waitForWorker();
            cutJournalBackTo(folder, journalAtCrash);
            // The downtime passes on the clock before the next program starts, and the wall
            // reading at that point is kept to judge skips for that reason.
            clock.advanceBy(plan.restarts[nextRestart].downtimeMs);
            restartedAt.push_back(clock.now());
            ++nextRestart;
        }
        return restartedAt;
    }
};

} // namespace

TEST_F(ExactlyOnceDays, EveryMilestoneOnceOrSkippedWithItsReason)
{
    // Day n uses the base seed plus n, so the seed in a failure's trace replays that day alone as
    // day 0.
    const unsigned baseSeed = qEnvironmentVariableIsSet("KIV_DAY_SEED")
                                  ? qEnvironmentVariable("KIV_DAY_SEED").toUInt()
                                  : 20261215u;
    const int days =
        qEnvironmentVariableIsSet("KIV_DAYS") ? qEnvironmentVariableIntValue("KIV_DAYS") : 1000;
    // Synced lines cost nothing on a memory file system.
    QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/kiv-days-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/kiv-days-XXXXXX"));
    // Each day writes its journal under this root in its own folder.
    ASSERT_TRUE(root.isValid());

    for (int dayNo = 0; dayNo < days; ++dayNo) {
        const unsigned seed = baseSeed + unsigned(dayNo);
        std::mt19937 rng(seed);
        const DayPlan plan = planDay(rng);
        // Any failure on this day prints the command to replay it and the plan.
        SCOPED_TRACE(QStringLiteral("KIV_DAY_SEED=%1 KIV_DAYS=1\n%2")
                         .arg(seed)
                         .arg(describe(plan))
                         .toStdString());
        const QString folder = root.path() + QStringLiteral("/day%1").arg(dayNo);
        Witness witness;
        const std::vector<QDateTime> restarts = runDay(plan, seed, folder, witness);

        // A new journal object reads only what the folder holds after all restarts.
        AnnouncementJournal journal(folder);
        const QList<JournalEntry> entries = journal.entries(Day);
        const std::vector<Event> events = witness.events();

        // Plays as the controller saw them: the zones switched on since the
        // last all-off, and the byte that followed.
        struct Play
        {
            qint64 elapsed;
            int code;
            std::set<int> zones;
            int next = -1;
        };
        // A play records the zones switched on since the last all-off, and next takes the first
        // byte that follows it; a play with no byte after it keeps -1.
        std::vector<Play> plays;
        std::set<int> open;
        for (const Event &e : events) {
            if (e.played) {
                plays.push_back({e.elapsed, e.code, open});
                continue;
            }
            if (!plays.empty() && plays.back().next == -1)
                plays.back().next = e.code;
            if (e.code == 17)
                open.clear();
            else
                open.insert(e.code);
        }
        // Every play must be followed directly by the all-off byte, with no zone switched on in
        // between.
        for (const Play &p : plays)
            EXPECT_EQ(p.next, 17) << "zones not switched off after code " << p.code;
        if (!events.empty()) {
            // Only controller bytes are searched, so a day that sent nothing passes, and any sent
            // byte must end with all-off.
            const auto lastByte = std::find_if(events.rbegin(), events.rend(),
                                               [](const Event &e) { return !e.played; });
            if (lastByte != events.rend()) {
                EXPECT_EQ(lastByte->code, 17) << "the day ended with zones on";
            }
        }

        // The journal's results, in the order written, against the plays.
        std::map<std::tuple<int, int, int>, int> announced; // (minute, index, room) -> times
        // Each (minute, index, room) may be skipped at most once; a second insertion fails the
        // check below.
        std::set<std::tuple<int, int, int>> skipped;
        // Results must come in non-decreasing (minute, index) order; the pair starts below every
        // real minute.
        std::pair<int, int> lastStep{-1, 0};
        size_t playNo = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const JournalEntry &e = entries[i];
            const int minute = e.due.hour() * 60 + e.due.minute();
            if (e.kind == JournalEntry::Kind::Announcing) {
                // Notes are passed over to find the entry that resolves this Announcing line.
                auto next =
                    std::find_if(entries.begin() + i + 1, entries.end(), [](const JournalEntry &n) {
                        return n.kind != JournalEntry::Kind::Note;
                    });
                // A result or skip with the same due time and code belongs to this step, which is
                // then counted there and not here.
                if (next != entries.end() && next->kind != JournalEntry::Kind::Announcing &&
                    next->due == e.due && next->code == e.code)
                    continue; // its result follows
                // The program went away during this step: it counts as
                // announced, whether or not its sound had begun. A milestone's
                // code and rooms come once a day, so a play that matches is
                // this one.
                if (playNo < plays.size() && plays[playNo].code == e.code &&
                    plays[playNo].zones == std::set<int>(e.rooms.begin(), e.rooms.end()))
                    ++playNo;
                // An unresolved step counts for its rooms whether or not a play matched, so the
                // final count sees it exactly once.
                for (int room : e.rooms)
                    ++announced[{minute, e.index(), room}];
                continue;
            }
            if (e.kind == JournalEntry::Kind::Note)
                continue;
            if (e.kind == JournalEntry::Kind::Skipped) {
                EXPECT_FALSE(e.text.isEmpty()) << "a skip without its reason";
                const bool stepReason = e.text.startsWith("clock stepped forward");
                const bool downReason = e.text == "automatic mode was not running";
                // A milestone that would no longer be true when heard.
                const bool lateReason = e.text.startsWith("too late (");
                // Each skip must carry one of the three reasons the worker writes.
                EXPECT_TRUE(stepReason || downReason || lateReason) << e.text.toStdString();
                // A skip for a forward step is accepted only if some step in the plan was longer
                // than the catch-up limit.
                if (stepReason) {
                    EXPECT_TRUE(std::any_of(
                        plan.steps.begin(), plan.steps.end(),
                        [](const Step &s) { return s.deltaMs > AutomaticMode::CatchUpLimitMs; }))
                        << "skipped for a step that was not that long";
                }
                // A skip for not running is accepted only if some restart came more than the
                // catch-up limit less one minute after its due minute began.
                if (downReason) {
                    EXPECT_TRUE(std::any_of(restarts.begin(), restarts.end(),
                                            [&](const QDateTime &at) {
                                                return QDateTime(Day, e.due, Qt::UTC).msecsTo(at) >
                                                       AutomaticMode::CatchUpLimitMs - 60000;
                                            }))
                        << "skipped although a restart came in time: " << e.line().toStdString();
                }
                // Skips are not matched to plays, because nothing should have been heard for them.
                for (int room : e.rooms)
                    EXPECT_TRUE(skipped.insert({minute, e.index(), room}).second);
                continue;
            }
            // Every other line must be a result of an announcement, done, late or unconfirmed, and
            // takes the next play.
            EXPECT_TRUE(e.kind == JournalEntry::Kind::Done || e.kind == JournalEntry::Kind::Late ||
                        e.kind == JournalEntry::Kind::Unconfirmed)
                << e.line().toStdString();
            // Nothing is heard after it stopped being true: a passing time
            // within the late limit, the start and the end within ten minutes
            // and before the room's next milestone.
            if (LateRule::staysTrue(e.index())) {
                // A step that stays true must be heard within its own limit and, for each of its
                // rooms, before that room's next milestone.
                EXPECT_LE(e.lateSeconds, LateRule::StaysTrueLimitMs / 1000)
                    << e.line().toStdString();
                for (int room : e.rooms) {
                    const std::optional<int> next = nextMilestoneMinute(plan, e.index(), room);
                    if (next && *next > minute) {
                        // For a milestone at minute 505 whose room is next due at 516, fewer than
                        // 660 seconds late is accepted.
                        EXPECT_LT(e.lateSeconds, (*next - minute) * 60)
                            << "heard after the room's next milestone: " << e.line().toStdString();
                    }
                }
            } else {
                // Every other milestone uses the default late limit, given in seconds.
                EXPECT_LE(e.lateSeconds, LateRule::DefaultLimitSeconds) << e.line().toStdString();
            }
            const std::pair<int, int> step{minute, e.index()};
            // The (minute, index) pair compares minute first, so two milestones in the same minute
            // must come in index order.
            EXPECT_LE(lastStep, step) << "out of milestone order: " << e.line().toStdString();
            lastStep = step;
            // Results and plays are paired one to one in order; a result beyond the last play
            // stops this day's checks.
            ASSERT_LT(playNo, plays.size()) << "journal shows more than was played";
            const Play &p = plays[playNo++];
            EXPECT_EQ(p.code, e.code) << e.line().toStdString();
            EXPECT_EQ(p.zones, std::set<int>(e.rooms.begin(), e.rooms.end()))
                << "not exactly its zones: " << e.line().toStdString();
            // The play must have begun once the wall clock had shown the due minute at some point,
            // even if a step later took it back.
            EXPECT_GE(highestWall(plan, p.elapsed), QDateTime(Day, e.due, Qt::UTC))
                << "announced before its minute: " << e.line().toStdString();
            for (int room : e.rooms)
                ++announced[{minute, e.index(), room}];
        }
        // A play left without a journal line fails the day.
        EXPECT_EQ(playNo, plays.size()) << "played without a journal line";

        // Each due room must end either announced exactly once and not skipped, or skipped and
        // never announced.
        for (const auto &[key, rooms] : plan.expected)
            for (int room : rooms) {
                const std::tuple<int, int, int> k{key.first, key.second, room};
                const int times = announced.count(k) ? announced.at(k) : 0;
                const bool wasSkipped = skipped.count(k) > 0;
                EXPECT_TRUE((times == 1 && !wasSkipped) || (times == 0 && wasSkipped))
                    << "milestone " << key.second << " of room " << room << " at "
                    << QTime(0, 0).addSecs(key.first * 60).toString("HH:mm").toStdString()
                    << ": announced " << times << " times, skipped " << wasSkipped;
            }
        // Anything announced or skipped must also be in the plan, so nothing extra is heard or
        // excused.
        for (const auto &[k, times] : announced)
            EXPECT_TRUE(plan.expected.count({std::get<0>(k), std::get<1>(k)}) &&
                        plan.expected.at({std::get<0>(k), std::get<1>(k)}).count(std::get<2>(k)))
                << "announced what was not due";
        for (const auto &k : skipped)
            EXPECT_TRUE(plan.expected.count({std::get<0>(k), std::get<1>(k)}) &&
                        plan.expected.at({std::get<0>(k), std::get<1>(k)}).count(std::get<2>(k)))
                << "skipped what was not due";

        // On the first failing day the journal and plays are printed and no further day runs; its
        // folder stays in place.
        if (HasFailure()) {
            // One day's story is enough to read: the journal and what went out.
            std::cout << "journal:\n"
                      << journal.lines(Day).join('\n').toStdString() << "\nplays:\n";
            for (const Play &p : plays)
                std::cout << "  at " << p.elapsed << " ms ("
                          << highestWall(plan, p.elapsed).toString("HH:mm:ss").toStdString()
                          << " highest) code " << p.code << "\n";
            break;
        }
        // A passing day's folder is removed, so days do not read one another's journals.
        QDir(folder).removeRecursively();
    }
}
