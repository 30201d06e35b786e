/*
 * Drives SoundPlayback against a real temporary sound folder and a recording player, checking the
 * exact order of side effects each call produces. The fixture makes Sound/a.mp3, b.mp3, c.mp3 and
 * sub/d.mp3, puts outside.mp3 beside the folder, and wires the volume callback, the player factory
 * and the release callback into one PlayLog. A normal list therefore logs "volume", one "play" per
 * accepted file, "free" when the player is destroyed, then "release memory". Later tests cover
 * readying a player ahead with prepare and dropPrepared, stopping through stop() or an Interrupt,
 * errors, which lines are refused, and SoundFilePath on its own.
 */
#include "announce/SoundPlayback.h"
#include "announce/SoundList.h"
#include "base/Clock.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using kiv::SoundPlayback;

namespace {

// Records what it was asked to play; a path in `failing` raises the media
// layer's error.
struct PlayLog
{
    // Ordered record shared by the player and the fixture's callbacks, so one comparison checks
    // the relative order of volume, prepare, plays, stop, free and release.
    QStringList events;
    // Matched against the last path component only, so "b.mp3" here would also fail a b.mp3 inside
    // a subfolder.
    QStringList failing;
    // Counted in the player's constructor, so a test can tell whether the factory was called at
    // all.
    int playersMade = 0;
    // Runs while the named file plays, as a stop request from elsewhere would.
    QString duringFile;
    // Called after the file's "play" entry is logged and before the next path is checked, so a
    // stop or raise made here lands between two files.
    std::function<void()> during;
    // Told when a player is asked to ready itself.
    std::function<void()> onPrepare;
};

// Plays nothing: each path becomes a "play" entry under its last component, and stop() only sets a
// flag that playList reads before each file.
class RecordingPlayer : public kiv::SoundListPlayer
{
public:
    // Every construction goes through here, which makes playersMade equal to the number of factory
    // calls that returned a player.
    explicit RecordingPlayer(PlayLog &log) : m_log(log) { ++m_log.playersMade; }
    // "free" in the log marks the moment SoundPlayback destroys its player; tests expect it before
    // "release memory".
    ~RecordingPlayer() override { m_log.events << "free"; }
    void prepare() override
    {
        if (m_log.onPrepare)
            m_log.onPrepare();
    }
    // Returns true only when every path was reached without a stop; the flag is read before each
    // file, so a stop during one file keeps the next from starting.
    bool playList(const QStringList &paths) override
    {
        for (const QString &path : paths) {
            if (m_stopped)
                return false;
            // For "sub/d.mp3" this gives "d.mp3"; a link is logged under the name of the path it
            // was handed, so the logged name shows which path SoundPlayback resolved to.
            const QString name = QDir(path).dirName();
            // Thrown before logging, so the failing file leaves no "play" entry.
            if (m_log.failing.contains(name))
                throw kiv::Error("Could not determine type of stream.");
            m_log.events << "play " + name;
            if (name == m_log.duringFile && m_log.during)
                m_log.during();
        }
        return !m_stopped;
    }
    // Logged so tests can see SoundPlayback forwarded a stop to the player; the flag lasts for the
    // player's lifetime.
    void stop() override
    {
        m_log.events << "stop";
        m_stopped = true;
    }

private:
    PlayLog &m_log;
    bool m_stopped = false;
};

class SoundPlaybackTest : public ::testing::Test
{
protected:
    // The sub folder and the d.mp3 in it test lines with a subpath; outside.mp3 sits in the root,
    // outside Sound, as the target of escape attempts.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("Sound/sub"));
        soundDir = root.path() + "/Sound";
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "sub/d.mp3"})
            touch(soundDir + "/" + QString::fromUtf8(name));
        touch(root.path() + "/outside.mp3");
        playback.setSoundDir(soundDir);
    }

    // An empty file is enough: IsPlayableFile accepts an empty regular file. ASSERT_TRUE in this
    // void helper returns only from the helper; the failure is still recorded against the test.
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Removes the whole tree, links and fifo included, when the fixture is destroyed.
    QTemporaryDir root;
    QString soundDir;
    kiv::SoundList list;
    PlayLog log;
    int volumeCalls = 0;
    // Declared after list, log and volumeCalls so everything it refers to is constructed first.
    // The arguments are the list, a callback that counts and logs the volume step, a factory
    // making a RecordingPlayer on log, and a callback logging "release memory".
    SoundPlayback playback{list,
                           [this] {
                               ++volumeCalls;
                               log.events << "volume";
                           },
                           [this] { return std::make_unique<RecordingPlayer>(log); },
                           [this] { log.events << "release memory"; }};
};

