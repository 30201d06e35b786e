#include "announce/MediaLength.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace kiv {

namespace {

constexpr int StallRetryMs = 2000;

struct Attempt
{
    enum Outcome { Measured, Failed, Stalled } outcome;
    qint64 ms;
};

Attempt Measure(const QString &path, int stallMs)
{
    // The media layer loads nothing for a player without an output, and it
    // reports the length only once the pipeline has prerolled (paused).
    QMediaPlayer player;
    QAudioOutput output;
    output.setMuted(true);
    player.setAudioOutput(&output);
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    Attempt::Outcome outcome = Attempt::Stalled;

    bool prerolling = false;
    auto settle = [&] {
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        if (status == QMediaPlayer::InvalidMedia || player.error() != QMediaPlayer::NoError) {
            outcome = Attempt::Failed;
            loop.quit();
        } else if (player.duration() > 0) {
            outcome = Attempt::Measured;
            loop.quit();
        } else if (status == QMediaPlayer::LoadedMedia && !prerolling) {
            prerolling = true;
            player.pause();
        }
    };
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, settle);
    QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, settle);
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, settle);
    QObject::connect(&stall, &QTimer::timeout, &loop, &QEventLoop::quit);

    stall.start(stallMs);
    player.setSource(QUrl::fromLocalFile(path));
    settle();
    if (outcome == Attempt::Stalled)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(&player, nullptr, &loop, nullptr);

    const qint64 ms = player.duration();
    player.stop();
    player.setSource(QUrl());
    return {outcome, ms};
}

} // namespace

int Msg_MediaSeconds(const QString &path, int timeoutMs)
{
    const qint64 ms = MediaLengthMs(path, timeoutMs);
    if (ms < 0 || ms / 1000 > std::numeric_limits<int>::max())
        return -1;
    return int(ms / 1000);
}

qint64 MediaLengthMs(const QString &path, int timeoutMs)
{
    if (!QFileInfo(path).isFile())
        return -1;

    // GStreamer now and then leaves a freshly opened file loading for good; a
    // new player gets it going.
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const int left = int(timeoutMs - elapsed.elapsed());
        if (left <= 0)
            return -1;
        const Attempt attempt = Measure(path, qMin(left, StallRetryMs));
        if (attempt.outcome != Attempt::Stalled)
            return attempt.outcome == Attempt::Measured ? attempt.ms : -1;
    }
}

} // namespace kiv
