// What the loudspeakers get: the program plays a list of tones into a null
// sink of the test's own while the sink's monitor is recorded, and the
// recording is cut into the tones it holds. Each list is played by the
// player in this process and by the player's own process (kiv-play).

#include "OffTheWindowThread.h"
#include "PulseAudioServer.h"
#include "SinkRecording.h"

#include "announce/GaplessListPlayer.h"
#include "announce/ProcessListPlayer.h"
#include "announce/SoundList.h"
#include "announce/SoundPlayback.h"
#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

namespace {

using kiv::soundcheck::HeardSegment;

// Three tones that tell themselves apart by level (and pitch), of three
// lengths, so that a lost or shifted file shows.
struct Tone
{
    const char *name;
    double seconds;
    int frequency;
    double amplitude;
};
// The order matters: levels() passes these amplitudes to SegmentsByLevel in this order, so a heard
// segment's level is its tone's index here (0 satu, 1 dua, 2 tiga).
const Tone Tones[] = {{"satu", 0.5, 1000, 0.2}, {"dua", 0.3, 1500, 0.45}, {"tiga", 0.6, 2200, 0.8}};
// How far a heard tone's length may differ from its file's, in either direction; for example, satu
// (0.5 s) must be heard as 480 to 520 ms.
constexpr double HeardToleranceMs = 20.0;

void MakeTone(const QString &path, const Tone &t)
{
    QString why;
    EXPECT_TRUE(kiv::soundcheck::MakeLevelTone(path, t.seconds, t.frequency, t.amplitude, &why))
        << why.toStdString();
}
// The longest silence allowed between two tones, on top of the padding of the file before. A WAV
// counts as 0 ms of padding, so its gap may be at most 20 ms.
constexpr double GapTargetMs = 20.0;

enum class Player { InProcess, OwnProcess };

// One row of the list test: name becomes the test's name, suffix picks WAV or MP3 files, and
// sinkRunning feeds silence into the sink while the list plays.
struct HeardCase
{
    const char *name;
    const char *suffix;
    bool sinkRunning;
    Player player;
    int files; // the first `files` of Tones
};

// Lets gtest show a case by its name in test output.
void PrintTo(const HeardCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeardPlayback : public ::testing::Test
{
protected:
    // Every case needs the private null sink loaded; its error says why not. Tones are written
    // into the temporary directory, and playback looks up list lines in it.
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(sink.isLoaded()) << sink.error().toStdString();
        soundDir = root.path();
    }

    // The amplitudes in Tones order: the levels the recording is sorted into.
    QList<double> levels() const
    {
        QList<double> out;
        for (const Tone &t : Tones)
            out << t.amplitude;
        return out;
    }

    // Plays `lines` through the program's playback into the private sink and
    // returns what the monitor heard, without the silence around it; the
    // player's events, as "begin satu.wav", into `events` when given.
    QList<HeardSegment> playAndRecord(const QStringList &lines, bool sinkRunning, Player which,
                                      QString *error = nullptr, QStringList *events = nullptr)
    {
        // Created in every case but started only when sinkRunning, so in the idle cases only the
        // list feeds the sink.
        kiv::soundcheck::SilencePlayer keepRunning(sink.name());
        QString why;
        if (sinkRunning) {
            EXPECT_TRUE(keepRunning.start(&why)) << why.toStdString();
        }
        // Recording begins before playback so that the first tone's start is captured.
        kiv::soundcheck::MonitorRecorder recorder(sink.name());
        EXPECT_TRUE(recorder.start(&why)) << why.toStdString();

        kiv::SoundList list;
        const kiv::PlaybackOutput output{sink.name(), {}, {}};
        // Playback runs off this thread, so the observer may be called elsewhere; the mutex keeps
        // the appends to `events` apart.
        std::mutex eventsMutex;
        const kiv::PlaybackObserver observer = [&](const kiv::PlaybackEvent &e) {
            static const char *const Words[] = {"begin", "end", "cut", "stopped"};
            std::lock_guard<std::mutex> guard(eventsMutex);
            if (events)
                *events << QString::fromUtf8(Words[e.kind]) + " " + QFileInfo(e.path).fileName();
        };
        // SoundPlayback plays `list` with a player from this factory: in-process GaplessListPlayer
        // or ProcessListPlayer. Both get default limits, the private sink as output and the same
        // observer.
        kiv::SoundPlayback playback(
            list, [] {},
            [&]() -> std::unique_ptr<kiv::SoundListPlayer> {
                if (which == Player::OwnProcess) {
                    auto player =
                        std::make_unique<kiv::ProcessListPlayer>(kiv::PlaybackLimits(), output);
                    player->setObserver(observer);
                    return player;
                }
                auto player =
                    std::make_unique<kiv::GaplessListPlayer>(kiv::PlaybackLimits(), output);
                player->setObserver(observer);
                return player;
            });
        playback.setSoundDir(soundDir);
        list.setLines(lines);
        try {
            // Off the window's thread, as the program plays; this thread reads
            // the recorder meanwhile.
            EXPECT_TRUE(kiv::test::RunOffTheWindowThread([&] { playback.Msg_SoundPlayList(); }));
        } catch (const kiv::Error &e) {
            // A player error fails the test unless the caller asked for it, as the failure test
            // does.
            if (!error)
                ADD_FAILURE() << e.message().toStdString();
            else
                *error = e.message();
        }
        // The recording is sorted into the tone levels, with silence as a negative level. Silence
        // before playback starts and after it ends is trimmed, so only the gaps between tones
        // remain.
        QList<HeardSegment> heard = kiv::soundcheck::SegmentsByLevel(recorder.stop(), levels());
        while (!heard.isEmpty() && heard.first().level < 0)
            heard.removeFirst();
        while (!heard.isEmpty() && heard.last().level < 0)
            heard.removeLast();
        return heard;
    }

    // A trace of the segments for failure messages, e.g. "tone 0 500 ms; silence 12 ms; tone 1 300
    // ms; ".
    static std::string Describe(const QList<HeardSegment> &heard)
    {
        std::string out;
        for (const HeardSegment &s : heard)
            out += (s.level < 0 ? std::string("silence") : "tone " + std::to_string(s.level)) +
                   " " + std::to_string(int(s.lengthMs)) + " ms; ";
        return out;
    }

    QTemporaryDir root;
    QString soundDir;
    kiv::soundcheck::PrivateNullSink sink;
};

class HeardList : public HeardPlayback, public ::testing::WithParamInterface<HeardCase>
{
};

TEST_P(HeardList, EveryFileIsHeardWholeAndBackToBack)
{
    const HeardCase &c = GetParam();
    QStringList lines;
    QList<double> paddingMs;
    QStringList expectedEvents;
    // For each file: write the tone, add it to the list, note its MP3 encoder padding (clamped at
    // 0, so a WAV adds none), and expect a begin then an end event.
    for (int i = 0; i < c.files; ++i) {
        const Tone &t = Tones[i];
        const QString name = QString::fromUtf8(t.name) + QString::fromUtf8(c.suffix);
        MakeTone(soundDir + "/" + name, t);
        lines << name;
        paddingMs << std::max(0.0, kiv::soundcheck::Mp3EncoderPaddingMs(soundDir + "/" + name));
        expectedEvents << "begin " + name << "end " + name;
    }

    QStringList events;
    const QList<HeardSegment> heard =
        playAndRecord(lines, c.sinkRunning, c.player, nullptr, &events);
    EXPECT_EQ(events, expectedEvents);

    // Tone, tone, tone, with nothing between them but short silences.
    QList<HeardSegment> tones;
    QList<double> gaps;
    for (const HeardSegment &s : heard) {
        if (s.level >= 0)
            tones << s;
        else
            gaps << s.lengthMs;
    }
    // An exact count: a lost, repeated or merged file changes it.
    ASSERT_EQ(tones.size(), c.files) << Describe(heard);
    for (int i = 0; i < c.files; ++i) {
        // A tone's level names which file was heard, so this checks order as well as identity.
        EXPECT_EQ(tones[i].level, i) << Describe(heard);
        EXPECT_NEAR(tones[i].lengthMs, Tones[i].seconds * 1000.0, HeardToleranceMs)
            << Tones[i].name << ": " << Describe(heard);
    }
    // At most one silence between each pair of tones, because the leading and trailing silence was
    // trimmed.
    ASSERT_LE(gaps.size(), c.files - 1) << Describe(heard);
    // Trimming leaves heard[0] a tone, so a silence at i always has a tone at i - 1. For example,
    // if dua.mp3 has 26 ms of padding, the gap after it may be up to 46 ms.
    for (int i = 0; i + 1 < heard.size(); ++i) {
        if (heard[i].level >= 0)
            continue;
        // A silence follows a tone: the file before it may add its own padding.
        const int before = heard[i - 1].level;
        EXPECT_LE(heard[i].lengthMs, paddingMs.value(before) + GapTargetMs) << Describe(heard);
    }
}

// Each format is played on an idle and a running sink in this process. The own-process player
// covers fewer combinations, plus one-file lists, which have no gap at all.
INSTANTIATE_TEST_SUITE_P(
    Lists, HeardList,
    ::testing::Values(HeardCase{"WavIdleSink", ".wav", false, Player::InProcess, 3},
                      HeardCase{"WavRunningSink", ".wav", true, Player::InProcess, 3},
                      HeardCase{"Mp3IdleSink", ".mp3", false, Player::InProcess, 3},
                      HeardCase{"Mp3RunningSink", ".mp3", true, Player::InProcess, 3},
                      HeardCase{"OwnProcessWavIdleSink", ".wav", false, Player::OwnProcess, 3},
                      HeardCase{"OwnProcessMp3RunningSink", ".mp3", true, Player::OwnProcess, 3},
                      HeardCase{"OwnProcessOneWav", ".wav", false, Player::OwnProcess, 1},
                      HeardCase{"OwnProcessOneMp3", ".mp3", true, Player::OwnProcess, 1}),
    [](const ::testing::TestParamInfo<HeardCase> &info) { return std::string(info.param.name); });

// Runs the same failure with each player.
class HeardFailure : public HeardPlayback, public ::testing::WithParamInterface<Player>
{
};

TEST_P(HeardFailure, UnplayableFileInTheMiddleEndsTheListAfterTheFirstIsHeardWhole)
{
    MakeTone(soundDir + "/satu.wav", Tones[0]);
    MakeTone(soundDir + "/tiga.wav", Tones[2]);
    // 4096 'x' bytes named .mp3, so the file cannot be decoded as sound.
    QFile broken(soundDir + "/rusak.mp3");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();

    QString error;
    QStringList events;
    const QList<HeardSegment> heard =
        playAndRecord({"satu.wav", "rusak.mp3", "tiga.wav"}, false, GetParam(), &error, &events);

    // The error names the broken file. satu begins and ends, and tiga never begins, so after
    // trimming a single tone segment is left.
    EXPECT_TRUE(error.contains("rusak.mp3")) << error.toStdString();
    EXPECT_EQ(events, (QStringList{"begin satu.wav", "end satu.wav"}));
    ASSERT_EQ(heard.size(), 1) << Describe(heard);
    EXPECT_EQ(heard[0].level, 0);
    EXPECT_NEAR(heard[0].lengthMs, Tones[0].seconds * 1000.0, HeardToleranceMs) << Describe(heard);
}

// Test names follow the player: OwnProcess or InProcess.
INSTANTIATE_TEST_SUITE_P(Players, HeardFailure,
                         ::testing::Values(Player::InProcess, Player::OwnProcess),
                         [](const ::testing::TestParamInfo<Player> &info) {
                             return info.param == Player::OwnProcess ? std::string("OwnProcess")
                                                                     : std::string("InProcess");
                         });

} // namespace
