#include "announce/MediaFilePlayer.h"

#include "base/Error.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace kiv {

MediaFilePlayer::MediaFilePlayer(PlaybackLimits limits)
    : m_limits(limits), m_output(std::make_unique<QAudioOutput>()),
      m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
}

MediaFilePlayer::~MediaFilePlayer()
{
    m_player->stop();
    m_player->setSource(QUrl());
}

void MediaFilePlayer::playToEnd(const QString &path)
{
    m_lastCutOff = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);

    enum class Outcome { Running, Ended, Failed, CutOff };
    Outcome outcome = Outcome::Running;
    QString failure;
    bool started = false;

    auto finish = [&](Outcome how, const QString &why = QString()) {
        if (outcome != Outcome::Running)
            return;
        outcome = how;
        failure = why;
        loop.quit();
    };
    auto armLimitForLength = [&] {
        const qint64 length = m_player->duration();
        const qint64 left = length > 0 ? qMax<qint64>(0, length - m_player->position())
                                       : m_limits.unknownLengthLimitMs;
        limit.start(
            int(qMin<qint64>(left + m_limits.endMarginMs, std::numeric_limits<int>::max())));
    };

    QObject context;
    QObject::connect(
        m_player.get(), &QMediaPlayer::errorOccurred, &context,
        [&](QMediaPlayer::Error, const QString &text) { finish(Outcome::Failed, text); });
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &context,
                     [&](QMediaPlayer::MediaStatus status) {
                         switch (status) {
                         case QMediaPlayer::InvalidMedia:
                             finish(Outcome::Failed, m_player->errorString());
                             break;
                         case QMediaPlayer::EndOfMedia:
                             finish(Outcome::Ended);
                             break;
                         case QMediaPlayer::LoadedMedia:
                         case QMediaPlayer::BufferedMedia:
                             if (!started) {
                                 started = true;
                                 armLimitForLength();
                                 m_player->play();
                             }
                             break;
                         default:
                             break;
                         }
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, &context, [&](qint64) {
        if (started)
            armLimitForLength();
    });
    QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, &context,
                     [&](QMediaPlayer::PlaybackState state) {
                         if (started && state == QMediaPlayer::StoppedState)
                             finish(Outcome::Ended);
                     });
    QObject::connect(&limit, &QTimer::timeout, &context,
                     [&] { finish(started ? Outcome::CutOff : Outcome::Failed); });

    limit.start(m_limits.loadTimeoutMs);
    m_player->setSource(QUrl::fromLocalFile(path));
    if (m_player->mediaStatus() == QMediaPlayer::LoadedMedia && !started) {
        started = true;
        armLimitForLength();
        m_player->play();
    }
    if (outcome == Outcome::Running)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    QObject::disconnect(m_player.get(), nullptr, &context, nullptr);

    m_player->stop();
    m_player->setSource(QUrl());

    switch (outcome) {
    case Outcome::Failed:
        throw Error(failure.isEmpty() ? QStringLiteral("Cannot play %1").arg(path) : failure);
    case Outcome::CutOff:
        m_lastCutOff = true;
        break;
    default:
        break;
    }
}

} // namespace kiv
