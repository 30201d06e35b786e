#include "automatic/AutomaticMode.h"
#include "Fakes.h"
#include "schedule/DerivedFields.h"
#include "schedule/MilestoneScan.h"
#include "schedule/Milestones.h"
#include "schedule/ScheduleTable.h"
#include "schedule/UpcomingMilestones.h"

#include "automatic/AnnouncementJournal.h"
#include "automatic/JournalText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace kiv;
using namespace kiv::test;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m, s));
}

ScheduleRow room(int no, int h, int m, std::optional<int> drs, const char *checks = "111111")
{
    // checks: c_pra c_awl c_mid c_15 c_04 c_akh
    ScheduleRow r;
    r.no = no;
    r.ruang = QStringLiteral("R%1").arg(no);
    r.sts = true;
    r.w_awl = TimeOfDay::fromHms(h, m);
    r.drs = drs;
    r.c_pra = checks[0] == '1';
    r.c_awl = checks[1] == '1';
    r.c_mid = checks[2] == '1';
    r.c_15 = checks[3] == '1';
    r.c_04 = checks[4] == '1';
    r.c_akh = checks[5] == '1';
    return r;
}

class AutomaticModeTest : public ::testing::Test
{
protected:
    explicit AutomaticModeTest(const QDateTime &start = at(9, 14, 50)) : clock(start) {}

    AutomaticMode &mode()
    {
        if (!m_mode) {
            m_mode = std::make_unique<AutomaticMode>(
                clock, scan, controller, output, [] { return 300; }, view);
        }
        return *m_mode;
    }
    // Presses Start and lets the worker run until it ends by itself.
    void runUntilTheModeEnds()
    {
        QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
        mode().setRunning(true);
        ASSERT_TRUE(scan.automaticModeOn()); // a quick worker may have ended already
        ASSERT_TRUE(finished.wait(60000)) << "automatic mode did not end";
        mode().waitForWorker();
        EXPECT_FALSE(view.offMainThread);
    }
    bool workerEndsWhileTheWindowIsBusy(int guardMs)
    {
        return WorkerEndsWhileTheWindowIsBusy([this] { mode().waitForWorker(); },
                                              [this] { mode().requestStop(); }, guardMs);
    }
    // The zones switched on for each announcement, in order.
    std::vector<std::pair<QDateTime, std::set<int>>> announcements() const
    {
        std::vector<std::pair<QDateTime, std::set<int>>> out;
        std::set<int> open;
        const auto played = output.played();
        size_t next = 0;
        for (const auto &s : controller.sent()) {
            // Elapsed time orders them even when the wall clock was stepped.
            while (next < played.size() && played[next].elapsed <= s.elapsed) {
                out.push_back({played[next].at, open});
                ++next;
            }
            if (s.code == 17)
                open.clear();
            else
                open.insert(s.code);
        }
        for (; next < played.size(); ++next)
            out.push_back({played[next].at, open});
        return out;
    }

    SimulatedClock clock;
    ScheduleTable table{clock};
    MilestoneScan scan{table};
    FakeController controller{clock, QStringLiteral("[--------]")};
    FakeOutput output{clock};
    RecordingView view;
    std::unique_ptr<AutomaticMode> m_mode;
};

} // namespace

TEST_F(AutomaticModeTest, TheRoadOfOneAnnouncement)
{
    controller.setState(QString());
    table.append(room(1, 8, 0, 120, "000000"));
    table.append(room(3, 8, 0, 90, "000100")); // fifteen minutes left at 09:15
    runUntilTheModeEnds();
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].code, 150);
    EXPECT_EQ(output.played()[0].at.time().toString("HH:mm"), "09:15");
    // The announcement line before the sound, its result after it.
    EXPECT_EQ(view.log, (QStringList{"09:15:00 | 4 | [--3-----] --> [--3-----]  ",
                                     "09:15:05 | 09:15 15\" | ruang 3 R3 | diminta [--3-----] | "
                                     "dilaporkan [--3-----] | berkas msg150.mp3 | selesai"}));
    EXPECT_EQ(view.nextTimes, (QStringList{"09:15", "23:59"}));
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_FALSE(view.down);
    EXPECT_TRUE(view.renumberEnabled);
    EXPECT_FALSE(scan.automaticModeOn());
    EXPECT_EQ(view.statusRefreshes, 1);
}

TEST_F(AutomaticModeTest, NothingPendingSpringsBack)
{
    clock.setNow(at(7, 30, 20));
    table.append(room(1, 7, 30, 60, "010000"));
    mode().setRunning(true);
    EXPECT_FALSE(mode().workerRunning());
    EXPECT_FALSE(scan.automaticModeOn());
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_TRUE(view.nextTimes.isEmpty());
    EXPECT_TRUE(controller.codes().isEmpty()); // "[--------]": nothing to switch off
}

TEST_F(AutomaticModeTest, StartBeforeAnyReportSwitchesAllOffFirst)
{
    controller.setState(QString());
    clock.setNow(at(7, 29, 40));
    table.append(room(1, 7, 30, 60, "010000"));
    runUntilTheModeEnds();
    EXPECT_EQ(view.nextTimes.first(), "07:30");
    EXPECT_EQ(controller.codes().first(), 17);
    EXPECT_EQ(controller.sent().front().at, at(7, 29, 40));
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].code, 100);
}

TEST_F(AutomaticModeTest, StartAndHalfTimeInOneMinuteStartComesFirst)
{
    clock.setNow(at(8, 44, 30));
    table.append(room(1, 8, 0, 90, "001000"));  // half time 08:45
    table.append(room(2, 8, 45, 60, "010000")); // start 08:45
    runUntilTheModeEnds();
    const auto a = announcements();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].second, std::set<int>{2});
    EXPECT_EQ(a[1].second, std::set<int>{1});
    EXPECT_EQ(output.played()[0].code, 100);
    EXPECT_EQ(output.played()[1].code, 120);
}

