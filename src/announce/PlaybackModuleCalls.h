#pragma once

#include "announce/SoundListPlayer.h"

#include <QString>
#include <QtGlobal>

namespace kiv {

// Where the sound goes. The program plays into the server's default sink;
// tests name a sink of their own or put another GStreamer element there.
struct PlaybackOutput
{
    // PulseAudio sink name; empty: the server's default sink.
    QString sinkDevice;
    // PulseAudio server address; empty: the usual one (PULSE_SERVER, session).
    QString server;
    // A GStreamer element description that replaces the PulseAudio sink.
    QString sinkElement;
};

// What the playback module (PlaybackModule) exports: GaplessListPlayer and
// MediaLengthMs open the module and call these.

// A GStreamer list player; it tells each file's events to observer, on the
// playing thread. The caller owns the result.
using MakeListPlayer = SoundListPlayer *(*)(const PlaybackLimits &limits,
                                            const PlaybackOutput &output,
                                            PlaybackObserver observer);
inline constexpr char MakeListPlayerName[] = "kiv_playback_make_list_player";

// The decoded length of a sound file in milliseconds, -1 when it cannot be
// decoded (MediaLengthMs).
using MeasureMediaLength = qint64 (*)(const QString &path, int timeoutMs);
inline constexpr char MeasureMediaLengthName[] = "kiv_playback_media_length_ms";

// Starts what every list needs (GStreamer, the plugins of the usual files
// and of output) ahead of the first playList; never fails (the list's own
// start then says why).
using PreparePlayback = void (*)(const PlaybackOutput &output);
inline constexpr char PreparePlaybackName[] = "kiv_playback_prepare";

} // namespace kiv
