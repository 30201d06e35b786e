/*
 * Checks StatusRoutes::answer and AccessRule::sameToken without sockets, by parsing hand-built
 * request heads paired with a chosen peer address. The rule under test is as follows. A loopback
 * peer that names the server by a loopback Host gets in with no token. Any other request needs the
 * token, either in the address, which answers 303 and sets a cookie, or in the kivtoken cookie. It
 * also checks that each route answers with its type and that only GET is allowed.
 */
#include "FixtureStatusSource.h"
#include "QtPrinters.h"

#include "web/AccessRule.h"
#include "web/StatusRoutes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using kiv::AccessRule;
using kiv::HttpRequest;
using kiv::HttpRequestHead;
using kiv::StatusRoutes;

// A 32-character token.
const QByteArray Token = "0123456789abcdef0123456789abcdef";

// Builds the smallest HTTP/1.1 head with a Host and an optional Cookie. Expecting a Complete parse
// makes a malformed fixture fail here rather than as a misleading status.
HttpRequest request(const char *peer, const QByteArray &target, const QByteArray &cookie = {},
                    const QByteArray &method = "GET", const QByteArray &host = "localhost:8080")
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!cookie.isEmpty())
        bytes += "Cookie: " + cookie + "\r\n";
    // The added blank line ends the head.
    HttpRequest r{HttpRequestHead::parse(bytes + "\r\n"), QHostAddress(QString::fromLatin1(peer))};
    EXPECT_EQ(r.head.state, HttpRequestHead::State::Complete) << bytes.constData();
    return r;
}

QByteArray header(const kiv::HttpResponse &response, const QByteArray &name)
{
    // Gives the first header whose name matches exactly, with case counting, or an empty array if
    // none matches.
    for (const auto &h : response.headers)
        if (h.first == name)
            return h.second;
    return {};
}

TEST(StatusRoutes, LetsThisComputerInAndAnyOtherOnlyWithTheToken)
{
    const StatusRoutes routes(Token);
    const kiv::StatusSnapshot status = FixtureStatusSource::examMorning();
    const struct
    {
        const char *name;
        const char *peer;
        QByteArray target;
        QByteArray cookie;
        int status;
        QByteArray location; // for the redirect that keeps the token
    } cases[] = {
        {"loopback, nothing", "127.0.0.1", "/", {}, 200, {}},
        {"loopback IPv6", "::1", "/api/status", {}, 200, {}},
        {"loopback mapped into IPv6", "::ffff:127.0.0.1", "/", {}, 200, {}},
        {"loopback, even with a wrong token", "127.0.0.1", "/?token=wrong", {}, 200, {}},
        {"another address, no token", "192.0.2.10", "/", {}, 401, {}},
        {"another address, no token, the JSON", "192.0.2.10", "/api/status", {}, 401, {}},
        {"another address, no token, the stream", "192.0.2.10", "/events", {}, 401, {}},
        {"another address, wrong token",
         "192.0.2.10",
         "/?token=0123456789abcdef0123456789abcdee",
         {},
         401,
         {}},
        {"another address, a prefix of the token",
         "192.0.2.10",
         "/?token=0123456789abcdef",
         {},
         401,
         {}},
        {"another address, right token", "192.0.2.10", "/?token=" + Token, {}, 303, "/"},
        {"right token beside another parameter",
         "192.0.2.10",
         "/api/status?a=1&token=" + Token,
         {},
         303,
         "/api/status?a=1"},
        {"another address, right cookie", "192.0.2.10", "/", "kivtoken=" + Token, 200, {}},
        {"right cookie among others",
         "192.0.2.10",
         "/api/status",
         "theme=dark; kivtoken=" + Token + "; x=y",
         200,
         {}},
        {"another address, wrong cookie", "192.0.2.10", "/", "kivtoken=abc", 401, {}},
        {"a wrong token in the address beats a right cookie",
         "192.0.2.10",
         "/?token=abc",
         "kivtoken=" + Token,
         401,
         {}},
    };
    for (const auto &c : cases) {
        // Each case decides the answer from the peer, the target and the cookie alone, with the
        // same fixture status.
        const StatusRoutes::Answer a = routes.answer(request(c.peer, c.target, c.cookie), status);
        EXPECT_EQ(a.response.status, c.status) << c.name;
        // A right token in the address answers 303. The redirect drops only the token parameter,
        // so "/api/status?a=1&token=..." leads to "/api/status?a=1". It also sets an HttpOnly,
        // SameSite=Strict cookie, so later requests carry the token without showing it.
        if (c.status == 303) {
            EXPECT_EQ(header(a.response, "Location"), c.location) << c.name;
            EXPECT_EQ(header(a.response, "Set-Cookie"),
                      "kivtoken=" + Token + "; HttpOnly; SameSite=Strict; Path=/")
                << c.name;
        }
        if (c.status == 401) {
            // A refusal never opens the event stream, and its body names the need for a token
            // while showing neither the status nor the token.
            EXPECT_FALSE(a.opensStream) << c.name;
            // Says that a token is needed and nothing of the status.
            EXPECT_TRUE(a.response.body.contains("memerlukan token")) << c.name;
            EXPECT_FALSE(a.response.body.contains("Lab Komputer")) << c.name;
            EXPECT_FALSE(a.response.body.contains(Token)) << c.name;
        }
    }
}

