/*
 * Reports whether the sound server answers by keeping one PulseAudioEndpoint in a function-local
 * static, guarded by a mutex. It reuses that endpoint while PULSE_SERVER is unchanged and its
 * connection still stands. Otherwise it replaces the endpoint, and the new endpoint's first
 * isPresent call connects and waits.
 */
#include "audio/SoundServer.h"

#include "audio/PulseAudioEndpoint.h"
#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct SoundServerTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::SoundServer)
};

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
    // An endpoint that found no server is dropped, so the next call starts a fresh connection.
    kept.endpoint.reset();
    return server.isEmpty() ? SoundServerTexts::tr("server suara tidak menjawab")
                            : SoundServerTexts::tr("server suara di %1 tidak menjawab")
                                  .arg(QString::fromLocal8Bit(server));
}

} // namespace kiv
