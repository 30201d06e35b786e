// The one-stream player's failures that need no loudspeaker: a stream that
// ends before its sound could have been heard, and no sound server.

#include "AnnounceFixtures.h"

#include "announce/GaplessListPlayer.h"
#include "base/Error.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GaplessListPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        first = kiv::test::MakeToneMp3(root.path() + "/pertama.mp3", 1.0);
        second = kiv::test::MakeToneMp3(root.path() + "/kedua.mp3", 1.0);
    }

    // The error the player throws for the list, or "" when it threw none.
    static QString ErrorOf(kiv::GaplessListPlayer &player, const QStringList &paths)
    {
        try {
            player.playList(paths);
        } catch (const kiv::Error &e) {
            return e.message();
        }
        return QString();
    }

    QTemporaryDir root;
    QString first;
    QString second;
};

TEST_F(GaplessListPlayerTest, AStreamEndingBeforeItsSoundCouldBeHeardIsAnErrorNamingTheFile)
{
    // An output that swallows everything at once ends the stream at once,
    // as a sink that drops what it gets would: no silent success.
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=false"});
    const QString error = ErrorOf(player, {first, second});
    EXPECT_TRUE(error.contains("pertama.mp3")) << error.toStdString();
    EXPECT_TRUE(error.contains("berhenti lebih awal")) << error.toStdString();
}

TEST_F(GaplessListPlayerTest, AnOutputThatKeepsTimeEndsWithoutAnError)
{
    // The same list on an output that takes the sound at its own pace: the
    // early-end check does not fire on a sound played in full.
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=true"});
    QStringList events;
    player.setObserver([&](const kiv::PlaybackEvent &e) {
        static const char *const Words[] = {"begin", "end", "cut", "stopped"};
        events << QString::fromUtf8(Words[e.kind]) + " " + QFileInfo(e.path).fileName();
    });
    EXPECT_EQ(ErrorOf(player, {first, second}), QString());
    EXPECT_EQ(events, (QStringList{"begin pertama.mp3", "end pertama.mp3", "begin kedua.mp3",
                                   "end kedua.mp3"}));
}

TEST_F(GaplessListPlayerTest, NoReachableSoundServerIsAnErrorNamingTheFile)
{
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, root.path() + "/no-server/native", {}});
    const QString error = ErrorOf(player, {first});
    EXPECT_TRUE(error.contains("pertama.mp3")) << error.toStdString();
    EXPECT_TRUE(error.contains("keluaran suara")) << error.toStdString();
}

} // namespace
