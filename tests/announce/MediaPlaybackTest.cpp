/*
 * Drives SoundPlayback through a real PulseAudio server with generated MP3s, and writes down what
 * happened to each file through WitnessPlayer. WitnessPlayer wraps a GaplessListPlayer and turns
 * its observer callbacks into strings made of an event word and the file's base name. The fixture
 * builds a sound folder with a speech file, a short tone and a file of filler bytes. It also
 * builds a SoundPlayback whose player factory makes a WitnessPlayer sharing the fixture's events
 * list and limits. The tests cover back-to-back files while the window thread keeps handling
 * timers, an unplayable file, a file cut at its limit, a stop sent from another thread, and a
 * worker thread with no event loop.
 */
#include "AnnounceFixtures.h"
#include "OffTheWindowThread.h"
#include "PulseAudioServer.h"

#include "announce/GaplessListPlayer.h"
#include "announce/SoundList.h"
#include "announce/SoundPlayback.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

namespace {

// The real player, with the begin and end of every file written down.
class WitnessPlayer : public kiv::SoundListPlayer
{
public:
    // The observer lambda captures events by reference, so the list must outlive the player;
    // limits go to the GaplessListPlayer unchanged.
    WitnessPlayer(QStringList &events, kiv::PlaybackLimits limits = {}) : m_player(limits)
    {
        m_player.setObserver([&events](const kiv::PlaybackEvent &e) {
            // Indexed by e.kind, so these words must stay in the same order as the PlaybackEvent
            // kinds they name.
            static const char *const Words[] = {"begin ", "end ", "cut ", "stopped "};
            // dirName() gives the last path component, so a path ending in "/Sound/satu.mp3" is
            // recorded as "begin satu.mp3".
            events << QString::fromUtf8(Words[e.kind]) + QDir(e.path).dirName();
        });
    }
    bool playList(const QStringList &paths) override { return m_player.playList(paths); }
    void stop() override { m_player.stop(); }

private:
    kiv::GaplessListPlayer m_player;
};

class MediaPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        soundDir = root.path() + "/Sound";
        ASSERT_TRUE(QDir().mkpath(soundDir));
        // A spoken file and a tone of 0.6 seconds give two real, decodable sounds of different
        // lengths.
        kiv::test::MakeSpeechMp3(soundDir + "/satu.mp3", "satu");
        kiv::test::MakeToneMp3(soundDir + "/bel.mp3", 0.6);
        // 4096 'x' bytes carry the .mp3 name but cannot be decoded, which drives the error test.
        QFile broken(soundDir + "/rusak.mp3");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        // The factory reads limits when it builds a player, not here, so a test that changes
        // limits before playing gets its own values.
        playback = std::make_unique<kiv::SoundPlayback>(
            list, [this] { ++volumeCalls; },
            [this] { return std::make_unique<WitnessPlayer>(events, limits); });
        playback->setSoundDir(soundDir);
    }

    QTemporaryDir root;
    QString soundDir;
    kiv::SoundList list;
    QStringList events;
    kiv::PlaybackLimits limits;
    int volumeCalls = 0;
    std::unique_ptr<kiv::SoundPlayback> playback;
};

TEST_F(MediaPlaybackTest, FilesPlayBackToBackWhileTheWindowsEventsGoOn)
{
    // Four lines, one with a trailing space, and the expected events below hold three plays:
    // satu.mp3 and then bel.mp3 twice.
    list.setLines({"satu.mp3", "bel.mp3 ", "bel.mp3", "bel.mp3"});
    int ticks = 0;
    QTimer clockDisplay;
    QObject::connect(&clockDisplay, &QTimer::timeout, [&] { ++ticks; });
    // A 50 ms timer on this thread stands in for the window's clock; it only ticks if this
    // thread's events are handled during playback.
    clockDisplay.start(50);

    ASSERT_TRUE(kiv::test::RunOffTheWindowThread([this] { playback->Msg_SoundPlayList(); }));

    // The volume callback runs once for the whole list, not once per file.
    EXPECT_EQ(volumeCalls, 1);
    EXPECT_EQ(events, (QStringList{"begin satu.mp3", "end satu.mp3", "begin bel.mp3", "end bel.mp3",
                                   "begin bel.mp3", "end bel.mp3"}));
    EXPECT_GT(ticks, 0) << "the user-interface thread handled no events while playing";
}

