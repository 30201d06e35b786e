/*
 * Implements the test client on a QTcpSocket. The constructor and every read wait through
 * QTest::qWaitFor, which keeps processing events, so a server in the same thread runs meanwhile.
 * Incoming bytes are added to `received`, and read takes one answer off its front, leaving
 * pipelined bytes for the next read.
 */
#include "RawHttpClient.h"

#include <QTest>

// Names match in any case, and the first matching line wins. trimmed removes the '\r' left by
// splitting on '\n'. A missing field gives an empty array.
QByteArray RawHttpClient::Answer::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Waits up to 10 s until the socket is connected or has failed. The result is ignored, and callers
// check connected().
RawHttpClient::RawHttpClient(const QHostAddress &address, quint16 port)
{
    socket.connectToHost(address, port);
    (void)QTest::qWaitFor(
        [this] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
}

void RawHttpClient::send(const QByteArray &bytes)
{
    socket.write(bytes);
    socket.flush();
}

RawHttpClient::Answer RawHttpClient::read(int timeoutMs)
{
    Answer answer;
    // Without the end of the head, the wait stops only when the socket is no longer connected.
    // With it, the wait needs Content-Length body bytes, and a missing header counts as 0.
    auto complete = [&] {
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        answer.head = received.left(end);
        const qsizetype length = answer.header("Content-Length").toLongLong();
        return received.size() - end - 4 >= length ||
               socket.state() != QAbstractSocket::ConnectedState;
    };
    (void)QTest::qWaitFor(complete, timeoutMs);
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    answer.head = received.left(end);
    const qsizetype length = answer.header("Content-Length").toLongLong();
    answer.body = received.mid(end + 4, length);
    // Only this answer's bytes are removed, so a second pipelined answer stays for the next read.
    received.remove(0, end + 4 + answer.body.size());
    // "HTTP/1.1 200 OK" splits to its second word, 200. When no head came, status stays 0.
    const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2)
        answer.status = statusLine[1].toInt();
    return answer;
}

bool RawHttpClient::closedByServer(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] {
            // Bytes that arrive before the close are kept for a later read.
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

QByteArray RawHttpClient::readUntil(const QByteArray &until, int timeoutMs)
{
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return received.contains(until);
        },
        timeoutMs);
    return received;
}

QByteArray getRequest(const QByteArray &target, const QByteArray &extra)
{
    // extra must end with its own CRLF. getRequest("/x") gives "GET /x HTTP/1.1\r\nHost:
    // localhost\r\n\r\n".
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra + "\r\n";
}
