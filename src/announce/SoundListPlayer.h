#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kiv {

// What a list player says about each file as the stream reaches it: Begin
// when its first sample reaches the output, End when its last one has
// (the next file's Begin follows at once), CutOff when the time limit ended
// it, Stopped when a stop request did.
struct PlaybackEvent
{
    enum Kind { Begin, End, CutOff, Stopped };
    Kind kind;
    QString path;
};

using PlaybackObserver = std::function<void(const PlaybackEvent &)>;

struct PlaybackLimits
{
    // How long opening a file may take before it counts as unplayable.
    int loadTimeoutMs = 10000;
    // A file still playing this long after its known length is cut off, so a
    // decoder that never reports the end cannot hold up automatic mode.
    int endMarginMs = 5000;
    // The cut-off for a file whose length the decoder never reports.
    int unknownLengthLimitMs = 15 * 60 * 1000;
};

// Plays sound files one after another, each to its end, and returns when the
// last has been heard; throws Error naming the file when one cannot be opened
// or played, and plays nothing after it.
class SoundListPlayer
{
public:
    virtual ~SoundListPlayer() = default;

    // Readies, on the thread that will play, what the first sound of the
    // coming list needs, so that playList starts it sooner: called while
    // the caller still waits for something else (the zones). Never throws:
    // what fails here fails again in playList, which says why.
    virtual void prepare() {}
    // true when the list played to its end, false when stop() ended it.
    virtual bool playList(const QStringList &paths) = 0;
    // Ends the list, from any thread; playList then returns false. A player
    // is made for one list, so a request that comes before playList begins
    // ends it too.
    virtual void stop() = 0;
};

} // namespace kiv
