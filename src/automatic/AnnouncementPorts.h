#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// The relay controller as the zone sequence sees it. Both calls are made from
// the worker thread: the link must take a send without the main thread.
class ZoneLink
{
public:
    virtual ~ZoneLink() = default;
    virtual void Com_SendTag(int comNo, int tag) = 0;
    // The last "[........]" status line, or empty before the first one.
    virtual QString zoneState() const = 0;
};

// The recorded announcements of one message code, as the worker plays them.
// It is BasicLockable: the lock is held from building the sound list to the
// end of its playback, so an operator's announcement never plays over an
// automatic one.
class AnnouncementOutput
{
public:
    virtual ~AnnouncementOutput() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual QStringList Msg_SoundGetList(int code) = 0;
    // Returns when the last file has stopped; throws when playback fails.
    virtual void Msg_SoundPlayList(const QStringList &list) = 0;
    // Called on the worker thread as it ends: per-thread resources such as
    // its own database connection go with it.
    virtual void releaseThreadResources() {}
};

} // namespace kiv
