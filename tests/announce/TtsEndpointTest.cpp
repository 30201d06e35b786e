#include "announce/TtsEndpoint.h"
#include "announce/SpokenText.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kiv::SpokenText;
using kiv::TtsEndpoint;

struct Fetched
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// The parts of a RIFF/WAVE file a player relies on.
struct WavInfo
{
    bool valid = false;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    QByteArray data;
};

WavInfo parseWav(const QByteArray &wav)
{
    WavInfo info;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return info;
    if (qFromLittleEndian<quint32>(wav.constData() + 4) != quint32(wav.size() - 8))
        return info;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const char *body = wav.constData() + pos + 8;
        if (pos + 8 + qsizetype(size) > wav.size())
            return info;
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.sampleRate = qFromLittleEndian<quint32>(body + 4);
            info.bitsPerSample = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.data = QByteArray(body, size);
            info.valid = haveFormat;
            return info;
        }
        pos += 8 + size + (size & 1);
    }
    return info;
}

class TtsEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = endpoint.listen(0);
        ASSERT_NE(port, 0) << "the endpoint could not listen on 127.0.0.1";
        host = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    Fetched fetch(const QString &pathAndQuery, const QByteArray &verb = "GET")
    {
        QNetworkRequest request{QUrl(host + pathAndQuery, QUrl::StrictMode)};
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(60000);
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        f.body = reply->readAll();
        return f;
    }

    TtsEndpoint endpoint;
    quint16 port = 0;
    QString host;
    QNetworkAccessManager network;
};

TEST_F(TtsEndpointTest, SpeaksTheAddressOfSpokenTextAsWav)
{
    const QString address =
        SpokenText::address(host, QStringLiteral("Ujian dimulai, silakan masuk."));
    const Fetched f = fetch(address.mid(host.size()));

    ASSERT_EQ(f.status, 200);
    EXPECT_EQ(f.contentType, QByteArray("audio/wav"));
    const WavInfo wav = parseWav(f.body);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1); // PCM
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 22050u);
    EXPECT_EQ(wav.bitsPerSample, 16);
    // A sentence of four words lasts well over half a second.
    EXPECT_GT(wav.data.size(), qsizetype(22050));
    EXPECT_NE(wav.data.count('\0'), wav.data.size()) << "only silence";
}

TEST_F(TtsEndpointTest, VoiceFollowsTheLanguageOfTheQuery)
{
    const QString query =
        QStringLiteral("/translate_tts?ie=UTF-8&tl=%1&client=tw-ob&q=satu+dua+tiga");
    const Fetched indonesian = fetch(query.arg(QStringLiteral("id-ID")));
    const Fetched english = fetch(query.arg(QStringLiteral("en-US")));

    ASSERT_EQ(indonesian.status, 200);
    ASSERT_EQ(english.status, 200);
    EXPECT_TRUE(parseWav(english.body).valid);
    // The same words in another voice sound different.
    EXPECT_NE(parseWav(indonesian.body).data, parseWav(english.body).data);
}

TEST_F(TtsEndpointTest, RefusesTextsOverAThousandCharacters)
{
    const QString query = QStringLiteral("/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=");
    // 1001 characters, each two bytes in UTF-8: the limit counts characters.
    const Fetched f = fetch(query + QStringLiteral("%C3%A9").repeated(1001));

    EXPECT_EQ(f.status, 413);
    EXPECT_FALSE(f.body.startsWith("RIFF"));
}

TEST_F(TtsEndpointTest, AnswersNothingButTheSpeechQuery)
{
    const char *const paths[] = {
        "/",
        "/translate",
        "/translate_tts/x?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo",
        "/TRANSLATE_TTS?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo",
        "/translate_tts",
        "/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob",
        "/translate_tts?ie=latin1&tl=id-ID&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=..%2F..%2Fetc&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=xq-ZZ&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo&extra=1",
        "/index.html",
    };
    for (const char *path : paths)
        EXPECT_EQ(fetch(QString::fromLatin1(path)).status, 404) << path;

    EXPECT_EQ(fetch(QStringLiteral("/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo"), "POST")
                  .status,
              404);
}