// An empty list returns before the volume step and before any player is made.
TEST_F(SoundPlaybackTest, EmptyListReturnsAtOnceWithoutTouchingTheVolume)
{
    playback.Msg_SoundPlayList();
    EXPECT_EQ(volumeCalls, 0);
    EXPECT_EQ(log.playersMade, 0);
}

TEST_F(SoundPlaybackTest, VolumeFirstThenEveryExistingFileInOrderAgainAndAgain)
{
    // Of these nine lines only b, a, sub/d and the second b name regular files in the folder: the
    // missing file, the tag, the empty line and the folder "sub" are skipped, and "a.mp3 " keeps
    // its trailing space and so names no file. Duplicates play again and order is kept.
    list.setLines({"b.mp3", "tidak-ada.mp3", "<SAPA_WAKTU>", "a.mp3", "", "sub/d.mp3", "b.mp3",
                   "sub", "a.mp3 "});
    playback.Msg_SoundPlayList();
    EXPECT_EQ(log.events, (QStringList{"volume", "play b.mp3", "play a.mp3", "play d.mp3",
                                       "play b.mp3", "free", "release memory"}));
    // Lines are read, not consumed: all nine remain.
    EXPECT_EQ(list.count(), 9) << "playing leaves the list as it was";
}

TEST_F(SoundPlaybackTest, APreparedPlayerPlaysTheNextListAndOneNotUsedIsLetGo)
{
    // Logs "prepare" so the order between the player's readying and the volume step is visible.
    log.onPrepare = [this] { log.events << "prepare"; };
    list.setLines({"a.mp3"});

    // Prepared while the zones open: the list's own call makes no player.
    playback.prepare();
    // A second prepare while one player is held makes none: playersMade stays 1 and "prepare"
    // appears once.
    playback.prepare();
    EXPECT_EQ(log.playersMade, 1);
    EXPECT_TRUE(playback.Msg_SoundPlayList());
    EXPECT_EQ(log.events,
              (QStringList{"prepare", "volume", "play a.mp3", "free", "release memory"}));

    // Nothing prepared it: the player readies itself before the volume is set.
    log.events.clear();
    // With nothing prepared the list makes its own player and readies it before the volume step,
    // giving the same log as the prepared case.
    EXPECT_TRUE(playback.Msg_SoundPlayList());
    EXPECT_EQ(log.playersMade, 2);
    EXPECT_EQ(log.events,
              (QStringList{"prepare", "volume", "play a.mp3", "free", "release memory"}));

    // The announcement ended before its sound.
    log.events.clear();
    // dropPrepared only destroys the held player: "free" without a volume step or "release
    // memory".
    playback.prepare();
    playback.dropPrepared();
    EXPECT_EQ(log.events, (QStringList{"prepare", "free"}));

    // A stop before the list uses the prepared player up all the same.
    log.events.clear();
    playback.prepare();
    // An interrupt already raised still consumes the prepared player ("free") but sets no volume
    // and releases no memory; volumeCalls stays at the 2 from the two lists above.
    kiv::Interrupt raised;
    raised.raise();
    EXPECT_FALSE(playback.Msg_SoundPlayList(&raised));
    EXPECT_EQ(log.events, (QStringList{"prepare", "free"}));
    EXPECT_EQ(volumeCalls, 2);
}

