#include "announce/TtsEndpoint.h"

#include "announce/SpeechSynthesizer.h"

#include <QFuture>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QPromise>
#include <QTcpServer>
#include <QUrl>

#include <memory>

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

QFuture<QHttpServerResponse> readyResponse(Status status)
{
    QPromise<QHttpServerResponse> promise;
    promise.start();
    promise.addResult(QHttpServerResponse(status));
    promise.finish();
    return promise.future();
}

} // namespace

TtsEndpoint::TtsEndpoint(QObject *parent) : QObject(parent)
{
    // espeak-ng serialises speech anyway; one thread keeps requests in order.
    m_speech.setMaxThreadCount(1);

    m_server.route(
        QStringLiteral("/translate_tts"), QHttpServerRequest::Method::Get,
        [this](const QHttpServerRequest &request) -> QFuture<QHttpServerResponse> {
            const std::optional<Query> query = parseQuery(request.url().query(QUrl::FullyEncoded));
            if (!query)
                return readyResponse(Status::NotFound);
            if (query->text.toUcs4().size() > MaxTextLength)
                return readyResponse(Status::PayloadTooLarge);

            auto promise = std::make_shared<QPromise<QHttpServerResponse>>();
            QFuture<QHttpServerResponse> future = promise->future();
            promise->start();
            m_speech.start([promise, query = *query] {
                const std::optional<QByteArray> wav =
                    SpeechSynthesizer::synthesizeWav(query.text, query.language);
                if (wav)
                    promise->addResult(QHttpServerResponse(QByteArrayLiteral("audio/wav"), *wav));
                else
                    promise->addResult(QHttpServerResponse(Status::NotFound));
                promise->finish();
            });
            return future;
        });
}

TtsEndpoint::~TtsEndpoint()
{
    m_speech.waitForDone();
}

quint16 TtsEndpoint::listen(quint16 port)
{
    m_port = m_server.listen(QHostAddress::LocalHost, port);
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