TEST_F(TtsEndpointTest, ListensOnTheLoopbackInterfaceOnly)
{
    int checked = 0;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket socket;
        socket.connectToHost(address, port);
        EXPECT_FALSE(socket.waitForConnected(5000)) << address.toString().toStdString();
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "This machine has no address but the loopback one.";
}

// An HTTP client that writes requests byte for byte, so the tests can send
// what a browser never would and see exactly what comes back.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        connected = socket.waitForConnected(10000);
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(10000);
    }

    struct Response
    {
        int status = 0;
        QByteArray head;
        QByteArray body;
    };

    // The next whole response (head and Content-Length body); status 0 when
    // none came within the bound.
    Response read(int boundMs = 60000)
    {
        Response r;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        while (true) {
            buffer += socket.readAll();
            if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
                r.head = buffer.left(headEnd + 2);
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("Content-Length: (\\d+)\r\n"))
                        .match(QString::fromLatin1(r.head));
                length = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            }
            if (headEnd >= 0 && buffer.size() >= headEnd + 4 + length) {
                r.body = buffer.mid(headEnd + 4, length);
                buffer.remove(0, headEnd + 4 + length);
                r.status = r.head.mid(9, 3).toInt();
                return r;
            }
            if (!socket.waitForReadyRead(boundMs))
                return {};
        }
    }

    // Whether the server closes the connection (within the bound).
    bool closedByServer(int boundMs = 10000)
    {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        while (socket.state() != QAbstractSocket::UnconnectedState && gone.isEmpty()) {
            if (!socket.waitForReadyRead(boundMs))
                break;
            buffer += socket.readAll();
        }
        return socket.state() == QAbstractSocket::UnconnectedState || !gone.isEmpty();
    }

    QTcpSocket socket;
    QByteArray buffer;
    bool connected = false;
};

QByteArray speechRequest(const QByteArray &text, const QByteArray &extraFields = {},
                         const QByteArray &version = "HTTP/1.1")
{
    return "GET /translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=" + text + " " + version +
           "\r\nHost: 127.0.0.1\r\n" + extraFields + "\r\n";
}

TEST_F(TtsEndpointTest, RefusesAnOverlongRequestLineBeforeTheClientHasSentIt)
{
    RawClient client(port);
    ASSERT_TRUE(client.connected);

    // A client that would send a 32 MB request line, 64 KiB at a time, and
    // looks for an answer between the pieces.
    const QByteArray piece(64 * 1024, 'a');
    qint64 sent = 0;
    client.send("GET /translate_tts?q=");
    while (sent < 32 * 1024 * 1024 && client.socket.state() == QAbstractSocket::ConnectedState &&
           client.socket.bytesAvailable() == 0) {
        client.send(piece);
        sent += piece.size();
        client.socket.waitForReadyRead(50);
    }
    const RawClient::Response r = client.read(10000);

    EXPECT_EQ(r.status, 414);
    EXPECT_TRUE(r.head.contains("Connection: close")) << r.head.constData();
    EXPECT_LT(sent, qint64(1024 * 1024)) << "the server read on after 8 KiB";
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(TtsEndpointTest, ClosesTheConnectionWhenAskedAndKeepsItOtherwise)
{
    const struct
    {
        const char *name;
        QByteArray request;
        bool closed;
    } cases[] = {
        {"HTTP/1.1, Connection: close", speechRequest("satu", "Connection: close\r\n"), true},
        {"HTTP/1.0", speechRequest("satu", {}, "HTTP/1.0"), true},
        {"HTTP/1.0, keep-alive", speechRequest("satu", "Connection: keep-alive\r\n", "HTTP/1.0"),
         false},
        {"HTTP/1.1", speechRequest("satu"), false},
        {"refused, Connection: close", "GET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n", true},
    };
    for (const auto &c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.connected) << c.name;
        client.send(c.request);
        const RawClient::Response first = client.read();
        ASSERT_NE(first.status, 0) << c.name;
        EXPECT_EQ(first.head.contains("Connection: close"), c.closed) << c.name;
        if (c.closed) {
            EXPECT_TRUE(client.closedByServer()) << c.name;
        } else {
            // The same connection serves the next request.
            client.send(speechRequest("dua", "Connection: close\r\n"));
            EXPECT_EQ(client.read().status, 200) << c.name;
            EXPECT_TRUE(client.closedByServer()) << c.name;
        }
    }
}