TEST_F(AutomaticModeTest, RoomWithoutDurationKeepsTheModeAliveWithoutBeingAnnounced)
{
    clock.setNow(at(8, 58, 30));
    table.append(room(1, 8, 0, 60, "000001"));            // end at 09:00
    table.append(room(2, 10, 0, std::nullopt, "010000")); // start 10:00, no duration
    runUntilTheModeEnds();
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].code, 190);
    EXPECT_EQ(clock.now().toString("HH:mm"), "10:00"); // ended once its start had passed
}

TEST_F(AutomaticModeTest, AnExamAcrossMidnightEndsTheModeAtTheDaysLastMilestone)
{
    clock.setNow(at(23, 28, 30));
    table.append(room(1, 23, 30, 60));
    runUntilTheModeEnds();
    std::vector<int> codes;
    for (const auto &p : output.played())
        codes.push_back(p.code);
    EXPECT_EQ(codes, (std::vector<int>{99, 100}));
    EXPECT_EQ(clock.now().toString("HH:mm"), "23:30");
}

TEST_F(AutomaticModeTest, SwitchingOffDuringAStepCutsItShortAndStartsNoOther)
{
    clock.setNow(at(8, 44, 50));
    table.append(room(1, 8, 0, 90, "001000"));
    table.append(room(2, 8, 45, 60, "010001"));
    output.onPlay = [this] {
        if (output.played().size() == 1)
            QMetaObject::invokeMethod(
                &mode(), [this] { mode().setRunning(false); }, Qt::BlockingQueuedConnection);
    };
    QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
    mode().setRunning(true);
    ASSERT_TRUE(finished.wait(60000));
    // The start's sound was stopped and its zones closed; the half time never came.
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.stopRequests, 1);
    EXPECT_EQ(controller.codes(), (QList<int>{2, 17, 17}));
    EXPECT_EQ(controller.sent().back().at, output.played()[0].at); // not 5 s later
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_TRUE(view.renumberEnabled);
}

TEST_F(AutomaticModeTest, AFailedAnnouncementIsToldAndTheDayGoesOn)
{
    clock.setNow(at(8, 59, 50));
    table.append(room(1, 8, 0, 60, "000001"));  // end 09:00: its sound fails
    table.append(room(2, 8, 0, 120, "000001")); // end 10:00
    output.onPlay = [this] { output.failPlayback = output.played().size() == 1; };
    runUntilTheModeEnds();

    ASSERT_EQ(output.played().size(), 2u);
    EXPECT_EQ(output.played()[1].at.toString("HH:mm"), "10:00");
    EXPECT_EQ(controller.codes(), (QList<int>{1, 17, 2, 17}));
    // The panel told the failure, and the 10:00 announcement that went out
    // whole took it away again.
    const QString failure = "09:00:05 | 6 | Gagal: msg100.mp3: decoder failed";
    EXPECT_EQ(view.problems,
              (QStringList{
                  QStringLiteral("show %1: ").arg(int(AutomaticModeView::Problem::Announcement)) +
                      failure,
                  QStringLiteral("clear %1").arg(int(AutomaticModeView::Problem::Announcement))}));
    EXPECT_TRUE(view.log.contains(failure));
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_TRUE(view.renumberEnabled);
}

// A clock whose waits fail from a given moment on, like a device that breaks.
class FailingClock : public SimulatedClock
{
public:
    FailingClock(const QDateTime &start, const QDateTime &failAt)
        : SimulatedClock(start), m_failAt(failAt)
    {
    }

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override
    {
        const bool reached = SimulatedClock::waitLocked(lock, deadline, interrupted);
        if (deadline >= m_failAt)
            throw std::runtime_error("the clock failed");
        return reached;
    }

private:
    QDateTime m_failAt;
};

TEST(AutomaticModeEnd, AWorkerThatEndsByAnErrorGivesTheToggleBack)
{
    FailingClock clock(at(8, 59, 50), at(9, 5));
    ScheduleTable table{clock};
    MilestoneScan scan{table};
    FakeController controller{clock, QStringLiteral("[--------]")};
    FakeOutput output{clock};
    RecordingView view;
    table.append(room(1, 8, 0, 60, "000001"));
    table.append(room(2, 8, 0, 120, "000001"));
    AutomaticMode mode(
        clock, scan, controller, output, [] { return 300; }, view);
    QSignalSpy finished(&mode, &AutomaticMode::workerFinished);
    mode.setRunning(true);
    ASSERT_TRUE(finished.wait(60000));

    ASSERT_EQ(output.played().size(), 1u); // 09:00, before the failure
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_FALSE(view.down);
    EXPECT_TRUE(view.renumberEnabled);
    EXPECT_FALSE(scan.automaticModeOn());
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].endsWith("Gagal: mode otomatis berhenti: the clock failed"))
        << view.errors[0].toStdString();
    EXPECT_TRUE(view.log.contains(view.errors[0]));
    EXPECT_FALSE(view.offMainThread);
}

TEST_F(AutomaticModeTest, ARestartWaitsForTheWorkerStillFinishingItsStep)
{
    clock.setNow(at(8, 59, 50));
    table.append(room(1, 8, 0, 60, "000001"));  // end 09:00
    table.append(room(2, 8, 30, 60, "000001")); // end 09:30
    int plays = 0;
    output.onPlay = [&] {
        if (++plays == 1)
            QMetaObject::invokeMethod(
                &mode(),
                [this] {
                    mode().setRunning(false);
                    mode().setRunning(true); // pressed again at once
                },
                Qt::BlockingQueuedConnection);
    };
    QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
    mode().setRunning(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 60000));
    EXPECT_FALSE(output.overlapped);
    // The stop cut the first sound short at once, so the new run starts in
    // second 0 of 09:00 and that minute's announcement is made again, whole.
    ASSERT_EQ(output.played().size(), 3u);
    EXPECT_EQ(output.played()[0].at, at(9, 0).addMSecs(300));
    EXPECT_EQ(output.played()[1].at.toString("HH:mm"), "09:00");
    EXPECT_EQ(output.played()[2].at.toString("HH:mm"), "09:30");
    EXPECT_FALSE(mode().workerRunning());
}

