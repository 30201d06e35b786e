#pragma once

#include "announce/PlaybackModuleCalls.h"
#include "announce/SoundListPlayer.h"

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
// The GStreamer code is in the playback module (PlaybackModule), opened
// at the first playList; when it cannot be, playList throws Error saying why.
//
// The call blocks the calling thread, waiting on a condition variable woken
// by the pipeline's bus and by stop(), with no event loop: it is made off the
// window's thread (automatic mode's worker, the operator's playback thread).
class GaplessListPlayer : public SoundListPlayer
{
public:
    explicit GaplessListPlayer(PlaybackLimits limits = PlaybackLimits(),
                               PlaybackOutput output = PlaybackOutput());
    ~GaplessListPlayer() override;

    GaplessListPlayer(const GaplessListPlayer &) = delete;
    GaplessListPlayer &operator=(const GaplessListPlayer &) = delete;

    // Called on the playing thread.
    void setObserver(PlaybackObserver observer);

    // Opens the module and starts GStreamer with the plugins of the usual
    // files; in a process that has played before, nothing is left to do.
    void prepare() override;
    bool playList(const QStringList &paths) override;
    void stop() override;

private:
    const PlaybackLimits m_limits;
    const PlaybackOutput m_output;
    PlaybackObserver m_observer;

    // The module's player, made at the first playList; a stop() that came
    // before it is handed on.
    std::mutex m_mutex;
    bool m_stopRequested = false;
    std::unique_ptr<SoundListPlayer> m_player;
};

} // namespace kiv
