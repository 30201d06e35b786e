#pragma once

#include "base/Clock.h"
#include "zones/ZoneStatus.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kiv {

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
// An announcement takes its turn: everything from building the sound list to
// the all-off after it runs as one turn, after the announcements asked before
// it (an operator's file that plays, say) and before those asked after it, so
// an operator's announcement never plays over an automatic one.
class AnnouncementOutput
{
public:
    // One turn's work; cancel is raised when the turn is to end early.
    using Turn = std::function<void(Interrupt *cancel)>;

    virtual ~AnnouncementOutput() = default;
    // Runs turn in its order among the announcements and returns when it has
    // ended. False, and turn never ran, when stop was raised before its turn
    // came; stop raised while it runs raises its cancel. Throws when the turn
    // could not be run. By default it runs at once on the calling thread, for
    // an output that nothing else plays on.
    virtual bool announce(const Turn &turn, Interrupt *stop)
    {
        if (stop && stop->isRaised())
            return false;
        turn(stop);
        return true;
    }
    // As announce(), but only when no other announcement plays or waits:
    // false at once otherwise (nothing must close the zones an operator
    // opened for the file that plays).
    virtual bool announceIfIdle(const Turn &turn, Interrupt *stop) { return announce(turn, stop); }
    virtual QStringList Msg_SoundGetList(int code) = 0;
    // Readies the playback of the list about to play while the zones open,
    // in the turn that plays it (best effort; Msg_SoundPlayList uses it).
    virtual void preparePlayback() {}
    // Lets go of what preparePlayback() readied when no list played after it.
    virtual void dropPreparedPlayback() {}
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
