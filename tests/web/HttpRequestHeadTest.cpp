/*
 * Calls HttpRequestHead::parse on raw bytes and checks its three outcomes. Complete reports
 * method, target, keep-alive, body flag and consumed byte count. NeedMore is returned for a head
 * that is not yet finished, and Refused comes with the HTTP status code to answer.
 */
#include "web/HttpRequestHead.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using kiv::HttpRequestHead;
using State = HttpRequestHead::State;

// The cases fix these rules: HTTP/1.1 keeps the connection unless a Connection list holds "close"
// in any case, and HTTP/1.0 closes unless it says keep-alive. Bare line feeds and one leading
// empty line are accepted. A body exists for a positive Content-Length or for chunked encoding.
TEST(HttpRequestHead, ReadsTheRequestAndWhetherToKeepTheConnection)
{
    const struct
    {
        const char *bytes;
        const char *method;
        const char *target;
        bool keepAlive;
        bool hasBody;
    } cases[] = {
        {"GET /translate_tts?q=a HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/translate_tts?q=a", true,
         false},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "GET", "/", false, false},
        {"GET / HTTP/1.1\r\nconnection: Upgrade, CLOSE\r\n\r\n", "GET", "/", false, false},
        {"GET / HTTP/1.0\r\n\r\n", "GET", "/", false, false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "GET", "/", true, false},
        {"GET / HTTP/1.1\n\n", "GET", "/", true, false}, // bare line feeds
        {"\r\nGET / HTTP/1.1\r\n\r\n", "GET", "/", true, false},
        {"POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "POST", "/x", true, true},
        {"POST /x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "POST", "/x", true, false},
        {"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "POST", "/x", true, true},
    };
    for (const auto &c : cases) {
        const QByteArray bytes(c.bytes);
        const HttpRequestHead head = HttpRequestHead::parse(bytes);
        ASSERT_EQ(head.state, State::Complete) << c.bytes;
        EXPECT_EQ(head.method, QByteArray(c.method)) << c.bytes;
        EXPECT_EQ(head.target, QByteArray(c.target)) << c.bytes;
        EXPECT_EQ(head.keepAlive, c.keepAlive) << c.bytes;
        EXPECT_EQ(head.hasBody, c.hasBody) << c.bytes;
        // consumed stops at the end of the head, so only the body, here "hello", is left after it.
        EXPECT_EQ(bytes.mid(head.consumed), bytes.endsWith("hello") ? "hello" : "") << c.bytes;
    }
}

TEST(HttpRequestHead, WaitsForTheRestOfAHead)
{
    // Each string is a proper start of a valid head; the last one lacks only the final line feed.
    for (const char *bytes : {"", "GET", "GET / HTTP/1.1", "GET / HTTP/1.1\r\n",
                              "GET / HTTP/1.1\r\nHost: x\r\n", "GET / HTTP/1.1\r\nHost: x\r\n\r"})
        EXPECT_EQ(HttpRequestHead::parse(bytes).state, State::NeedMore) << bytes;
}

TEST(HttpRequestHead, RefusesWhatIsNoRequestOrTooLong)
{
    // With the leading slash the target alone is MaxRequestLine + 1 bytes, so even "GET " + target
    // with no line end is over the limit.
    const QByteArray longTarget = "/" + QByteArray(HttpRequestHead::MaxRequestLine, 'a');
    // 101 short fields, about 800 bytes, which the parser refuses with 431 on their count.
    const QByteArray manyFields = QByteArray("X-A: b\r\n").repeated(101);
    const struct
    {
        QByteArray bytes;
        int status;
    } cases[] = {
        // The line is refused as soon as it is longer than the limit, with
        // no line end in sight.
        {"GET " + longTarget, 414},
        {"GET " + longTarget + " HTTP/1.1\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nX-Long: " + QByteArray(HttpRequestHead::MaxHeaderBytes, 'b'), 431},
        {"GET / HTTP/1.1\r\n" + manyFields + "\r\n", 431},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET /\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"G(T / HTTP/1.1\r\n\r\n", 400},
        {"GET / FTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n folded: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
    };
    // Only the first 60 bytes go into a failure message, so the long inputs stay readable.
    for (const auto &c : cases) {
        const HttpRequestHead head = HttpRequestHead::parse(c.bytes);
        EXPECT_EQ(head.state, State::Refused) << c.bytes.left(60).constData();
        EXPECT_EQ(head.status, c.status) << c.bytes.left(60).constData();
    }
}

TEST(HttpRequestHead, ALineJustWithinTheLimitIsRead)
{
    // "GET /" is 5 bytes and " HTTP/1.1" is 9, so 14 + (MaxRequestLine - 14) fills the limit
    // exactly.
    const QByteArray line =
        "GET /" + QByteArray(HttpRequestHead::MaxRequestLine - 14, 'a') + " HTTP/1.1";
    ASSERT_EQ(line.size(), HttpRequestHead::MaxRequestLine);

    // At the limit and without a line end, the line is still awaited, not refused.
    EXPECT_EQ(HttpRequestHead::parse(line).state, State::NeedMore);
    EXPECT_EQ(HttpRequestHead::parse(line + "\r\n\r\n").state, State::Complete);
}

} // namespace
