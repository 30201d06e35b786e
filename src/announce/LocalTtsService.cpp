/*
 * Starts the program's text-to-speech endpoint on the first serve for a host naming this computer,
 * keeps it, and rewrites the address's port only when an override was given.
 */
#include "announce/LocalTtsService.h"

#include "announce/TtsEndpoint.h"

#include <QUrl>

namespace kiv {

LocalTtsService::LocalTtsService(std::optional<quint16> portOverride) : m_portOverride(portOverride)
{
}

LocalTtsService::~LocalTtsService() = default;

QString LocalTtsService::serve(const QString &host)
{
    const std::optional<quint16> settingPort = TtsEndpoint::localPortFor(host);
    if (!settingPort)
        return host;

    if (!m_endpoint) {
        auto endpoint = std::make_unique<TtsEndpoint>();
        // A result of 0 counts as failure; the endpoint is discarded, so a later serve tries to
        // listen again.
        if (endpoint->listen(m_portOverride.value_or(*settingPort)) == 0) {
            qWarning("text-to-speech endpoint: port %u is taken",
                     unsigned(m_portOverride.value_or(*settingPort)));
            return host;
        }
        m_endpoint = std::move(endpoint);
    }
    if (!m_portOverride)
        return host;
    QUrl url(host.trimmed());
    url.setPort(m_endpoint->port());
    return url.toString(QUrl::StripTrailingSlash);
}

} // namespace kiv
