#pragma once

#include "audio/AudioEndpoint.h"

#include <QString>

#include <memory>

namespace kiv {

// The default sink of the PulseAudio server (pipewire-pulse answers the same
// protocol). The connection is made once, at construction; when no server
// answers, the endpoint is absent for its whole life. Every call blocks until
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
    // Whether the connection made at construction still stands now: the
    // client library notices at once when the server goes away. Never blocks
    // on the server.
    bool isConnected() const;
    void setMasterLevel(float level) override;
    float masterLevel() const override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace kiv