namespace {

// false: the window's thread runs its event loop all day; true: it is busy
// from the start until the worker has ended, so the day's announcements and
// the mode's own end must come without it.
class WholeDayTest : public AutomaticModeTest, public ::testing::WithParamInterface<bool>
{
protected:
    WholeDayTest() : AutomaticModeTest(at(6, 58, 30)) {}
};

} // namespace

INSTANTIATE_TEST_SUITE_P(WindowThread, WholeDayTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("BusyAllDay") : std::string("Free");
                         });

TEST_P(WholeDayTest, EveryEnabledMilestoneIsAnnouncedOnceInItsMinuteToExactlyItsRooms)
{
    // Eight rooms, overlapping exams, different milestones switched on.
    table.append(room(1, 7, 0, 90, "111111"));
    table.append(room(2, 7, 0, 120, "010101"));
    table.append(room(3, 7, 30, 45, "111111"));
    table.append(room(4, 8, 0, 60, "011011"));
    table.append(room(5, 9, 15, 16, "111111"));
    table.append(room(6, 7, 45, 100, "100001"));
    ScheduleRow off = room(7, 8, 0, 60);
    off.sts = false;
    table.append(off);
    table.append(room(8, 10, 0, 4, "111111"));

    // The expectation, from plain arithmetic: minute -> milestone -> rooms.
    std::map<int, std::map<int, std::set<int>>> expected;
    for (int r = 0; r < table.rowCount(); ++r) {
        const ScheduleRow &row = table.row(r);
        if (!row.sts)
            continue;
        const int start = row.w_awl.hour() * 60 + row.w_awl.minute();
        const int d = *row.drs;
        const std::pair<bool, int> marks[] = {{row.c_pra, start - 1},
                                              {row.c_awl, start},
                                              {row.c_mid, start + d / 2},
                                              {row.c_15 && d > 15, start + d - 15},
                                              {row.c_04 && d > 4, start + d - 4},
                                              {row.c_akh, start + d}};
        for (int i = 0; i < 6; ++i)
            if (marks[i].first)
                expected[marks[i].second][i + 1].insert(*row.no);
    }

    if (GetParam()) {
        QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
        mode().setRunning(true);
        ASSERT_TRUE(scan.automaticModeOn());
        ASSERT_TRUE(workerEndsWhileTheWindowIsBusy(60000))
            << "the worker waited for the window's thread";
        // What the worker posted meanwhile, the mode's own end among it.
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(view.offMainThread);
        EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    } else {
        runUntilTheModeEnds();
    }

    std::map<int, std::map<int, std::set<int>>> seen;
    const auto played = output.played();
    const auto zones = announcements();
    ASSERT_EQ(played.size(), zones.size());
    int lastMinute = -1, lastIndex = 0;
    for (size_t k = 0; k < played.size(); ++k) {
        const int minute = played[k].at.time().hour() * 60 + played[k].at.time().minute();
        int index = 0;
        for (int i = 1; i <= 6; ++i)
            if (Milestones()[i].f_msg == played[k].code)
                index = i;
        ASSERT_NE(index, 0);
        EXPECT_TRUE(minute > lastMinute || index > lastIndex) << "out of order at " << minute;
        lastMinute = minute;
        lastIndex = index;
        EXPECT_TRUE(seen[minute][index].empty()) << "announced twice: " << minute << "/" << index;
        seen[minute][index] = zones[k].second;
    }
    EXPECT_EQ(seen, expected);
    // Nothing but the announced zones and the all-off code ever went out.
    std::set<int> allowed{17};
    for (const auto &m : expected)
        for (const auto &i : m.second)
            allowed.insert(i.second.begin(), i.second.end());
    for (int code : controller.codes())
        EXPECT_TRUE(allowed.count(code)) << code;
    // The mode ended right after the last milestone (room 2's end at 09:00 is
    // not last: room 6 ends 09:25, room 5 at 09:31, room 8 at 10:04).
    EXPECT_EQ(expected.rbegin()->first, 10 * 60 + 4);
    EXPECT_EQ(clock.now().toString("HH:mm"), "10:04");
    EXPECT_FALSE(scan.automaticModeOn());
}

