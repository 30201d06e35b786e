#include "FixtureStatusSource.h"
#include "QtPrinters.h"

#include "base/Clock.h"
#include "web/StatusServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Debian's chromium, headless, driven by chromedriver over the WebDriver
// protocol: the page is opened once and the test watches it change while
// the status source changes, as a person at the exam office would.
class WebDriver
{
public:
    ~WebDriver()
    {
        if (!m_session.isEmpty())
            call("DELETE", QString());
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.kill();
            m_driver.waitForFinished(10000);
        }
    }

    // An empty text when the browser runs, else what went wrong.
    QString start()
    {
        const QString driver = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
        const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (driver.isEmpty() || browser.isEmpty())
            return QStringLiteral("chromium and chromedriver are not installed (Debian packages "
                                  "chromium, chromium-driver)");
        {
            QTcpServer probe; // a free port for the driver
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return QStringLiteral("no free port");
            m_base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
            m_port = probe.serverPort();
        }
        m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_driver.setStandardOutputFile(QProcess::nullDevice());
        m_driver.start(driver, {QStringLiteral("--port=%1").arg(m_port)});
        if (!m_driver.waitForStarted(10000))
            return QStringLiteral("chromedriver did not start");
        bool ready = false;
        const bool answered = QTest::qWaitFor(
            [&] {
                ready = request("GET", m_base + QStringLiteral("/status"), {}, 1000)
                            .value(QStringLiteral("value"))
                            .toObject()
                            .value(QStringLiteral("ready"))
                            .toBool();
                return ready;
            },
            30000);
        if (!answered)
            return QStringLiteral("chromedriver never became ready");

        const QJsonObject options{
            {QStringLiteral("binary"), browser},
            {QStringLiteral("args"),
             QJsonArray{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                        QStringLiteral("--disable-gpu"), QStringLiteral("--disable-dev-shm-usage"),
                        QStringLiteral("--window-size=1024,900")}}};
        const QJsonObject capabilities{
            {QStringLiteral("capabilities"),
             QJsonObject{{QStringLiteral("alwaysMatch"),
                          QJsonObject{{QStringLiteral("goog:chromeOptions"), options}}}}}};
        const QJsonObject session =
            request("POST", m_base + QStringLiteral("/session"), capabilities, 60000);
        m_session = session.value(QStringLiteral("value"))
                        .toObject()
                        .value(QStringLiteral("sessionId"))
                        .toString();
        if (m_session.isEmpty())
            return QStringLiteral("no browser session: ") +
                   QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
        return {};
    }

    void open(const QString &url)
    {
        call("POST", QStringLiteral("/url"), QJsonObject{{QStringLiteral("url"), url}});
    }

    QString url()
    {
        return request("GET",
                       m_base + QStringLiteral("/session/") + m_session + QStringLiteral("/url"),
                       {}, 30000)
            .value(QStringLiteral("value"))
            .toString();
    }

    // Runs a script in the page and gives its result.
    QJsonValue script(const QString &body)
    {
        return call("POST", QStringLiteral("/execute/sync"),
                    QJsonObject{{QStringLiteral("script"), body},
                                {QStringLiteral("args"), QJsonArray()}})
            .value(QStringLiteral("value"));
    }

    // The class and text of the page's zone n.
    QString zone(int n)
    {
        return script(QStringLiteral("var z = document.querySelector('li.zone[data-zone=\"%1\"]');"
                                     "return z ? z.className + ' / ' + z.textContent : '';")
                          .arg(n))
            .toString();
    }

private:
    QJsonObject call(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return request(verb, m_base + QStringLiteral("/session/") + m_session + path, body, 30000);
    }

    QJsonObject request(const QByteArray &verb, const QString &url, const QJsonObject &body,
                        int timeoutMs)
    {
        QNetworkRequest r{QUrl(url)};
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        r.setTransferTimeout(timeoutMs);
        const QByteArray payload =
            verb == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray();
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(r, verb, payload));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs + 1000))
            return {};
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QProcess m_driver;
    QNetworkAccessManager m_network;
    QString m_base;
    quint16 m_port = 0;
    QString m_session;
};

// Starts the browser; a missing one fails under CI and skips elsewhere.
#define KIV_START_BROWSER(browser)                                                                 \
    do {                                                                                           \
        const QString problem = (browser).start();                                                 \
        if (!problem.isEmpty()) {                                                                  \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << problem.toStdString();                                                   \
            GTEST_SKIP() << problem.toStdString();                                                 \
        }                                                                                          \
    } while (false)