// A factory that always throws: prepare swallows its error, and the list calls the factory again
// and lets that error reach the caller, so attempts goes 1 then 2.
TEST_F(SoundPlaybackTest, APlayerThatCannotBeMadeAheadIsMadeForTheListWhichSaysWhy)
{
    int attempts = 0;
    SoundPlayback failing{list, [] {},
                          [&]() -> std::unique_ptr<kiv::SoundListPlayer> {
                              ++attempts;
                              throw kiv::Error("no player");
                          },
                          [] {}};
    failing.setSoundDir(soundDir);
    list.setLines({"a.mp3"});
    failing.prepare(); // never throws
    EXPECT_EQ(attempts, 1);
    EXPECT_THROW(failing.Msg_SoundPlayList(), kiv::Error);
    EXPECT_EQ(attempts, 2);
}

// The volume step comes before the files are checked: with none playable it is still taken, and a
// player is still made and freed.
TEST_F(SoundPlaybackTest, NoExistingFileStillSetsTheVolume)
{
    list.setLines({"x.mp3", "y.mp3"});
    playback.Msg_SoundPlayList();
    EXPECT_EQ(log.events, (QStringList{"volume", "free", "release memory"}));
}

TEST_F(SoundPlaybackTest, NamesInAnotherCaseArePlayedAndLinksOutOfTheFolderAreNot)
{
    // escape.mp3 points at the file outside the folder and alias.mp3 at c.mp3 inside it.
    ASSERT_TRUE(QFile::link(root.path() + "/outside.mp3", soundDir + "/escape.mp3"));
    ASSERT_TRUE(QFile::link(soundDir + "/c.mp3", soundDir + "/alias.mp3"));
    // "A.MP3" and "SUB/D.Mp3" find a.mp3 and sub/d.mp3 regardless of case, while both spellings of
    // escape.mp3 are refused because the link target lies outside the folder.
    list.setLines({"A.MP3", "escape.mp3", "SUB/D.Mp3", "alias.mp3", "Escape.MP3"});
    playback.Msg_SoundPlayList();
    // The link inside the folder plays under its real name.
    EXPECT_EQ(log.events, (QStringList{"volume", "play a.mp3", "play d.mp3", "play c.mp3", "free",
                                       "release memory"}));
}

// A pipe, a device or a folder under a sound file's name would be read
// without end or not at all: only regular files reach the player.
TEST_F(SoundPlaybackTest, OnlyRegularFilesAreHandedToThePlayer)
{
    // A fifo would block the reader, a folder cannot be read as sound, and /dev/zero never ends;
    // all three sit in the folder under playable-looking names.
    ASSERT_TRUE(::mkfifo(QFile::encodeName(soundDir + "/pipe.mp3"), 0600) == 0);
    ASSERT_TRUE(QDir(soundDir).mkdir("folder.mp3"));
    ASSERT_TRUE(QFile::link("/dev/zero", soundDir + "/zero.mp3"));
    list.setLines({"pipe.mp3", "a.mp3", "folder.mp3", "zero.mp3", "b.mp3"});
    playback.Msg_SoundPlayList();
    EXPECT_EQ(log.events,
              (QStringList{"volume", "play a.mp3", "play b.mp3", "free", "release memory"}));
    for (const char *name : {"pipe.mp3", "folder.mp3", "zero.mp3"})
        EXPECT_FALSE(SoundPlayback::IsPlayableFile(soundDir + "/" + name)) << name;
    // The empty a.mp3 passes, so being a regular file matters and its size does not.
    EXPECT_TRUE(SoundPlayback::IsPlayableFile(soundDir + "/a.mp3"));
}

TEST_F(SoundPlaybackTest, LinesLeadingOutOfTheSoundFolderAreSkipped)
{
    // Covers a relative climb out, an absolute path, a climb through a subfolder, and
    // "sub/../a.mp3", which would land inside the folder; none of them plays.
    list.setLines(
        {"../outside.mp3", root.path() + "/outside.mp3", "sub/../../outside.mp3", "sub/../a.mp3"});
    playback.Msg_SoundPlayList();
    EXPECT_EQ(log.events, (QStringList{"volume", "free", "release memory"}));
}

