/*
 * Tests ZoneSequence::Auto_ZoneSequence, which for an announcement index takes a PerZone of
 * GateSlot rooms, sends each room's code to a controller, checks the zone state the controller
 * reports, plays a sound through an output, and closes with the all-off code 17, returning an
 * AnnouncementReport. A SimulatedClock shared by FakeController and FakeOutput makes every wait
 * measurable, so timings are asserted in milliseconds since 09:15. The Com-TX delay is a callback
 * read before each wait, and the log and the optional error sink are callbacks that collect lines.
 * Further tests cover injected faults, stops through an Interrupt, and a worker thread waiting for
 * its turn while an operator's file plays.
 */
#include "automatic/ZoneSequence.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kiv;
using namespace kiv::test;

namespace {

// The clock starts here, so msSinceStart gives elapsed simulated time and log lines begin with
// "09:15:00".
const QDateTime quarterPast(QDate(2026, 12, 15), QTime(9, 15, 0));

class ZoneSequenceTest : public ::testing::Test
{
protected:
    // Rooms fill slots 1, 2, … in the order given, all with the same index, and slot 0 stays
    // empty; run(2, {5, 2}) puts room 5 in slot 1 and room 2 in slot 2.
    void run(int index, std::initializer_list<int> rooms)
    {
        PerZone<GateSlot> gateSlots{};
        int j = 1;
        for (int room : rooms)
            gateSlots[size_t(j++)] = {room, index, {}};
        // Each call builds a new sequence, but clock, controller, output and log belong to the
        // fixture, so two runs in one test add to the same codes, time and log.
        ZoneSequence sequence(
            clock, controller, output, [this] { return comTx; },
            [this](const QString &line) { log << line; });
        sequence.Auto_ZoneSequence(index, gateSlots);
    }
    qint64 msSinceStart(const QDateTime &t) const { return quarterPast.msecsTo(t); }

    SimulatedClock clock{quarterPast};
    // The controller starts out reporting all eight zones off; a test that sets an empty state
    // means that nothing has been reported yet.
    FakeController controller{clock, QStringLiteral("[--------]")};
    FakeOutput output{clock};
    int comTx = 300;
    QStringList log;
};

} // namespace

TEST_F(ZoneSequenceTest, OneRoomAtItsFifteenMinuteMark)
{
    controller.setState(QString()); // nothing reported yet
    run(4, {3});
    // The leading 17 comes from the unknown state; with the default all-off report, as in
    // RoomsGoOutInSlotOrder, no opening 17 is sent.
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    // A log line is the time, the index, then the state before and after "-->", each with a room
    // shown at its zone's position.
    EXPECT_EQ(log, QStringList{"09:15:00 | 4 | [--3-----] --> [--3-----]  "});
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].code, 150);
    // 300 ms after the opening all-off, the Com-TX delay after the zone, no 1000 ms wait.
    EXPECT_EQ(msSinceStart(output.played()[0].at), 600);
    // Timeline: opening 17 at 0 ms, room 3 at 300, playback at 600, the closing 17 when playback
    // ends, then 400 ms more before the step returns.
    EXPECT_EQ(msSinceStart(controller.sent()[2].at), 600 + output.playMs);
    EXPECT_EQ(msSinceStart(clock.now()), 600 + output.playMs + 400);
}

