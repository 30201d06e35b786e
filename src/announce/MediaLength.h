#pragma once

#include <QString>
#include <QtGlobal>

namespace kiv {

// The length of the sound file at path in whole seconds (truncated), or -1
// when the media layer cannot open it or report its length. Waits for the
// media layer in a local event loop on the calling thread, at most timeoutMs.
int Msg_MediaSeconds(const QString &path, int timeoutMs = 10000);

// The same measurement in milliseconds, -1 when it fails.
qint64 MediaLengthMs(const QString &path, int timeoutMs = 10000);

} // namespace kiv
