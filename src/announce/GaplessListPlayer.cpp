#include "announce/GaplessListPlayer.h"

#include "announce/PlaybackModule.h"

namespace kiv {

GaplessListPlayer::GaplessListPlayer(PlaybackLimits limits, PlaybackOutput output)
    : m_limits(limits), m_output(std::move(output))
{
}

GaplessListPlayer::~GaplessListPlayer() = default;

void GaplessListPlayer::setObserver(PlaybackObserver observer)
{
    m_observer = std::move(observer);
}

void GaplessListPlayer::prepare()
{
    try {
        PlaybackModule::instance().resolveAs<PreparePlayback>(PreparePlaybackName)(m_output);
    } catch (...) {
        // playList opens the module again and says why it cannot.
    }
}

bool GaplessListPlayer::playList(const QStringList &paths)
{
    SoundListPlayer *player = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        player = m_player.get();
    }
    if (!player) {
        // Opened outside the lock: a stop() meanwhile must not wait for it.
        const auto make = PlaybackModule::instance().resolveAs<MakeListPlayer>(MakeListPlayerName);
        // The observer is looked up at each event, so one set between two
        // lists is the one told.
        std::unique_ptr<SoundListPlayer> made(
            make(m_limits, m_output, [this](const PlaybackEvent &event) {
                if (m_observer)
                    m_observer(event);
            }));
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopRequested)
            made->stop();
        m_player = std::move(made);
        player = m_player.get();
    }
    return player->playList(paths);
}

void GaplessListPlayer::stop()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_stopRequested = true;
    if (m_player)
        m_player->stop();
}

} // namespace kiv
