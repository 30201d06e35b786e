// Automatic steps and the operator's files through the one Announcer, with
// the real parts: kiv-relay-sim on a pseudo-terminal, a real Kiv.db3, real
// playback into the sound server's null sink. The zone sequence's waits are on
// the simulated clock; the sound plays in real time.
//
// One request is asked while the other plays, and the Esc of the operator,
// the Stop of automatic mode or the close comes at a chosen moment: while the
// second waits its turn, while it plays, or after both ended. The moment is
// exact: the player's notice that a file began holds the announcer until the
// test has acted (or the player was told to stop).

#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"
#include "RelaySimProcess.h"

#include "announce/Announcer.h"
#include "announce/GaplessListPlayer.h"
#include "announce/MessageDatabase.h"
#include "announce/OperatorAnnouncement.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"
#include "automatic/RecordedAnnouncements.h"
#include "automatic/RelayZoneLink.h"
#include "automatic/ZoneSequence.h"
#include "base/Clock.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace kiv;
using kiv::test::RelaySimProcess;

namespace {

constexpr int BoundMs = 60000; // a safety net only

// The relay link as the zone sequence sees it, telling every byte that goes
// out while an operator's file plays.
class WatchedZoneLink : public ZoneLink
{
public:
    WatchedZoneLink(ZoneLink &link, const std::atomic<bool> &operatorPlays)
        : m_link(link), m_operatorPlays(operatorPlays)
    {
    }
    void Com_SendTag(int comNo, int tag) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent << tag;
            if (m_operatorPlays)
                m_duringOperator << tag;
        }
        m_link.Com_SendTag(comNo, tag);
    }
    ZoneStatus zoneState() const override { return m_link.zoneState(); }
    QList<int> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    QList<int> duringOperator() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_duringOperator;
    }

private:
    ZoneLink &m_link;
    const std::atomic<bool> &m_operatorPlays;
    mutable std::mutex m_mutex;
    QList<int> m_sent;
    QList<int> m_duringOperator;
};

