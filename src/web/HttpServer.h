#pragma once

#include "web/HttpConnection.h"

#include <QHostAddress>
#include <QObject>

#include <memory>

class QTcpServer;

namespace kiv {

class Clock;

// The one HTTP/1.1 core of the program's servers: a listening socket that
// holds every client to the same bounds before any route sees a request
// (heads of at most 8 KiB request line and 100 fields / 16 KiB, the number
// of clients, idle and slow clients cut by the clock) and puts the security
// headers on every answer. It runs in the thread it is made in and never
// blocks it: each client costs only its own connection.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    HttpServer(HttpHandler handler, Clock &clock, HttpLimits limits = {},
               QObject *parent = nullptr);
    ~HttpServer() override;

    // Returns the port in use (port 0 picks a free one), or 0 when it could
    // not listen; errorString() then says why.
    quint16 listen(const QHostAddress &address, quint16 port);
    QString errorString() const;
    int connections() const;

signals:
    // After a client's connection is gone (and no longer counted).
    void connectionEnded();

private:
    void acceptConnections();

    HttpHandler m_handler;
    Clock &m_clock;
    HttpLimits m_limits;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QObject> m_connections; // parent of the live connections
};

} // namespace kiv
