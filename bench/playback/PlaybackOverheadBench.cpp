// Playback overhead per file: from the call that plays a file to the player's
// end notice, minus the file's own length, over a list of ten short files.
// The files are made with sox and lame in a temporary folder and played to the
// default output (a PulseAudio null sink will do).
//
//   kiv_bench_playback [files=10] [seconds=0.5]

#include "announce/AnnouncementLock.h"
#include "announce/MediaFilePlayer.h"
#include "announce/MediaLength.h"
#include "announce/SoundList.h"
#include "announce/SoundPlayback.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// True only when the program finished within 60 s, exited normally and returned 0; a program that
// cannot be started fails the wait and so gives false.
bool Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One per playToEnd call, in call order; lengthMs stays 0 until main fills it from the lengths
// table by name.
struct Sample
{
    QString name;
    qint64 lengthMs;
    qint64 elapsedMs;
};

// Wraps a MediaFilePlayer and times each playToEnd call, appending to a vector owned by main,
// which outlives every player the factory makes.
class TimingPlayer : public kiv::SoundFilePlayer
{
public:
    explicit TimingPlayer(std::vector<Sample> &samples) : m_samples(samples) {}
    void playToEnd(const QString &path) override
    {
        QElapsedTimer t;
        t.start();
        m_player.playToEnd(path);
        // dirName() of a file path is its last component, the bare file name, which matches the
        // keys of main's lengths table.
        m_samples.push_back({QDir(path).dirName(), 0, t.elapsed()});
    }
    void stop() override { m_player.stop(); }

private:
    std::vector<Sample> &m_samples;
    kiv::MediaFilePlayer m_player;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi and atof give 0 for text that is not a number, so the floors make such input play one
    // file of 0.1 s.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const double seconds = argc > 2 ? std::max(0.1, atof(argv[2])) : 0.5;

    QTemporaryDir dir;
    QStringList lines;
    QHash<QString, qint64> lengths;
    for (int i = 0; i < count; ++i) {
        // The name ends in .mp3 and the intermediate WAV appends .wav to it; file 3 is "nada3.mp3"
        // at 440 + 40 * 3 = 560 Hz, so neighbours differ in pitch.
        const QString name = QStringLiteral("nada%1.mp3").arg(i);
        const QString wav = dir.path() + "/" + name + ".wav";
        const QString mp3 = dir.path() + "/" + name;
        if (!Run("sox", {"-n", "-r", "22050", "-c", "1", wav, "synth", QString::number(seconds),
                         "sine", QString::number(440 + 40 * i)}) ||
            !Run("lame", {"--quiet", wav, mp3})) {
            std::fprintf(stderr, "sox and lame are needed to make the files\n");
            return 2;
        }
        lines << name;
        // The length is taken from the encoded MP3, so what the encoder adds counts as the file's
        // own length rather than as overhead.
        lengths[name] = kiv::MediaLengthMs(mp3);
    }

    kiv::SoundList list;
    kiv::AnnouncementLock lock;
    std::vector<Sample> samples;
    // Each player the playback asks for is a fresh TimingPlayer writing into the same samples
    // vector.
    kiv::SoundPlayback playback(
        list, lock, [] {}, [&] { return std::make_unique<TimingPlayer>(samples); });
    playback.setSoundDir(dir.path());
    list.setLines(lines);

    QElapsedTimer whole;
    whole.start();
    try {
        playback.Msg_SoundPlayList();
    } catch (const kiv::Error &e) {
        std::fprintf(stderr, "playback failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    const qint64 total = whole.elapsed();

    std::vector<qint64> overheads;
    qint64 lengthSum = 0;
    std::printf("%-12s %10s %10s %10s\n", "file", "length ms", "call ms", "overhead");
    for (Sample &s : samples) {
        s.lengthMs = lengths.value(s.name);
        lengthSum += s.lengthMs;
        // Overhead is the call's time minus the file's length, so it is negative when a call
        // returns sooner than that length.
        overheads.push_back(s.elapsedMs - s.lengthMs);
        std::printf("%-12s %10lld %10lld %10lld\n", qPrintable(s.name), (long long)s.lengthMs,
                    (long long)s.elapsedMs, (long long)(s.elapsedMs - s.lengthMs));
    }
    std::sort(overheads.begin(), overheads.end());
    // For an even count this takes the upper of the two middle values: ten files give index 5, the
    // sixth smallest.
    const qint64 median = overheads[overheads.size() / 2];
    qint64 sum = 0;
    for (qint64 o : overheads)
        sum += o;
    // The last figure spreads the whole list's time beyond its sound over the files, so it also
    // counts time spent between calls that no per-call figure sees.
    std::printf("\nfiles %zu, overhead per file: mean %.1f ms, median %lld ms, min %lld ms, max "
                "%lld ms\nwhole list %lld ms for %lld ms of sound (%.1f ms per file)\n",
                samples.size(), double(sum) / double(overheads.size()), (long long)median,
                (long long)overheads.front(), (long long)overheads.back(), (long long)total,
                (long long)lengthSum, double(total - lengthSum) / double(samples.size()));
    return 0;
}