// Holds the announcer at the begin of one file until the test has acted.
class Gate
{
public:
    // file begins: onBegin runs on the test's thread; the player's thread
    // waits until open() or until the player is told to stop.
    void arm(const QString &file, std::function<void()> onBegin)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_file = file;
        m_onBegin = std::move(onBegin);
        m_open = false;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_change.notify_all();
    }
    void playerStopped()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_change.notify_all();
    }
    void newPlayer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = false;
    }
    void began(const QString &file)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (file != m_file || !m_onBegin)
            return;
        QMetaObject::invokeMethod(qApp, std::exchange(m_onBegin, {}), Qt::QueuedConnection);
        m_change.wait_for(lock, std::chrono::milliseconds(BoundMs),
                          [this] { return m_open || m_stopped; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_change;
    QString m_file;
    std::function<void()> m_onBegin;
    bool m_open = true;
    bool m_stopped = false;
};

// The real player, each file's begin and end written down, held by the gate.
class GatedPlayer : public SoundListPlayer
{
public:
    GatedPlayer(Gate &gate, std::mutex &mutex, QStringList &events) : m_gate(gate)
    {
        m_gate.newPlayer();
        m_player.setObserver([this, &mutex, &events](const PlaybackEvent &e) {
            static const char *const Words[] = {"begin ", "end ", "cut ", "stopped "};
            const QString file = QDir(e.path).dirName();
            {
                std::lock_guard<std::mutex> lock(mutex);
                events << QString::fromUtf8(Words[e.kind]) + file;
            }
            if (e.kind == PlaybackEvent::Begin)
                m_gate.began(file);
        });
    }
    bool playList(const QStringList &paths) override { return m_player.playList(paths); }
    void stop() override
    {
        m_gate.playerStopped();
        m_player.stop();
    }

private:
    Gate &m_gate;
    GaplessListPlayer m_player;
};

enum class First { Step, File };
enum class Moment { SecondQueued, SecondPlaying, AfterBoth };
enum class Action { None, OperatorEsc, AutomaticStop, Close };

struct OverlapCase
{
    const char *name;
    First first;
    Moment moment;
    Action action;
    QStringList heard; // the player's notices, in order
    bool stepAnnounced;
    bool stepStopped;
    AnnouncementResult::Outcome fileOutcome;
    bool fileStarted;
};

void PrintTo(const OverlapCase &c, std::ostream *os)
{
    *os << c.name;
}

using O = AnnouncementResult::Outcome;

const QStringList StepThenFile{"begin mulai.mp3", "end mulai.mp3", "begin bel.mp3", "end bel.mp3"};
const QStringList FileThenStep{"begin bel.mp3", "end bel.mp3", "begin mulai.mp3", "end mulai.mp3"};

class AnnouncerOverlap : public ::testing::TestWithParam<OverlapCase>
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        const QString soundDir = root.path() + QStringLiteral("/Sound");
        ASSERT_TRUE(QDir().mkpath(soundDir));
        test::MakeToneMp3(soundDir + QStringLiteral("/mulai.mp3"), 0.3, 550);
        test::MakeToneMp3(soundDir + QStringLiteral("/bel.mp3"), 0.3, 880);
        const QString file = test::CreateMessageStore(
            root.path(), QStringLiteral("INSERT INTO msg VALUES (1, 1, 100, 'Ujian dimulai', "
                                        "'mulai.mp3', 1);"));
        database = std::make_unique<MessageDatabase>(file);
        builder = std::make_unique<SoundListBuilder>(*database, soundList, clock);
        playback.setSoundDir(soundDir);
    }

    void TearDown() override
    {
        if (database)
            database->closeThreadConnection();
    }

    QStringList heard()
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        return events;
    }

    QTemporaryDir root;
    SimulatedClock clock{QDateTime(QDate(2026, 12, 14), QTime(7, 30))};
    std::unique_ptr<MessageDatabase> database;
    SoundList soundList;
    Gate gate;
    std::mutex eventsMutex;
    QStringList events;
    SoundPlayback playback{
        soundList, [] {},
        [this] { return std::make_unique<GatedPlayer>(gate, eventsMutex, events); }};
    std::unique_ptr<SoundListBuilder> builder;
    Announcer announcer;
};

