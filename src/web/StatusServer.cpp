#include "web/StatusServer.h"

#include "web/HttpServer.h"
#include "web/StatusRoutes.h"
#include "web/StatusSource.h"

#include <QPointer>

namespace kiv {

// The part of the server that lives in its thread: the HTTP core, the last
// snapshot it was handed and the open event streams.
class StatusService : public QObject
{
public:
    explicit StatusService(Clock &clock) : m_clock(clock) {}

    quint16 start(const StatusServer::Options &options, const StatusSnapshot &first, QString &error)
    {
        stop();
        m_current = first;
        m_routes = std::make_unique<StatusRoutes>(options.token);
        m_server = std::make_unique<HttpServer>(
            [this](const HttpRequest &request, HttpConnection &connection) {
                handle(request, connection);
            },
            m_clock, options.limits);
        const quint16 port = m_server->listen(options.address, options.port);
        if (port == 0) {
            error = m_server->errorString();
            m_server.reset();
        }
        return port;
    }

    void stop()
    {
        m_streams.clear();
        m_server.reset(); // closes every connection
    }

    void publish(const StatusSnapshot &snapshot)
    {
        m_current = snapshot;
        if (m_streams.isEmpty())
            return;
        const QByteArray event = StatusRoutes::event(snapshot);
        // A copy: a stream whose reader lags is cut inside send().
        const QList<QPointer<HttpConnection>> streams = m_streams;
        for (const QPointer<HttpConnection> &stream : streams)
            if (stream)
                stream->send(event);
    }

    int streams() const { return int(m_streams.size()); }

private:
    void handle(const HttpRequest &request, HttpConnection &connection)
    {
        const StatusRoutes::Answer answer = m_routes->answer(request, m_current);
        if (!answer.opensStream)
            return connection.respond(answer.response);
        connection.openStream(answer.response);
        m_streams.append(&connection);
        connect(&connection, &HttpConnection::ending, this,
                [this, c = &connection] { m_streams.removeAll(c); });
    }

    Clock &m_clock;
    StatusSnapshot m_current;
    std::unique_ptr<StatusRoutes> m_routes;
    std::unique_ptr<HttpServer> m_server;
    QList<QPointer<HttpConnection>> m_streams;
};

StatusServer::StatusServer(StatusSource &source, Clock &clock, QObject *parent)
    : QObject(parent), m_source(source), m_clock(clock), m_service(new StatusService(clock))
{
    m_thread.setObjectName(QStringLiteral("StatusServer"));
    m_service->moveToThread(&m_thread);
    m_thread.start();
    // Several changes in one turn of the event loop make one event.
    connect(&m_source, &StatusSource::changed, this, [this] {
        if (m_publishPending || m_port == 0)
            return;
        m_publishPending = true;
        QMetaObject::invokeMethod(this, &StatusServer::publish, Qt::QueuedConnection);
    });
}

StatusServer::~StatusServer()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

quint16 StatusServer::start(const Options &options)
{
    const StatusSnapshot first = m_source.snapshot();
    QString error;
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_service.get(), [&] { port = m_service->start(options, first, error); },
        Qt::BlockingQueuedConnection);
    m_port = port;
    m_error = error;
    return port;
}

void StatusServer::stop()
{
    QMetaObject::invokeMethod(
        m_service.get(), [this] { m_service->stop(); }, Qt::BlockingQueuedConnection);
    m_port = 0;
}

int StatusServer::streams() const
{
    int n = 0;
    QMetaObject::invokeMethod(
        m_service.get(), [&] { n = m_service->streams(); }, Qt::BlockingQueuedConnection);
    return n;
}

void StatusServer::publish()
{
    m_publishPending = false;
    if (m_port == 0)
        return;
    QMetaObject::invokeMethod(
        m_service.get(),
        [service = m_service.get(), s = m_source.snapshot()] { service->publish(s); },
        Qt::QueuedConnection);
}

} // namespace kiv
