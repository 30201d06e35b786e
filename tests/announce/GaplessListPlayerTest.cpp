// The one-stream player's failures that need no loudspeaker: a stream that
// ends before its sound could have been heard, and no sound server; each on
// the application's main thread (a local event loop) and on a plain thread
// without one (automatic mode's worker), where stop() wakes the wait too.

#include "AnnounceFixtures.h"

#include "announce/GaplessListPlayer.h"
#include "base/Error.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// false: played on the main thread; true: on a plain std::thread.
class GaplessListPlayerTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        first = kiv::test::MakeToneMp3(root.path() + "/pertama.mp3", 1.0);
        second = kiv::test::MakeToneMp3(root.path() + "/kedua.mp3", 1.0);
    }

    struct Played
    {
        bool completed = false;
        QString error; // "" when the player threw none
    };
    // Plays on the thread the test's parameter names.
    static Played Play(kiv::GaplessListPlayer &player, const QStringList &paths)
    {
        Played out;
        auto play = [&] {
            try {
                out.completed = player.playList(paths);
            } catch (const kiv::Error &e) {
                out.error = e.message();
            }
        };
        if (GetParam())
            std::thread(play).join();
        else
            play();
        return out;
    }
    static QString ErrorOf(kiv::GaplessListPlayer &player, const QStringList &paths)
    {
        return Play(player, paths).error;
    }
    static QString EventText(const kiv::PlaybackEvent &e)
    {
        static const char *const Words[] = {"begin", "end", "cut", "stopped"};
        return QString::fromUtf8(Words[e.kind]) + " " + QFileInfo(e.path).fileName();
    }

    QTemporaryDir root;
    QString first;
    QString second;
};

TEST_P(GaplessListPlayerTest, AStreamEndingBeforeItsSoundCouldBeHeardIsAnErrorNamingTheFile)
{
    // An output that swallows everything at once ends the stream at once,
    // as a sink that drops what it gets would: no silent success.
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=false"});
    const QString error = ErrorOf(player, {first, second});
    EXPECT_TRUE(error.contains("pertama.mp3")) << error.toStdString();
    EXPECT_TRUE(error.contains("berhenti lebih awal")) << error.toStdString();
}

TEST_P(GaplessListPlayerTest, AnOutputThatKeepsTimeEndsWithoutAnError)
{
    // The same list on an output that takes the sound at its own pace: the
    // early-end check does not fire on a sound played in full.
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=true"});
    QStringList events;
    player.setObserver([&](const kiv::PlaybackEvent &e) { events << EventText(e); });
    EXPECT_EQ(ErrorOf(player, {first, second}), QString());
    EXPECT_EQ(events, (QStringList{"begin pertama.mp3", "end pertama.mp3", "begin kedua.mp3",
                                   "end kedua.mp3"}));
}

TEST_P(GaplessListPlayerTest, NoReachableSoundServerIsAnErrorNamingTheFile)
{
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, root.path() + "/no-server/native", {}});
    const QString error = ErrorOf(player, {first});
    EXPECT_TRUE(error.contains("pertama.mp3")) << error.toStdString();
    EXPECT_TRUE(error.contains("keluaran suara")) << error.toStdString();
}

TEST_P(GaplessListPlayerTest, AStopFromAnotherThreadEndsTheListAtOnce)
{
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=true"});
    std::mutex mutex;
    std::condition_variable begun;
    QStringList events;
    player.setObserver([&](const kiv::PlaybackEvent &e) {
        std::lock_guard<std::mutex> guard(mutex);
        events << EventText(e);
        begun.notify_all();
    });
    // The stop comes from a thread of its own once the first file has begun,
    // whichever thread plays.
    std::thread stopper([&] {
        std::unique_lock<std::mutex> guard(mutex);
        begun.wait(guard, [&] { return !events.isEmpty(); });
        guard.unlock();
        player.stop();
    });
    const Played played = Play(player, {first, second});
    stopper.join();
    EXPECT_FALSE(played.completed);
    EXPECT_EQ(played.error, QString());
    EXPECT_EQ(events, (QStringList{"begin pertama.mp3", "stopped pertama.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(PlayingThread, GaplessListPlayerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("PlainThread")
                                               : std::string("MainThread");
                         });

} // namespace
