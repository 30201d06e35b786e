/*
 * Runs a real StatusServer on sockets, fed by a FixtureStatusSource and a SimulatedClock, and
 * talks to it with RawHttpClient. start() binds the given address on port 0, so the system picks a
 * free port, with the test token. Each test changes the source or advances the clock and then
 * reads what the server pushes, waiting on server.streams() so a change is only made once the
 * stream is counted.
 */
#include "FixtureStatusSource.h"
#include "QtPrinters.h"
#include "RawHttpClient.h"

#include "base/Clock.h"
#include "web/StatusServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kiv::StatusServer;

const QByteArray Token = "00112233445566778899aabbccddeeff";

class StatusServerTest : public ::testing::Test
{
protected:
    quint16 start(const QHostAddress &address)
    {
        // Port 0 lets the system choose the port. start returns the chosen port, or 0 on failure.
        StatusServer::Options options;
        options.address = address;
        options.port = 0;
        options.token = Token;
        return server.start(options);
    }

    FixtureStatusSource source;
    kiv::SimulatedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 29, 50)), false};
    // source and clock are declared before server, so they are built first. The server's
    // constructor gets references to objects that already exist.
    StatusServer server{source, clock};
};

TEST_F(StatusServerTest, ServesThePageTheJsonAndALiveStream)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    const quint16 port = start(loopback);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    RawHttpClient page(loopback, port);
    page.send(getRequest("/"));
    const RawHttpClient::Answer html = page.read();
    EXPECT_EQ(html.status, 200);
    EXPECT_TRUE(html.body.contains("Kelas XII IPA 1"));
    EXPECT_EQ(html.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(html.header("Referrer-Policy"), "no-referrer");
    EXPECT_TRUE(html.header("Content-Security-Policy").contains("script-src 'self'"));

    RawHttpClient stream(loopback, port);
    stream.send(getRequest("/events"));
    // The first read covers the response headers and the first event, up to the blank line that
    // ends it.
    const QByteArray first = stream.readUntil("\n\n");
    EXPECT_TRUE(first.contains("Content-Type: text/event-stream")) << first.constData();
    EXPECT_TRUE(first.contains("retry: 2000\n"));
    EXPECT_TRUE(first.contains("\"zones\":\"[--------]\""));
    // Waiting until the server counts the stream ensures the next change of the source is pushed
    // to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.streams() == 1; }, 10000));

    source.setZones(QStringLiteral("[--3-----]"));
    EXPECT_TRUE(stream.readUntil("\"zones\":\"[--3-----]\"").contains("\"zones\":\"[--3-----]\""));
    // Empty zones are sent as an empty JSON string.
    source.setZones(QString());
    EXPECT_TRUE(stream.readUntil("\"zones\":\"\"").contains("\"zones\":\"\""));

    // The JSON endpoint says the same as the stream.
    RawHttpClient api(loopback, port);
    api.send(getRequest("/api/status"));
    const QJsonObject status = QJsonDocument::fromJson(api.read().body).object();
    EXPECT_EQ(status.value("zones").toString(), "");
    EXPECT_EQ(status.value("time").toString(), "10:29:50");

    // A reader that leaves gives its place back.
    stream.socket.abort();
    // Aborting the connection must bring the count of streams back to 0.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.streams() == 0; }, 10000));
}

TEST_F(StatusServerTest, AQuietStreamHearsFromTheServerNowAndThen)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    ASSERT_NE(start(loopback), 0);
    RawHttpClient stream(loopback, server.port());
    stream.send(getRequest("/events"));
    stream.readUntil("\n\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.streams() == 1; }, 10000));
    // Clearing what was received makes the later reads see only keep-alive comments.
    stream.received.clear();

    // Each advance of the simulated clock by KeepAliveMs sends one comment event ":\n\n", so two
    // advances give two.
    clock.advanceBy(StatusServer::KeepAliveMs);
    EXPECT_EQ(stream.readUntil(":\n\n"), ":\n\n");
    clock.advanceBy(StatusServer::KeepAliveMs);
    EXPECT_EQ(stream.readUntil(":\n\n:\n\n"), ":\n\n:\n\n");
    // The stream is no request head: the head's time limit does not cut it.
    EXPECT_TRUE(stream.connected());
}

TEST_F(StatusServerTest, AStreamWhoseReaderLagsIsCutNotBuffered)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    ASSERT_NE(start(loopback), 0);
    RawHttpClient lagging(loopback, server.port());
    // A read buffer of 1024 bytes stops the client from taking data off the socket, so the
    // server's writes pile up.
    lagging.socket.setReadBufferSize(1024); // and never read beyond it
    lagging.send(getRequest("/events"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.streams() == 1; }, 10000));

    kiv::StatusSnapshot big = source.snapshot();
    for (int i = 0; i < 1000; ++i)
        big.journal << QStringLiteral("10:%1 | ").arg(i) + QString(100, QLatin1Char('x'));
    // Each change is one event of about 110 kB; the buffers between the two
    // fill, then the server gives the reader up.
    int events = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Changing the first line each round makes every snapshot differ, so each set pushes a
            // new event.
            big.journal[0] = QString::number(++events);
            source.set(big);
            return server.streams() == 0;
        },
        60000))
        << events << " events";

    // Others are still served.
    RawHttpClient other(loopback, server.port());
    other.send(getRequest("/api/status"));
    EXPECT_EQ(other.read().status, 200);
}

// Another computer, for real: the server listens on an address of this
// machine's network, and the test connects to it there, so the server sees a
// peer that is not the loopback interface.
TEST_F(StatusServerTest, AnotherComputerNeedsTheTokenThenItsCookie)
{
    QHostAddress other;
    // Takes the last IPv4 address that is neither loopback nor link-local. If there is none, the
    // test is skipped.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            other = a;
    if (other.isNull())
        GTEST_SKIP() << "this machine has no network address besides the loopback interface; "
                        "StatusRoutes' table covers the rule with a given peer";
    const quint16 port = start(other);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    const struct
    {
        const char *name;
        QByteArray request;
        int status;
    } cases[] = {
        {"no token", getRequest("/api/status"), 401},
        {"wrong token", getRequest("/api/status?token=00112233445566778899aabbccddeefe"), 401},
        {"wrong cookie", getRequest("/", "Cookie: kivtoken=abc\r\n"), 401},
        {"right cookie", getRequest("/api/status", "Cookie: kivtoken=" + Token + "\r\n"), 200},
    };
    for (const auto &c : cases) {
        // Each case uses a new connection.
        RawHttpClient client(other, port);
        client.send(c.request);
        EXPECT_EQ(client.read().status, c.status) << c.name;
    }
    RawHttpClient link(other, port);
    // The token in the address redirects to "/" and sets the cookie, as for a given peer in
    // StatusRoutes' table.
    link.send(getRequest("/?token=" + Token));
    const RawHttpClient::Answer redirect = link.read();
    EXPECT_EQ(redirect.status, 303);
    EXPECT_EQ(redirect.header("Location"), "/");
    EXPECT_EQ(redirect.header("Set-Cookie"),
              "kivtoken=" + Token + "; HttpOnly; SameSite=Strict; Path=/");
}

} // namespace