TEST_F(ZoneSequenceTest, ThePlayerIsPreparedAfterTheFirstZoneByteAndLetGoWhenTheTurnEnds)
{
    const struct
    {
        const char *name;
        bool stopWhilePreparing;
        QString noOutput;
        int prepared;
        size_t played;
    } cases[] = {
        {"played", false, {}, 1, 1},
        {"stopped before the sound", true, {}, 1, 0},
        // No zone opens, so there is nothing to prepare for.
        {"no sound server", false, QStringLiteral("no server"), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeController link{clock, QStringLiteral("[--------]")};
        FakeOutput out{clock};
        out.noOutput = c.noOutput;
        Interrupt stop;
        QList<int> sentWhenPrepared;
        // The codes sent so far are copied at the moment of preparing; a stop raised here ends the
        // step before the sound plays.
        out.onPrepare = [&] {
            sentWhenPrepared = link.codes();
            if (c.stopWhilePreparing)
                stop.raise();
        };
        ZoneSequence sequence(
            clock, link, out, [this] { return comTx; }, [](const QString &) {});
        PerZone<GateSlot> gateSlots{};
        gateSlots[1] = {5, 2, {}};
        gateSlots[2] = {2, 2, {}};
        sequence.Auto_ZoneSequence(2, gateSlots, &stop);

        EXPECT_EQ(out.prepared, c.prepared);
        // In every row, dropped equals prepared, including the stopped one, so every ending path
        // lets the player go.
        EXPECT_EQ(out.dropped, c.prepared) << "whatever happened, nothing stays prepared";
        EXPECT_EQ(out.played().size(), c.played);
        if (c.prepared) {
            // Only room 5, the first slot's, had gone out: preparing comes after the first zone
            // byte and before the second.
            EXPECT_EQ(sentWhenPrepared, QList<int>{5});
        }
    }
}

TEST_F(ZoneSequenceTest, RoomsGoOutInSlotOrder)
{
    run(2, {5, 2});
    EXPECT_EQ(controller.codes(), (QList<int>{5, 2, 17}));
    // The second slot's room goes one Com-TX delay (300 ms) after the first; there is no opening
    // 17 because the state was already all off.
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
    // The log shows zones by their position (2 before 5), not in the order they were sent.
    EXPECT_EQ(log, QStringList{"09:15:00 | 2 | [-2--5---] --> [-2--5---]  "});
    EXPECT_EQ(output.played()[0].code, 100);
}

TEST_F(ZoneSequenceTest, AZoneLeftOnIsSwitchedOffFirst)
{
    // Zone 1 reported on forces an opening 17, which pushes room 3 back to 300 ms.
    controller.setState("[1-------]");
    run(2, {3});
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
}

TEST_F(ZoneSequenceTest, SilentControllerGetsEightPassesThenTheAnnouncementAnyway)
{
    controller.setState(QString());
    controller.silent = true;
    run(2, {3});
    ASSERT_EQ(log.size(), 9);
    QString retry;
    // Pass n's line ends with n copies of the room, one per re-send so far; pass 2, for example,
    // is "2:3[--3-----] -->   33".
    for (int pass = 1; pass <= 8; ++pass) {
        retry += '3';
        EXPECT_EQ(log[pass - 1], QStringLiteral("%1:3[--3-----] -->   ").arg(pass) + retry);
    }
    EXPECT_EQ(log[8], "09:15:04 | 2 | [--3-----] -->   33333333");
    // Eleven codes: the opening 17, the first send of 3, eight re-sends, and the closing 17.
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 3, 3, 3, 3, 3, 3, 3, 3, 17}));
    // 300 + 300 + 8 re-sends of 300, then the 1000 ms wait before playback.
    EXPECT_EQ(msSinceStart(output.played()[0].at), 300 + 300 + 8 * 300 + 1000);
}

TEST_F(ZoneSequenceTest, StuckZoneKeepsBeingRetriedButOthersAreNot)
{
    // The controller never reports zone 5 as on: room 2 is sent once, while room 5 is sent nine
    // times (once plus eight re-sends), and the first retry line shows the state without 5.
    controller.stuckZone = 5;
    run(3, {2, 5});
    EXPECT_EQ(log.size(), 9);
    EXPECT_EQ(log[0], "1:5[-2--5---] --> [-2------]  5");
    EXPECT_EQ(controller.codes().count(2), 1);
    EXPECT_EQ(controller.codes().count(5), 9);
}