// A page elsewhere that rebinds its own name to 127.0.0.1 reaches the server
// from this computer, but under its own name: it needs the token as well.
TEST(StatusRoutes, ThisComputerIsTheLoopbackUnderALoopbackName)
{
    const StatusRoutes routes(Token);
    const kiv::StatusSnapshot status = FixtureStatusSource::examMorning();
    const struct
    {
        QByteArray host;
        QByteArray cookie;
        int status;
    } cases[] = {
        {"localhost:8080", {}, 200},
        {"LOCALHOST", {}, 200},
        {"127.0.0.1:8080", {}, 200},
        {"127.0.0.2", {}, 200},
        {"[::1]:8080", {}, 200},
        {"evil.example:8080", {}, 401},
        {"localhost.evil.example", {}, 401},
        {"192.0.2.2:8080", {}, 401},
        {"evil.example:8080", "kivtoken=" + Token, 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            routes.answer(request("127.0.0.1", "/api/status", c.cookie, "GET", c.host), status)
                .response.status,
            c.status)
            << c.host.constData();
}

TEST(StatusRoutes, WithoutATokenNobodyElseGetsIn)
{
    // With an empty token, no other computer gets in, even with an empty token or cookie, while
    // the loopback still does.
    const StatusRoutes routes{QByteArray()};
    const kiv::StatusSnapshot status = FixtureStatusSource::examMorning();
    EXPECT_EQ(routes.answer(request("192.0.2.10", "/?token="), status).response.status, 401);
    EXPECT_EQ(routes.answer(request("192.0.2.10", "/", "kivtoken="), status).response.status, 401);
    EXPECT_EQ(routes.answer(request("127.0.0.1", "/"), status).response.status, 200);
}

TEST(StatusRoutes, ComparesTokensWhole)
{
    // Tokens match only when every byte is equal, with case counting, and the lengths are equal
    // too. An empty given token never matches, even an empty expected one.
    const struct
    {
        QByteArray given;
        QByteArray token;
        bool same;
    } cases[] = {
        {Token, Token, true},
        {Token.left(31), Token, false},
        {Token + "0", Token, false},
        {QByteArray(), Token, false},
        {QByteArray(), QByteArray(), false}, // no token: nobody
        {"0123456789abcdef0123456789abcdeF", Token, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccessRule::sameToken(c.given, c.token), c.same) << c.given.constData();
}

TEST(StatusRoutes, AnswersEachRouteAndChangesNothing)
{
    // Methods other than GET get 405 with no content type. Unknown paths, including ones climbing
    // with "..", get 404. A query string does not change the route.
    const StatusRoutes routes(Token);
    const kiv::StatusSnapshot status = FixtureStatusSource::examMorning();
    const struct
    {
        QByteArray method;
        QByteArray target;
        int status;
        QByteArray type;
        bool stream;
    } cases[] = {
        {"GET", "/", 200, "text/html; charset=utf-8", false},
        {"GET", "/api/status", 200, "application/json", false},
        {"GET", "/events", 200, "text/event-stream; charset=utf-8", true},
        {"GET", "/page.js", 200, "text/javascript; charset=utf-8", false},
        {"GET", "/page.css", 200, "text/css; charset=utf-8", false},
        {"GET", "/../../etc/passwd", 404, "text/plain; charset=utf-8", false},
        {"GET", "/api/status?x=1", 200, "application/json", false},
        {"GET", "/index.html", 404, "text/plain; charset=utf-8", false},
        {"POST", "/api/status", 405, {}, false},
        {"PUT", "/", 405, {}, false},
        {"DELETE", "/events", 405, {}, false},
    };
    for (const auto &c : cases) {
        const StatusRoutes::Answer a =
            routes.answer(request("127.0.0.1", c.target, {}, c.method), status);
        EXPECT_EQ(a.response.status, c.status)
            << c.method.constData() << ' ' << c.target.constData();
        EXPECT_EQ(a.response.contentType, c.type) << c.target.constData();
        EXPECT_EQ(a.opensStream, c.stream) << c.target.constData();
        if (c.status == 200) {
            EXPECT_FALSE(a.response.body.isEmpty()) << c.target.constData();
        }
    }
    const StatusRoutes::Answer stream = routes.answer(request("127.0.0.1", "/events"), status);
    // /events answers with a retry hint of 2000 ms, then one data event holding the status JSON,
    // closed by a blank line.
    EXPECT_TRUE(stream.response.body.startsWith("retry: 2000\ndata: {"))
        << stream.response.body.left(40).constData();
    EXPECT_TRUE(stream.response.body.endsWith("}\n\n"));
    // Adding 6 skips the six characters of "data: " before parsing the JSON.
    const QByteArray data =
        stream.response.body.mid(stream.response.body.indexOf("data: ") + 6).trimmed();
    EXPECT_EQ(QJsonDocument::fromJson(data).object().value("zones").toString(), "[--------]");
}

} // namespace
