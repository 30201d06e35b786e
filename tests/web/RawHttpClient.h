#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

// A client that sends exactly the bytes a test gives and reads what comes
// back, waiting on the socket's signals (the event loop keeps running, so a
// server in the same thread is served meanwhile).
struct RawHttpClient
{
    struct Answer
    {
        int status = 0;
        QByteArray head;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    RawHttpClient(const QHostAddress &address, quint16 port);
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes);
    // One complete answer (by its Content-Length), or what came until the
    // connection closed or timeoutMs passed.
    Answer read(int timeoutMs = 10000);
    // Waits until the server has closed the connection.
    bool closedByServer(int timeoutMs = 10000);
    // Reads a stream until `until` appears in what arrived.
    QByteArray readUntil(const QByteArray &until, int timeoutMs = 10000);

    QTcpSocket socket;
    QByteArray received;
};

QByteArray getRequest(const QByteArray &target, const QByteArray &extra = {});
