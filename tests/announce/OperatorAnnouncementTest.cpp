/*
 * Runs OperatorAnnouncement's requests on an Announcer and checks which files reach the player.
 * The fixture makes a store of four messages, empty files of the same names in a Sound folder, and
 * a SimulatedClock at 09:15. It wires a SoundListBuilder and a SoundPlayback, whose player is a
 * NamesPlayer that only records base names, into an OperatorAnnouncement. Each case turns the
 * announcement into an Announcer::Work. The list is seeded with a stale line, to show that the
 * request builds a new list.
 */
#include "AnnounceFixtures.h"

#include "announce/Announcer.h"
#include "announce/MessageDatabase.h"
#include "announce/OperatorAnnouncement.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"
#include "base/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using kiv::AnnouncementResult;
using kiv::Announcer;
using kiv::OperatorAnnouncement;

namespace {

// The files the player was handed, by name.
class NamesPlayer : public kiv::SoundListPlayer
{
public:
    explicit NamesPlayer(QStringList &names) : m_names(names) {}
    // Records the base name of each path and reports success without playing anything; stop() has
    // nothing to end.
    bool playList(const QStringList &paths) override
    {
        for (const QString &path : paths)
            m_names << QDir(path).dirName();
        return true;
    }
    void stop() override {}

private:
    QStringList &m_names;
};

struct OperatorCase
{
    const char *name;
    std::function<Announcer::Work(const OperatorAnnouncement &)> request;
    QStringList played;
};

class OperatorAnnouncementTest : public ::testing::TestWithParam<OperatorCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Code 150 has two rows, bel.mp3 with id 2 and akhir15.mp3 with id 1; codes 201 and 202
        // hold one file each.
        const QString file = kiv::test::CreateMessageStore(
            dir.path(), "INSERT INTO msg VALUES (1, 2, 150, '', 'bel.mp3', 1);"
                        "INSERT INTO msg VALUES (2, 1, 150, '', 'akhir15.mp3', 1);"
                        "INSERT INTO msg VALUES (3, 1, 201, '', 'pagi.mp3', 1);"
                        "INSERT INTO msg VALUES (4, 1, 202, '', 'siang.mp3', 1);");
        const QString soundDir = dir.path() + "/Sound";
        ASSERT_TRUE(QDir().mkpath(soundDir));
        // Empty files are enough, since NamesPlayer uses only the names.
        for (const char *name : {"bel.mp3", "akhir15.mp3", "pagi.mp3", "siang.mp3"}) {
            QFile f(soundDir + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        database = std::make_unique<kiv::MessageDatabase>(file);
        builder = std::make_unique<kiv::SoundListBuilder>(*database, list, clock);
        // The volume callback does nothing here.
        playback = std::make_unique<kiv::SoundPlayback>(
            list, [] {}, [this] { return std::make_unique<NamesPlayer>(played); });
        playback->setSoundDir(soundDir);
        announcement = std::make_unique<OperatorAnnouncement>(*database, list, *builder, *playback);
    }

    QTemporaryDir dir;
    // The clock is fixed at 09:15, and the greeting case expects pagi.mp3, the file of code 201.
    kiv::SimulatedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 15))};
    kiv::SoundList list;
    QStringList played;
    std::unique_ptr<kiv::MessageDatabase> database;
    std::unique_ptr<kiv::SoundListBuilder> builder;
    std::unique_ptr<kiv::SoundPlayback> playback;
    std::unique_ptr<OperatorAnnouncement> announcement;
};

// The operator's commands build their list on the announcer's thread, from
// the values taken when they were asked, and play it there.
TEST_P(OperatorAnnouncementTest, BuildsAndPlaysItsListAsOneRequest)
{
    const OperatorCase &c = GetParam();
    // A line left from an earlier list that must not survive the request.
    list.setLines({"stale.mp3"});
    Announcer announcer;
    const AnnouncementResult result =
        announcer.runAndWait(Announcer::Origin::Operator, c.request(*announcement));
    // On failure, the result's error text is printed.
    EXPECT_TRUE(result.done()) << result.error.toStdString();
    EXPECT_EQ(played, c.played);
    EXPECT_FALSE(list.lines().contains("stale.mp3"));
}

// Code 150 plays in id order, akhir15.mp3 before bel.mp3, and an empty entry plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, OperatorAnnouncementTest,
    ::testing::Values(
        OperatorCase{"PlaySoundFile",
                     [](const OperatorAnnouncement &a) { return a.soundEntry("bel.mp3"); },
                     {"bel.mp3"}},
        OperatorCase{"PlaySoundFileGreetingScript",
                     [](const OperatorAnnouncement &a) { return a.soundEntry("<SAPA_WAKTU>"); },
                     {"pagi.mp3"}},
        OperatorCase{"PlaySoundFileWithoutEntry",
                     [](const OperatorAnnouncement &a) { return a.soundEntry(QString()); },
                     {}},
        OperatorCase{"PlaySoundFilesOfACode",
                     [](const OperatorAnnouncement &a) { return a.messageCode(150); },
                     {"akhir15.mp3", "bel.mp3"}}),
    [](const ::testing::TestParamInfo<OperatorCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
