#include "audio/SoundServer.h"

#include "audio/PulseAudioEndpoint.h"

#include <memory>
#include <mutex>

namespace kiv {

namespace {

struct KeptConnection
{
    std::mutex mutex;
    QByteArray server; // PULSE_SERVER when it was made
    std::unique_ptr<PulseAudioEndpoint> endpoint;
};

} // namespace

QString SoundServerProblem()
{
    static KeptConnection kept;
    const QByteArray server = qgetenv("PULSE_SERVER");
    std::lock_guard<std::mutex> guard(kept.mutex);
    if (kept.endpoint && kept.server == server && kept.endpoint->isConnected())
        return QString();
    kept.endpoint = std::make_unique<PulseAudioEndpoint>();
    kept.server = server;
    if (kept.endpoint->isPresent())
        return QString();
    kept.endpoint.reset();
    return server.isEmpty() ? QStringLiteral("no sound server answers")
                            : QStringLiteral("no sound server answers at %1")
                                  .arg(QString::fromLocal8Bit(server));
}

} // namespace kiv
