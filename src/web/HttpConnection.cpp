#include "web/HttpConnection.h"

#include "base/Clock.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace kiv {

namespace {

// How long, and how much, a closing connection may still send before it is
// cut off: enough for a client that writes its whole request before it reads
// (a 32 MB request line at loopback speed) to read the answer instead of a
// reset. What it sends is read in pieces of the read buffer and dropped.
constexpr int DrainQuietMs = 2000;  // nothing more arrived
constexpr int DrainTotalMs = 30000; // a client that trickles
constexpr qint64 DrainBytes = 64 * 1024 * 1024;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const HttpHandler &handler,
                               const HttpLimits &limits, Clock &clock, QObject *parent)
    : QObject(parent), m_socket(socket), m_handler(handler), m_limits(limits), m_clock(clock)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(ReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_state == State::Draining)
            drain();
        else if (m_state == State::Reading)
            readRequests();
        else if (m_state == State::Streaming)
            m_socket->skip(m_socket->bytesAvailable()); // a stream's reader has nothing to say
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    });
    armDeadline(m_limits.headTimeoutMs);
}

HttpConnection::~HttpConnection()
{
    emit ending();
}

void HttpConnection::armDeadline(int ms)
{
    const quint64 mine = ++m_deadline;
    const State watched = m_state;
    m_clock.callAt(m_clock.now().addMSecs(ms), this, [this, mine, watched] {
        if (mine == m_deadline && m_state == watched)
            m_socket->abort();
    });
}

void HttpConnection::refuse(int status)
{
    write(HttpResponse::of(status).withHeader("Retry-After", "1"), true);
}

void HttpConnection::readRequests()
{
    while (m_state == State::Reading) {
        m_buffer += m_socket->read(ReadBufferBytes);
        const HttpRequestHead head = HttpRequestHead::parse(m_buffer);
        if (head.state == HttpRequestHead::State::NeedMore) {
            if (m_socket->bytesAvailable() == 0)
                return;
            continue;
        }
        if (head.state == HttpRequestHead::State::Refused) {
            m_buffer.clear();
            return write(HttpResponse::of(head.status), true);
        }
        m_buffer.remove(0, head.consumed);
        // A body is never read, so what follows it cannot be a next request.
        m_closeAfterAnswer = !head.keepAlive || head.hasBody;
        m_state = State::Handling;
        m_handler(HttpRequest{head, m_socket->peerAddress()}, *this);
    }
}

void HttpConnection::respond(const HttpResponse &response)
{
    if (m_state != State::Handling)
        return;
    write(response, m_closeAfterAnswer);
}

void HttpConnection::openStream(const HttpResponse &head)
{
    if (m_state != State::Handling)
        return;
    m_state = State::Streaming;
    m_socket->write(head.head(true, false));
    m_socket->write(head.body);
}

void HttpConnection::send(const QByteArray &bytes)
{
    if (m_state != State::Streaming)
        return;
    if (m_socket->bytesToWrite() + bytes.size() > m_limits.streamBacklogBytes)
        return m_socket->abort();
    m_socket->write(bytes);
}

void HttpConnection::write(const HttpResponse &response, bool close)
{
    m_state = State::Writing;
    m_closeAfterAnswer = close;
    m_socket->write(response.head(close));
    m_socket->write(response.body);
    armDeadline(m_limits.writeTimeoutMs);
}

void HttpConnection::onBytesWritten()
{
    if (m_state != State::Writing || m_socket->bytesToWrite() > 0)
        return;
    if (!m_closeAfterAnswer) {
        m_state = State::Reading;
        armDeadline(m_limits.headTimeoutMs);
        // A request that came in meanwhile is already in the buffers.
        return readRequests();
    }
    // Close only our side, then read and drop what the client still sends:
    // closing with unread bytes would reset the connection and could take
    // the answer with it before the client has read it.
    m_state = State::Draining;
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_drainQuiet = new QTimer(this);
    m_drainQuiet->setSingleShot(true);
    connect(m_drainQuiet, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    m_drainQuiet->start(DrainQuietMs);
    auto *total = new QTimer(this);
    total->setSingleShot(true);
    connect(total, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    total->start(DrainTotalMs);
    drain();
}

void HttpConnection::drain()
{
    m_drained += m_socket->skip(m_socket->bytesAvailable());
    if (m_drained > DrainBytes)
        return m_socket->abort();
    m_drainQuiet->start(DrainQuietMs);
}

} // namespace kiv
