#include "FixtureStatusSource.h"
#include "QtPrinters.h"
#include "StatusPageInBrowser.h"

#include "base/Clock.h"
#include "web/StatusServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(BrowserPage, ShowsAZoneOnWhenTheControllerReportsItAndOffAfter)
{
    FixtureStatusSource source;
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.port = 0;
    const quint16 port = server.start(options);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    WebDriver browser;
    KIV_START_BROWSER(browser);
    StatusPageInBrowser page(browser);
    browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(port));

    // The script has taken over once the stream is open.
    ASSERT_TRUE(page.waitUntilLive()) << "the page never reported its stream open";
    EXPECT_EQ(page.zone(3), QStringLiteral("zone off / 3mati"));

    source.setZones(QStringLiteral("[--3-----]"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return page.zone(3) == QLatin1String("zone on / 3nyala"); }, 10000))
        << page.zone(3).toStdString();
    EXPECT_EQ(page.zone(2), QStringLiteral("zone off / 2mati"));

    source.setZones(QStringLiteral("[--------]"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return page.zone(3) == QLatin1String("zone off / 3mati"); }, 10000))
        << page.zone(3).toStdString();

    // The link went down: the zones are unknown, and the page says so.
    source.setZones(QString());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return page.zone(3) == QLatin1String("zone unknown / 3tidak diketahui"); }, 10000))
        << page.zone(3).toStdString();
    EXPECT_EQ(
        browser.script(QStringLiteral("return document.getElementById('zones-note').hidden;")),
        QJsonValue(false));

    // A journal line written now is at the top, in the colour of its result
    // (the file's words) and in the program's language (the shown lines).
    kiv::StatusSnapshot s = source.snapshot();
    s.journalShown = s.journal;
    s.journal << QStringLiteral("10:30:40 | 10:30 | 120 | rooms 3 | asked [--3-----] | confirmed "
                                "[--3-----] | files a.mp3 | late 40 s");
    s.journalShown << QStringLiteral("10:30:40 | 10:30 | 120 | ruang 3 | diminta [--3-----] | "
                                     "dilaporkan [--3-----] | berkas a.mp3 | terlambat 40 dtk");
    source.set(s);
    QString top;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            top = browser
                      .script(QStringLiteral("var li = document.querySelector('#journal li');"
                                             "return li.className + ' / ' + li.textContent;"))
                      .toString();
            return top.startsWith(QLatin1String("late / 10:30:40"));
        },
        10000));
    EXPECT_TRUE(top.endsWith(QLatin1String("| berkas a.mp3 | terlambat 40 dtk")))
        << top.toStdString();
}

// From another computer: the ready link's token becomes a cookie, leaves the
// address bar, and the live stream (which sends the cookie, not the token)
// follows the changes. The server listens on a network address of this
// machine, so the browser is a peer that is not the loopback interface.
TEST(BrowserPage, TheReadyLinkFromAnotherComputerOpensALivePage)
{
    QHostAddress other;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            other = a;
    if (other.isNull())
        GTEST_SKIP() << "this machine has no network address besides the loopback interface";

    FixtureStatusSource source;
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.address = other;
    options.port = 0;
    options.token = "5f2c9e0d7a1b4c3e8f6a0b1c2d3e4f50";
    const quint16 port = server.start(options);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    WebDriver browser;
    KIV_START_BROWSER(browser);
    StatusPageInBrowser page(browser);
    const QString base = QStringLiteral("http://%1:%2/").arg(other.toString()).arg(port);

    browser.open(base);
    EXPECT_TRUE(browser.script(QStringLiteral("return document.body.textContent;"))
                    .toString()
                    .contains(QStringLiteral("memerlukan token")));

    browser.open(base + QStringLiteral("?token=") + QString::fromLatin1(options.token));
    ASSERT_TRUE(page.waitUntilLive()) << "the page never reported its stream open";
    EXPECT_EQ(browser.url(), base) << "the token stayed in the address bar";
    EXPECT_EQ(browser.script(QStringLiteral("return document.cookie;")).toString(), QString())
        << "the cookie is readable by scripts";

    source.setZones(QStringLiteral("[--3-----]"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return page.zone(3) == QLatin1String("zone on / 3nyala"); }, 10000))
        << page.zone(3).toStdString();
}

} // namespace
