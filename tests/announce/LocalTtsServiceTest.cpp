/*
 * Tests that LocalTtsService starts a local speech endpoint only when a non-empty text is first
 * spoken through the default host, and that the address handed to the launcher points at that
 * endpoint. Later texts reuse the same endpoint, while any other host passes through untouched and
 * starts nothing. SpokenText is wired to a launcher that only collects addresses, so the test
 * compares them and fetches one as a browser would.
 */
#include "announce/LocalTtsService.h"
#include "announce/SpokenText.h"
#include "announce/TtsEndpoint.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using kiv::LocalTtsService;
using kiv::SpokenText;

// Records what would be opened instead of starting anything. Both calls report success, and
// startProgram keeps only its arguments.
class CollectingLauncher : public kiv::BrowserLauncher
{
public:
    bool openUrl(const QString &target) override
    {
        opened << target;
        return true;
    }
    bool startProgram(const QString &, const QStringList &arguments) override
    {
        opened << arguments;
        return true;
    }
    QStringList opened;
};

class LocalTtsServiceTest : public ::testing::Test
{
protected:
    // Builds a fresh SpokenText for the host. Its resolver asks the service, so the launcher
    // receives whatever address serve() returns.
    void speakThrough(const QString &host)
    {
        kiv::TtsSettings settings;
        settings.host = host;
        spoken = std::make_unique<SpokenText>([] {}, clock, launcher, settings);
        spoken->setHostResolver([this](const QString &h) { return service.serve(h); });
    }

    kiv::SimulatedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 0))};
    CollectingLauncher launcher;
    // A port of 0, so the endpoint listens on a port it is given rather than the host setting's;
    // the test reads that port back through endpoint()->port().
    LocalTtsService service{quint16(0)};
    std::unique_ptr<SpokenText> spoken;
};

TEST_F(LocalTtsServiceTest, StartsWhenATextIsFirstSpokenAndServesTheAddressHandedOut)
{
    speakThrough(QString::fromLatin1(kiv::TtsSettings::DefaultHost));
    EXPECT_EQ(service.endpoint(), nullptr) << "listening before any use";
    // An empty text speaks nothing and so starts no endpoint.
    spoken->Msg_Umumkan(0, QString(), 0);
    EXPECT_EQ(service.endpoint(), nullptr) << "an empty text speaks nothing";

    spoken->Msg_Umumkan(0, QStringLiteral("Ujian dimulai"), 0);

    ASSERT_NE(service.endpoint(), nullptr);
    const quint16 port = service.endpoint()->port();
    ASSERT_NE(port, 0);
    // The default host is replaced by a loopback address with the endpoint's real port, and the
    // text is form-encoded, with a space as '+'.
    const QString expected =
        QStringLiteral(
            "http://127.0.0.1:%1/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=Ujian+dimulai")
            .arg(port);
    ASSERT_EQ(launcher.opened, QStringList{expected});

    // What a browser does with the address: fetch the speech from it.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(expected))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The reply is either finished already or gets up to 60 s to finish.
    ASSERT_TRUE(reply->isFinished() || finished.wait(60000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // A WAV body begins with "RIFF".
    EXPECT_TRUE(reply->readAll().startsWith("RIFF"));

    // Later texts use the same endpoint.
    kiv::TtsEndpoint *first = service.endpoint();
    spoken->Msg_Umumkan(0, QStringLiteral("Selesai"), 2);
    EXPECT_EQ(service.endpoint(), first);
    EXPECT_TRUE(
        launcher.opened.last().startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
}

TEST_F(LocalTtsServiceTest, AnotherHostStartsNothing)
{
    // Neither an https host nor another machine's address is served locally; the address keeps the
    // host as set.
    for (const char *host : {"https://tts.example.org", "http://192.168.1.20:59125"}) {
        speakThrough(QString::fromLatin1(host));
        spoken->Msg_Umumkan(0, QStringLiteral("Halo"), 0);

        EXPECT_EQ(service.endpoint(), nullptr) << host;
        EXPECT_TRUE(launcher.opened.last().startsWith(QString::fromLatin1(host) +
                                                      QStringLiteral("/translate_tts?")))
            << host;
    }
}

TEST(LocalTtsServiceWithoutOverride, ServesOnThePortOfTheHostSetting)
{
    // A port of this machine that is free now stands for the setting's.
    quint16 free = 0;
    {
        // Listening on port 0 yields a free port, and the probe closes it at the end of the scope
        // so the service can take it.
        kiv::TtsEndpoint probe;
        free = probe.listen(0);
    }
    ASSERT_NE(free, 0);
    LocalTtsService service;
    const QString host = QStringLiteral("http://localhost:%1").arg(free);

    // For a localhost host with a port, serve() returns the host unchanged and listens on that
    // port.
    EXPECT_EQ(service.serve(host), host);
    ASSERT_NE(service.endpoint(), nullptr);
    EXPECT_EQ(service.endpoint()->port(), free);
}

} // namespace
