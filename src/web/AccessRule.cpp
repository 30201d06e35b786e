/*
 * Decides access in order. A loopback peer asking for a loopback Host passes outright; otherwise a
 * token in the address is checked, then the cookie. The helpers also strip the token from the
 * redirect target and build the cookie.
 */
#include "web/AccessRule.h"

#include <QUrlQuery>

namespace kiv {

AccessRule::AccessRule(QByteArray token) : m_token(std::move(token)) {}

bool AccessRule::isLocal(const QHostAddress &peer)
{
    bool mapped = false;
    const QHostAddress v4(peer.toIPv4Address(&mapped));
    return peer.isLoopback() || (mapped && v4.isLoopback());
}

bool AccessRule::sameToken(const QByteArray &given, const QByteArray &token)
{
    if (token.isEmpty())
        return false;
    // Every byte of the longer text is looked at whatever differs; only the
    // length (not secret: every token has the same) ends the loop.
    const qsizetype n = std::max(given.size(), token.size());
    // A length mismatch starts the difference at 1, so "abc" plus a zero byte still fails, even
    // though its padded bytes all match.
    unsigned difference = given.size() == token.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        const auto b = static_cast<unsigned char>(i < token.size() ? token[i] : 0);
        difference |= unsigned(a ^ b);
    }
    return difference == 0;
}

bool AccessRule::isLocalHostName(const QByteArray &host)
{
    QByteArray name = host.trimmed().toLower();
    if (name.startsWith('[')) {
        const qsizetype close = name.indexOf(']');
        // "[::1]:8080" keeps "[::1]"; a "[" without "]" empties the name, so it matches nothing.
        name = close < 0 ? QByteArray() : name.left(close + 1);
    } else if (const qsizetype colon = name.indexOf(':'); colon >= 0) {
        name = name.left(colon);
    }
    return host.isEmpty() || name == "localhost" || name == "[::1]" ||
           QHostAddress(QString::fromLatin1(name)).isLoopback();
}

AccessRule::Verdict AccessRule::judge(const HttpRequest &request) const
{
    if (isLocal(request.peer) && isLocalHostName(request.head.field("host")))
        return Verdict::Allow;
    const QString inAddress = request.queryValue(QStringLiteral("token"));
    // An address token wins over the cookie: a wrong one refuses even when a valid cookie is
    // present.
    if (!inAddress.isEmpty())
        return sameToken(inAddress.toUtf8(), m_token) ? Verdict::AllowAndKeepToken
                                                      : Verdict::Refuse;
    return sameToken(request.cookie(CookieName), m_token) ? Verdict::Allow : Verdict::Refuse;
}

QByteArray AccessRule::targetWithoutToken(const HttpRequest &request)
{
    QUrlQuery query(QString::fromLatin1(request.query()));
    query.removeAllQueryItems(QStringLiteral("token"));
    const QString rest = query.query(QUrl::FullyEncoded);
    // "/s?token=x&a=1" gives "/s?a=1"; "/s?token=x" gives "/s".
    return rest.isEmpty() ? request.path() : request.path() + '?' + rest.toLatin1();
}

QByteArray AccessRule::cookieHeader() const
{
    return QByteArray(CookieName) + '=' + m_token + "; HttpOnly; SameSite=Strict; Path=/";
}

} // namespace kiv
