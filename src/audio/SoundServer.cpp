#include "audio/SoundServer.h"

#include "audio/PulseAudioEndpoint.h"

namespace kiv {

QString SoundServerProblem()
{
    const PulseAudioEndpoint probe;
    if (probe.isPresent())
        return QString();
    const QByteArray server = qgetenv("PULSE_SERVER");
    return server.isEmpty()
               ? QStringLiteral("no sound server answers")
               : QStringLiteral("no sound server answers at %1").arg(QString::fromLocal8Bit(server));
}

} // namespace kiv
