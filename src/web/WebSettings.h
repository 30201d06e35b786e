#pragma once

#include <QHostAddress>
#include <QString>

namespace kiv {

class IniFileEdit;

// The settings of the status page, section "Web": off unless switched on,
// and then on this computer only unless another address is named.
//   Enable=0|1   Port=8080   Bind=127.0.0.1 (0.0.0.0: every interface)
//   Token=<hex>  made when the page is first switched on
struct WebSettings
{
    static constexpr const char *Section = "Web";
    static constexpr const char *EnableKey = "Enable";
    static constexpr const char *PortKey = "Port";
    static constexpr const char *BindKey = "Bind";
    static constexpr const char *TokenKey = "Token";
    static constexpr quint16 DefaultPort = 8080;
    static constexpr const char *DefaultBind = "127.0.0.1";
    static constexpr int TokenBytes = 16; // 128 bits

    bool enabled = false;
    quint16 port = DefaultPort;
    QString bind = QString::fromLatin1(DefaultBind);
    QString token;

    // A value that does not convert reads as its default.
    static WebSettings load(const IniFileEdit &ini);
    void save(IniFileEdit &ini) const;

    // Makes a token when the page is switched on and none exists; true when
    // one was made (the caller saves the settings then).
    bool ensureToken();
    static QString newToken();

    // The address to listen on; a null address when Bind names none.
    QHostAddress bindAddress() const;
    // The ready link for a browser on another computer: host is how that
    // computer reaches this one (a name or an address).
    QString link(const QString &host) const;
    // How another computer reaches this one: the Bind address when it names
    // one, else this machine's first network address (IPv4, not loopback),
    // else its host name.
    QString linkHost() const;
    QString link() const { return link(linkHost()); }
};

} // namespace kiv
