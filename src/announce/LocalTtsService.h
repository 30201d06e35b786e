#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace kiv {

class TtsEndpoint;

// The program's own text-to-speech endpoint, started on first use: only when
// a text is about to be spoken with a host setting that names this computer
// (TtsEndpoint::localPortFor). A program that never speaks never listens, and
// the start of the program does not wait for the network module.
class LocalTtsService
{
public:
    // portOverride: serve on this port whatever the host setting says (0: any
    // free port), and put the port in use into the address, so that test
    // programs running side by side never compete for one port.
    explicit LocalTtsService(std::optional<quint16> portOverride = std::nullopt);
    ~LocalTtsService();

    LocalTtsService(const LocalTtsService &) = delete;
    LocalTtsService &operator=(const LocalTtsService &) = delete;

    // The host to form the address with. For a host naming this computer the
    // endpoint listens from now on (a port that is taken is reported once per
    // attempt and the host is given back as it is); any other host is given
    // back untouched and starts nothing.
    QString serve(const QString &host);

    // The endpoint once it listens, else nothing.
    TtsEndpoint *endpoint() const { return m_endpoint.get(); }

private:
    std::optional<quint16> m_portOverride;
    std::unique_ptr<TtsEndpoint> m_endpoint;
};

} // namespace kiv
