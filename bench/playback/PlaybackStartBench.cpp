// How long an announcement waits for its first sound: the time from
// playList to the first sample the sink's monitor records, for the player in
// this process (GaplessListPlayer) and for the player's own process
// (ProcessListPlayer, kiv-play), which pays for starting a process and
// GStreamer with every list.
//
//   kiv_bench_playback_start [runs=10]
//
// The in-process player's first run opens the playback module and starts
// GStreamer; it is reported apart from the rest. The own process is also
// measured prepared (SoundListPlayer::prepare) at the call and 300 ms
// before it, as the program prepares a list while the zones switch. Needs a sound server (a
// PulseAudio null sink will do), pactl, parec and sox. Exit status 0 when
// every run was heard, 1 when one was not, 2 when the run could not be set up.

#include "SinkRecording.h"

#include "announce/GaplessListPlayer.h"
#include "announce/ProcessListPlayer.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using namespace kiv::soundcheck;

namespace {

constexpr double Level = 0.5;

struct Run
{
    bool heard = false;
    double firstSampleMs = 0; // playList called -> first sample recorded
    double beginEventMs = 0;  // playList called -> the player's Begin
    double wallMs = 0;        // playList called -> returned
    QString error;
};

double Median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

using MakePlayer = std::function<std::unique_ptr<kiv::SoundListPlayer>(kiv::PlaybackObserver)>;

// prepareAheadMs >= 0: prepare() is called that long before playList (the
// program prepares the list while the zones switch, 300 ms by default).
Run PlayOnce(const QString &sink, const QString &file, const MakePlayer &make,
             int prepareAheadMs = -1)
{
    Run run;
    // One clock for the call and the recording: the recording's first
    // samples arrive (within parec's 10 ms latency) when start() returns.
    QElapsedTimer clock;
    clock.start();
    MonitorRecorder recorder(sink);
    QString why;
    if (!recorder.start(&why)) {
        run.error = why;
        return run;
    }
    const double recordingStartMs = double(clock.nsecsElapsed()) / 1e6;
    double calledMs = 0;
    auto player = make([&](const kiv::PlaybackEvent &e) {
        if (e.kind == kiv::PlaybackEvent::Begin && run.beginEventMs == 0)
            run.beginEventMs = double(clock.nsecsElapsed()) / 1e6 - calledMs;
    });
    if (prepareAheadMs >= 0) {
        player->prepare();
        std::this_thread::sleep_for(std::chrono::milliseconds(prepareAheadMs));
    }
    calledMs = double(clock.nsecsElapsed()) / 1e6;
    try {
        player->playList({file});
    } catch (const kiv::Error &e) {
        run.error = e.message();
    }
    run.wallMs = double(clock.nsecsElapsed()) / 1e6 - calledMs;
    player.reset();
    const QList<HeardSegment> heard = SegmentsByLevel(recorder.stop(), {Level});
    for (const HeardSegment &s : heard) {
        if (s.level >= 0) {
            run.heard = true;
            run.firstSampleMs = recordingStartMs + s.startMs - calledMs;
            break;
        }
    }
    return run;
}

void Report(const char *name, const QList<Run> &runs, int from, bool *allHeard)
{
    QList<double> first, begin, wall;
    for (int i = from; i < runs.size(); ++i) {
        if (!runs[i].heard) {
            *allHeard = false;
            std::printf("  %s run %d: not heard %s\n", name, i + 1, qPrintable(runs[i].error));
            continue;
        }
        first << runs[i].firstSampleMs;
        begin << runs[i].beginEventMs;
        wall << runs[i].wallMs;
    }
    if (first.isEmpty())
        return;
    std::printf("%-28s %4lld %10.1f %10.1f %10.1f %10.1f %10.1f\n", name, qint64(first.size()),
                Median(first), *std::min_element(first.begin(), first.end()),
                *std::max_element(first.begin(), first.end()), Median(begin), Median(wall));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    PrivateNullSink sink;
    if (!sink.isLoaded()) {
        std::fprintf(stderr, "cannot load a null sink: %s\n", qPrintable(sink.error()));
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("nada.wav");
    QString why;
    if (!MakeLevelTone(file, 0.5, 1000, Level, &why)) {
        std::fprintf(stderr, "cannot make the file: %s\n", qPrintable(why));
        return 2;
    }
    const kiv::PlaybackOutput output{sink.name(), {}, {}};
    const MakePlayer inProcess = [&](kiv::PlaybackObserver observer) {
        auto player = std::make_unique<kiv::GaplessListPlayer>(kiv::PlaybackLimits(), output);
        player->setObserver(std::move(observer));
        return std::unique_ptr<kiv::SoundListPlayer>(std::move(player));
    };
    const MakePlayer ownProcess = [&](kiv::PlaybackObserver observer) {
        auto player = std::make_unique<kiv::ProcessListPlayer>(kiv::PlaybackLimits(), output);
        player->setObserver(std::move(observer));
        return std::unique_ptr<kiv::SoundListPlayer>(std::move(player));
    };

    // The own process first, so that its runs do not find this process's
    // GStreamer started; then they alternate with the in-process ones, so a
    // change of the machine's load touches both alike.
    QList<Run> own, ownPrepared, ownPreparedAhead, in;
    own << PlayOnce(sink.name(), file, ownProcess);
    for (int i = 0; i < runs; ++i) {
        in << PlayOnce(sink.name(), file, inProcess);
        if (i + 1 < runs)
            own << PlayOnce(sink.name(), file, ownProcess);
        ownPrepared << PlayOnce(sink.name(), file, ownProcess, 0);
        ownPreparedAhead << PlayOnce(sink.name(), file, ownProcess, 300);
    }

    std::printf("a 0.5 s WAV into a null sink, %d runs each; times in ms from playList\n", runs);
    std::printf("%-28s %4s %10s %10s %10s %10s %10s\n", "player", "runs", "first med", "first min",
                "first max", "Begin med", "return med");
    bool allHeard = true;
    Report("in process, first run", in.mid(0, 1), 0, &allHeard);
    Report("in process, later runs", in, 1, &allHeard);
    Report("own process (kiv-play)", own, 0, &allHeard);
    Report("own, prepared at the call", ownPrepared, 0, &allHeard);
    Report("own, prepared 300 ms ahead", ownPreparedAhead, 0, &allHeard);
    std::printf("\ncolumns: first = first sample recorded from the sink's monitor; Begin = the "
                "player's Begin event; return = playList returned (the file is 500 ms)\n");
    return allHeard ? 0 : 1;
}
