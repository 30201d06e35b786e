#pragma once

#include "announce/SpeechJobQueue.h"
#include "base/Clock.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

namespace kiv {

class HttpConnection;
class HttpServer;
struct HttpRequest;

// The program's own text-to-speech service, so that spoken text works without
// internet. It listens on the loopback interface only and answers
//   GET /translate_tts?ie=UTF-8&tl=<language>&client=tw-ob&q=<text>
// with a WAV spoken by espeak-ng in the voice of tl. It runs the program's
// HTTP core (web/HttpServer, with its bounds on heads, clients and idle time)
// on a thread of its own, so that it can keep its bounds under load: two
// syntheses at once and a bounded queue behind them (503 beyond it). The
// window never waits for a request.
class TtsEndpoint : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 1000;
    static constexpr quint16 DefaultPort = 59125;

    struct Limits
    {
        int connections = 64;
        SpeechJobQueue::Limits speech;
        QString program = QStringLiteral("espeak-ng");
    };

    explicit TtsEndpoint(QObject *parent = nullptr);
    explicit TtsEndpoint(Limits limits, QObject *parent = nullptr);
    ~TtsEndpoint() override;

    // Listens on 127.0.0.1:port (0 picks a free port). Returns the port in
    // use, or 0 when it could not listen. Call once.
    quint16 listen(quint16 port = DefaultPort);
    quint16 port() const { return m_port; }

    // What the endpoint is doing, as its own thread sees it.
    struct Load
    {
        int connections = 0;
        int speaking = 0;
        int waiting = 0;
        int peakSpeaking = 0;
        // How often the endpoint, gone quiet, gave its freed memory back.
        int memoryReleases = 0;
    };
    Load load() const;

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
    void handle(const HttpRequest &request, HttpConnection &connection);
    void releaseMemoryWhenQuiet();

    Limits m_limits;
    QThread m_thread;
    std::unique_ptr<QObject> m_threadContext; // lives in m_thread
    SystemClock m_clock;
    std::unique_ptr<SpeechJobQueue> m_speech; // made, used and destroyed in m_thread
    std::unique_ptr<HttpServer> m_server;     // likewise
    quint16 m_port = 0;
    int m_memoryReleases = 0; // likewise
    bool m_servedSinceRelease = false;
};

} // namespace kiv
