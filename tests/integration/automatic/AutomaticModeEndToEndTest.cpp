// Automatic mode from the toggle to the loudspeakers: the real worker, the relay
// link on a pseudo-terminal with kiv-relay-sim behind it, the sound list from a
// real Kiv.db3 and real playback into the sound server. The clock runs at real
// speed, shifted so that each run starts three seconds before its minute.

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
#include "automatic/AnnouncementJournal.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/RecordedAnnouncements.h"
#include "automatic/RelayZoneLink.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleTable.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

using namespace kiv;
using kiv::test::RelaySimProcess;
using kiv::test::ShiftedClock;

namespace {

constexpr int RunTimeoutMs = 60000;

// The window's side: what reached the log, the toggle and the next-time label.
class WindowView : public AutomaticModeView
{
public:
    void showNextTime(const QString &hhmm) override
    {
        checkThread();
        nextTimes << hhmm;
    }
    void refreshStatusBar() override { checkThread(); }
    void appendLog(const QString &line) override
    {
        checkThread();
        log << line;
    }
    void clearLog() override
    {
        checkThread();
        log.clear();
    }
    void setToggle(bool, const QString &caption) override
    {
        checkThread();
        toggles << caption;
    }
    void setRenumberEnabled(bool) override { checkThread(); }
    void showError(const QString &line) override
    {
        checkThread();
        errors << line;
    }
    void showProblem(Problem, const QString &line) override
    {
        checkThread();
        problems << line;
    }
    void clearProblem(Problem) override
    {
        checkThread();
        problems << QStringLiteral("cleared");
    }

    QStringList nextTimes;
    QStringList log;
    QStringList toggles;
    QStringList errors;
    QStringList problems;
    bool offMainThread = false;

private:
    void checkThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMainThread = true;
    }
};

// The real player, with the begin and end of every file it played written down.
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

struct EndToEndCase
{
    const char *name;
    QStringList simOptions;
    QList<int> rooms; // in table order, all starting at 07:30
    QList<int> expectedBytes;
    // Each log line after its "hh:mm:ss" or retry prefix, which is checked apart.
    QStringList expectedLog;
    QString finalZoneState;
};

void PrintTo(const EndToEndCase &c, std::ostream *os)
{
    *os << c.name;
}

QList<int> Repeated(int code, int times)
{
    QList<int> out;
    for (int i = 0; i < times; ++i)
        out << code;
    return out;
}

QStringList SilentRetryLines()
{
    QStringList lines;
    for (int pass = 1; pass <= 8; ++pass)
        lines << QStringLiteral("%1:3[--3-----] -->   %2").arg(pass).arg(QString(pass, '3'));
    return lines;
}

class AutomaticModeEndToEnd : public ::testing::TestWithParam<EndToEndCase>
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        const QString soundDir = root.path() + QStringLiteral("/Sound");
        ASSERT_TRUE(QDir().mkpath(soundDir));
        // Each greeting its own file, so the one that plays tells which was chosen.
        int frequency = 440;
        for (const char *name : {"pagi.mp3", "siang.mp3", "sore.mp3", "malam.mp3", "mulai.mp3"})
            test::MakeToneMp3(soundDir + QLatin1Char('/') + QLatin1String(name), 0.3,
                              frequency += 110);
        const QString file = test::CreateMessageStore(
            root.path(), QStringLiteral("INSERT INTO msg VALUES (1, 1, 100, 'Salam', "
                                        "'<SAPA_WAKTU>', 0);"
                                        "INSERT INTO msg VALUES (2, 2, 100, 'Ujian dimulai', "
                                        "'mulai.mp3', 1);"
                                        "INSERT INTO msg VALUES (3, 1, 201, '', 'pagi.mp3', 1);"
                                        "INSERT INTO msg VALUES (4, 1, 202, '', 'siang.mp3', 1);"
                                        "INSERT INTO msg VALUES (5, 1, 203, '', 'sore.mp3', 1);"
                                        "INSERT INTO msg VALUES (6, 1, 204, '', 'malam.mp3', 1);"
                                        "INSERT INTO msg VALUES (7, 1, 150, '', 'bel.mp3', 1);"));
        database = std::make_unique<MessageDatabase>(file);
        playback.setSoundDir(soundDir);
    }

    void TearDown() override
    {
        if (database)
            database->closeThreadConnection();
    }

    QStringList played()
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        return events;
    }

    QTemporaryDir root;
    ShiftedClock clock;
    std::unique_ptr<MessageDatabase> database;
    SoundList soundList;
    std::mutex eventsMutex;
    QStringList events;
    int volumeSettings = 0;
    SoundPlayback playback{soundList, [this] { ++volumeSettings; },
                           [this] { return std::make_unique<WitnessPlayer>(eventsMutex, events); }};
    // After the player: it goes first, with nothing left playing.
    Announcer announcer;
};

