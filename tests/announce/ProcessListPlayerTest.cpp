// The list played by its own process, kiv-play, into a null sink of the
// test's own: a stop from another thread, a stop before the list, a process
// that cannot start, one ended from outside, and a program killed while its
// list plays. How the lists sound is HeardPlaybackTest's.

#include "PulseAudioServer.h"
#include "SinkRecording.h"

#include "announce/ProcessListPlayer.h"
#include "base/Error.h"
#include "language/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The kiv-play processes that `parent` started and that have not ended.
QList<pid_t> PlayersStartedBy(pid_t parent)
{
    QList<pid_t> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == "kiv-play" && rest.value(0) != "Z" &&
            rest.value(1).toInt() == parent)
            out << pid;
    }
    return out;
}

QString EventText(const kiv::PlaybackEvent &e)
{
    static const char *const Words[] = {"begin", "end", "cut", "stopped"};
    return QString::fromUtf8(Words[e.kind]) + " " + QFileInfo(e.path).fileName();
}

class ProcessListPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(sink.isLoaded()) << sink.error().toStdString();
        // Far longer than any wait here, so that a list that only ends by
        // itself (or at its next event, which it cannot tell a dead program)
        // fails the test.
        longTone = root.filePath("panjang.wav");
        QString why;
        ASSERT_TRUE(kiv::soundcheck::MakeLevelTone(longTone, 90.0, 800, 0.5, &why))
            << why.toStdString();
    }

    void TearDown() override
    {
        // A failed test must not leave a list playing.
        for (const pid_t pid : PlayersStartedBy(::getpid()))
            ::kill(pid, SIGKILL);
    }

    kiv::PlaybackOutput output() const { return kiv::PlaybackOutput{sink.name(), {}, {}}; }

    void stopFromAnotherThread(bool prepared);

    QTemporaryDir root;
    kiv::soundcheck::PrivateNullSink sink;
    QString longTone;
};

TEST_F(ProcessListPlayerTest, AStopFromAnotherThreadEndsTheListAndItsProcess)
{
    // Prepared: the process was started ahead and given the list later.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "started with its list");
        stopFromAnotherThread(prepared);
    }
}

void ProcessListPlayerTest::stopFromAnotherThread(bool prepared)
{
    kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output());
    if (prepared)
        player.prepare();
    std::mutex mutex;
    std::condition_variable begun;
    QStringList events;
    player.setObserver([&](const kiv::PlaybackEvent &e) {
        std::lock_guard<std::mutex> guard(mutex);
        events << EventText(e);
        begun.notify_all();
    });
    std::thread stopper([&] {
        std::unique_lock<std::mutex> guard(mutex);
        begun.wait(guard, [&] { return !events.isEmpty(); });
        guard.unlock();
        player.stop();
    });
    const bool completed = player.playList({longTone, longTone});
    stopper.join();

    EXPECT_FALSE(completed);
    EXPECT_EQ(events, (QStringList{"begin panjang.wav", "stopped panjang.wav"}));
    // Its process has ended, so nothing of the list can still sound.
    EXPECT_EQ(PlayersStartedBy(::getpid()), QList<pid_t>());
}

TEST_F(ProcessListPlayerTest, APreparedProcessNotGivenItsListEndsWithThePlayer)
{
    {
        kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output());
        player.prepare();
        player.prepare(); // a second call starts no second process
        EXPECT_EQ(PlayersStartedBy(::getpid()).size(), 1);
        // A stop before the list: the prepared process plays nothing.
        QStringList events;
        player.setObserver([&](const kiv::PlaybackEvent &e) { events << EventText(e); });
        player.stop();
        EXPECT_FALSE(player.playList({longTone}));
        EXPECT_EQ(events, QStringList());
    }
    EXPECT_EQ(PlayersStartedBy(::getpid()), QList<pid_t>());
}

TEST_F(ProcessListPlayerTest, APreparedProcessThatEndedBeforeItsListIsReplaced)
{
    const QString tone = root.filePath("pendek.wav");
    QString why;
    ASSERT_TRUE(kiv::soundcheck::MakeLevelTone(tone, 0.3, 800, 0.5, &why)) << why.toStdString();
    kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output());
    player.prepare();
    const QList<pid_t> prepared = PlayersStartedBy(::getpid());
    ASSERT_EQ(prepared.size(), 1);
    const int pidFd = int(::syscall(SYS_pidfd_open, prepared.first(), 0));
    ASSERT_GE(pidFd, 0) << std::strerror(errno);
    ::kill(prepared.first(), SIGKILL);
    pollfd ended{pidFd, POLLIN, 0};
    ASSERT_EQ(::poll(&ended, 1, 30000), 1);
    ::close(pidFd);

    QStringList events;
    player.setObserver([&](const kiv::PlaybackEvent &e) { events << EventText(e); });
    EXPECT_TRUE(player.playList({tone}));
    EXPECT_EQ(events, (QStringList{"begin pendek.wav", "end pendek.wav"}));
}

TEST_F(ProcessListPlayerTest, APlayerThatHangsAfterItsClosingLineIsEndedNotWaitedFor)
{
    // Says the list is done, then would never end by itself.
    const QString program = root.filePath("kiv-play-macet");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf 'begin 0\\nend 0\\ndone 1\\n'\nexec tail -f /dev/null\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "started with its list");
        kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output(), program);
        QStringList events;
        player.setObserver([&](const kiv::PlaybackEvent &e) { events << EventText(e); });
        if (prepared)
            player.prepare();
        EXPECT_TRUE(player.playList({longTone}));
        EXPECT_EQ(events, (QStringList{"begin panjang.wav", "end panjang.wav"}));
    }
}

