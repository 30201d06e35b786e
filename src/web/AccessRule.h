#pragma once

#include "web/HttpRequest.h"

#include <QByteArray>

namespace kiv {

// Who may read the status page: anyone on this computer; from elsewhere only
// with the token, given once in the address (then kept in a cookie, so it
// leaves the address bar) or by that cookie. "On this computer" is a loopback
// peer that asked for a loopback name: a page from elsewhere that has its own
// name resolve to 127.0.0.1 (DNS rebinding) sends its own name as Host and
// so needs the token too.
class AccessRule
{
public:
    static constexpr const char *CookieName = "kivtoken";

    enum class Verdict {
        Allow,
        // The right token in the address: set the cookie and send the
        // browser to the same address without it.
        AllowAndKeepToken,
        Refuse, // 401
    };

    // An empty token lets nobody in from elsewhere.
    explicit AccessRule(QByteArray token);

    Verdict judge(const HttpRequest &request) const;
    // The address without its token parameter, for the redirect.
    static QByteArray targetWithoutToken(const HttpRequest &request);
    QByteArray cookieHeader() const;

    static bool isLocal(const QHostAddress &peer);
    // "localhost", "127.0.0.1", "[::1]" (any port), or no Host at all (HTTP/1.0).
    static bool isLocalHostName(const QByteArray &host);
    // Takes the same time for any two texts of the token's length, so that
    // the time of an answer tells nothing about how much of a guess was right.
    static bool sameToken(const QByteArray &given, const QByteArray &token);

private:
    QByteArray m_token;
};

} // namespace kiv
