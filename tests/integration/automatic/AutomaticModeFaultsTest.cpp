// Automatic mode through the faults an operator meets, with the real parts: the
// worker, the relay link on a pseudo-terminal with kiv-relay-sim, the port
// management that reopens a vanished device, a real Kiv.db3 and real playback
// into the sound server. Two milestones fall in the same minute: room 3's
// pre-start (the step a fault hits) and room 5's start (the next milestone,
// which must still be announced). The clock runs at real speed, shifted so the
// run starts three seconds before its minute.

#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"
#include "RelaySimProcess.h"
#include "ShiftedClock.h"

#include "announce/Announcer.h"
#include "announce/GaplessListPlayer.h"
#include "announce/MessageDatabase.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"
#include "audio/SoundServer.h"
#include "automatic/AnnouncementJournal.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/RecordedAnnouncements.h"
#include "automatic/RelayZoneLink.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleTable.h"
#include "zones/DeviceCatalog.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

using namespace kiv;
using kiv::test::RelaySimProcess;
using kiv::test::ShiftedClock;

namespace {

constexpr int RunTimeoutMs = 90000;

class WindowView : public AutomaticModeView
{
public:
    void showNextTime(const QString &) override {}
    void refreshStatusBar() override {}
    void appendLog(const QString &line) override { log << line; }
    void clearLog() override { log.clear(); }
    void setToggle(bool, const QString &caption) override { toggles << caption; }
    void setRenumberEnabled(bool enabled) override { renumberEnabled = enabled; }
    void showError(const QString &line) override { errors << line; }
    void showProblem(Problem, const QString &line) override
    {
        problems << line;
        panel = line.section(QStringLiteral(" | "), 1);
    }
    void clearProblem(Problem) override
    {
        problems << QStringLiteral("cleared");
        panel.clear();
    }

    QStringList log;
    QStringList toggles;
    QStringList errors;
    QStringList problems;
    QString panel; // the panel's message without its time
    bool renumberEnabled = true;
};

// The real player, with the begin and end of every file written down.
class WitnessPlayer : public SoundListPlayer
{
public:
    WitnessPlayer(std::mutex &mutex, QStringList &events)
    {
        m_player.setObserver([&mutex, &events](const PlaybackEvent &e) {
            static const char *const Words[] = {"begin ", "end ", "cut ", "stopped "};
            std::lock_guard<std::mutex> lock(mutex);
            events << QString::fromUtf8(Words[e.kind]) + QDir(e.path).dirName();
        });
    }
    bool playList(const QStringList &paths) override { return m_player.playList(paths); }
    void stop() override { m_player.stop(); }

private:
    GaplessListPlayer m_player;
};

enum class During { Nothing, KillAndRestartSimulator, PressStop };

struct FaultCase
{
    const char *name;
    const char *preStartFile; // the sound of room 3's pre-start
    QStringList simOptions;
    bool lockStore = false;     // another writer holds Kiv.db3 through the first step
    bool noSoundServer = false; // PULSE_SERVER points nowhere
    During during = During::Nothing;
    QString logLine;           // a Log line matches this pattern
    QList<int> bytes;          // everything the (last) simulator received
    bool nextAnnounced = true; // room 5's start line is in the log
    bool nextPlayed = true;    // and its sound played to its end
    // Where set: room 3's and room 5's results in the day's journal, and what
    // the panel holds at the end ("" for nothing).
    QStringList results = {};
    QString panelAtEnd = {};
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

QList<int> Times(int code, int n)
{
    return QList<int>(n, code);
}

class AutomaticModeFaults : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        soundDir = root.path() + QStringLiteral("/Sound");
        ASSERT_TRUE(QDir().mkpath(soundDir));
        test::MakeToneMp3(soundDir + QStringLiteral("/pra.mp3"), 0.3, 660);
        test::MakeToneMp3(soundDir + QStringLiteral("/panjang.mp3"), 2.5, 550);
        test::MakeToneMp3(soundDir + QStringLiteral("/mulai.mp3"), 0.3, 880);
        // A real sound, but beside the sound folder, not in it.
        test::MakeToneMp3(root.path() + QStringLiteral("/luar.mp3"), 0.3, 440);
        QFile broken(soundDir + QStringLiteral("/rusak.mp3"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        storeFile = test::CreateMessageStore(
            root.path(), QStringLiteral("INSERT INTO msg VALUES (1, 1, 99, 'Pra', '%1', 1);"
                                        "INSERT INTO msg VALUES (2, 1, 100, 'Mulai', "
                                        "'mulai.mp3', 1);")
                             .arg(QLatin1String(GetParam().preStartFile)));
        database = std::make_unique<MessageDatabase>(storeFile);
        playback.setSoundDir(soundDir);
    }

    void TearDown() override
    {
        if (database)
            database->closeThreadConnection();
        QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
        if (!savedPulseServer.isNull())
            qputenv("PULSE_SERVER", savedPulseServer);
        else
            qunsetenv("PULSE_SERVER");
    }

    QStringList played()
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        return events;
    }