// The close of the window at any moment of an announcement, with or without an
// operator's file asked for on the announcer (playing, or queued behind the
// step): the stop request, the toggle released, the worker waited for. The clock stands still
// during the close, so nothing of it waits for the clock; the zones end closed.
TEST(CloseAtAnyMoment, TheWorkerEndsAndTheZonesCloseWithoutWaitingForTheClock)
{
    std::mt19937 random(20261215);
    const QDateTime start = at(8, 59, 58);
    for (int k = 0; k < 240; ++k) {
        SCOPED_TRACE(k);
        SimulatedClock clock(start, false);
        ScheduleTable table{clock};
        MilestoneScan scan{table};
        FakeController controller{clock, QStringLiteral("[--------]")};
        controller.silent = k % 5 == 0; // eight passes of re-sends
        FakeOutput output{clock};
        RecordingView view;
        table.append(room(1, 8, 0, 60, "000001"));  // 09:00
        table.append(room(2, 8, 1, 59, "000001"));  // 09:00 too
        table.append(room(3, 8, 0, 120, "000001")); // keeps the mode on
        AutomaticMode mode(
            clock, scan, controller, output, [] { return 300; }, view);

        // Up to 8 s in: the announcement of 09:00 takes about 5.7 s (16 s
        // with a silent controller).
        const QDateTime closeAt = start.addMSecs(qint64(random() % 8000));
        const qint64 operatorFrom = k % 2 ? qint64(random() % 8000) : -1;
        bool operatorAsked = false;
        mode.setRunning(true);
        ASSERT_TRUE(mode.workerRunning());
        while (clock.now() < closeAt) {
            // Steps of the clock only while the worker is parked in a wait.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return clock.waiters() >= 1 ||
                           (output.operatorFilePlaying() && output.turnWaiters > 0);
                },
                10000));
            // The operator's file waits its turn behind an announcement
            // that plays; a step asked for meanwhile waits behind the file.
            if (operatorFrom >= 0 && !operatorAsked && start.msecsTo(clock.now()) >= operatorFrom) {
                output.submitOperatorFile();
                operatorAsked = true;
            }
            clock.advanceTo(std::min(closeAt, clock.now().addMSecs(50)));
        }

        const QDateTime closedAt = clock.now();
        mode.requestStop();
        mode.setRunning(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mode.workerRunning(); }, 10000))
            << "closed " << start.msecsTo(closedAt) << " ms in";
        mode.waitForWorker();
        EXPECT_EQ(clock.now(), closedAt);
        if (operatorAsked) {
            // The close of automatic mode did not cut the operator's file.
            ASSERT_TRUE(QTest::qWaitFor([&] { return output.operatorFilePlaying(); }, 10000));
            output.endOperatorFile();
        }

        std::set<int> open;
        for (const int code : controller.codes()) {
            if (code == 17)
                open.clear();
            else
                open.insert(code);
        }
        EXPECT_TRUE(open.empty()) << "closed " << start.msecsTo(closedAt) << " ms in";
        EXPECT_FALSE(scan.automaticModeOn());
        EXPECT_EQ(view.toggles.last(), QStringLiteral("Start"));
        EXPECT_FALSE(output.overlapped);
    }
}
namespace {

// Automatic mode with the day's journal in a folder of its own.
class JournalledModeTest : public AutomaticModeTest
{
protected:
    JournalledModeTest() : AutomaticModeTest(at(9, 14, 50)) {}

