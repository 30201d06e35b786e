#include "web/StatusServer.h"

#include "base/Clock.h"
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
        } else {
            scheduleKeepAlive(++m_run);
        }
        return port;
    }

    void stop()
    {
        ++m_run;
        m_streams.clear();
        m_server.reset(); // closes every connection
    }

    void publish(const StatusSnapshot &snapshot)
    {
        m_current = snapshot;
        if (m_streams.isEmpty())
            return;
        sendToStreams(StatusRoutes::event(snapshot));
    }

    int streams() const { return int(m_streams.size()); }

private:
    // A comment line on every stream now and then, even while nothing
    // changes: a reader that went away (a phone out of the school's network)
    // is found by the failing write and gives its place back, and proxies
    // keep the stream open.
    void scheduleKeepAlive(quint64 run)
    {
        m_clock.callAt(m_clock.now().addMSecs(StatusServer::KeepAliveMs), this, [this, run] {
            if (run != m_run)
                return;
            sendToStreams(QByteArrayLiteral(":\n\n"));
            scheduleKeepAlive(run);
        });
    }

    void sendToStreams(const QByteArray &bytes)
    {
        // A copy: a stream whose reader lags is cut inside send().
        const QList<QPointer<HttpConnection>> streams = m_streams;
        for (const QPointer<HttpConnection> &stream : streams)
            if (stream)
                stream->send(bytes);
    }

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
    quint64 m_run = 0; // which start the keep-alive belongs to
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
