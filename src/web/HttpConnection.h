#pragma once

#include "web/HttpRequest.h"
#include "web/HttpResponse.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;
class QTimer;

namespace kiv {

class Clock;
class HttpConnection;

// What a server does with one complete request: answer it now or later
// through the connection (respond), or turn the connection into a stream.
using HttpHandler = std::function<void(const HttpRequest &, HttpConnection &)>;

// The bounds every client of a server is held to.
struct HttpLimits
{
    int connections = 64;
    // A head must be complete this long after the connection opened or after
    // the previous answer was written: an idle or trickling client is cut.
    int headTimeoutMs = 10000;
    // An answer must have been taken by the client within this time.
    int writeTimeoutMs = 30000;
    // A stream whose reader lags by more than this is cut rather than
    // buffered without end.
    qint64 streamBacklogBytes = 256 * 1024;
};

// One client of an HTTP/1.1 server: reads its requests one at a time within
// the head's bounds, hands each to the handler and writes the answers in order
// (keep-alive, "Connection: close" honoured). It never reads more than the
// head of one request, so a client that sends without end is refused by the
// head's limits, not buffered. Deletes itself when the connection is over.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ReadBufferBytes = 32 * 1024;

    HttpConnection(QTcpSocket *socket, const HttpHandler &handler, const HttpLimits &limits,
                   Clock &clock, QObject *parent = nullptr);
    ~HttpConnection() override;

    // Answers the request being handled (once, now or later).
    void respond(const HttpResponse &response);
    // Answers the request being handled with a head and no length: what
    // follows with send() is the body, until the connection closes.
    void openStream(const HttpResponse &head);
    void send(const QByteArray &bytes);
    bool isStreaming() const { return m_state == State::Streaming; }

    // Answers status to whatever the client sends, then closes.
    void refuse(int status);

signals:
    // From the destructor, while the connection is still whole: work done on
    // its behalf (found by its address) can be dropped.
    void ending();

private:
    enum class State { Reading, Handling, Writing, Streaming, Draining };

    void readRequests();
    void write(const HttpResponse &response, bool close);
    void onBytesWritten();
    void drain();
    // Cuts the connection when `state` still holds after ms: each call
    // replaces the previous deadline.
    void armDeadline(int ms);

    QTcpSocket *m_socket;
    HttpHandler m_handler;
    const HttpLimits &m_limits;
    Clock &m_clock;
    QByteArray m_buffer;
    State m_state = State::Reading;
    bool m_closeAfterAnswer = false;
    quint64 m_deadline = 0;
    qint64 m_drained = 0;
    QTimer *m_drainQuiet = nullptr;
};

} // namespace kiv
