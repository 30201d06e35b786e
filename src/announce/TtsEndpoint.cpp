#include "announce/TtsEndpoint.h"

#include "announce/SpeechSynthesizer.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrl>

namespace kiv {

namespace {

using Status = QHttpServerResponse::StatusCode;

QString decodeFormValue(QString value)
{
    // Form encoding: "+" is a blank, then percent escapes (a literal "+" has
    // arrived as %2B).
    value.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(value.toUtf8());
}

QHttpServerResponse speak(const QHttpServerRequest &request)
{
    const std::optional<TtsEndpoint::Query> query =
        TtsEndpoint::parseQuery(request.url().query(QUrl::FullyEncoded));
    if (!query)
        return QHttpServerResponse(Status::NotFound);
    if (query->text.toUcs4().size() > TtsEndpoint::MaxTextLength)
        return QHttpServerResponse(Status::PayloadTooLarge);
    std::optional<QByteArray> wav = SpeechSynthesizer::synthesizeWav(query->text, query->language);
    if (!wav)
        return QHttpServerResponse(Status::NotFound);
    return QHttpServerResponse(QByteArrayLiteral("audio/wav"), std::move(*wav));
}

} // namespace

TtsEndpoint::TtsEndpoint(QObject *parent) : QObject(parent), m_threadContext(new QObject)
{
    // The answers are made synchronously in the handler; Qt HttpServer 6.4's
    // deferred (QFuture) answers are not safe to use, so the whole server
    // lives on this thread instead.
    m_thread.setObjectName(QStringLiteral("TtsEndpoint"));
    m_threadContext->moveToThread(&m_thread);
    m_thread.start();
}

TtsEndpoint::~TtsEndpoint()
{
    QMetaObject::invokeMethod(
        m_threadContext.get(), [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

quint16 TtsEndpoint::listen(quint16 port)
{
    QMetaObject::invokeMethod(
        m_threadContext.get(),
        [this, port] {
            if (m_server)
                return;
            m_server = std::make_unique<QHttpServer>();
            m_server->route(QStringLiteral("/translate_tts"), QHttpServerRequest::Method::Get,
                            [](const QHttpServerRequest &request) { return speak(request); });
            m_port = m_server->listen(QHostAddress::LocalHost, port);
        },
        Qt::BlockingQueuedConnection);
    return m_port;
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
    if (!ie || ie->compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 || !tl ||
        SpeechSynthesizer::voiceNameFor(*tl).isEmpty() || !client || !q)
        return std::nullopt;
    return Query{*tl, *q};
}

} // namespace kiv
