#pragma once

#include "audio/AudioEndpoint.h"

#include <QString>

#include <memory>
#include <mutex>

namespace kiv {

// The default sink of the PulseAudio server (pipewire-pulse answers the same
// protocol). The connection is made once, at the first call (whichever it is,
// on whichever thread); when no server answers then, the endpoint is absent
// for its whole life. Every call blocks until
// the server has answered, and calls from several threads are serialised by
// the client library's main-loop lock. Setting the level moves the loudest
// channel to it and keeps the others' ratio (ChannelBalance); a level written
// in per cent reads back as that per cent (ChannelVolumes).
class PulseAudioEndpoint : public AudioEndpoint
{
public:
    // An empty server means the client library's default (PULSE_SERVER, the
    // user's runtime folder, ...).
    explicit PulseAudioEndpoint(const QString &server = QString());
    ~PulseAudioEndpoint() override;

    PulseAudioEndpoint(const PulseAudioEndpoint &) = delete;
    PulseAudioEndpoint &operator=(const PulseAudioEndpoint &) = delete;

    bool isPresent() const override;
    // Whether the connection (made now if not yet) still stands: the client
    // library notices at once when the server goes away. Once connected, it
    // never blocks on the server.
    bool isConnected() const;
    void setMasterLevel(float level) override;
    float masterLevel() const override;

private:
    struct Connection;
    Connection &connection() const;
    static void connect(Connection &c, const QString &server);

    const QString m_server;
    mutable std::once_flag m_connectOnce;
    std::unique_ptr<Connection> m_connection;
};

} // namespace kiv
