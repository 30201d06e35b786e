#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

class QHttpServer;

namespace kiv {

// The program's own text-to-speech service, so that spoken text works without
// internet. It listens on the loopback interface only and answers
//   GET /translate_tts?ie=UTF-8&tl=<language>&client=tw-ob&q=<text>
// with a WAV spoken by espeak-ng in the voice of tl. The server, and with it
// the speech, runs on a thread of its own, so the window never waits for a
// request; requests are answered one after the other.
class TtsEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 1000;
    static constexpr quint16 DefaultPort = 59125;

    explicit TtsEndpoint(QObject *parent = nullptr);
    ~TtsEndpoint() override;

    // Listens on 127.0.0.1:port (0 picks a free port). Returns the port in
    // use, or 0 when it could not listen. Call once.
    quint16 listen(quint16 port = DefaultPort);
    quint16 port() const { return m_port; }

    // The port to serve on when the "TTS"/"Host" setting names this endpoint
    // (http on 127.0.0.1 or localhost); nothing when it names another host.
    static std::optional<quint16> localPortFor(const QString &host);

    // The query of a request: the text when it asks for speech, else nothing.
    struct Query
    {
        QString language;
        QString text;
    };
    static std::optional<Query> parseQuery(const QString &encodedQuery);

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_threadContext; // lives in m_thread
    std::unique_ptr<QHttpServer> m_server;    // made, used and destroyed in m_thread
    quint16 m_port = 0;
};

} // namespace kiv
