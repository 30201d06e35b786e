// What the loudspeakers hear when a sound list plays: the program's playback
// plays lists of tones into a null sink of the benchmark's own while the
// sink's monitor is recorded; the recording is cut into tones by level.
//
// For lists of 0.5 s, 2 s and 10 s files, WAV and MP3, first with the sink
// idle and then kept running by another stream, it reports each boundary's
// silence (median, worst), each file's heard length against its own, the
// first file's, and the list's wall time over the sum of its lengths. Last,
// how long a stop request takes to silence a playing list.
//
//   kiv_bench_playback [lengths=0.5,2,10] [formats=wav,mp3]
//   KIV_BENCH_SINK=<sink> PULSE_SERVER=<own server> kiv_bench_playback ...
//
// Needs a sound server (a PulseAudio null sink will do) and pactl, parec,
// pacat, sox and lame. Exit status 0 when every target is met, 1 when one is
// missed, 2 when the run could not be set up.

#include "SinkRecording.h"

#include "announce/SoundList.h"
#include "announce/SoundPlayback.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

using namespace kiv::soundcheck;

namespace {

const double Levels[] = {0.2, 0.45, 0.8};
const int Frequencies[] = {1000, 1500, 2200};

constexpr double WavGapTargetMs = 20.0;
constexpr double Mp3GapMarginMs = 20.0;
constexpr double WallOverheadTargetMs = 250.0;
constexpr double HeardTargetMs = 20.0;
constexpr double StopTargetMs = 200.0;

int FilesFor(double seconds)
{
    return seconds < 1.0 ? 10 : seconds < 5.0 ? 5 : 3;
}

struct ListResult
{
    bool ok = false;
    QString error;
    int heardTones = 0;
    QList<double> gapsMs;      // one per boundary between two files
    QList<double> heardDiffMs; // heard minus own length, per file
    double wallMs = 0;
    double lengthsMs = 0;
};

double Median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Worst(const QList<double> &v)
{
    double w = 0;
    for (double x : v)
        w = std::max(w, std::fabs(x));
    return w;
}

ListResult PlayList(const QString &sink, const QString &dir, const QStringList &lines,
                    double seconds, bool running)
{
    ListResult r;
    QList<double> levels;
    for (double l : Levels)
        levels << l;

    SilencePlayer keepRunning(sink);
    QString why;
    if (running && !keepRunning.start(&why)) {
        r.error = why;
        return r;
    }
    MonitorRecorder recorder(sink);
    if (!recorder.start(&why)) {
        r.error = why;
        return r;
    }

    kiv::SoundList list;
    kiv::SoundPlayback playback(list, [] {});
    playback.setSoundDir(dir);
    list.setLines(lines);
    QElapsedTimer wall;
    wall.start();
    try {
        playback.Msg_SoundPlayList();
    } catch (const kiv::Error &e) {
        r.error = e.message();
    }
    r.wallMs = double(wall.nsecsElapsed()) / 1e6;
    r.lengthsMs = seconds * 1000.0 * lines.size();

    QList<HeardSegment> heard = SegmentsByLevel(recorder.stop(), levels);
    while (!heard.isEmpty() && heard.first().level < 0)
        heard.removeFirst();
    while (!heard.isEmpty() && heard.last().level < 0)
        heard.removeLast();
    QList<HeardSegment> tones;
    for (int i = 0; i < heard.size(); ++i) {
        if (heard[i].level >= 0) {
            tones << heard[i];
            r.heardDiffMs << heard[i].lengthMs - seconds * 1000.0;
            if (i + 1 < heard.size())
                r.gapsMs << (heard[i + 1].level < 0 ? heard[i + 1].lengthMs : 0.0);
        }
    }
    r.heardTones = int(tones.size());
    r.ok = r.error.isEmpty() && r.heardTones == lines.size();
    return r;
}

// Plays a long list and asks for a stop from another thread; returns the
// time from the request to the call's return and to the last tone sample.
bool MeasureStop(const QString &sink, const QString &dir, double *returnMs, double *silentMs)
{
    QString why;
    if (!MakeLevelTone(dir + "/stop.wav", 10.0, Frequencies[2], Levels[2], &why))
        return false;
    // One clock for the request and the recording: the recording's first
    // samples arrive (within parec's 10 ms latency) when start() returns.
    QElapsedTimer clock;
    clock.start();
    MonitorRecorder recorder(sink);
    if (!recorder.start(&why))
        return false;
    const double recordingStartMs = double(clock.nsecsElapsed()) / 1e6;
    kiv::SoundList list;
    kiv::SoundPlayback playback(list, [] {});
    playback.setSoundDir(dir);
    list.setLines({"stop.wav", "stop.wav"});

    std::atomic<qint64> requestedAtNs{-1};
    std::thread stopper([&] {
        // Let a second of sound play, then ask; the benchmark's own wall
        // clock is all this thread waits for.
        QThread::msleep(1000);
        requestedAtNs = clock.nsecsElapsed();
        playback.stop();
    });
    playback.Msg_SoundPlayList();
    const qint64 returnedNs = clock.nsecsElapsed();
    stopper.join();

    QList<double> levels;
    levels << Levels[2];
    const QList<HeardSegment> heard = SegmentsByLevel(recorder.stop(), levels);
    double toneEnd = -1;
    for (const HeardSegment &s : heard)
        if (s.level >= 0)
            toneEnd = s.startMs + s.lengthMs;
    const double requestedMs = double(requestedAtNs) / 1e6;
    *returnMs = double(returnedNs) / 1e6 - requestedMs;
    *silentMs = (recordingStartMs + toneEnd) - requestedMs;
    return toneEnd >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<double> lengths{0.5, 2.0, 10.0};
    QStringList formats{"wav", "mp3"};
    if (argc > 1) {
        lengths.clear();
        for (const QString &s : QString::fromLocal8Bit(argv[1]).split(','))
            lengths << s.toDouble();
    }
    if (argc > 2)
        formats = QString::fromLocal8Bit(argv[2]).split(',');

    // The program plays to the default sink; point this process's default at
    // a private one, so other sound on the machine does not mix in. A player
    // that names the server's default sink itself (Qt's media player does)
    // needs a sound server of the benchmark's own instead: KIV_BENCH_SINK
    // then names that server's default sink, which is recorded as it is.
    const QString givenSink = qEnvironmentVariable("KIV_BENCH_SINK");
    std::unique_ptr<PrivateNullSink> privateSink;
    if (givenSink.isEmpty()) {
        privateSink = std::make_unique<PrivateNullSink>();
        if (!privateSink->isLoaded()) {
            std::fprintf(stderr, "cannot load a null sink: %s\n", qPrintable(privateSink->error()));
            return 2;
        }
        qputenv("PULSE_SINK", privateSink->name().toUtf8());
    }
    const QString sinkName = givenSink.isEmpty() ? privateSink->name() : givenSink;

    QTemporaryDir dir;
    bool allMet = true;
    std::printf("%-6s %-4s %-7s %5s %6s %9s %9s %9s %9s %9s %9s  %s\n", "length", "fmt", "sink",
                "files", "heard", "gap med", "gap worst", "gap tgt", "heard dev", "first dev",
                "wall over", "targets");
    for (const QString &format : formats) {
        for (double seconds : lengths) {
            const int files = FilesFor(seconds);
            QStringList lines;
            double paddingMs = 0;
            QString why;
            for (int i = 0; i < files; ++i) {
                const QString name = QStringLiteral("t%1_%2.%3")
                                         .arg(QString::number(seconds))
                                         .arg(i % 3)
                                         .arg(format);
                if (i < 3 && !MakeLevelTone(dir.path() + "/" + name, seconds, Frequencies[i % 3],
                                            Levels[i % 3], &why)) {
                    std::fprintf(stderr, "cannot make the files: %s\n", qPrintable(why));
                    return 2;
                }
                paddingMs = std::max(paddingMs, Mp3EncoderPaddingMs(dir.path() + "/" + name));
                lines << name;
            }
            const double gapTarget =
                format == "mp3" ? std::max(0.0, paddingMs) + Mp3GapMarginMs : WavGapTargetMs;
            for (bool running : {false, true}) {
                const ListResult r = PlayList(sinkName, dir.path(), lines, seconds, running);
                const double gapWorst = Worst(r.gapsMs);
                const double heardWorst = Worst(r.heardDiffMs);
                const double first = r.heardDiffMs.isEmpty() ? NAN : r.heardDiffMs.first();
                const double over = r.wallMs - r.lengthsMs;
                const bool met = r.ok && gapWorst <= gapTarget && heardWorst <= HeardTargetMs &&
                                 over <= WallOverheadTargetMs;
                allMet = allMet && met;
                std::printf(
                    "%-6.1f %-4s %-7s %5d %6d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f  %s%s%s\n",
                    seconds, qPrintable(format), running ? "running" : "idle", files, r.heardTones,
                    Median(r.gapsMs), gapWorst, gapTarget, heardWorst, first, over,
                    met ? "met" : "MISSED",
                    r.error.isEmpty() ? "" : "  error: ", qPrintable(r.error));
                std::fflush(stdout);
            }
        }
    }

    double returnMs = 0, silentMs = 0;
    if (MeasureStop(sinkName, dir.path(), &returnMs, &silentMs)) {
        const bool met = returnMs <= StopTargetMs && silentMs <= StopTargetMs;
        allMet = allMet && met;
        std::printf("\nstop: call returned %.1f ms after the request; sound heard %.1f ms past "
                    "it (target %.0f ms): %s\n",
                    returnMs, silentMs, StopTargetMs, met ? "met" : "MISSED");
    } else {
        allMet = false;
        std::printf("\nstop: not measured (no tone heard)\n");
    }
    std::printf("\ncolumns: gap = silence between two files (ms); heard dev = worst |heard - "
                "own length| (ms); first dev = first file's heard - own length; wall over = "
                "wall time - sum of lengths\n");
    return allMet ? 0 : 1;
}
