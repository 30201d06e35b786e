#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QAudioOutput;
class QEventLoop;
class QMediaPlayer;

namespace kiv {

// Plays one sound file to its end and then returns; throws Error with the media
// layer's message when the file cannot be opened or played.
class SoundFilePlayer
{
public:
    virtual ~SoundFilePlayer() = default;
    virtual void playToEnd(const QString &path) = 0;
    // Ends the file being played, from any thread; playToEnd then returns
    // without an error. A request while nothing plays is forgotten.
    virtual void stop() = 0;
};

struct PlaybackLimits
{
    // How long opening a file may take before it counts as unplayable.
    int loadTimeoutMs = 10000;
    // A file still playing this long after its known length is cut off, so a
    // decoder that never reports the end cannot hold up automatic mode.
    int endMarginMs = 5000;
    // The cut-off for a file whose length the decoder never reports.
    int unknownLengthLimitMs = 15 * 60 * 1000;
};

// QMediaPlayer + QAudioOutput on the default output. Create it on the thread
// that plays: it waits for the player's notices in a local event loop, so it
// works on the user-interface thread (which keeps painting; user input waits)
// and on a worker thread that runs no event loop of its own.
class MediaFilePlayer : public SoundFilePlayer
{
public:
    explicit MediaFilePlayer(PlaybackLimits limits = PlaybackLimits());
    ~MediaFilePlayer() override;

    MediaFilePlayer(const MediaFilePlayer &) = delete;
    MediaFilePlayer &operator=(const MediaFilePlayer &) = delete;

    void playToEnd(const QString &path) override;
    void stop() override;

    // True when the last file was ended by stop().
    bool lastWasStopped() const { return m_lastStopped; }
    // True when the last file was stopped by the time limit instead of ending.
    bool lastWasCutOff() const { return m_lastCutOff; }

private:
    // false when the file never finished loading within loadBudgetMs.
    bool playOnce(const QString &path, int loadBudgetMs);

    PlaybackLimits m_limits;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    bool m_lastCutOff = false;
    bool m_lastStopped = false;
    // The wait of the file being played, for stop() from another thread.
    std::mutex m_waitMutex;
    QEventLoop *m_wait = nullptr;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace kiv