TEST_F(ZoneSequenceTest, LateReportWithNoComTxDelayCostsOneResend)
{
    // With no Com-TX delay and the reply held back one read, the first check misses zone 3, so
    // exactly one re-send follows: codes {3, 3, 17}, with one retry line before the final line.
    comTx = 0;
    controller.replyDelayMs = 0;
    controller.replyAfterReads = 1;
    run(2, {3});
    EXPECT_EQ(controller.codes(), (QList<int>{3, 3, 17}));
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("1:3[--3-----] --> ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("  3"));
}

TEST_F(ZoneSequenceTest, NoRoomMeansNoSoundNoLogAndNoFinalAllOff)
{
    // With the default all-off state, an empty step sends nothing; once the state is unknown, the
    // same empty step sends a lone 17, still with no log line and no sound.
    run(1, {});
    EXPECT_TRUE(controller.codes().isEmpty());
    controller.setState(QString());
    run(1, {});
    EXPECT_EQ(controller.codes(), QList<int>{17});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(output.played().empty());
}

TEST_F(ZoneSequenceTest, RoomNumbersOutsideTheEightZonesAreNeverSent)
{
    // 9, 0 and 300 fall outside zones 1 to 8 and are skipped, which leaves the step with no room
    // at all.
    run(2, {9, 0, 300});
    EXPECT_TRUE(controller.codes().isEmpty());
    EXPECT_TRUE(output.played().empty());
}

TEST_F(ZoneSequenceTest, TheSameRoomTwiceIsSentTwice)
{
    run(2, {4, 4});
    // Rooms are not deduplicated: each slot's room is sent, followed by one closing 17.
    EXPECT_EQ(controller.codes(), (QList<int>{4, 4, 17}));
}

TEST_F(ZoneSequenceTest, ComTxDelayIsReadBeforeEveryWait)
{
    int reads = 0;
    // The first read returns 300 and later ones 100; two reads means one wait between the two zone
    // bytes and one before playback, so room 2 goes at 300 ms and playback at 300 + 100.
    ZoneSequence sequence(
        clock, controller, output, [&] { return ++reads == 1 ? 300 : 100; },
        [](const QString &) {});
    PerZone<GateSlot> gateSlots{};
    gateSlots[1] = {1, 2, {}};
    gateSlots[2] = {2, 2, {}};
    sequence.Auto_ZoneSequence(2, gateSlots);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
    EXPECT_EQ(msSinceStart(output.played()[0].at), 400);
}

// ---- Faults: every step ends with the zones closed and the cause told -------------

struct FaultCase
{
    const char *name;
    // Sets faults on the fixture's controller and output before the sequence is built.
    std::function<void(FakeController &, FakeOutput &)> inject;
    QList<int> codes;   // what the controller received
    QString cause;      // in the report (and so the journal), in its fixed form
    bool played;        // whether playback began
    QString shown = {}; // on the log and the error sink, when it differs from cause
};

// Lets gtest print a parameter by its name alone, since the std::function member has no printable
// form.
void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZoneSequenceFaults : public ZoneSequenceTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(ZoneSequenceFaults, ZonesCloseAndTheCauseIsTold)
{
    const FaultCase &c = GetParam();
    c.inject(controller, output);
    QStringList errors;
    PerZone<GateSlot> gateSlots{};
    gateSlots[1] = {3, 2, {}};
    ZoneSequence sequence(
        clock, controller, output, [this] { return comTx; },
        [this](const QString &line) { log << line; });
    sequence.setErrorSink([&](const QString &line) { errors << line; });
    AnnouncementReport report;
    // No injected fault may escape as an exception; the report is default-built first, then
    // assigned from the step.
    EXPECT_NO_THROW(report = sequence.Auto_ZoneSequence(2, gateSlots));

    EXPECT_EQ(controller.codes(), c.codes);
    // Whatever failed, the step leaves the controller reporting every zone off.
    EXPECT_EQ(controller.zoneState().text(),
              QStringLiteral("[--------]")); // as the controller reports it
    EXPECT_EQ(report.error, c.cause);
    // The error line ends with the index, "Gagal: " and the cause, or with shown where a case sets
    // it (MissingFile), while report.error keeps the fixed form.
    const QString told = QStringLiteral(" | 2 | Gagal: ") + (c.shown.isEmpty() ? c.cause : c.shown);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(told)) << errors[0].toStdString();
    // The same line goes to both the error sink and the log.
    EXPECT_TRUE(log.contains(errors[0])) << log.join('\n').toStdString();
    EXPECT_EQ(output.played().size(), c.played ? 1u : 0u);
    // The announcer is free again: an operator's file plays at once.
    EXPECT_TRUE(output.announcer().isIdle());
    output.startOperatorFile();
    EXPECT_TRUE(output.operatorFilePlaying());
    output.endOperatorFile();
}