TEST_F(SoundPlaybackTest, AnErrorStopsTheRestFreesThePlayerAndReachesTheCaller)
{
    // Only b.mp3 throws, so a.mp3 plays and c.mp3 must never start.
    log.failing << "b.mp3";
    list.setLines({"a.mp3", "b.mp3", "c.mp3"});
    try {
        playback.Msg_SoundPlayList();
        FAIL() << "no error";
    } catch (const kiv::Error &e) {
        EXPECT_EQ(e.message(), "Could not determine type of stream.");
    }
    // The player is freed and memory released before the exception leaves Msg_SoundPlayList; its
    // message reaches the caller unchanged.
    EXPECT_EQ(log.events, (QStringList{"volume", "play a.mp3", "free", "release memory"}));
}

TEST_F(SoundPlaybackTest, StopDuringAFileStopsThePlayerAndStartsNoFurtherFile)
{
    list.setLines({"a.mp3", "b.mp3", "c.mp3"});
    log.duringFile = "b.mp3";
    // Calls stop() from inside playback of b.mp3, as a request arriving while a file plays.
    log.during = [this] { playback.stop(); };
    // A stopped list reports false; the log shows the stop forwarded to the player and c.mp3 never
    // started.
    EXPECT_FALSE(playback.Msg_SoundPlayList());
    EXPECT_EQ(log.events, (QStringList{"volume", "play a.mp3", "play b.mp3", "stop", "free",
                                       "release memory"}));
}

TEST_F(SoundPlaybackTest, AStopWhileNothingPlaysIsForgotten)
{
    // No player exists yet, so this stop reaches nothing and the next list plays in full and
    // returns true.
    playback.stop();
    list.setLines({"a.mp3"});
    EXPECT_TRUE(playback.Msg_SoundPlayList());
    EXPECT_EQ(log.events, (QStringList{"volume", "play a.mp3", "free", "release memory"}));
}

TEST_F(SoundPlaybackTest, AnInterruptRaisedDuringTheListStopsIt)
{
    kiv::Interrupt interrupt;
    list.setLines({"a.mp3", "b.mp3", "c.mp3"});
    log.duringFile = "a.mp3";
    // Raised while a.mp3 plays; SoundPlayback must turn it into a player stop, so b and c never
    // start.
    log.during = [&] { interrupt.raise(); };
    EXPECT_FALSE(playback.Msg_SoundPlayList(&interrupt));
    EXPECT_EQ(log.events, (QStringList{"volume", "play a.mp3", "stop", "free", "release memory"}));

    // The waker is gone with the call: a later raise reaches no player.
    interrupt.clear();
    log.events.clear();
    interrupt.raise();
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(SoundPlaybackTest, AnInterruptAlreadyRaisedPlaysNothingAndLeavesTheVolume)
{
    // Raised before the call, with nothing prepared: no factory call, no volume step, and false.
    kiv::Interrupt interrupt;
    interrupt.raise();
    list.setLines({"a.mp3"});
    EXPECT_FALSE(playback.Msg_SoundPlayList(&interrupt));
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(log.playersMade, 0);
}

// An empty expected string means SoundFilePath refuses the line.
struct PathCase
{
    const char *line;
    const char *expected;
};

class SoundFilePathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(SoundFilePathTest, InsideTheFolderOrNothing)
{
    // The folder need not exist: the result is checked as a string only.
    EXPECT_EQ(SoundPlayback::SoundFilePath("/opt/kiv/Sound", GetParam().line).toStdString(),
              GetParam().expected);
}

// A trailing space is kept, a subfolder is allowed, and "..bel.mp3" is an ordinary name; a parent
// step that leaves the folder, an absolute path and a bare ".." all give an empty path.
INSTANTIATE_TEST_SUITE_P(Lines, SoundFilePathTest,
                         ::testing::Values(PathCase{"bel.mp3", "/opt/kiv/Sound/bel.mp3"},
                                           PathCase{"bel 1.mp3 ", "/opt/kiv/Sound/bel 1.mp3 "},
                                           PathCase{"pagi/1.mp3", "/opt/kiv/Sound/pagi/1.mp3"},
                                           PathCase{"..bel.mp3", "/opt/kiv/Sound/..bel.mp3"},
                                           PathCase{"../Kiv.db3", ""}, PathCase{"a/../../x", ""},
                                           PathCase{"/etc/passwd", ""}, PathCase{"..", ""}));

} // namespace