TEST_F(ProcessListPlayerTest, AStopBeforeTheListStartsNoProcess)
{
    // The second player's program does not exist: starting it would throw.
    for (const QString &program : {QString(), root.filePath("tidak-ada/kiv-play")}) {
        kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output(), program);
        QStringList events;
        player.setObserver([&](const kiv::PlaybackEvent &e) { events << EventText(e); });
        player.stop();
        EXPECT_FALSE(player.playList({longTone})) << program.toStdString();
        EXPECT_EQ(events, QStringList()) << program.toStdString();
    }
}

TEST_F(ProcessListPlayerTest, AProgramThatCannotStartIsAnErrorNamingIt)
{
    const QString program = root.filePath("tidak-ada/kiv-play");
    kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output(), program);
    try {
        player.playList({longTone});
        ADD_FAILURE() << "no error";
    } catch (const kiv::Error &e) {
        EXPECT_TRUE(e.message().contains(program)) << e.message().toStdString();
    }
}

TEST_F(ProcessListPlayerTest, ItsMessagesSpeakTheLanguageThisProcessSpeaks)
{
    const struct
    {
        kiv::ProgramLanguage language;
        const char *expected;
    } cases[] = {
        {kiv::ProgramLanguage::English, "Cannot play"},
        {kiv::ProgramLanguage::Indonesian, "tidak dapat diputar"},
    };
    struct BackToIndonesian
    {
        ~BackToIndonesian()
        {
            kiv::InstallProgramLanguage(*QCoreApplication::instance(),
                                        kiv::ProgramLanguage::Indonesian);
        }
    } backToIndonesian;
    for (const auto &c : cases) {
        SCOPED_TRACE(kiv::LanguageCode(c.language).toStdString());
        ASSERT_TRUE(kiv::InstallProgramLanguage(*QCoreApplication::instance(), c.language));
        // No sound server there: the message is the child's own.
        kiv::ProcessListPlayer player(kiv::PlaybackLimits(),
                                      kiv::PlaybackOutput{{}, root.filePath("tiada/native"), {}});
        QString error;
        try {
            player.playList({longTone});
        } catch (const kiv::Error &e) {
            error = e.message();
        }
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
        EXPECT_TRUE(error.contains("panjang.wav")) << error.toStdString();
    }
}

TEST_F(ProcessListPlayerTest, AProcessEndedFromOutsideEndsTheListAsItsSignalSays)
{
    const struct
    {
        const char *name;
        int signal;
        bool isError;        // else playList returns false, as after a stop
        const char *message; // what the error must say besides the file
    } cases[] = {
        // Killed: the list did not end as it should, and the caller must know.
        {"SIGKILL", SIGKILL, true, "sinyal 9"},
        // Asked to end (a shutdown): it stops its list as when the program asks.
        {"SIGTERM", SIGTERM, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output());
        QStringList events;
        player.setObserver([&](const kiv::PlaybackEvent &e) {
            events << EventText(e);
            if (e.kind != kiv::PlaybackEvent::Begin)
                return;
            const QList<pid_t> players = PlayersStartedBy(::getpid());
            ASSERT_EQ(players.size(), 1);
            ::kill(players.first(), c.signal);
        });
        QString error;
        std::optional<bool> completed; // none: it threw
        try {
            completed = player.playList({longTone, longTone});
        } catch (const kiv::Error &e) {
            error = e.message();
        }
        EXPECT_EQ(completed, c.isError ? std::nullopt : std::optional<bool>(false));
        if (c.isError) {
            EXPECT_TRUE(error.contains("panjang.wav")) << error.toStdString();
            EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
            EXPECT_EQ(events, QStringList{"begin panjang.wav"});
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(events, (QStringList{"begin panjang.wav", "stopped panjang.wav"}));
        }
        EXPECT_EQ(PlayersStartedBy(::getpid()), QList<pid_t>());
    }
}

TEST_F(ProcessListPlayerTest, TheListEndsWhenTheProgramThatStartedItIsKilled)
{
    // The probe's kiv-play is handed to this process when the probe dies, so
    // that it is reaped here and not left to an init that may not reap.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoLongerSubreaper
    {
        ~NoLongerSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noLongerSubreaper;
    QProcess probe;
    probe.start(QStringLiteral(KIV_PLAY_PARENT_PROBE), {sink.name(), longTone});
    ASSERT_TRUE(probe.waitForStarted(30000)) << probe.errorString().toStdString();
    QByteArray said;
    while (!said.contains("begun\n") && probe.waitForReadyRead(30000))
        said += probe.readAllStandardOutput();
    ASSERT_TRUE(said.contains("begun\n")) << said.toStdString();

    const QList<pid_t> players = PlayersStartedBy(pid_t(probe.processId()));
    ASSERT_EQ(players.size(), 1);
    // Held before the kill, so the process is watched however fast it goes
    // and by whichever process reaps it.
    const int pidFd = int(::syscall(SYS_pidfd_open, players.first(), 0));
    ASSERT_GE(pidFd, 0) << std::strerror(errno);

    probe.kill();
    ASSERT_TRUE(probe.waitForFinished(30000));
    pollfd ended{pidFd, POLLIN, 0};
    const int ready = ::poll(&ended, 1, 30000);
    EXPECT_EQ(ready, 1) << "kiv-play " << players.first() << " still plays after its program died";
    if (ready != 1)
        ::kill(players.first(), SIGKILL);
    ::waitpid(players.first(), nullptr, 0);
    ::close(pidFd);
}

} // namespace