    QTemporaryDir root;
    QString soundDir;
    QString storeFile;
    QByteArray savedPulseServer = qgetenv("PULSE_SERVER");
    ShiftedClock clock;
    std::unique_ptr<MessageDatabase> database;
    SoundList soundList;
    std::mutex eventsMutex;
    QStringList events;
    SoundPlayback playback{soundList, [] {},
                           [this] { return std::make_unique<WitnessPlayer>(eventsMutex, events); }};
    // After the player: it goes first, with nothing left playing.
    Announcer announcer;
};

TEST_P(AutomaticModeFaults, ZonesCloseTheOperatorIsToldAndTheDayGoesOn)
{
    const FaultCase &c = GetParam();

    std::unique_ptr<RelaySimProcess> killed;
    auto sim = std::make_unique<RelaySimProcess>(c.simOptions);
    ASSERT_TRUE(sim->start()) << sim->log().toStdString();
    const QString linkPath = sim->linkPath();
    RelayLink link(std::make_unique<SerialBytePort>());
    link.setDevice(linkPath);
    link.setBaudRate(RelayLink::ControllerBaudRate);
    SystemDeviceCatalog catalog;
    PortManager ports(link, catalog);
    link.open();
    ASSERT_TRUE(link.isOpen());
    RelayZoneLink zoneLink(link);

    SoundListBuilder builder(*database, soundList, clock);
    RecordedAnnouncements output(*database, soundList, builder, playback, announcer);
    output.setOutputCheck(SoundServerProblem);

    ScheduleTable table(clock);
    auto addRoom = [&](int no, int h, int m, bool preStart, bool start) {
        ScheduleRow row;
        row.no = no;
        row.ruang = QStringLiteral("Ruang %1").arg(no);
        row.sts = true;
        row.w_awl = TimeOfDay::fromHms(h, m);
        row.drs = 90;
        row.c_pra = preStart;
        row.c_awl = start;
        table.append(row);
    };
    addRoom(3, 7, 31, true, false); // pre-start at 07:30, step 1
    addRoom(5, 7, 30, false, true); // start at 07:30, step 2
    MilestoneScan scan(table);
    WindowView view;
    AutomaticMode mode(
        clock, scan, zoneLink, output, [] { return 300; }, view);
    AnnouncementJournal journal(root.path() + QStringLiteral("/Journal"));
    mode.setJournal(&journal);
    // The window's wiring of the port's problems to the Log page.
    QObject::connect(&ports, &PortManager::linkProblem, [&](const QString &t) { view.log << t; });
    QObject::connect(&ports, &PortManager::linkNotice, [&](const QString &t) { view.log << t; });

    QSqlDatabase otherWriter;
    if (c.lockStore) {
        otherWriter =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        otherWriter.setDatabaseName(storeFile);
        ASSERT_TRUE(otherWriter.open());
        ASSERT_TRUE(QSqlQuery(otherWriter).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    if (c.noSoundServer)
        qputenv("PULSE_SERVER", "unix:/nonexistent/kiv-no-sound-server");

    QSignalSpy finished(&mode, &AutomaticMode::workerFinished);
    clock.startAt(QTime(7, 29, 57));
    mode.setRunning(true);
    ASSERT_TRUE(mode.workerRunning());

    if (c.lockStore) {
        // The other writer lets go once the first step has failed on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.problems.isEmpty(); }, RunTimeoutMs));
        QSqlQuery(otherWriter).exec(QStringLiteral("ROLLBACK"));
        otherWriter.close();
    }
    if (c.during != During::Nothing) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return played().contains("begin panjang.mp3"); }, RunTimeoutMs));
        if (c.during == During::PressStop) {
            mode.setRunning(false);
        } else {
            ::kill(pid_t(sim->process().processId()), SIGKILL);
            ASSERT_TRUE(sim->process().waitForFinished(10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !link.isOpen(); }, 10000));
            EXPECT_EQ(zoneLink.zoneState().text(), QString()); // the worker sees nothing of it
            // and the notice of the vanished device clears the link's own.
            EXPECT_TRUE(QTest::qWaitFor([&] { return link.zoneState().text().isEmpty(); }, 10000));
            EXPECT_EQ(sim->receivedBytes(), (QList<int>{17, 3}));
            // The killed one's folder holds the link path: it stays.
            killed = std::move(sim);
            sim = std::make_unique<RelaySimProcess>(c.simOptions, linkPath);
            ASSERT_TRUE(sim->start()) << sim->log().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return link.isOpen(); }, 10000));
        }
    }

    ASSERT_TRUE(finished.wait(RunTimeoutMs)) << "automatic mode did not end";
    mode.waitForWorker();

    // The controller's side: the zones were closed last.
    ASSERT_TRUE(sim->waitForReceivedCount(int(c.bytes.size()))) << sim->log().toStdString();
    ASSERT_TRUE(sim->terminate()) << sim->log().toStdString();
    if (c.during == During::KillAndRestartSimulator) {
        // Whether the first step's all-off reached the new simulator depends
        // on when it came up; its own step is fixed.
        const QList<int> received = sim->receivedBytes();
        ASSERT_GE(received.size(), c.bytes.size()) << sim->log().toStdString();
        EXPECT_EQ(received.mid(received.size() - c.bytes.size()), c.bytes)
            << sim->log().toStdString();
    } else {
        EXPECT_EQ(sim->receivedBytes(), c.bytes) << sim->log().toStdString();
    }
    EXPECT_EQ(sim->receivedBytes().last(), 17);

    // The operator was told, on the Log page and (for an error) in the panel.
    const QString log = view.log.join('\n');
    const QRegularExpression told(c.logLine, QRegularExpression::MultilineOption);
    EXPECT_TRUE(told.match(log).hasMatch()) << log.toStdString();
    for (const QString &error : view.errors)
        EXPECT_TRUE(view.log.contains(error)) << error.toStdString();

    // The toggle tells the truth: the worker is gone, so "Start".
    EXPECT_EQ(view.toggles.last(), QStringLiteral("Start"));
    EXPECT_TRUE(view.renumberEnabled);
    EXPECT_FALSE(scan.automaticModeOn());
    EXPECT_FALSE(mode.workerRunning());

    if (!c.results.isEmpty()) {
        QStringList results;
        for (const JournalEntry &e : journal.entries(clock.now().date()))
            if (e.kind != JournalEntry::Kind::Note && e.kind != JournalEntry::Kind::Announcing)
                results << QStringLiteral("%1: %2").arg(e.rooms.value(0)).arg(e.result());
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(view.panel, c.panelAtEnd) << view.problems.join('\n').toStdString();
    }

    // The next milestone: room 5's start, announced and heard.
    EXPECT_EQ(log.contains(QStringLiteral(" | 2 | [----5---] --> ")), c.nextAnnounced)
        << log.toStdString();
    EXPECT_EQ(played().contains(QStringLiteral("end mulai.mp3")), c.nextPlayed)
        << played().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AutomaticModeFaults,
    ::testing::Values(
        FaultCase{"UnplayableFile",
                  "rusak.mp3",
                  {},
                  false,
                  false,
                  During::Nothing,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| Gagal: .*/Sound/rusak\\.mp3"),
                  {17, 3, 17, 5, 17}},
        FaultCase{"MissingFile",
                  "hilang.mp3",
                  {},
                  false,
                  false,
                  During::Nothing,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| Gagal: berkas tidak ada: hilang\\.mp3$"),
                  {17, 3, 17, 5, 17}},
        // Refused for where it leads, and told so: not "not found".
        FaultCase{"FileOutsideTheSoundFolder",
                  "../luar.mp3",
                  {},
                  false,
                  false,
                  During::Nothing,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| Gagal: di luar folder Sound: "
                                 "\\.\\./luar\\.mp3$"),
                  {17, 3, 17, 5, 17}},
        // No zone opens without a server to hear the sound.
        FaultCase{"NoSoundServer",
                  "pra.mp3",
                  {},
                  false,
                  true,
                  During::Nothing,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| Gagal: server suara di "
                                 "unix:/nonexistent/kiv-no-sound-server tidak menjawab$"),
                  {17},
                  false,
                  false},
        // The list is read before the zones open: room 3 never opens.
        FaultCase{"StoreLockedByAnotherWriter",
                  "pra.mp3",
                  {},
                  true,
                  false,
                  During::Nothing,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| Gagal: Basis data pesan .*/Kiv\\.db3 "
                                 "tidak dapat dibaca: database is locked$"),
                  {17, 5, 17}},
        FaultCase{
            "SimulatorKilledMidAnnouncementAndRestarted",
            "panjang.mp3",
            {},
            false,
            false,
            During::KillAndRestartSimulator,
            QStringLiteral("hilang; sambungan dibuka lagi begitu perangkatnya kembali\\n(.*\\n)*"
                           ".*/ttyKIV kembali; sambungan terbuka lagi$"),
            {5, 17}},
        // Nothing is ever reported: all-off at every step of the minute too.
        FaultCase{"SilentController",
                  "pra.mp3",
                  {QStringLiteral("--silent")},
                  false,
                  false,
                  During::Nothing,
                  QStringLiteral("^8:3\\[--3-----\\] -->   33333333$"),
                  QList<int>{17, 17, 3} + Times(3, 8) + QList<int>{17, 17, 5} + Times(5, 8) +
                      Times(17, 6),
                  true,
                  true,
                  {"3: unconfirmed: asked [--3-----] reported nothing",
                   "5: unconfirmed: asked [----5---] reported nothing"},
                  "Pengendali tidak mengonfirmasi zona: diminta [--3-----], dilaporkan tidak ada"},
        // A controller that answers again: the panel's word on it goes.
        FaultCase{"ControllerSilentThenAnswering",
                  "pra.mp3",
                  {QStringLiteral("--silent-first"), QStringLiteral("12")},
                  false,
                  false,
                  During::Nothing,
                  QStringLiteral("^8:3\\[--3-----\\] -->   33333333$"),
                  QList<int>{17, 17, 3} + Times(3, 8) + QList<int>{17, 17, 5, 17},
                  true,
                  true,
                  {"3: unconfirmed: asked [--3-----] reported nothing", "5: done"},
                  ""},
        // The stop ends the step; nothing after it is announced.
        FaultCase{"StopDuringPlayback",
                  "panjang.mp3",
                  {},
                  false,
                  false,
                  During::PressStop,
                  QStringLiteral("^07:30:0\\d \\| 1 \\| \\[--3-----\\] --> \\[--3-----\\]  $"),
                  {17, 3, 17, 17},
                  false,
                  false}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace
