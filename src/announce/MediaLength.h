#pragma once

#include <QString>
#include <QtGlobal>

namespace kiv {

// The length of the sound file at path in whole seconds (truncated), or -1
// when the media layer cannot decode it. The file is decoded as fast as the
// processor allows (a header's length can be a guess); the calling thread
// blocks until then, at most timeoutMs, and runs no event loop meanwhile.
int Msg_MediaSeconds(const QString &path, int timeoutMs = 10000);

// The same measurement in milliseconds, -1 when it fails.
qint64 MediaLengthMs(const QString &path, int timeoutMs = 10000);

} // namespace kiv