TEST_P(AnnouncerOverlap, OrderKeptNoZoneByteUnderTheOperatorsFileZonesClosedAtTheEnd)
{
    const OverlapCase &c = GetParam();

    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    RelayLink link(std::make_unique<SerialBytePort>());
    link.setDevice(sim.linkPath());
    link.setBaudRate(RelayLink::ControllerBaudRate);
    link.open();
    ASSERT_TRUE(link.isOpen());
    RelayZoneLink relay(link);
    std::atomic<bool> operatorPlays{false};
    WatchedZoneLink zones(relay, operatorPlays);

    RecordedAnnouncements output(*database, soundList, *builder, playback, announcer);
    ZoneSequence sequence(
        clock, zones, output, [] { return 300; }, [](const QString &) {});
    OperatorAnnouncement operatorAnnouncement(*database, soundList, *builder, playback);

    // The worker of automatic mode: room 3's start (milestone 2, code 100).
    Interrupt stop;
    AnnouncementReport report;
    std::atomic<bool> stepDone{false};
    std::thread worker;
    auto startStep = [&] {
        worker = std::thread([&] {
            PerZone<GateSlot> gateSlots{};
            gateSlots[1] = {3, 2, {}};
            report = sequence.Auto_ZoneSequence(2, gateSlots, &stop);
            stepDone = true;
        });
    };
    // The operator's "Play Sound File" on a message whose entry is bel.mp3.
    std::atomic<bool> fileAnswered{false};
    AnnouncementResult fileResult;
    QObject window;
    auto submitFile = [&] {
        const Announcer::Work play = operatorAnnouncement.soundEntry(QStringLiteral("bel.mp3"));
        announcer.submit(
            Announcer::Origin::Operator,
            [&, play](Interrupt &cancel) {
                operatorPlays = true;
                struct Ended
                {
                    std::atomic<bool> &flag;
                    ~Ended() { flag = false; }
                } ended{operatorPlays};
                return play(cancel);
            },
            [&](const AnnouncementResult &result) {
                fileResult = result;
                fileAnswered = true;
            },
            &window);
    };

    std::thread closer;
    auto act = [&] {
        switch (c.action) {
        case Action::None:
            break;
        case Action::OperatorEsc:
            announcer.cancel(Announcer::Origin::Operator);
            break;
        case Action::AutomaticStop:
            stop.raise();
            break;
        case Action::Close:
            // The close waits for the announcer's thread, which the gate
            // holds until the player is told to stop: off this thread.
            closer = std::thread([&] { announcer.close(); });
            return;
        }
        gate.open();
    };

    const QString firstFile = c.first == First::Step ? "mulai.mp3" : "bel.mp3";
    const QString secondFile = c.first == First::Step ? "bel.mp3" : "mulai.mp3";
    gate.arm(firstFile, [&] {
        // The first plays: the second is asked for now and waits its turn.
        if (c.first == First::Step) {
            submitFile();
        } else {
            startStep();
            ASSERT_TRUE(QTest::qWaitFor([&] { return announcer.queued() == 1; }, BoundMs));
        }
        if (c.moment == Moment::SecondPlaying)
            gate.arm(secondFile, act);
        if (c.moment == Moment::SecondQueued)
            act();
        else
            gate.open();
    });
    if (c.first == First::Step)
        startStep();
    else
        submitFile();

    ASSERT_TRUE(QTest::qWaitFor([&] { return stepDone && fileAnswered; }, BoundMs))
        << heard().join(", ").toStdString();
    if (c.moment == Moment::AfterBoth)
        act();
    if (c.action == Action::Close && !closer.joinable())
        closer = std::thread([&] { announcer.close(); });
    // The close returns; so does everything it ended.
    if (closer.joinable())
        closer.join();
    worker.join();

    EXPECT_EQ(heard(), c.heard);
    EXPECT_EQ(report.announced, c.stepAnnounced);
    EXPECT_EQ(report.stopped, c.stepStopped);
    EXPECT_FALSE(report.failed()) << report.error.toStdString();
    EXPECT_EQ(fileResult.outcome, c.fileOutcome);
    EXPECT_EQ(fileResult.started, c.fileStarted);

    const QList<int> sent = zones.sent();
    EXPECT_TRUE(zones.duringOperator().isEmpty());
    // A step that opened a zone closed it again; one that never had its turn
    // sent nothing at all.
    if (c.stepAnnounced) {
        EXPECT_TRUE(sent.contains(3));
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last(), RelayLink::AllOffCode);
    } else {
        EXPECT_TRUE(sent.isEmpty());
    }
    // What went out reached the controller, as it went out.
    ASSERT_TRUE(sim.waitForReceivedCount(int(sent.size()))) << sim.log().toStdString();
    ASSERT_TRUE(sim.terminate());
    EXPECT_EQ(sim.receivedBytes(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, AnnouncerOverlap,
    ::testing::Values(
        // An operator's file asked for during an automatic step plays after it.
        OverlapCase{"FileDuringStep", First::Step, Moment::SecondQueued, Action::None, StepThenFile,
                    true, false, O::Done, true},
        OverlapCase{"FileDuringStep_EscWhileQueued",
                    First::Step,
                    Moment::SecondQueued,
                    Action::OperatorEsc,
                    {"begin mulai.mp3", "end mulai.mp3"},
                    true,
                    false,
                    O::Cancelled,
                    false},
        OverlapCase{"FileDuringStep_StopWhileQueued",
                    First::Step,
                    Moment::SecondQueued,
                    Action::AutomaticStop,
                    {"begin mulai.mp3", "stopped mulai.mp3", "begin bel.mp3", "end bel.mp3"},
                    true,
                    true,
                    O::Done,
                    true},
        OverlapCase{"FileDuringStep_CloseWhileQueued",
                    First::Step,
                    Moment::SecondQueued,
                    Action::Close,
                    {"begin mulai.mp3", "stopped mulai.mp3"},
                    true,
                    true,
                    O::Cancelled,
                    false},
        OverlapCase{"FileDuringStep_EscWhilePlaying",
                    First::Step,
                    Moment::SecondPlaying,
                    Action::OperatorEsc,
                    {"begin mulai.mp3", "end mulai.mp3", "begin bel.mp3", "stopped bel.mp3"},
                    true,
                    false,
                    O::Cancelled,
                    true},
        OverlapCase{"FileDuringStep_StopWhilePlaying", First::Step, Moment::SecondPlaying,
                    Action::AutomaticStop, StepThenFile, true, false, O::Done, true},
        OverlapCase{"FileDuringStep_CloseWhilePlaying",
                    First::Step,
                    Moment::SecondPlaying,
                    Action::Close,
                    {"begin mulai.mp3", "end mulai.mp3", "begin bel.mp3", "stopped bel.mp3"},
                    true,
                    false,
                    O::Cancelled,
                    true},
        OverlapCase{"FileDuringStep_EscAfterTheEnd", First::Step, Moment::AfterBoth,
                    Action::OperatorEsc, StepThenFile, true, false, O::Done, true},
        OverlapCase{"FileDuringStep_CloseAfterTheEnd", First::Step, Moment::AfterBoth,
                    Action::Close, StepThenFile, true, false, O::Done, true},
        // An automatic step that comes during an operator's file waits for it.
        OverlapCase{"StepDuringFile", First::File, Moment::SecondQueued, Action::None, FileThenStep,
                    true, false, O::Done, true},
        OverlapCase{"StepDuringFile_EscWhileQueued",
                    First::File,
                    Moment::SecondQueued,
                    Action::OperatorEsc,
                    {"begin bel.mp3", "stopped bel.mp3", "begin mulai.mp3", "end mulai.mp3"},
                    true,
                    false,
                    O::Cancelled,
                    true},
        OverlapCase{"StepDuringFile_StopWhileQueued",
                    First::File,
                    Moment::SecondQueued,
                    Action::AutomaticStop,
                    {"begin bel.mp3", "end bel.mp3"},
                    false,
                    true,
                    O::Done,
                    true},
        OverlapCase{"StepDuringFile_CloseWhileQueued",
                    First::File,
                    Moment::SecondQueued,
                    Action::Close,
                    {"begin bel.mp3", "stopped bel.mp3"},
                    false,
                    true,
                    O::Cancelled,
                    true},
        OverlapCase{"StepDuringFile_EscWhilePlaying", First::File, Moment::SecondPlaying,
                    Action::OperatorEsc, FileThenStep, true, false, O::Done, true},
        OverlapCase{"StepDuringFile_StopWhilePlaying",
                    First::File,
                    Moment::SecondPlaying,
                    Action::AutomaticStop,
                    {"begin bel.mp3", "end bel.mp3", "begin mulai.mp3", "stopped mulai.mp3"},
                    true,
                    true,
                    O::Done,
                    true},
        OverlapCase{"StepDuringFile_CloseWhilePlaying",
                    First::File,
                    Moment::SecondPlaying,
                    Action::Close,
                    {"begin bel.mp3", "end bel.mp3", "begin mulai.mp3", "stopped mulai.mp3"},
                    true,
                    true,
                    O::Done,
                    true},
        OverlapCase{"StepDuringFile_StopAfterTheEnd", First::File, Moment::AfterBoth,
                    Action::AutomaticStop, FileThenStep, true, false, O::Done, true},
        OverlapCase{"StepDuringFile_CloseAfterTheEnd", First::File, Moment::AfterBoth,
                    Action::Close, FileThenStep, true, false, O::Done, true}),
    [](const ::testing::TestParamInfo<OverlapCase> &info) { return std::string(info.param.name); });

} // namespace
