#pragma once

#include <QString>

namespace kiv {

// Whether the sound server that feeds the amplifier answers right now. Empty
// when it does, else what is wrong. Without a server, media playback may
// "succeed" into nothing, so an announcement asks first. A fresh connection
// every time: the server may have gone or come back since the last one.
QString SoundServerProblem();

} // namespace kiv
