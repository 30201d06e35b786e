/*
 * Drives a headless chromium through chromedriver's WebDriver HTTP protocol. start finds both
 * programs, runs chromedriver on a free local port, waits for its /status to report ready, and
 * opens a session. It gives an empty string on success, or a message saying what failed. The other
 * methods send session commands through call, which prefixes /session/<id> and goes through
 * request. The destructor ends the session before it kills the driver.
 */
#include "WebDriver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <memory>

WebDriver::~WebDriver()
{
    // An empty path sends DELETE to the session itself, which closes the browser.
    if (!m_session.isEmpty())
        call("DELETE", QString());
    if (m_driver.state() != QProcess::NotRunning) {
        m_driver.kill();
        m_driver.waitForFinished(10000);
    }
}

QString WebDriver::start(QSize window)
{
    const QString driver = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (driver.isEmpty() || browser.isEmpty())
        return QStringLiteral("chromium and chromedriver are not installed (Debian packages "
                              "chromium, chromium-driver)");
    quint16 port = 0;
    {
        // The probe takes a free port from the system and gives it up when the block ends, so
        // chromedriver can listen on it.
        QTcpServer probe; // a free port for the driver
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port");
        port = probe.serverPort();
    }
    m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // The driver's stderr stays visible in the test's output, and its stdout is thrown away.
    m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_driver.setStandardOutputFile(QProcess::nullDevice());
    m_driver.start(driver, {QStringLiteral("--port=%1").arg(port)});
    if (!m_driver.waitForStarted(10000))
        return QStringLiteral("chromedriver did not start");
    // Polls /status with a 1 s limit on each try until it reports ready, for up to 30 s.
    const bool ready = QTest::qWaitFor(
        [&] {
            return request("GET", m_base + QStringLiteral("/status"), {}, 1000)
                .value(QStringLiteral("value"))
                .toObject()
                .value(QStringLiteral("ready"))
                .toBool();
        },
        30000);
    if (!ready)
        return QStringLiteral("chromedriver never became ready");

    // As root (CI) chromium runs only without its sandbox; /dev/shm may be
    // small in a container.
    const QJsonObject options{
        {QStringLiteral("binary"), browser},
        {QStringLiteral("args"),
         QJsonArray{
             QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
             QStringLiteral("--disable-gpu"), QStringLiteral("--disable-dev-shm-usage"),
             QStringLiteral("--hide-scrollbars"),
             QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height())}}};
    const QJsonObject capabilities{
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("alwaysMatch"),
                      QJsonObject{{QStringLiteral("goog:chromeOptions"), options}}}}}};
    // Opening the session starts the browser, so it is given 60 s.
    const QJsonObject session =
        request("POST", m_base + QStringLiteral("/session"), capabilities, 60000);
    m_session = session.value(QStringLiteral("value"))
                    .toObject()
                    .value(QStringLiteral("sessionId"))
                    .toString();
    // On failure, the whole reply goes into the message as compact JSON.
    if (m_session.isEmpty())
        return QStringLiteral("no browser session: ") +
               QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
    return {};
}

void WebDriver::open(const QString &url)
{
    call("POST", QStringLiteral("/url"), QJsonObject{{QStringLiteral("url"), url}});
}

QString WebDriver::url()
{
    return call("GET", QStringLiteral("/url")).value(QStringLiteral("value")).toString();
}

QJsonValue WebDriver::script(const QString &body)
{
    // The body runs as a synchronous function with no arguments, and its return value comes back
    // under "value".
    return call("POST", QStringLiteral("/execute/sync"),
                QJsonObject{{QStringLiteral("script"), body},
                            {QStringLiteral("args"), QJsonArray()}})
        .value(QStringLiteral("value"));
}

QByteArray WebDriver::screenshotPng()
{
    // The screenshot comes back as base64 PNG data under "value".
    return QByteArray::fromBase64(call("GET", QStringLiteral("/screenshot"))
                                      .value(QStringLiteral("value"))
                                      .toString()
                                      .toLatin1());
}

QJsonObject WebDriver::call(const QByteArray &verb, const QString &path, const QJsonObject &body)
{
    return request(verb, m_base + QStringLiteral("/session/") + m_session + path, body, 30000);
}

QJsonObject WebDriver::request(const QByteArray &verb, const QString &url, const QJsonObject &body,
                               int timeoutMs)
{
    QNetworkRequest r{QUrl(url)};
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    r.setTransferTimeout(timeoutMs);
    // Only POST sends the JSON body; GET and DELETE send none.
    const QByteArray payload =
        verb == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray();
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(r, verb, payload));
    // The extra second lets the transfer timeout usually fire first. Both a timeout and a reply
    // that is not a JSON object give an empty object.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs + 1000))
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}
