#include "announce/TtsEndpoint.h"
#include "announce/SpokenText.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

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
