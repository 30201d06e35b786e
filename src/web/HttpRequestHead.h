#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

namespace kiv {

// The head of one HTTP/1.x request (request line and header fields), read
// from the bytes a client has sent so far. Every limit is checked on the bytes
// at hand, so an over-long line is refused as soon as it is longer than the
// limit, not after the client has sent all of it.
struct HttpRequestHead
{
    static constexpr qsizetype MaxRequestLine = 8 * 1024;
    static constexpr qsizetype MaxHeaderBytes = 16 * 1024;
    static constexpr int MaxHeaderFields = 100;

    enum class State {
        NeedMore, // no complete head yet, and no limit exceeded
        Complete, // the head is read: `consumed` bytes of the buffer
        Refused,  // answer `status` and close the connection
    };

    State state = State::NeedMore;
    int status = 0; // with Refused: 400, 414, 431 or 505
    qsizetype consumed = 0;

    QByteArray method;
    QByteArray target;
    int minorVersion = 1;
    // Whether the client wants the connection kept after the answer
    // (HTTP/1.1 unless "Connection: close"; HTTP/1.0 only with keep-alive).
    bool keepAlive = true;
    // A request body announced by Content-Length or Transfer-Encoding.
    bool hasBody = false;
    // The header fields as sent, names in lower case.
    QList<QPair<QByteArray, QByteArray>> fields;

    // The value of the first field of that name (lower case), or empty.
    QByteArray field(const QByteArray &lowerName) const;

    static HttpRequestHead parse(const QByteArray &buffer);
};

} // namespace kiv
