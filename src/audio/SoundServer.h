#pragma once

#include <QString>

namespace kiv {

// Whether the sound server that feeds the amplifier answers right now. Empty
// when it does, else what is wrong. Without a server, media playback may
// "succeed" into nothing, so an announcement asks first.
//
// The answer comes from a connection kept between calls, which the client
// library closes the moment the server goes away, so asking costs no round
// trip to the server while it stands (an announcement asks between second 0
// and its first zone byte). Only when there is no such connection, or the
// server asked for (PULSE_SERVER) is another than the one it was made to, is
// a new connection made, and that call waits for the server's answer.
// Any thread.
QString SoundServerProblem();

} // namespace kiv
