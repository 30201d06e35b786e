/*
 * Reads and writes the status page's "Web" section of an ini file, replacing bad or missing values
 * with defaults, and makes the random hex token. It also turns the Bind text into a listening
 * address and builds the browser link, whose host comes from linkHost.
 */
#include "web/WebSettings.h"

#include "base/IniFile.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>

namespace kiv {

namespace {

QString read(const IniFileEdit &ini, const char *key, const QString &def)
{
    return ini.read(QLatin1String(WebSettings::Section), QLatin1String(key), def).trimmed();
}

} // namespace

WebSettings WebSettings::load(const IniFileEdit &ini)
{
    WebSettings s;
    // Only the exact text "1", after trimming, switches the page on; "true" or "2" read as off.
    s.enabled = read(ini, EnableKey, QStringLiteral("0")) == QLatin1String("1");
    bool ok = false;
    const uint port = read(ini, PortKey, QString::number(DefaultPort)).toUInt(&ok);
    // A port that is not a number or lies outside 1..65535, such as "70000" or "0", reads as 8080.
    s.port = ok && port >= 1 && port <= 65535 ? quint16(port) : DefaultPort;
    s.bind = read(ini, BindKey, QLatin1String(DefaultBind));
    if (s.bind.isEmpty())
        s.bind = QLatin1String(DefaultBind);
    s.token = read(ini, TokenKey, QString());
    return s;
}

void WebSettings::save(IniFileEdit &ini) const
{
    const QString section = QLatin1String(Section);
    ini.write(section, QLatin1String(EnableKey),
              enabled ? QStringLiteral("1") : QStringLiteral("0"));
    ini.write(section, QLatin1String(PortKey), QString::number(port));
    ini.write(section, QLatin1String(BindKey), bind);
    ini.write(section, QLatin1String(TokenKey), token);
}

bool WebSettings::ensureToken()
{
    // An existing token is never replaced, and a disabled page gets none.
    if (!enabled || !token.isEmpty())
        return false;
    token = newToken();
    return true;
}

QString WebSettings::newToken()
{
    // TokenBytes 16 gives four 32-bit words from the system generator, which toHex turns into 32
    // hex characters.
    quint32 words[TokenBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

QHostAddress WebSettings::bindAddress() const
{
    if (bind == QLatin1String("0.0.0.0"))
        return QHostAddress(QHostAddress::AnyIPv4);
    if (bind == QLatin1String("::"))
        return QHostAddress(QHostAddress::Any);
    // Text that is not an address, such as a host name, yields a null address.
    return QHostAddress(bind);
}

QString WebSettings::link(const QString &host) const
{
    QString h = host;
    // "fe80::1" becomes "[fe80::1]", so the colon before the port is not read as part of the
    // address.
    if (h.contains(QLatin1Char(':')) && !h.startsWith(QLatin1Char('[')))
        h = QLatin1Char('[') + h + QLatin1Char(']'); // an IPv6 address
    return QStringLiteral("http://%1:%2/?token=%3").arg(h).arg(port).arg(token);
}

} // namespace kiv

namespace kiv {

QString WebSettings::linkHost() const
{
    const QHostAddress address = bindAddress();
    // A wildcard names no single address, so it falls through to the interface search.
    if (!address.isNull() && address != QHostAddress(QHostAddress::AnyIPv4) &&
        address != QHostAddress(QHostAddress::Any))
        return address.toString();
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            return a.toString();
    return QHostInfo::localHostName();
}

} // namespace kiv
