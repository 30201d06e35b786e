#pragma once

#include "announce/PlaybackModuleCalls.h"
#include "announce/PlayerProcessProtocol.h"
#include "announce/SoundListPlayer.h"

#include <QString>

#include <atomic>
#include <memory>

namespace kiv {

class PlayerChild;

// Plays a list in a process of its own, kiv-play (PlayerProcessProtocol.h),
// that ends with the list. GStreamer and its plugins take about 10 MiB once
// the first sound has played and a process cannot give it back; the player's
// process returns it after every list. Each list pays for starting the
// process and GStreamer instead.
//
// playList blocks the calling thread in poll() on the process's output and
// on a wake descriptor that stop() writes, with no event loop, like
// GaplessListPlayer. The events reach the observer in order, on the playing
// thread. However the call ends, the process has ended when it returns.
class ProcessListPlayer : public SoundListPlayer
{
public:
    // program empty: the installed kiv-play (DefaultProgram).
    explicit ProcessListPlayer(PlaybackLimits limits = PlaybackLimits(),
                               PlaybackOutput output = PlaybackOutput(),
                               QString program = QString());
    ~ProcessListPlayer() override;

    ProcessListPlayer(const ProcessListPlayer &) = delete;
    ProcessListPlayer &operator=(const ProcessListPlayer &) = delete;

    // kiv-play beside the playback module, looked for where the module is
    // (PlaybackModule::CandidatePaths); the first place when it is in none.
    static QString DefaultProgram();

    // Called on the playing thread.
    void setObserver(PlaybackObserver observer);

    // Starts kiv-play at once, without the list (PlayerProcess
    // --paths-on-input): the process and GStreamer start while the caller
    // waits for the zones, and playList hands it the list. Without a later
    // playList the process is ended with this player.
    void prepare() override;
    bool playList(const QStringList &paths) override;
    void stop() override;

private:
    PlayerProcess::Request request(const QStringList &paths) const;

    const PlaybackLimits m_limits;
    const PlaybackOutput m_output;
    const QString m_program;
    PlaybackObserver m_observer;

    // The process prepare() started, waiting for its list.
    std::unique_ptr<PlayerChild> m_prepared;

    std::atomic<bool> m_stopRequested{false};
    // Written by stop(); playList polls it beside the process's output. It
    // stays readable once written, so a stop before the process has started
    // is seen as soon as playList looks.
    int m_wakeFd = -1;
};

} // namespace kiv
