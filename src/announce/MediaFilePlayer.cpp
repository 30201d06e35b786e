/*
 * Plays one file per playToEnd by making a fresh QMediaPlayer for each attempt and waiting for its
 * notices in a local event loop inside playOnce. playToEnd retries attempts that stall while
 * loading until loadTimeoutMs is spent, and playOnce folds the player's signals and one timer into
 * a single outcome. stop() reaches the waiting loop from another thread through m_wait under
 * m_waitMutex, while m_stopRequested covers the moments before and after the loop runs.
 */
#include "announce/MediaFilePlayer.h"

#include "base/Error.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace kiv {

namespace {

// Longest wait for loading before an attempt counts as stalled; with the default 10000 ms budget a
// file that never loads gets about five attempts before playToEnd throws.
constexpr int StallRetryMs = 2000;

} // namespace

MediaFilePlayer::MediaFilePlayer(PlaybackLimits limits)
    : m_limits(limits), m_output(std::make_unique<QAudioOutput>())
{
}

MediaFilePlayer::~MediaFilePlayer()
{
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

void MediaFilePlayer::stop()
{
    m_stopRequested = true;
    // Under the lock m_wait is either the running loop or null, so the queued quit never targets a
    // finished loop; the flag set first covers a stop that comes before the loop is published.
    std::lock_guard<std::mutex> guard(m_waitMutex);
    if (m_wait)
        QMetaObject::invokeMethod(m_wait, &QEventLoop::quit, Qt::QueuedConnection);
}

void MediaFilePlayer::playToEnd(const QString &path)
{
    m_lastCutOff = false;
    m_lastStopped = false;
    m_stopRequested = false;
    // Each file gets a new player: GStreamer's pipeline reports the end of a
    // second file on a reused player about 0.8 s late, and now and then leaves
    // a freshly opened file loading for good, which a new player gets going.
    QElapsedTimer loading;
    loading.start();
    for (;;) {
        const int left = int(m_limits.loadTimeoutMs - loading.elapsed());
        if (left <= 0)
            throw Error(QStringLiteral("Cannot open %1").arg(path));
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        // A stalled attempt returns false and the next pass gets a new player with what is left of
        // the budget; an end, a cut-off or a stop returns.
        if (playOnce(path, left) || m_lastStopped)
            return;
    }
}

bool MediaFilePlayer::playOnce(const QString &path, int loadBudgetMs)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);

    enum class Outcome { Running, Ended, Failed, CutOff, Stalled, Stopped };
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
        // Remaining time plus endMarginMs, clamped to int: duration 30000 and position 1000 arm
        // the timer for 34000 ms with the default margin; an unknown length uses
        // unknownLengthLimitMs instead.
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
                     [&] { finish(started ? Outcome::CutOff : Outcome::Stalled); });

    // Until loading finishes the timer is the stall check, capped at StallRetryMs; once playing
    // starts, armLimitForLength rearms it as the cut-off.
    limit.start(qMin(loadBudgetMs, StallRetryMs));
    m_player->setSource(QUrl::fromLocalFile(path));
    // The status can already be LoadedMedia right after setSource, before any signal is seen, so
    // playing starts here too.
    if (m_player->mediaStatus() == QMediaPlayer::LoadedMedia && !started) {
        started = true;
        armLimitForLength();
        m_player->play();
    }
    {
        std::lock_guard<std::mutex> guard(m_waitMutex);
        m_wait = &loop;
    }
    // A stop requested before the loop was published would never quit it, so the loop is skipped
    // then.
    if (outcome == Outcome::Running && !m_stopRequested)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    {
        std::lock_guard<std::mutex> guard(m_waitMutex);
        m_wait = nullptr;
    }
    limit.stop();
    if (outcome == Outcome::Running && m_stopRequested)
        outcome = Outcome::Stopped;
    // The lambdas capture this frame's locals, so they are cut off before the player is stopped
    // and emits further signals.
    QObject::disconnect(m_player.get(), nullptr, &context, nullptr);

    m_player->stop();

    // Stalled asks for a retry; a cut-off or a stop is recorded for lastWasCutOff and
    // lastWasStopped and the call still counts as done.
    switch (outcome) {
    case Outcome::Failed:
        // The media layer's own text does not say which file it means.
        throw Error(failure.isEmpty() ? QStringLiteral("Cannot play %1").arg(path)
                                      : QStringLiteral("%1: %2").arg(path, failure));
    case Outcome::Stalled:
        return false;
    case Outcome::CutOff:
        m_lastCutOff = true;
        break;
    case Outcome::Stopped:
        m_lastStopped = true;
        break;
    default:
        break;
    }
    return true;
}

} // namespace kiv
