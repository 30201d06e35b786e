/*
 * Accepts TCP clients and wraps each one in an HttpConnection whose parent is m_connections, so
 * the number of live clients is simply that object's child count. A client over the limit still
 * gets a connection, which answers it with 503 at once. Each connection's destruction is passed on
 * as connectionEnded, but only after it has left the count.
 */
#include "web/HttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace kiv {

HttpServer::HttpServer(HttpHandler handler, Clock &clock, HttpLimits limits, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_clock(clock), m_limits(limits),
      m_server(new QTcpServer), m_connections(new QObject)
{
    // The queue of clients not yet accepted is held to the same bound as the live ones.
    m_server->setMaxPendingConnections(m_limits.connections);
    connect(m_server.get(), &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

HttpServer::~HttpServer()
{
    // The connections refer to the handler and the limits: they go first.
    m_server.reset();
    m_connections.reset();
}

quint16 HttpServer::listen(const QHostAddress &address, quint16 port)
{
    // Listening a second time keeps the current port instead of failing.
    if (!m_server->isListening() && !m_server->listen(address, port))
        return 0;
    return m_server->serverPort();
}

QString HttpServer::errorString() const
{
    return m_server->errorString();
}

int HttpServer::connections() const
{
    return int(m_connections->children().size());
}

void HttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The count is taken before the new connection joins it: with a limit of 4 and 4 live
        // clients, the fifth sees live 4 >= 4 and is refused.
        const int live = connections();
        auto *connection =
            new HttpConnection(socket, m_handler, m_limits, m_clock, m_connections.get());
        // Queued: by then the connection has left m_connections.
        connect(connection, &QObject::destroyed, this, &HttpServer::connectionEnded,
                Qt::QueuedConnection);
        if (live >= m_limits.connections)
            connection->refuse(503);
    }
}

} // namespace kiv
