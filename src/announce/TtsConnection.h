#pragma once

#include "announce/HttpRequestHead.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class QTimer;

namespace kiv {

class SpeechJobQueue;

// One client of the text-to-speech endpoint: reads its requests one at a
// time, has the speech made by the queue and writes the answers in order
// (HTTP/1.1 with keep-alive, "Connection: close" honoured). It reads no more
// than the head of one request at a time, so a client that sends without end
// is refused by the head's limits, not buffered. Deletes itself when the
// connection is over.
class TtsConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ReadBufferBytes = 32 * 1024;

    TtsConnection(QTcpSocket *socket, SpeechJobQueue &queue, QObject *parent = nullptr);
    ~TtsConnection() override;

    // Answers status to whatever the client sends, then closes: the endpoint
    // has too many connections already.
    void refuse(int status);

private:
    enum class State { Reading, Speaking, Writing, Draining };

    void readRequests();
    void handle(const HttpRequestHead &head);
    void answer(int status, const QByteArray &contentType, const QByteArray &body, bool close);
    void onBytesWritten();
    void drain();

    QTcpSocket *m_socket;
    SpeechJobQueue &m_queue;
    QByteArray m_buffer;
    State m_state = State::Reading;
    bool m_closeAfterAnswer = false;
    qint64 m_drained = 0;
    QTimer *m_drainQuiet = nullptr;
};

} // namespace kiv
