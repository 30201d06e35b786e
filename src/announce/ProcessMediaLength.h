#pragma once

#include <QString>
#include <QtGlobal>

namespace kiv {

// A sound file's length as MediaLengthMs and Msg_MediaSeconds measure it, but
// measured by kiv-play (ProcessListPlayer's program): choosing a message's file
// then does not start GStreamer in the program's own process, where its
// memory would stay. Blocks the calling thread until kiv-play has ended (at
// most about timeoutMs after its start). -1 when the file is no sound or
// cannot be measured; the reason for the latter goes to the log.
qint64 ProcessMediaLengthMs(const QString &path, int timeoutMs = 10000,
                            const QString &program = QString());
int ProcessMediaSeconds(const QString &path, int timeoutMs = 10000);

} // namespace kiv
