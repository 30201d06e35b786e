/*
 * Checks WebSettings against Kiv.ini files written in a fresh QTemporaryDir: the defaults, what
 * load accepts or replaces, the token made on first enabling and kept through save and reload, and
 * the link handed to other computers.
 */
#include "web/WebSettings.h"
#include "QtPrinters.h"
#include "base/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kiv::IniFileEdit;
using kiv::WebSettings;

// An absent file gives every default, and the default bind maps to the loopback address.
TEST(WebSettings, OffAndOnThisComputerOnlyUntilSetOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const WebSettings s = WebSettings::load(IniFileEdit(dir.filePath(QStringLiteral("Kiv.ini"))));
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.port, 8080);
    EXPECT_EQ(s.bind, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.bindAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(s.token.isEmpty());
}

TEST(WebSettings, ReadsWhatTheFileSaysAndDefaultsWhatDoesNotConvert)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kiv.ini"));
    // Section and key names match in any case; Port 70000 and Port 0 fall back to 8080, Enable=yes
    // is not read as on, and an empty Bind keeps 127.0.0.1.
    const struct
    {
        const char *file;
        bool enabled;
        quint16 port;
        const char *bind;
    } cases[] = {
        {"[Web]\r\nEnable=1\r\nPort=9090\r\nBind=0.0.0.0\r\n", true, 9090, "0.0.0.0"},
        {"[web]\r\nenable=1\r\nport=70000\r\n", true, 8080, "127.0.0.1"},
        {"[Web]\r\nEnable=yes\r\nPort=abc\r\nBind=\r\n", false, 8080, "127.0.0.1"},
        {"[Web]\r\nPort=0\r\nBind=192.0.2.2\r\n", false, 8080, "192.0.2.2"},
    };
    for (const auto &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        const WebSettings s = WebSettings::load(IniFileEdit(path));
        EXPECT_EQ(s.enabled, c.enabled) << c.file;
        EXPECT_EQ(s.port, c.port) << c.file;
        EXPECT_EQ(s.bind, QString::fromLatin1(c.bind)) << c.file;
    }
}

// ensureToken returns true only on the call that makes the token, and only once the page is
// enabled; later calls keep the token and return false.
TEST(WebSettings, ATokenIsMadeOnceWhenFirstSwitchedOnAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kiv.ini"));
    WebSettings s;
    EXPECT_FALSE(s.ensureToken()) << "no token while the page is off";
    EXPECT_TRUE(s.token.isEmpty());
    s.enabled = true;
    s.bind = QStringLiteral("0.0.0.0");
    ASSERT_TRUE(s.ensureToken());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(s.token).hasMatch())
        << s.token.toStdString();
    const QString first = s.token;
    EXPECT_FALSE(s.ensureToken());
    EXPECT_EQ(s.token, first);
    EXPECT_NE(WebSettings::newToken(), WebSettings::newToken());

    IniFileEdit edit(path);
    s.save(edit);
    edit.commit();
    const WebSettings again = WebSettings::load(IniFileEdit(path));
    EXPECT_TRUE(again.enabled);
    EXPECT_EQ(again.bind, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(again.bindAddress(), QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(again.token, first);
    EXPECT_EQ(kiv::Ini_ReadString(path, QStringLiteral("Web"), QStringLiteral("Token"), {}), first);
}

// IPv6 hosts go in square brackets so their colons are not read as the port separator.
TEST(WebSettings, TheReadyLinkCarriesHostPortAndToken)
{
    WebSettings s;
    s.port = 8081;
    s.token = QStringLiteral("00ff");
    EXPECT_EQ(s.link(QStringLiteral("pc-ujian")),
              QStringLiteral("http://pc-ujian:8081/?token=00ff"));
    EXPECT_EQ(s.link(QStringLiteral("192.0.2.2")),
              QStringLiteral("http://192.0.2.2:8081/?token=00ff"));
    EXPECT_EQ(s.link(QStringLiteral("fe80::1")),
              QStringLiteral("http://[fe80::1]:8081/?token=00ff"));
}

TEST(WebSettings, TheLinkNamesAnAddressOtherComputersCanReach)
{
    WebSettings s;
    s.token = QStringLiteral("00ff");
    s.bind = QStringLiteral("192.0.2.7");
    EXPECT_EQ(s.link(), QStringLiteral("http://192.0.2.7:8080/?token=00ff"));
    s.bind = QStringLiteral("0.0.0.0");
    const QString host = s.linkHost();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_NE(host, QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(QHostAddress(host).isLoopback()) << host.toStdString();
}

} // namespace