bool pageIsLive(WebDriver &browser)
{
    return QTest::qWaitFor(
        [&] {
            return browser
                       .script(QStringLiteral("return document.getElementById('live').className;"))
                       .toString() == QLatin1String("live on");
        },
        20000);
}

TEST(BrowserPage, ShowsAZoneOnWhenTheControllerReportsItAndOffAfter)
{
    FixtureStatusSource source;
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.port = 0;
    const quint16 port = server.start(options);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    WebDriver browser;
    KIV_START_BROWSER(browser);
    browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(port));

    // The script has taken over once the stream is open.
    ASSERT_TRUE(pageIsLive(browser)) << "the page never reported its stream open";
    EXPECT_EQ(browser.zone(3), QStringLiteral("zone off / 3mati"));

    source.setZones(QStringLiteral("[--3-----]"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.zone(3) == QLatin1String("zone on / 3nyala"); }, 10000))
        << browser.zone(3).toStdString();
    EXPECT_EQ(browser.zone(2), QStringLiteral("zone off / 2mati"));

    source.setZones(QStringLiteral("[--------]"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.zone(3) == QLatin1String("zone off / 3mati"); }, 10000))
        << browser.zone(3).toStdString();

    // The link went down: the zones are unknown, and the page says so.
    source.setZones(QString());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.zone(3) == QLatin1String("zone unknown / 3tidak diketahui"); }, 10000))
        << browser.zone(3).toStdString();
    EXPECT_EQ(
        browser.script(QStringLiteral("return document.getElementById('zones-note').hidden;")),
        QJsonValue(false));

    // A journal line written now is at the top, in the colour of its result
    // (the file's words) and in the program's language (the shown lines).
    kiv::StatusSnapshot s = source.snapshot();
    s.journalShown = s.journal;
    s.journal << QStringLiteral("10:30:40 | 10:30 | 120 | rooms 3 | asked [--3-----] | confirmed "
                                "[--3-----] | files a.mp3 | late 40 s");
    s.journalShown << QStringLiteral("10:30:40 | 10:30 | 120 | ruang 3 | diminta [--3-----] | "
                                     "dilaporkan [--3-----] | berkas a.mp3 | terlambat 40 dtk");
    source.set(s);
    QString top;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            top = browser
                      .script(QStringLiteral("var li = document.querySelector('#journal li');"
                                             "return li.className + ' / ' + li.textContent;"))
                      .toString();
            return top.startsWith(QLatin1String("late / 10:30:40"));
        },
        10000));
    EXPECT_TRUE(top.endsWith(QLatin1String("| berkas a.mp3 | terlambat 40 dtk")))
        << top.toStdString();
}

// From another computer: the ready link's token becomes a cookie, leaves the
// address bar, and the live stream (which sends the cookie, not the token)
// follows the changes. The server listens on a network address of this
// machine, so the browser is a peer that is not the loopback interface.
TEST(BrowserPage, TheReadyLinkFromAnotherComputerOpensALivePage)
{
    QHostAddress other;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            other = a;
    if (other.isNull())
        GTEST_SKIP() << "this machine has no network address besides the loopback interface";

    FixtureStatusSource source;
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.address = other;
    options.port = 0;
    options.token = "5f2c9e0d7a1b4c3e8f6a0b1c2d3e4f50";
    const quint16 port = server.start(options);
    ASSERT_NE(port, 0) << server.errorString().toStdString();

    WebDriver browser;
    KIV_START_BROWSER(browser);
    const QString base = QStringLiteral("http://%1:%2/").arg(other.toString()).arg(port);

    browser.open(base);
    EXPECT_TRUE(browser.script(QStringLiteral("return document.body.textContent;"))
                    .toString()
                    .contains(QStringLiteral("memerlukan token")));

    browser.open(base + QStringLiteral("?token=") + QString::fromLatin1(options.token));
    ASSERT_TRUE(pageIsLive(browser)) << "the page never reported its stream open";
    EXPECT_EQ(browser.url(), base) << "the token stayed in the address bar";
    EXPECT_EQ(browser.script(QStringLiteral("return document.cookie;")).toString(), QString())
        << "the cookie is readable by scripts";

    source.setZones(QStringLiteral("[--3-----]"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return browser.zone(3) == QLatin1String("zone on / 3nyala"); }, 10000))
        << browser.zone(3).toStdString();
}

} // namespace