// Test names come from each case's name, so names must be valid identifiers with no spaces.
INSTANTIATE_TEST_SUITE_P(
    Faults, ZoneSequenceFaults,
    ::testing::Values(FaultCase{"PlaybackFails",
                                [](FakeController &, FakeOutput &o) { o.failPlayback = true; },
                                {3, 17},
                                "msg100.mp3: decoder failed",
                                true},
                      // The list is read before any zone opens: no room hears anything.
                      FaultCase{"StoreCannotBeRead",
                                [](FakeController &, FakeOutput &o) { o.failList = true; },
                                {},
                                "Kiv.db3: database is locked",
                                false},
                      FaultCase{"StoreCannotBeReadWithAZoneLeftOn",
                                [](FakeController &c, FakeOutput &o) {
                                    // The list fails before any zone byte, yet zone 1, left on, is
                                    // still closed by a lone 17.
                                    c.setState("[1-------]");
                                    o.failList = true;
                                },
                                {17},
                                "Kiv.db3: database is locked",
                                false},
                      FaultCase{"NoSoundServer",
                                [](FakeController &c, FakeOutput &o) {
                                    // Zone 3 is reported on while no sound server answers: no room
                                    // byte is sent, and the 17 closes the zone.
                                    c.setState("[--3-----]");
                                    o.noOutput = "no sound server answers";
                                },
                                {17},
                                "no sound server answers",
                                false},
                      // A missing file is told, and the rest of the list still plays.
                      FaultCase{"MissingFile",
                                [](FakeController &, FakeOutput &o) { o.missing << "msg100.mp3"; },
                                {3, 17},
                                "file not found: msg100.mp3",
                                true,
                                "berkas tidak ada: msg100.mp3"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(ZoneSequenceTest, AStopCutsThePlaybackShortAndClosesTheZones)
{
    Interrupt stop;
    // The stop rises as playback starts; playback takes no simulated time here, so the closing 17
    // and the clock both stay at 300 ms.
    output.onPlay = [&] { stop.raise(); };
    PerZone<GateSlot> gateSlots{};
    gateSlots[1] = {3, 2, {}};
    ZoneSequence sequence(
        clock, controller, output, [this] { return comTx; },
        [this](const QString &line) { log << line; });
    const AnnouncementReport report = sequence.Auto_ZoneSequence(2, gateSlots, &stop);
    EXPECT_TRUE(report.stopped);
    EXPECT_FALSE(report.failed());
    // Exactly one stop request reaches the output: the stop is passed on to playback once.
    EXPECT_EQ(output.stopRequests, 1);
    EXPECT_EQ(controller.codes(), (QList<int>{3, 17}));
    // Nothing of the 5 s sound and no 400 ms after the all-off: the step ends
    // as soon as the zones are closed.
    EXPECT_EQ(msSinceStart(controller.sent().back().at), 300);
    EXPECT_EQ(msSinceStart(clock.now()), 300);
}

TEST_F(ZoneSequenceTest, AStopDuringVerificationSendsNoMoreZonesAndClosesThem)
{
    Interrupt stop;
    controller.silent = true;
    controller.setState(QString());
    PerZone<GateSlot> gateSlots{};
    gateSlots[1] = {3, 2, {}};
    int reads = 0;
    ZoneSequence sequence(
        clock, controller, output,
        [&] {
            // The third wait for the Com-TX delay is the second re-send's.
            if (++reads == 3)
                stop.raise();
            return comTx;
        },
        [this](const QString &line) { log << line; });
    const AnnouncementReport report = sequence.Auto_ZoneSequence(2, gateSlots, &stop);
    EXPECT_TRUE(report.stopped);
    // Three 3s (the first send and two re-sends) reach the controller before the stop takes hold;
    // then only the closing 17 is sent, and nothing plays.
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 3, 3, 17}));
    EXPECT_TRUE(output.played().empty());
}

// An operator's file plays (a request of the operator on the announcer): the
// worker's step waits its turn before any zone byte, and a stop ends that wait.
class ZoneSequenceTurnOrder : public ZoneSequenceTest
{
protected:
    // Runs the step on a worker thread with the fixture's stop; the destructor joins it, so the
    // thread is never left running when a test ends.
    void startStep()
    {
        gateSlots[1] = {3, 2, {}};
        worker = std::thread([this] {
            ZoneSequence sequence(
                clock, controller, output, [this] { return comTx; },
                [this](const QString &line) { log << line; });
            // report is written on the worker and read by the test only after join.
            report = sequence.Auto_ZoneSequence(2, gateSlots, &stop);
        });
    }
    ~ZoneSequenceTurnOrder() override
    {
        if (worker.joinable())
            worker.join();
    }

    PerZone<GateSlot> gateSlots{};
    Interrupt stop;
    AnnouncementReport report;
    std::thread worker;
};

TEST_F(ZoneSequenceTurnOrder, NoZoneByteWhileTheOperatorsFilePlays)
{
    controller.setState("[1-------]"); // the operator opened zone 1 for their file
    output.startOperatorFile();
    startStep();
    // awaitTurnWanted becomes true once the step is waiting for the announcer; no zone byte has
    // gone out by then.
    ASSERT_TRUE(output.awaitTurnWanted());
    EXPECT_TRUE(controller.codes().isEmpty());
    output.endOperatorFile();
    worker.join();
    // Once the operator's file ends, the step runs as usual; zone 1, left on by the operator,
    // brings the opening 17.
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    EXPECT_TRUE(report.announced);
}

TEST_F(ZoneSequenceTurnOrder, AStopEndsTheWaitForTheTurnWithoutAByte)
{
    output.startOperatorFile();
    startStep();
    ASSERT_TRUE(output.awaitTurnWanted());
    stop.raise();
    worker.join();
    // The stop of automatic mode never cuts the operator's file.
    EXPECT_TRUE(output.operatorFilePlaying());
    output.endOperatorFile();
    EXPECT_TRUE(report.stopped);
    EXPECT_FALSE(report.announced);
    EXPECT_TRUE(controller.codes().isEmpty());
    EXPECT_TRUE(output.played().empty());
}

TEST_F(ZoneSequenceTest, NoRoomDueLeavesTheOperatorsZonesAloneWhileTheirFilePlays)
{
    controller.setState("[1-------]");
    output.startOperatorFile();
    run(1, {});
    output.endOperatorFile();
    EXPECT_TRUE(controller.codes().isEmpty());
    // The first empty step sent nothing even though zone 1 was on, because the operator's file was
    // playing.
    run(1, {}); // once the file has ended, the idle step closes the zone
    EXPECT_EQ(controller.codes(), QList<int>{17});
}
