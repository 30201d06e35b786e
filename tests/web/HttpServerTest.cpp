/*
 * Runs a real HttpServer on the loopback interface with a handler that answers each request with
 * its path as plain text, and talks to it through RawHttpClient. Server time comes from a
 * SimulatedClock that the tests advance by hand, so timeouts fire without real waiting. The tests
 * cover refused heads, the connection cap, clients that stall, and head timeouts.
 */
#include "QtPrinters.h"
#include "RawHttpClient.h"

#include "base/Clock.h"
#include "web/HttpServer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kiv::HttpConnection;
using kiv::HttpLimits;
using kiv::HttpRequest;
using kiv::HttpResponse;
using kiv::HttpServer;

const QHostAddress Loopback(QHostAddress::LocalHost);

class HttpServerTest : public ::testing::Test
{
protected:
    // Port 0 lets the system choose a free port, which listen returns. The echoing handler lets a
    // test check which request was answered.
    void listen(HttpLimits limits = {})
    {
        server = std::make_unique<HttpServer>(
            [](const HttpRequest &request, HttpConnection &connection) {
                connection.respond(HttpResponse::of(200, "text/plain", request.path()));
            },
            clock, limits);
        port = server->listen(Loopback, 0);
        ASSERT_NE(port, 0) << server->errorString().toStdString();
    }

    // The tests move this clock with advanceBy, and the server's timeouts follow it.
    kiv::SimulatedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0)), false};
    std::unique_ptr<HttpServer> server;
    quint16 port = 0;
};

// Every answer carries these headers, refusals and the 503 included.
void expectSecurityHeaders(const RawHttpClient::Answer &a, const std::string &what)
{
    EXPECT_TRUE(a.header("Content-Security-Policy").contains("default-src 'self'")) << what;
    EXPECT_EQ(a.header("X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(a.header("Referrer-Policy"), "no-referrer") << what;
}

// Each case uses a new client. Refused heads get their status and a closed connection, while the
// plain request is echoed and the connection stays open.
TEST_F(HttpServerTest, RefusesHeadsOverTheBoundsAndAnswersTheRest)
{
    listen();
    QByteArray manyFields;
    for (int i = 0; i < 5000; ++i)
        manyFields += "X-Field-" + QByteArray::number(i) + ": a\r\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        int status;
        bool closed;
    } cases[] = {
        {"a plain request", getRequest("/hello"), 200, false},
        {"a 70 kB request line", getRequest("/" + QByteArray(70 * 1024, 'a')), 414, true},
        {"5000 header fields", getRequest("/", manyFields), 431, true},
        {"101 header fields", getRequest("/", manyFields.left(manyFields.indexOf("X-Field-101:"))),
         431, true},
        {"a 17 kB field", getRequest("/", "X-Big: " + QByteArray(17 * 1024, 'b') + "\r\n"), 431,
         true},
        {"no request at all", "HELLO\r\n\r\n", 400, true},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", 505, true},
    };
    for (const auto &c : cases) {
        RawHttpClient client(Loopback, port);
        ASSERT_TRUE(client.connected()) << c.name;
        client.send(c.bytes);
        const RawHttpClient::Answer a = client.read();
        EXPECT_EQ(a.status, c.status) << c.name;
        expectSecurityHeaders(a, c.name);
        if (c.closed) {
            EXPECT_TRUE(client.closedByServer()) << c.name;
        } else {
            EXPECT_EQ(a.body, "/hello") << c.name;
        }
    }
}

// With 64 connections held, the next one gets a 503 and is closed before it sends anything. The
// held connections are still served, and a freed place can be taken again.
TEST_F(HttpServerTest, TheClientOverTheLimitGets503WhileTheOthersAreServed)
{
    listen();
    std::vector<std::unique_ptr<RawHttpClient>> clients;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<RawHttpClient>(Loopback, port));
        ASSERT_TRUE(clients.back()->connected()) << i;
    }
    // A client's connect can finish before the server has counted the connection, so the test
    // waits for the server's own count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connections() == 64; }, 10000))
        << server->connections();

    RawHttpClient extra(Loopback, port);
    const RawHttpClient::Answer refused = extra.read();
    EXPECT_EQ(refused.status, 503);
    expectSecurityHeaders(refused, "503");
    EXPECT_TRUE(extra.closedByServer());

    clients.front()->send(getRequest("/still-served"));
    const RawHttpClient::Answer served = clients.front()->read();
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "/still-served");

    // A place that is given back can be taken again.
    clients.pop_back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connections() == 63; }, 10000));
    RawHttpClient next(Loopback, port);
    next.send(getRequest("/next"));
    EXPECT_EQ(next.read().status, 200);
}

// The stalled client never ends its head. The deaf client sends two pipelined requests of about 8
// kB, and its read buffer of 1 byte backs up the answers. Neither may delay the third client, and
// the clock never moves, so the stalled client is not cut.
TEST_F(HttpServerTest, AStalledClientHoldsUpNobodyElse)
{
    listen();
    // One stops in the middle of its head, one never reads a long answer.
    RawHttpClient stalled(Loopback, port);
    stalled.send("GET /half HTTP/1.1\r\nHost: te");
    RawHttpClient deaf(Loopback, port);
    deaf.socket.setReadBufferSize(1);
    deaf.send(getRequest("/" + QByteArray(8000, 'x')) + getRequest("/" + QByteArray(8000, 'y')));

    RawHttpClient other(Loopback, port);
    other.send(getRequest("/other"));
    const RawHttpClient::Answer a = other.read();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "/other");
    EXPECT_TRUE(stalled.connected());
}

TEST_F(HttpServerTest, AnIdleOrTricklingClientIsCutWhenItsTimeIsUp)
{
    HttpLimits limits;
    // The clock starts at 0 ms here.
    limits.headTimeoutMs = 10000;
    listen(limits);

    RawHttpClient idle(Loopback, port);
    RawHttpClient trickling(Loopback, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connections() == 2; }, 10000));
    // At 0 ms, followed by 9000 ms without a whole head.
    trickling.send("GET / HTTP/1.1\r\n");
    clock.advanceBy(9000);
    // More bytes arrive in time, but they do not restart the wait, which counts from the
    // connection.
    trickling.send("Host: x\r\n");
    // Short of the time, an answer still comes and starts the next wait.
    idle.send(getRequest("/in-time"));
    EXPECT_EQ(idle.read().status, 200);

    // 9000 + 1000 = 10000 ms, the trickling client's deadline.
    clock.advanceBy(1000); // the trickling client's head was due now
    EXPECT_TRUE(trickling.closedByServer());
    EXPECT_EQ(trickling.read().status, 0) << "no answer to a head that never ended";
    EXPECT_TRUE(idle.connected()) << "its wait began with its answer";
    // idle's wait started with its answer at 9000 ms, so it ends at 19000 ms, which is reached
    // here.
    clock.advanceBy(9000);
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->connections() == 0; }, 10000));
}

} // namespace
