#pragma once

#include "announce/Announcer.h"

#include <QString>

namespace kiv {

class MessageDatabase;
class SoundList;
class SoundListBuilder;
class SoundPlayback;

// The operator's recorded announcements ("Play Sound File", "Play Sound
// Files (M)") as requests for the Announcer: each clears the shared sound
// list, builds it and plays it on the announcer's thread, so it can neither
// lose its list to an automatic step nor play over one. The values the
// request needs are taken on the window's thread when it is made.
class OperatorAnnouncement
{
public:
    OperatorAnnouncement(MessageDatabase &database, SoundList &soundList, SoundListBuilder &builder,
                         SoundPlayback &playback);

    // The current message's sound entry: one file, or a script such as
    // "<SAPA_WAKTU>" expanded for the time it plays; empty plays nothing.
    Announcer::Work soundEntry(const QString &sfile) const;
    // Every message of one code, as an automatic announcement of that code
    // would play them.
    Announcer::Work messageCode(int wkt) const;

private:
    MessageDatabase &m_database;
    SoundList &m_soundList;
    SoundListBuilder &m_builder;
    SoundPlayback &m_playback;
};

} // namespace kiv