TEST_F(TtsEndpointTest, AnswersPipelinedRequestsInTheirOrder)
{
    RawClient client(port);
    ASSERT_TRUE(client.connected);
    client.send(speechRequest("satu+dua+tiga+empat+lima") + "GET /nothing HTTP/1.1\r\n\r\n" +
                speechRequest("enam", "Connection: close\r\n"));

    const RawClient::Response long1 = client.read();
    const RawClient::Response missing = client.read();
    const RawClient::Response short1 = client.read();

    EXPECT_EQ(long1.status, 200);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(short1.status, 200);
    EXPECT_GT(parseWav(long1.body).data.size(), parseWav(short1.body).data.size());
    EXPECT_TRUE(client.closedByServer());
}

// A burst of clients at once: every one is answered, with speech or with 503
// (busy), never left waiting; no more than two syntheses ever run at once;
// afterwards nothing is left behind.
TEST(TtsEndpointLoad, AHundredClientsAtOnceAreAllAnsweredWithinTheBounds)
{
    TtsEndpoint::Limits limits;
    limits.connections = 64;
    limits.speech.running = 2;
    limits.speech.waiting = 16;
    TtsEndpoint endpoint(limits);
    const quint16 port = endpoint.listen(0);
    ASSERT_NE(port, 0);

    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(clients.back()->connected) << i;
    }
    for (int i = 0; i < 100; ++i)
        clients[i]->send(speechRequest("nomor+" + QByteArray::number(i), "Connection: close\r\n"));

    int spoken = 0;
    int busy = 0;
    for (int i = 0; i < 100; ++i) {
        const RawClient::Response r = clients[i]->read();
        ASSERT_TRUE(r.status == 200 || r.status == 503) << "client " << i << ": " << r.status;
        if (r.status == 200) {
            ++spoken;
            EXPECT_TRUE(parseWav(r.body).valid) << i;
        } else {
            ++busy;
            EXPECT_TRUE(r.head.contains("Retry-After:")) << i;
        }
        EXPECT_TRUE(clients[i]->closedByServer()) << i;
    }

    // At least those that fitted the running and waiting places were spoken.
    EXPECT_GE(spoken, limits.speech.running + limits.speech.waiting);
    EXPECT_GT(busy, 0) << "the burst never reached the bounds";
    const TtsEndpoint::Load load = endpoint.load();
    EXPECT_EQ(load.peakSpeaking, limits.speech.running);
    EXPECT_EQ(load.speaking, 0);
    EXPECT_EQ(load.waiting, 0);
    clients.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return endpoint.load().connections == 0; }, 10000));
}

TEST(TtsEndpointHost, ServesOnlyWhenTheHostSettingNamesThisComputer)
{
    const struct
    {
        const char *host;
        int port; // -1: another host, not served here
    } cases[] = {
        {"http://127.0.0.1:59125", 59125}, {"http://localhost:8080", 8080},
        {"http://127.0.0.1", 80},          {"HTTP://LOCALHOST:7000/", 7000},
        {"https://tts.example.org", -1},   {"https://127.0.0.1:5000", -1},
        {"http://192.168.1.20:59125", -1}, {"", -1},
    };
    for (const auto &c : cases) {
        const std::optional<quint16> port = TtsEndpoint::localPortFor(QString::fromLatin1(c.host));
        if (c.port < 0) {
            EXPECT_FALSE(port.has_value()) << c.host;
        } else {
            ASSERT_TRUE(port.has_value()) << c.host;
            EXPECT_EQ(*port, c.port) << c.host;
        }
    }
    EXPECT_EQ(TtsEndpoint::localPortFor(QString::fromLatin1(kiv::TtsSettings::DefaultHost)),
              std::optional<quint16>(TtsEndpoint::DefaultPort));
}

} // namespace
