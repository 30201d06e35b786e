#pragma once

#include "announce/MediaFilePlayer.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace kiv {

class AnnouncementLock;
class SoundList;

// Plays the sound list through the default audio output: the files one after
// another, each to its end, and returns when the last has stopped.
class SoundPlayback
{
public:
    // Sets the output level for the announcement about to play (Vol_AutoAjust).
    using VolumeAdjust = std::function<void()>;
    // Makes the player for one playback, on the playing thread.
    using PlayerFactory = std::function<std::unique_ptr<SoundFilePlayer>()>;

    SoundPlayback(SoundList &soundList, AnnouncementLock &lock, VolumeAdjust volAutoAjust,
                  PlayerFactory makePlayer = PlayerFactory());

    // soundDir empty: AppDir() + "Sound".
    void setSoundDir(const QString &soundDir);
    QString soundDir() const;

    // Nothing for an empty list; otherwise the volume first, then every line
    // that names an existing file inside the sound folder, back to back. An
    // error from the player stops the rest and is thrown to the caller.
    void Msg_SoundPlayList();

    // The file a line names, or "" when the line would lead outside the sound
    // folder (an absolute path, "..").
    static QString SoundFilePath(const QString &soundDir, const QString &line);

private:
    SoundList &m_soundList;
    AnnouncementLock &m_lock;
    VolumeAdjust m_volAutoAjust;
    PlayerFactory m_makePlayer;
    mutable std::mutex m_dirMutex;
    QString m_soundDir;
};

} // namespace kiv
