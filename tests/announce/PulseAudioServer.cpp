/*
 * Tells whether a PulseAudio server answers by running `pactl info`. A pactl that cannot start
 * within five seconds, or that does not exit normally with code zero, counts as no server, and the
 * reason given is pactl's own error text.
 */
#include "PulseAudioServer.h"

#include <QProcess>

namespace kiv::test {

bool PulseAudioReachable(QString *reason)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!pactl.waitForStarted(5000)) {
        if (reason)
            *reason = QStringLiteral("pactl cannot be started");
        return false;
    }
    pactl.waitForFinished(10000);
    if (pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(pactl.readAllStandardError()).trimmed();
    return false;
}

} // namespace kiv::test
