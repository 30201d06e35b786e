#include "announce/TtsConnection.h"

#include "announce/SpeechJobQueue.h"
#include "announce/TtsEndpoint.h"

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

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

} // namespace

TtsConnection::TtsConnection(QTcpSocket *socket, SpeechJobQueue &queue, QObject *parent)
    : QObject(parent), m_socket(socket), m_queue(queue)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(ReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_state == State::Draining)
            drain();
        else if (m_state == State::Reading)
            readRequests();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TtsConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    });
}

TtsConnection::~TtsConnection()
{
    m_queue.cancel(this);
}

void TtsConnection::refuse(int status)
{
    answer(status, {}, {}, true);
}

void TtsConnection::readRequests()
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
            return answer(head.status, {}, {}, true);
        }
        m_buffer.remove(0, head.consumed);
        handle(head);
    }
}

void TtsConnection::handle(const HttpRequestHead &head)
{
    const bool close = !head.keepAlive || head.hasBody; // a body is never read
    if (head.method != "GET")
        return answer(404, {}, {}, close);
    if (head.hasBody)
        return answer(400, {}, {}, true);

    const qsizetype mark = head.target.indexOf('?');
    const QByteArray path = mark < 0 ? head.target : head.target.left(mark);
    const QByteArray query = mark < 0 ? QByteArray() : head.target.mid(mark + 1);
    if (path != "/translate_tts")
        return answer(404, {}, {}, close);
    const std::optional<TtsEndpoint::Query> request =
        TtsEndpoint::parseQuery(QString::fromLatin1(query));
    if (!request)
        return answer(404, {}, {}, close);
    if (request->text.toUcs4().size() > TtsEndpoint::MaxTextLength)
        return answer(413, {}, {}, close);

    m_state = State::Speaking;
    const bool queued =
        m_queue.submit(request->text, request->language, this, [this, close](auto result) {
            switch (result.outcome) {
            case SpeechJobQueue::Result::Spoken:
                return answer(200, "audio/wav", result.wav, close);
            case SpeechJobQueue::Result::NoVoice:
                return answer(404, {}, {}, close);
            case SpeechJobQueue::Result::Failed:
                return answer(500, {}, {}, close);
            }
        });
    if (!queued)
        answer(503, {}, {}, close);
}

void TtsConnection::answer(int status, const QByteArray &contentType, const QByteArray &body,
                           bool close)
{
    m_state = State::Writing;
    m_closeAfterAnswer = close;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (status == 503)
        head += "Retry-After: 1\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    m_socket->write(head);
    m_socket->write(body);
}

void TtsConnection::onBytesWritten()
{
    if (m_state != State::Writing || m_socket->bytesToWrite() > 0)
        return;
    if (!m_closeAfterAnswer) {
        m_state = State::Reading;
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

void TtsConnection::drain()
{
    m_drained += m_socket->skip(m_socket->bytesAvailable());
    if (m_drained > DrainBytes)
        return m_socket->abort();
    m_drainQuiet->start(DrainQuietMs);
}

} // namespace kiv
