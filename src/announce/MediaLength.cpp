#include "announce/MediaLength.h"

#include "announce/PlaybackModule.h"
#include "announce/PlaybackModuleCalls.h"
#include "base/Error.h"

#include <QDebug>
#include <QFileInfo>

#include <limits>

namespace kiv {

int Msg_MediaSeconds(const QString &path, int timeoutMs)
{
    const qint64 ms = MediaLengthMs(path, timeoutMs);
    if (ms < 0 || ms / 1000 > std::numeric_limits<int>::max())
        return -1;
    return int(ms / 1000);
}

qint64 MediaLengthMs(const QString &path, int timeoutMs)
{
    // No file, no decoder: the module is not opened for it.
    if (!QFileInfo(path).isFile())
        return -1;
    try {
        const auto measure =
            PlaybackModule::instance().resolveAs<MeasureMediaLength>(MeasureMediaLengthName);
        return measure(path, timeoutMs);
    } catch (const Error &e) {
        // The length is asked when a message's file is chosen; -1 there reads
        // as "not a sound file", so the reason goes to the log.
        qWarning().noquote() << e.message();
        return -1;
    }
}

} // namespace kiv
