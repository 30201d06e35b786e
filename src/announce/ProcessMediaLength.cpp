#include "announce/ProcessMediaLength.h"

#include "announce/PlayerChild.h"
#include "announce/PlayerProcessProtocol.h"
#include "announce/ProcessListPlayer.h"
#include "base/Error.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <unistd.h>

namespace kiv {

qint64 ProcessMediaLengthMs(const QString &path, int timeoutMs, const QString &program)
{
    // No file, no decoder: no process is started for it.
    if (!QFileInfo(path).isFile())
        return -1;
    PlayerProcess::Request request;
    request.paths = {path};
    request.measureTimeoutMs = std::max(0, timeoutMs);
    try {
        PlayerChild child(program.isEmpty() ? ProcessListPlayer::DefaultProgram() : program,
                          PlayerProcess::Arguments(request));
        QByteArray said;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(child.output(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            said.append(buffer, n);
        }
        child.waitForEnd();
        const PlayerProcess::Line line = PlayerProcess::ParseLine(said.trimmed());
        if (line.type == PlayerProcess::Line::Length)
            return line.lengthMs;
        // The length is asked when a message's file is chosen; -1 there reads
        // as "not a sound file", so the reason goes to the log.
        qWarning().noquote() << (line.type == PlayerProcess::Line::Failure
                                     ? line.message
                                     : QString::fromUtf8(said.left(200)));
    } catch (const Error &e) {
        qWarning().noquote() << e.message();
    }
    return -1;
}

int ProcessMediaSeconds(const QString &path, int timeoutMs)
{
    const qint64 ms = ProcessMediaLengthMs(path, timeoutMs);
    if (ms < 0 || ms / 1000 > std::numeric_limits<int>::max())
        return -1;
    return int(ms / 1000);
}

} // namespace kiv
