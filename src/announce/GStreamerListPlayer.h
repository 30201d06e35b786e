#pragma once

#include "announce/PlaybackModuleCalls.h"
#include "announce/SoundListPlayer.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kiv {

// Plays a list as one GStreamer stream: playbin decodes the files one after
// another (the next one is queued on "about-to-finish", so no stream is closed
// between two files), only audio elements are built, and the PulseAudio sink
// is the pipeline's clock, so what reaches the sink late is not dropped. The
// call returns after end-of-stream, which the sink posts only once the server
// has played the last sample.
//
// Part of the playback module (kiv-playback.so); the program reaches it as
// GaplessListPlayer, which opens the module at its first list.
//
// The call blocks the calling thread, waiting on a condition variable woken
// by the pipeline's bus and by stop(), with no event loop: it is made off the
// window's thread (automatic mode's worker, the operator's playback thread).
class GStreamerListPlayer : public SoundListPlayer
{
public:
    GStreamerListPlayer(PlaybackLimits limits, PlaybackOutput output, PlaybackObserver observer);
    ~GStreamerListPlayer() override;

    GStreamerListPlayer(const GStreamerListPlayer &) = delete;
    GStreamerListPlayer &operator=(const GStreamerListPlayer &) = delete;

    bool playList(const QStringList &paths) override;
    void stop() override;

private:
    struct Stream;
    // Plays paths[first..] as one stream; returns the index to go on from
    // (paths.size() when the list is done), -1 when stopped.
    int playStream(const QStringList &paths, int first);
    void notify(PlaybackEvent::Kind kind, const QString &path);

    PlaybackLimits m_limits;
    PlaybackOutput m_output;
    PlaybackObserver m_observer;

    std::atomic<bool> m_stopRequested{false};
    // The stream being played, for stop() from another thread.
    std::mutex m_streamMutex;
    std::shared_ptr<Stream> m_stream;
};

} // namespace kiv