TEST_P(AutomaticModeEndToEnd, StartAnnouncementFromToggleToLoudspeaker)
{
    const EndToEndCase &c = GetParam();

    RelaySimProcess sim(c.simOptions);
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    RelayLink link(std::make_unique<SerialBytePort>());
    link.setDevice(sim.linkPath());
    link.setBaudRate(RelayLink::ControllerBaudRate);
    link.open();
    ASSERT_TRUE(link.isOpen());
    RelayZoneLink zoneLink(link);

    SoundListBuilder builder(*database, soundList, clock);
    RecordedAnnouncements output(*database, soundList, builder, playback, announcer);

    ScheduleTable table(clock);
    for (const int no : c.rooms) {
        ScheduleRow row;
        row.no = no;
        row.ruang = QStringLiteral("Ruang %1").arg(no);
        row.sts = true;
        row.w_awl = TimeOfDay::fromHms(7, 30);
        row.drs = 90;
        row.c_awl = true; // only the start is announced
        table.append(row);
    }
    MilestoneScan scan(table);
    WindowView view;
    AutomaticMode mode(
        clock, scan, zoneLink, output, [] { return 300; }, view);
    AnnouncementJournal journal(root.path() + QStringLiteral("/Journal"));
    mode.setJournal(&journal);

    QSignalSpy finished(&mode, &AutomaticMode::workerFinished);
    clock.startAt(QTime(7, 29, 57));
    mode.setRunning(true);
    ASSERT_TRUE(mode.workerRunning());
    ASSERT_TRUE(finished.wait(RunTimeoutMs)) << "automatic mode did not end by itself";
    mode.waitForWorker();

    // The controller's side: exactly these bytes and nothing after them.
    ASSERT_TRUE(sim.waitForReceivedCount(int(c.expectedBytes.size()))) << sim.log().toStdString();
    ASSERT_TRUE(sim.terminate()) << sim.log().toStdString();
    EXPECT_EQ(sim.receivedBytes(), c.expectedBytes) << sim.log().toStdString();
    EXPECT_EQ(link.zoneState().text(), c.finalZoneState);

    // The log: the mode switched on, retry lines as they are, the
    // announcement line after its time, the announcement's result with its
    // milestone, rooms and files, the mode switched off.
    const bool confirmed = !c.finalZoneState.isEmpty();
    QStringList log = view.log;
    ASSERT_GE(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log.takeFirst().endsWith(QStringLiteral(" | mode otomatis nyala")));
    EXPECT_TRUE(log.takeLast().endsWith(QStringLiteral(" | mode otomatis mati")));
    const QString told = log.takeLast();
    const QString asked = c.expectedLog.last().section(QStringLiteral(" | "), 2).section(' ', 0, 0);
    QStringList rooms;
    for (int room : c.rooms)
        rooms << QStringLiteral("%1 Ruang %1").arg(room);
    EXPECT_TRUE(told.contains(QStringLiteral(" | 07:30 Mulai | ruang %1 | diminta %2 | ")
                                  .arg(rooms.join(QStringLiteral(", ")), asked)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("pagi.mp3, ")) && told.contains("mulai.mp3 | "))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(confirmed ? QStringLiteral(" | selesai")
                                        : QStringLiteral("tidak terkonfirmasi: diminta %1, "
                                                         "dilaporkan tidak ada")
                                              .arg(asked)))
        << told.toStdString();
    ASSERT_EQ(log.size(), c.expectedLog.size()) << log.join('\n').toStdString();
    for (int i = 0; i + 1 < log.size(); ++i)
        EXPECT_EQ(log[i], c.expectedLog[i]);
    static const QRegularExpression announcementTime(QStringLiteral("^07:30:[0-5]\\d"));
    const QString announcement = log.last();
    EXPECT_TRUE(announcementTime.match(announcement).hasMatch()) << announcement.toStdString();
    EXPECT_EQ(announcement.mid(8), c.expectedLog.last());

    // The morning greeting and the start message, each played to its end.
    EXPECT_EQ(played(),
              (QStringList{"begin pagi.mp3", "end pagi.mp3", "begin mulai.mp3", "end mulai.mp3"}));
    EXPECT_EQ(volumeSettings, 1);

    // The day's journal on disk: the run, the announcement with what the
    // controller confirmed and the files that played, and its result.
    const QDate today = clock.now().date();
    QFile file(journal.pathFor(today));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(" | automatic mode on"));
    EXPECT_TRUE(lines[3].endsWith(" | automatic mode off"));
    const auto done = JournalEntry::parse(lines[2], today);
    ASSERT_TRUE(done.has_value()) << lines[2].toStdString();
    EXPECT_EQ(done->kind, confirmed ? JournalEntry::Kind::Done : JournalEntry::Kind::Unconfirmed);
    EXPECT_EQ(done->due, QTime(7, 30));
    EXPECT_EQ(done->code, 100);
    EXPECT_EQ(done->rooms, c.rooms);
    EXPECT_EQ(done->zonesAsked, asked);
    EXPECT_EQ(done->zonesConfirmed, c.finalZoneState.isEmpty() ? QString() : asked);
    EXPECT_EQ(done->files.size(), 2) << lines[2].toStdString();
    EXPECT_TRUE(done->files.value(0).endsWith("pagi.mp3")) << lines[2].toStdString();
    EXPECT_TRUE(done->files.value(1).endsWith("mulai.mp3")) << lines[2].toStdString();

    EXPECT_EQ(view.nextTimes, (QStringList{"07:30", "23:59"}));
    EXPECT_EQ(view.toggles, (QStringList{"Stop", "Start"}));
    EXPECT_FALSE(scan.automaticModeOn());
    EXPECT_FALSE(view.offMainThread);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, AutomaticModeEndToEnd,
    ::testing::Values(
        // Nothing reported before the start, so the toggle sends 17 first;
        // the sequence finds all zones off, opens zone 3, closes all.
        EndToEndCase{"AnsweringController",
                     {},
                     {3},
                     {17, 3, 17},
                     {QStringLiteral(" | 2 | [--3-----] --> [--3-----]  ")},
                     QStringLiteral("[--------]")},
        EndToEndCase{"TwoRoomsGoOutInTableOrder",
                     {},
                     {5, 2},
                     {17, 5, 2, 17},
                     {QStringLiteral(" | 2 | [-2--5---] --> [-2--5---]  ")},
                     QStringLiteral("[--------]")},
        // No report ever: all-off at the toggle and at every step of the
        // minute, zone 3 re-sent in all eight passes, all-off again when the
        // mode switches itself off.
        EndToEndCase{"SilentController",
                     {QStringLiteral("--silent")},
                     {3},
                     QList<int>{17, 17, 17, 3} + Repeated(3, 8) + Repeated(17, 6),
                     SilentRetryLines() << QStringLiteral(" | 2 | [--3-----] -->   33333333"),
                     QString()}),
    [](const ::testing::TestParamInfo<EndToEndCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
