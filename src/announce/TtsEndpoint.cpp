/*
 * The public methods hand their work to a private thread by blocking invocations on a context
 * object that lives there, and that thread owns the speech queue and HTTP server, which listen
 * creates and the destructor destroys. Each request goes from the server into handle, which checks
 * method, body, path, query and text length before submitting the text to the queue. The queue's
 * result callback writes the answer. When connections end and nothing is left running or waiting,
 * the freed heap is handed back; parseQuery and localPortFor touch no member state.
 */
#include "announce/TtsEndpoint.h"

#include "announce/SpeechSynthesizer.h"
#include "web/HttpServer.h"

#include <QHostAddress>
#include <QUrl>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiv {

namespace {

QString decodeFormValue(QString value)
{
    // Form encoding: "+" is a blank, then percent escapes (a literal "+" has
    // arrived as %2B).
    value.replace(QLatin1Char('+'), QLatin1Char(' '));
    // The escapes are decoded as UTF-8, so "a+b%2B" becomes "a b+".
    return QUrl::fromPercentEncoding(value.toUtf8());
}

} // namespace

TtsEndpoint::TtsEndpoint(QObject *parent) : TtsEndpoint(Limits{}, parent) {}

// The context object has no parent, so it can be moved to m_thread, and every lambda invoked on it
// then runs on that thread.
TtsEndpoint::TtsEndpoint(Limits limits, QObject *parent)
    : QObject(parent), m_limits(std::move(limits)), m_threadContext(new QObject)
{
    m_thread.setObjectName(QStringLiteral("TtsEndpoint"));
    m_threadContext->moveToThread(&m_thread);
    m_thread.start();
}

TtsEndpoint::~TtsEndpoint()
{
    // Runs on the endpoint thread and returns only when done; the server is destroyed before the
    // queue it submits to. Called from m_thread itself, this blocking call would deadlock.
    QMetaObject::invokeMethod(
        m_threadContext.get(),
        [this] {
            m_server.reset();
            m_speech.reset();
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

quint16 TtsEndpoint::listen(quint16 port)
{
    QMetaObject::invokeMethod(
        m_threadContext.get(),
        [this, port] {
            // A second call does not listen again; it returns the port of the first.
            if (m_server)
                return;
            m_speech = std::make_unique<SpeechJobQueue>(m_limits.program, m_limits.speech);
            HttpLimits limits;
            limits.connections = m_limits.connections;
            m_server = std::make_unique<HttpServer>(
                [this](const HttpRequest &request, HttpConnection &connection) {
                    handle(request, connection);
                },
                m_clock, limits);
            // Ends arrive queued, several at once after a burst: only the
            // first one after the last request finds anything to give back.
            QObject::connect(m_server.get(), &HttpServer::connectionEnded, m_server.get(),
                             [this] { releaseMemoryWhenQuiet(); });
            // Written on the endpoint thread, but the blocking call ensures the caller reads it
            // only after this ran; it stays 0 when listening failed.
            m_port = m_server->listen(QHostAddress::LocalHost, port);
        },
        Qt::BlockingQueuedConnection);
    return m_port;
}

void TtsEndpoint::handle(const HttpRequest &request, HttpConnection &connection)
{
    // Set before any check, so even a refused request leads to a release once things are quiet.
    m_servedSinceRelease = true;
    if (request.head.method != "GET")
        return connection.respond(HttpResponse::of(404));
    if (request.head.hasBody)
        return connection.respond(HttpResponse::of(400));
    if (request.path() != "/translate_tts")
        return connection.respond(HttpResponse::of(404));
    const std::optional<Query> query = parseQuery(QString::fromLatin1(request.query()));
    if (!query)
        return connection.respond(HttpResponse::of(404));
    // Counted in code points: 1001 characters give 413, and a character outside the BMP counts
    // once.
    if (query->text.toUcs4().size() > MaxTextLength)
        return connection.respond(HttpResponse::of(413));

    // A client that leaves takes its synthesis with it.
    QObject::connect(&connection, &HttpConnection::ending, m_speech.get(),
                     [speech = m_speech.get(), owner = &connection] { speech->cancel(owner); });
    const bool queued = m_speech->submit(
        query->text, query->language, &connection, [&connection](SpeechJobQueue::Result result) {
            switch (result.outcome) {
            case SpeechJobQueue::Result::Spoken:
                return connection.respond(HttpResponse::of(200, "audio/wav", result.wav));
            case SpeechJobQueue::Result::NoVoice:
                return connection.respond(HttpResponse::of(404));
            case SpeechJobQueue::Result::Failed:
                return connection.respond(HttpResponse::of(500));
            }
        });
    // A full queue answers 503 and asks the client to retry after one second.
    if (!queued)
        connection.respond(HttpResponse::of(503).withHeader("Retry-After", "1"));
}

void TtsEndpoint::releaseMemoryWhenQuiet()
{
    // Every one of these conditions must be met: something was served since the last release, and
    // no client, synthesis or waiting job remains.
    if (!m_servedSinceRelease || m_server->connections() > 0 || m_speech->running() > 0 ||
        m_speech->waiting() > 0)
        return;
    m_servedSinceRelease = false;
    // A burst leaves its answers' buffers (up to a few hundred KiB each, on
    // this thread's heap) free but still held by the allocator, and the
    // program would carry them for the rest of the exam day. Nothing is
    // being served now, so hand the free pages back.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    // Counted even where no trim is done, so load() reports how often the endpoint went quiet.
    ++m_memoryReleases;
}

TtsEndpoint::Load TtsEndpoint::load() const
{
    Load load;
    QMetaObject::invokeMethod(
        m_threadContext.get(),
        [this, &load] {
            // Before listen has run, all counts stay zero.
            if (!m_speech)
                return;
            load.connections = m_server->connections();
            load.speaking = m_speech->running();
            load.waiting = m_speech->waiting();
            load.peakSpeaking = m_speech->peakRunning();
            load.memoryReleases = m_memoryReleases;
        },
        Qt::BlockingQueuedConnection);
    return load;
}

std::optional<quint16> TtsEndpoint::localPortFor(const QString &host)
{
    const QUrl url(host.trimmed());
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return std::nullopt;
    const QString name = url.host().toLower();
    if (name != QLatin1String("127.0.0.1") && name != QLatin1String("localhost"))
        return std::nullopt;
    return static_cast<quint16>(url.port(80));
}

std::optional<TtsEndpoint::Query> TtsEndpoint::parseQuery(const QString &encodedQuery)
{
    // A repeated key keeps its last value; a key without "=" gets an empty value.
    std::optional<QString> ie, tl, client, q;
    const QStringList pairs = encodedQuery.split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = decodeFormValue(pair.left(eq < 0 ? pair.size() : eq));
        const QString value = eq < 0 ? QString() : decodeFormValue(pair.mid(eq + 1));
        if (key == QLatin1String("ie"))
            ie = value;
        else if (key == QLatin1String("tl"))
            tl = value;
        else if (key == QLatin1String("client"))
            client = value;
        else if (key == QLatin1String("q"))
            q = value;
        else
            return std::nullopt;
    }
    // q may be empty; "ie=UTF-8&tl=id-ID&client=tw-ob&q=Halo+semua" gives language "id-ID" and
    // text "Halo semua" when id-ID has a voice.
    if (!ie || ie->compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 || !tl ||
        SpeechSynthesizer::voiceNameFor(*tl).isEmpty() || !client || !q)
        return std::nullopt;
    return Query{*tl, *q};
}

} // namespace kiv