    AutomaticMode &journalledMode()
    {
        if (!m_mode) {
            mode().setJournal(&journal);
        }
        return *m_mode;
    }
    void runJournalled()
    {
        journalledMode();
        runUntilTheModeEnds();
    }
    // Writes lines as an earlier run of the program left them.
    void writeJournal(const QStringList &lines)
    {
        QDir().mkpath(journal.folder());
        QFile file(journal.pathFor(at(0, 0).date()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write((lines.join('\n') + '\n').toUtf8());
    }
    // (code, zones open) of what was played, in order; the journal tells when.
    std::vector<std::pair<int, std::set<int>>> playedMilestones() const
    {
        std::vector<std::pair<int, std::set<int>>> out;
        const auto zones = announcements();
        const auto played = output.played();
        for (size_t k = 0; k < played.size(); ++k)
            out.emplace_back(played[k].code, zones[k].second);
        return out;
    }
    // "due code rooms: result" of the journal's milestone lines; notes as they are.
    QStringList journalSummary() const
    {
        QStringList out;
        for (const JournalEntry &e : journal.entries(at(0, 0).date())) {
            if (e.kind == JournalEntry::Kind::Note) {
                out << e.text;
                continue;
            }
            if (e.kind == JournalEntry::Kind::Announcing)
                continue;
            QStringList rooms;
            for (int r : e.rooms)
                rooms << QString::number(r);
            out << QStringLiteral("%1 %2 %3: %4")
                       .arg(e.due.toString("HH:mm"))
                       .arg(e.code)
                       .arg(rooms.join(','), e.result());
        }
        return out;
    }

    QTemporaryDir folder;
    AnnouncementJournal journal{folder.path() + "/Journal"};
};

using Played = std::vector<std::pair<int, std::set<int>>>;

struct CatchUpCase
{
    const char *name;
    std::vector<ScheduleRow> rows;
    int playMs;
    Played played;
    QStringList journal;
};

} // namespace

namespace {

void PrintTo(const CatchUpCase &c, std::ostream *os)
{
    *os << c.name;
}

class CatchUpTest : public JournalledModeTest, public ::testing::WithParamInterface<CatchUpCase>
{
};

} // namespace

TEST_P(CatchUpTest, MissedMinutesAreCaughtUpOldestFirstAndSayTheyAreLate)
{
    const CatchUpCase &c = GetParam();
    for (const ScheduleRow &r : c.rows)
        table.append(r);
    output.playMs = c.playMs;
    runJournalled();
    EXPECT_EQ(playedMilestones(), c.played);
    EXPECT_EQ(journalSummary(), c.journal);
    // Every result is on the Log page as the journal has it, an ordinary one
    // too; the "announcing" line before it is not.
    for (const JournalEntry &e : journal.entries(at(0, 0).date())) {
        const bool shown = e.kind != JournalEntry::Kind::Announcing;
        EXPECT_EQ(view.log.contains(ShownJournalLine(e, RoomNamesOf(table.rows()))), shown)
            << e.line().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUpTest,
    ::testing::Values(CatchUpCase{"a 61 s announcement runs past the next minute's second 0",
                                  {room(1, 8, 0, 90, "000100"), room(2, 9, 16, 60, "010000")},
                                  61000,
                                  {{150, {1}}, {100, {2}}},
                                  {"automatic mode on", "09:15 150 1: done",
                                   "09:16 100 2: late 1 s", "automatic mode off"}},
                      CatchUpCase{"two 45 s announcements in one minute",
                                  {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001000"),
                                   room(3, 8, 20, 60, "000010")},
                                  45000,
                                  {{100, {1}}, {120, {2}}, {160, {3}}},
                                  {"automatic mode on", "09:15 100 1: done", "09:15 120 2: done",
                                   "09:16 160 3: late 31 s", "automatic mode off"}},
                      // Half time and "15 minutes left" 150 s after their minute would be
                      // false; the call before a start 30 s late is still true, and a start
                      // stays true until the room's next milestone.
                      CatchUpCase{"three 150 s announcements: what is no longer true is skipped",
                                  {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001000"),
                                   room(3, 8, 30, 60, "000100"), room(4, 9, 18, 60, "110000"),
                                   room(5, 9, 21, 60, "010000")},
                                  150000,
                                  {{100, {1}}, {99, {4}}, {100, {4}}, {100, {5}}},
                                  {"automatic mode on", "09:15 100 1: done",
                                   "09:15 120 2: skipped: too late (150 s)",
                                   "09:15 150 3: skipped: too late (150 s)",
                                   "09:17 99 4: late 30 s", "09:18 100 4: late 121 s",
                                   "09:21 100 5: late 92 s", "automatic mode off"}}));

namespace {

struct ClockStepCase
{
    const char *name;
    std::vector<ScheduleRow> rows;
    qint64 stepAtElapsedMs; // the clock starts at 09:14:50
    qint64 stepMs;
    Played played;
    QStringList journal;
};

void PrintTo(const ClockStepCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClockStepTest : public JournalledModeTest, public ::testing::WithParamInterface<ClockStepCase>
{
};

} // namespace

TEST_P(ClockStepTest, MinutesJumpedOverAreCaughtUpOrSkippedAndNoneComesTwice)
{
    const ClockStepCase &c = GetParam();
    for (const ScheduleRow &r : c.rows)
        table.append(r);
    clock.scheduleStep(c.stepAtElapsedMs, c.stepMs);
    runJournalled();
    EXPECT_EQ(playedMilestones(), c.played);
    EXPECT_EQ(journalSummary(), c.journal);
    // What was skipped and why is on the Log page too.
    for (const JournalEntry &e : journal.entries(at(0, 0).date())) {
        if (e.kind == JournalEntry::Kind::Skipped || e.text.startsWith("clock stepped")) {
            EXPECT_TRUE(view.log.contains(ShownJournalLine(e, RoomNamesOf(table.rows()))))
                << e.line().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockStepTest,
    ::testing::Values(
        ClockStepCase{"forward 5 min: caught up",
                      {room(1, 9, 16, 60, "010000"), room(2, 9, 25, 60, "010000")},
                      40000,
                      5 * 60000,
                      {{100, {1}}, {100, {2}}},
                      {"automatic mode on", "clock stepped forward 5 min 0 s",
                       "09:16 100 1: late 270 s", "09:25 100 2: done", "automatic mode off"}},
        ClockStepCase{"forward exactly 10 min: caught up",
                      {room(1, 9, 16, 60, "010000"), room(2, 9, 25, 60, "010000")},
                      40000,
                      10 * 60000,
                      {{100, {1}}, {100, {2}}},
                      {"automatic mode on", "clock stepped forward 10 min 0 s",
                       "09:16 100 1: late 570 s", "09:25 100 2: late 35 s", "automatic mode off"}},
        ClockStepCase{"forward 30 min: skipped, with the reason",
                      {room(1, 9, 16, 60, "010000"), room(2, 9, 50, 60, "010000")},
                      40000,
                      30 * 60000,
                      {{100, {2}}},
                      {"automatic mode on", "clock stepped forward 30 min 0 s",
                       "09:16 100 1: skipped: clock stepped forward 30 min 0 s at 09:45:30",
                       "09:50 100 2: done", "automatic mode off"}},
        ClockStepCase{"back 10 min after an announcement: its minute does not come again",
                      {room(1, 9, 15, 20, "010001")},
                      50000,
                      -10 * 60000,
                      {{100, {1}}, {190, {1}}},
                      {"automatic mode on", "09:15 100 1: done", "clock stepped back 10 min 0 s",
                       "09:35 190 1: done", "automatic mode off"}},
        // The clock had run ahead and is put right: the cursor follows it, so
        // what the wrong clock jumped over is announced in its minute and
        // what was announced is not announced again.
        ClockStepCase{"back 5 min: the repeated span's unsettled start is announced, once",
                      {room(1, 9, 15, 20, "010001"), room(2, 9, 12, 60, "010000")},
                      50000,
                      -5 * 60000,
                      {{100, {1}}, {100, {2}}, {190, {1}}},
                      {"automatic mode on", "09:15 100 1: done", "clock stepped back 5 min 0 s",
                       "09:12 100 2: done", "09:35 190 1: done", "automatic mode off"}},
        ClockStepCase{"back 60 min: nothing twice, nothing of the repeated hour lost",
                      {room(1, 9, 15, 60, "010001"), room(2, 8, 30, 60, "010000")},
                      50000,
                      -60 * 60000,
                      {{100, {1}}, {100, {2}}, {190, {1}}},
                      {"automatic mode on", "09:15 100 1: done", "clock stepped back 60 min 0 s",
                       "08:30 100 2: done", "10:15 190 1: done", "automatic mode off"}},
        ClockStepCase{"back 30 min while one plays: the rest of its minute still goes on",
                      {room(1, 9, 15, 20, "010001"), room(2, 8, 45, 60, "001000")},
                      12000,
                      -30 * 60000,
                      {{100, {1}}, {120, {2}}, {190, {1}}},
                      {"automatic mode on", "09:15 100 1: done", "09:15 120 2: done",
                       "clock stepped back 30 min 0 s", "09:35 190 1: done",
                       "automatic mode off"}}));

namespace {

struct RestartCase
{
    const char *name;
    QStringList journalBefore;
    QDateTime start;
    std::vector<ScheduleRow> rows;
    Played played;
    QStringList journal;
};

void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << c.name;
}

class RestartTest : public JournalledModeTest, public ::testing::WithParamInterface<RestartCase>
{
};

const QString Done0915 = "09:15:00 | 09:15 | 100 | rooms 1 | asked [1-------] | confirmed "
                         "[1-------] | files msg100.mp3 | done";
const QString Done0905 = "09:05:02 | 09:05 | 100 | rooms 3 | asked [--3-----] | confirmed "
                         "[--3-----] | files msg100.mp3 | done";
const QString Announcing0915 =
    "09:15:00 | 09:15 | 100 | rooms 1 | asked | confirmed | files | announcing";
const QString CutShort0915 = "09:15:00 | 09:15 | 100 | rooms 1 | asked [1-------] | confirmed "
                             "[1-------] | files msg100.mp3 | error: cut short by a stop";

} // namespace

TEST_P(RestartTest, WhatTheJournalShowsIsNotAnnouncedAgain)
{
    const RestartCase &c = GetParam();
    writeJournal(c.journalBefore);
    for (const ScheduleRow &r : c.rows)
        table.append(r);
    clock.setNow(c.start);
    runJournalled();
    EXPECT_EQ(playedMilestones(), c.played);
    EXPECT_EQ(journalSummary(), c.journal);
    // The Log page opens with the day so far.
    ASSERT_GE(view.log.size(), c.journalBefore.size());
    // The Log page shows them in the program's language (the journal keeps
    // its own fixed words).
    // An "announcing" line with its result below shows as the result alone.
    const QStringList shownBefore =
        ShownJournalDay(c.journalBefore, c.start.date(), RoomNamesOf(table.rows()));
    EXPECT_EQ(view.log.mid(0, shownBefore.size()), shownBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartTest,
    ::testing::Values(
        RestartCase{"a crash, started again within second 0 of the same minute",
                    {"09:00:10 | automatic mode on", Done0915},
                    at(9, 15).addMSecs(500),
                    {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001000")},
                    {{120, {2}}},
                    {"automatic mode on", "09:15 100 1: done", "automatic mode on",
                     "09:15 120 2: done", "automatic mode off"}},
        RestartCase{"a crash, started again later in the same minute",
                    {"09:00:10 | automatic mode on", Done0915},
                    at(9, 15, 20),
                    {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001000")},
                    {{120, {2}}},
                    {"automatic mode on", "09:15 100 1: done", "automatic mode on",
                     "09:15 120 2: late 20 s", "automatic mode off"}},
        RestartCase{"a crash 25 minutes ago: the last 10 minutes caught up, older ones skipped",
                    {"09:00:10 | automatic mode on", Done0905},
                    at(9, 30, 20),
                    {room(3, 9, 5, 60, "010000"), room(1, 9, 10, 60, "010000"),
                     room(2, 9, 25, 60, "010000"), room(4, 9, 35, 60, "010000")},
                    {{100, {2}}, {100, {4}}},
                    {"automatic mode on", "09:05 100 3: done", "automatic mode on",
                     "09:10 100 1: skipped: automatic mode was not running",
                     "09:25 100 2: late 320 s", "09:35 100 4: done", "automatic mode off"}},
        RestartCase{
            "a crash during an announcement: it counts as made, never made twice",
            {"09:00:10 | automatic mode on", Announcing0915},
            at(9, 15).addMSecs(500),
            {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001000")},
            {{120, {2}}},
            {"automatic mode on", "automatic mode on", "09:15 120 2: done", "automatic mode off"}},
        RestartCase{"a stop cut it short, started again within second 0: made again whole",
                    {"09:00:10 | automatic mode on", Announcing0915, CutShort0915,
                     "09:15:00 | automatic mode off"},
                    at(9, 15).addMSecs(500),
                    {room(1, 9, 15, 60, "010000"), room(2, 8, 45, 60, "001001")},
                    {{100, {1}}, {120, {2}}, {190, {2}}},
                    {"automatic mode on", "09:15 100 1: error: cut short by a stop",
                     "automatic mode off", "automatic mode on", "09:15 100 1: done",
                     "09:15 120 2: done", "09:45 190 2: done", "automatic mode off"}},
        RestartCase{"switched off cleanly: a new start does not look back",
                    {"09:00:10 | automatic mode on", Done0905, "09:06:00 | automatic mode off"},
                    at(9, 30, 20),
                    {room(3, 9, 5, 60, "010000"), room(1, 9, 10, 60, "010000"),
                     room(2, 9, 25, 60, "010000"), room(4, 9, 35, 60, "010000")},
                    {{100, {4}}},
                    {"automatic mode on", "09:05 100 3: done", "automatic mode off",
                     "automatic mode on", "09:35 100 4: done", "automatic mode off"}}));

TEST_F(JournalledModeTest, AnUnwritableJournalIsReportedOnceWhileAnnouncementsGoOn)
{
    // A file where the journal's folder should be.
    {
        QFile blocker(journal.folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    table.append(room(1, 9, 15, 20, "010101")); // 09:15, 09:20, 09:35
    runJournalled();
    EXPECT_EQ(playedMilestones(), (Played{{100, {1}}, {150, {1}}, {190, {1}}}));
    EXPECT_EQ(view.log.filter("tidak dapat ditulis").size(), 1)
        << view.log.join('\n').toStdString();
    // This process still knows what it announced.
    EXPECT_EQ(journalSummary(),
              (QStringList{"automatic mode on", "09:15 100 1: done", "09:20 150 1: done",
                           "09:35 190 1: done", "automatic mode off"}));
}

// The day's journal is a link to /dev/full, as a broken disk or a careless
// copy can leave it: every announcement still goes out and closes its zones,
// the Log page says which file and why, and the lines come to disk in order
// once the file is mended.
TEST_F(JournalledModeTest, AJournalOnDevFullStopsNoAnnouncement)
{
    ASSERT_TRUE(QDir().mkpath(journal.folder()));
    const QString day = journal.pathFor(at(0, 0).date());
    ASSERT_TRUE(QFile::link("/dev/full", day));
    table.append(room(1, 9, 15, 20, "010101")); // 09:15, 09:20, 09:35
    runJournalled();
    // The panel holds the journal's problem until the disk takes lines again.
    EXPECT_EQ(view.shownProblems.count(AutomaticModeView::Problem::Journal), 1u);
    QStringList recoveries;
    journal.setRecoverySink([&](const QString &message) { recoveries << message; });

    EXPECT_EQ(playedMilestones(), (Played{{100, {1}}, {150, {1}}, {190, {1}}}));
    EXPECT_EQ(controller.codes().last(), 17); // the zones closed after the last one
    // Named twice, once for each fact: the day could not be read at Start (a
    // restart would not know what was announced), and its lines cannot be
    // written.
    const QStringList told = view.log.filter(day);
    ASSERT_EQ(told.size(), 2) << view.log.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains("tidak dibaca")) << told[0].toStdString();
    EXPECT_TRUE(told[1].contains("tidak dapat ditulis")) << told[1].toStdString();
    const QStringList inMemory = journal.lines(at(0, 0).date());
    EXPECT_EQ(journal.unsavedCount(), inMemory.size());
    EXPECT_EQ(journal.unsavedFiles(), QStringList{day}); // what a close would name
    EXPECT_EQ(journalSummary(),
              (QStringList{"automatic mode on", "09:15 100 1: done", "09:20 150 1: done",
                           "09:35 190 1: done", "automatic mode off"}));

    // Mended: what was kept is written, in order, once.
    ASSERT_TRUE(QFile::remove(day));
    EXPECT_TRUE(journal.flush());
    EXPECT_EQ(journal.unsavedCount(), 0);
    EXPECT_TRUE(journal.unsavedFiles().isEmpty());
    QFile file(day);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), inMemory.join('\n') + '\n');
    EXPECT_EQ(journal.lines(at(0, 0).date()), inMemory);
    ASSERT_EQ(recoveries.size(), 1);
    EXPECT_TRUE(recoveries[0].contains(QString::number(inMemory.size())))
        << recoveries[0].toStdString();
}

// A clock that notes every wall-clock time a thread waits for.
class DeadlineRecordingClock : public SimulatedClock
{
public:
    using SimulatedClock::SimulatedClock;
    QList<QDateTime> deadlines() const
    {
        std::lock_guard<std::mutex> lock(m_noted);
        return m_deadlines;
    }

protected:
    bool waitLocked(std::unique_lock<std::mutex> &lock, const QDateTime &deadline,
                    const std::function<bool()> &interrupted) override
    {
        {
            std::lock_guard<std::mutex> noted(m_noted);
            m_deadlines << deadline;
        }
        return SimulatedClock::waitLocked(lock, deadline, interrupted);
    }

private:
    mutable std::mutex m_noted;
    QList<QDateTime> m_deadlines;
};

TEST(AutomaticModeIdle, TheWorkerSleepsFromOneMinutesSecondZeroToTheNext)
{
    DeadlineRecordingClock clock(at(9, 10, 30).addMSecs(250));
    ScheduleTable table{clock};
    MilestoneScan scan{table};
    FakeController controller{clock, QStringLiteral("[--------]")};
    FakeOutput output{clock};
    RecordingView view;
    table.append(room(1, 9, 12, 60, "010000"));
    AutomaticMode mode(
        clock, scan, controller, output, [] { return 300; }, view);
    QSignalSpy finished(&mode, &AutomaticMode::workerFinished);
    mode.setRunning(true);
    ASSERT_TRUE(finished.wait(60000));

    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].at.time().toString("HH:mm:ss"), "09:12:00");
    // One wake-up a minute, on its second 0; the seconds are the window's own.
    EXPECT_EQ(clock.deadlines(), (QList<QDateTime>{at(9, 11), at(9, 12)}));
    EXPECT_FALSE(view.offMainThread);
}

namespace {

enum class LateCause { LongAnnouncement, ForwardStep, Restart };

struct LateCase
{
    int index;     // the milestone of room 1 that falls on 09:30
    qint64 lateMs; // how late its step can start
    LateCause cause;
};

std::string lateCaseName(const ::testing::TestParamInfo<LateCase> &info)
{
    static const char *const causes[] = {"LongAnnouncement", "ForwardStep", "Restart"};
    return "Milestone" + std::to_string(info.param.index) + "_" +
           std::to_string(info.param.lateMs / 1000) + "s_" + causes[int(info.param.cause)];
}

class LateRuleTest : public JournalledModeTest, public ::testing::WithParamInterface<LateCase>
{
protected:
    // Room 1 with only milestone index enabled, falling on 09:30.
    static ScheduleRow roomDueAt0930(int index)
    {
        static const int startMinute[] = {0, 31, 30, 0, -15, -26, -30}; // after 09:00
        char checks[] = "000000";
        checks[index - 1] = '1';
        const int start = 9 * 60 + startMinute[index];
        return room(1, start / 60, start % 60, 60, checks);
    }
    // The journal's lines of room 1 only.
    QStringList room1Results() const
    {
        QStringList out;
        for (const QString &line : journalSummary())
            if (line.contains(" 1: "))
                out << line;
        return out;
    }
};

} // namespace

TEST_P(LateRuleTest, AMilestoneIsHeardLateOnlyWhileItIsStillTrue)
{
    const LateCase &c = GetParam();
    table.append(roomDueAt0930(c.index));
    switch (c.cause) {
    case LateCause::LongAnnouncement:
        // Room 8's start at 09:29 plays so long that 09:30 comes lateMs late:
        // its zone's Com-TX wait (300 ms) and the closing 400 ms included.
        table.append(room(8, 9, 29, 60, "010000"));
        clock.setNow(at(9, 28, 50));
        output.playMs = int(60000 - 700 + c.lateMs);
        break;
    case LateCause::ForwardStep:
        clock.setNow(at(9, 29, 30));
        clock.scheduleStep(29500, c.lateMs + 500);
        break;
    case LateCause::Restart:
        writeJournal({"09:00:10 | automatic mode on"});
        clock.setNow(at(9, 30).addMSecs(c.lateMs));
        break;
    }
    runJournalled();

    const int code = Milestones()[c.index].f_msg;
    const QStringList results = room1Results();
    ASSERT_EQ(results.size(), 1) << results.join('\n').toStdString();
    const QString prefix = QStringLiteral("09:30 %1 1: ").arg(code);
    ASSERT_TRUE(results[0].startsWith(prefix)) << results[0].toStdString();
    const QString result = results[0].mid(prefix.size());

    const bool staysTrue = c.index == 2 || c.index == 6;
    const bool heard = c.lateMs <= 60000 || (staysTrue && c.lateMs <= 10 * 60000);
    const bool playedRoom1 = [&] {
        for (const auto &[played, zones] : playedMilestones())
            if (played == code && zones.count(1))
                return true;
        return false;
    }();
    EXPECT_EQ(playedRoom1, heard) << result.toStdString();
    if (heard) {
        EXPECT_TRUE(result.startsWith("late ")) << result.toStdString();
        EXPECT_NEAR(result.split(' ').value(1).toInt(), c.lateMs / 1000, 1);
    } else if (c.lateMs <= 10 * 60000) {
        // Within the catch-up limit the rule itself says no, with the figure.
        EXPECT_EQ(result, QStringLiteral("skipped: too late (%1 s)").arg(c.lateMs / 1000));
    } else {
        EXPECT_TRUE(result.startsWith("skipped: ")) << result.toStdString();
    }
    // Whatever was skipped is on the Log page as well.
    if (!heard) {
        const bool onLog = std::any_of(view.log.begin(), view.log.end(), [&](const QString &line) {
            return line.contains(
                       QStringLiteral(" %1 | ruang 1 R1 |").arg(MilestoneCaption(c.index))) &&
                   line.contains("dilewati: ");
        });
        EXPECT_TRUE(onLog) << view.log.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindLatenessAndCause, LateRuleTest, ::testing::ValuesIn([] {
                             std::vector<LateCase> cases;
                             for (int index = 1; index <= 6; ++index)
                                 for (qint64 late : {30000LL, 90000LL, 9 * 60000LL, 11 * 60000LL})
                                     for (LateCause cause :
                                          {LateCause::LongAnnouncement, LateCause::ForwardStep,
                                           LateCause::Restart})
                                         cases.push_back({index, late, cause});
                             return cases;
                         }()),
                         lateCaseName);

TEST_F(JournalledModeTest, ALateStartIsNotHeardOnceTheRoomsNextMilestoneHasCome)
{
    // Room 1 starts at 09:30 and ends at 09:38; room 8's announcement at 09:29
    // runs until 09:39, so both come late: the start would now follow the end.
    table.append(room(1, 9, 30, 8, "010001"));
    table.append(room(8, 9, 29, 60, "010000"));
    clock.setNow(at(9, 28, 50));
    output.playMs = 60000 - 700 + 9 * 60000;
    runJournalled();
    const QStringList summary = journalSummary();
    EXPECT_TRUE(summary.contains("09:30 100 1: skipped: too late (540 s)"))
        << summary.join('\n').toStdString();
    EXPECT_TRUE(summary.contains("09:38 190 1: late 60 s")) << summary.join('\n').toStdString();
    for (const auto &[code, zones] : playedMilestones())
        EXPECT_FALSE(code == 100 && zones.count(1)) << "the start was heard after the end";
}

TEST_F(AutomaticModeTest, TheWorkerDecidesAMinuteWhileTheWindowIsBusy)
{
    table.append(room(3, 8, 0, 90, "000100")); // fifteen minutes left at 09:15
    QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
    mode().setRunning(true);
    ASSERT_TRUE(scan.automaticModeOn());
    // The main thread runs no event loop here: a scan handed to it would wait
    // for ever, so the zone code comes only from the worker's own scan.
    EXPECT_TRUE(controller.waitForCode(3, 60000));
    ASSERT_TRUE(finished.wait(60000));
    mode().waitForWorker();
    EXPECT_EQ(controller.codes(), (QList<int>{3, 17}));
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].at.time().toString("HH:mm"), "09:15");
    EXPECT_EQ(view.nextTimes, (QStringList{"09:15", "23:59"}));
    EXPECT_FALSE(view.offMainThread);
}

TEST_F(AutomaticModeTest, TheWorkersCopyFollowsAnEditMadeWhileTheModeRuns)
{
    table.append(room(1, 9, 16, 60, "010000")); // start at 09:16
    table.append(room(2, 9, 30, 60, "010000")); // keeps the mode on
    QSignalSpy finished(&mode(), &AutomaticMode::workerFinished);
    // The worker is held at 09:14:55, so the edit below surely comes before
    // its first minute, however the threads are scheduled.
    clock.pauseAt(5000);
    mode().setRunning(true);
    ASSERT_TRUE(mode().workerRunning());
    // Before the first minute is reached, the operator moves room 1 to 09:15.
    ScheduleRow moved = table.row(0);
    moved.w_awl = TimeOfDay::fromHms(9, 15);
    table.post(0, moved);
    clock.resume();
    ASSERT_TRUE(finished.wait(60000));
    mode().waitForWorker();
    ASSERT_EQ(output.played().size(), 2u);
    EXPECT_EQ(output.played()[0].at.time().toString("HH:mm"), "09:15");
    EXPECT_EQ(output.played()[1].at.time().toString("HH:mm"), "09:30");
    EXPECT_EQ(controller.codes(), (QList<int>{1, 17, 2, 17}));
}