TEST_F(MediaPlaybackTest, UnplayableFileInTheMiddleStopsTheRestWithTheMediaLayersMessage)
{
    list.setLines({"bel.mp3", "rusak.mp3", "satu.mp3"});
    try {
        // Played on the test thread itself; the unplayable file must throw a kiv::Error whose
        // message names it.
        playback->Msg_SoundPlayList();
        FAIL() << "no error for an unplayable file";
    } catch (const kiv::Error &e) {
        EXPECT_TRUE(e.message().contains("rusak.mp3")) << e.message().toStdString();
    }
    // bel.mp3 ends normally before the broken file, and satu.mp3 after it never begins.
    EXPECT_EQ(events, (QStringList{"begin bel.mp3", "end bel.mp3"}));
}

TEST_F(MediaPlaybackTest, AFileStillPlayingAfterItsLimitIsCutOff)
{
    // A negative margin puts the limit well inside the file, as a decoder that
    // never reports the end would meet it after the file's length.
    kiv::test::MakeToneMp3(soundDir + "/panjang.mp3", 3.0);
    // With a 3 s file, a margin of -2000 ms puts the limit at about 1 s, so the file is still
    // playing and is cut.
    limits.endMarginMs = -2000;
    list.setLines({"panjang.mp3"});
    playback->Msg_SoundPlayList();
    EXPECT_EQ(events, (QStringList{"begin panjang.mp3", "cut panjang.mp3"}));
}

TEST_F(MediaPlaybackTest, StopFromAnotherThreadEndsTheFileAndTheList)
{
    // 20 s is long enough that the file is surely still playing when the stop arrives.
    kiv::test::MakeToneMp3(soundDir + "/panjang.mp3", 20.0);
    list.setLines({"panjang.mp3", "bel.mp3"});
    std::thread stopper;
    // The request comes from another thread while the long file plays, as
    // the worker's stop request or the window's Esc would.
    QTimer watch;
    // The timer polls every 20 ms. The joinable check starts the stopper only once, after the long
    // file has begun.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (events.contains("begin panjang.mp3") && !stopper.joinable())
            stopper = std::thread([this] { playback->stop(); });
    });
    watch.start(20);
    // It starts true, so the check below passes only if Msg_SoundPlayList really returns false.
    bool completed = true;
    ASSERT_TRUE(
        kiv::test::RunOffTheWindowThread([&] { completed = playback->Msg_SoundPlayList(); }));
    // The stopper must be joined before it is destroyed; destroying a joinable std::thread
    // terminates the program.
    if (stopper.joinable())
        stopper.join();
    EXPECT_FALSE(completed);
    // The stop ends the current file as "stopped", and bel.mp3 never begins.
    EXPECT_EQ(events, (QStringList{"begin panjang.mp3", "stopped panjang.mp3"}));
}

TEST_F(MediaPlaybackTest, WorkerThreadWithoutAnEventLoopPlaysTheList)
{
    list.setLines({"bel.mp3", "satu.mp3"});
    QString error;
    bool done = false;
    // QThread::create runs only the lambda, so no event loop turns on this thread while the list
    // plays.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            playback->Msg_SoundPlayList();
            done = true;
        } catch (const kiv::Error &e) {
            error = e.message();
        }
    }));
    worker->start();
    // Waits at most 60 s, so a hang fails the test instead of blocking it.
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(done);
    EXPECT_EQ(volumeCalls, 1);
    EXPECT_EQ(events,
              (QStringList{"begin bel.mp3", "end bel.mp3", "begin satu.mp3", "end satu.mp3"}));
}

} // namespace
