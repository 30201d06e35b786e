#include "announce/MediaLength.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace kiv {

int Msg_MediaSeconds(const QString &path, int timeoutMs)
{
    if (!QFileInfo(path).isFile())
        return -1;

    // The media layer loads nothing for a player without an output, and it
    // reports the length only once the pipeline has prerolled (paused).
    QMediaPlayer player;
    QAudioOutput output;
    output.setMuted(true);
    player.setAudioOutput(&output);
    bool prerolling = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool failed = false;

    auto settle = [&] {
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        if (status == QMediaPlayer::InvalidMedia || player.error() != QMediaPlayer::NoError) {
            failed = true;
            loop.quit();
        } else if (player.duration() > 0) {
            loop.quit();
        } else if (status == QMediaPlayer::LoadedMedia && !prerolling) {
            prerolling = true;
            player.pause();
        }
    };
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, settle);
    QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, settle);
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, settle);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        failed = true;
        loop.quit();
    });

    limit.start(timeoutMs);
    player.setSource(QUrl::fromLocalFile(path));
    settle();
    if (!failed && player.duration() <= 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const qint64 ms = player.duration();
    player.stop();
    player.setSource(QUrl());
    if (failed || ms <= 0 || ms / 1000 > std::numeric_limits<int>::max())
        return -1;
    return int(ms / 1000);
}

} // namespace kiv
