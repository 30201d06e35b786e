#pragma once

#include "announce/SoundListPlayer.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kiv {

class Interrupt;
class SoundList;

// Plays the sound list through the default audio output: the files back to
// back as one stream, each to its end, and returns when the last has been
// heard.
class SoundPlayback
{
public:
    // Sets the output level for the announcement about to play (Vol_AutoAjust).
    using VolumeAdjust = std::function<void()>;
    // Makes the player for one playback, on the playing thread.
    using PlayerFactory = std::function<std::unique_ptr<SoundListPlayer>()>;
    // Hands the memory a playback freed back to the system; by default the
    // C library's heap trim.
    using MemoryRelease = std::function<void()>;

    SoundPlayback(SoundList &soundList, VolumeAdjust volAutoAjust,
                  PlayerFactory makePlayer = PlayerFactory(),
                  MemoryRelease releaseMemory = MemoryRelease());

    // soundDir empty: SoundFolder().
    void setSoundDir(const QString &soundDir);
    QString soundDir() const;

    // Nothing for an empty list; otherwise the volume first, then every line
    // that names an existing file inside the sound folder, back to back. An
    // error from the player stops the rest and is thrown to the caller. Once
    // the player is gone, however the list ended, the memory it freed is
    // released.
    // Returns false when a stop request ended the list early (stop(), or
    // `interrupt` raised before or during the call), true otherwise.
    bool Msg_SoundPlayList(Interrupt *interrupt = nullptr);

    // Makes the player of the next Msg_SoundPlayList now and lets it ready
    // itself (SoundListPlayer::prepare), so the list's first sound does not
    // wait for that: called on the playing thread while the zones open.
    // Kept until that call, or until dropPrepared().
    void prepare();
    // Lets go of a player prepare() made that no list has used (the
    // announcement ended before its sound).
    void dropPrepared();

    // Ends the list being played, from any thread: the file playing stops and
    // no further file starts. A request while nothing plays is forgotten (an
    // Interrupt passed to Msg_SoundPlayList is the latched form).
    void stop();

    // The file a line names, resolved by SoundFileResolver: its real path
    // inside the sound folder, or "" when it would lead outside.
    static QString SoundFilePath(const QString &soundDir, const QString &line);
    // Only a regular file is handed to the player: a device or a pipe in a
    // sound file's place would be read without end, a folder not at all.
    static bool IsPlayableFile(const QString &path);

private:
    SoundList &m_soundList;
    VolumeAdjust m_volAutoAjust;
    PlayerFactory m_makePlayer;
    MemoryRelease m_releaseMemory;
    mutable std::mutex m_dirMutex;
    // Made by prepare() for the next list, on the playing thread.
    std::unique_ptr<SoundListPlayer> m_prepared;
    // The player of the list being played, for stop() from another thread.
    std::mutex m_playerMutex;
    SoundListPlayer *m_player = nullptr;
    std::atomic<bool> m_stopRequested{false};
    QString m_soundDir;
};

} // namespace kiv
