#pragma once

#include "zones/ZoneStatus.h"

#include <QString>
#include <QStringList>

namespace kiv {

class Interrupt;

// The relay controller as the zone sequence sees it. Both calls are made from
// the worker thread: the link must take a send without the main thread.
class ZoneLink
{
public:
    virtual ~ZoneLink() = default;
    virtual void Com_SendTag(int comNo, int tag) = 0;
    // The last "[........]" status line, unknown before the first one.
    virtual ZoneStatus zoneState() const = 0;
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
    // Takes the lock only when it is free at once.
    virtual bool try_lock() = 0;
    // Takes the lock unless stop is raised first; true when it is held.
    virtual bool lockUnlessStopped(Interrupt *stop)
    {
        lock();
        (void)stop;
        return true;
    }
    virtual QStringList Msg_SoundGetList(int code) = 0;
    // Returns when the last file has stopped; throws when playback fails.
    virtual void Msg_SoundPlayList(const QStringList &list) = 0;
    // Empty when the sound can reach the loudspeakers, else why it cannot
    // (no sound server): asked before any zone opens.
    virtual QString outputProblem() const { return QString(); }
    // Ends the playback in progress soon; any thread, also while nothing plays.
    virtual void stopPlayback() {}
    // The lines of the list that name no file in the sound folder.
    virtual QStringList missingFiles(const QStringList &list) const
    {
        (void)list;
        return {};
    }
    // The lines whose real path leaves the sound folder (a link or "..").
    virtual QStringList filesOutsideSoundFolder(const QStringList &list) const
    {
        (void)list;
        return {};
    }
    // Called on the worker thread as it starts, before its first minute:
    // what an announcement needs between second 0 and its first zone byte
    // (the sound server's connection) is made here, not then.
    virtual void prepare() {}
    // Called on the worker thread as it ends: per-thread resources such as
    // its own database connection go with it.
    virtual void releaseThreadResources() {}
};

} // namespace kiv
