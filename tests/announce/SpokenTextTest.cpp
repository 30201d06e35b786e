/*
 * Tests SpokenText, which turns a message into a speech request address and hands it to a
 * BrowserLauncher after a volume step and a delay on a Clock. queryText and address are checked as
 * plain functions over tables. Msg_Umumkan and the two-step announcement are driven with a
 * RecordingLauncher and a SimulatedClock that share one ordered log, so order, launch time and
 * errors can be compared. TtsSettings::read is checked against a written INI file, and
 * DesktopBrowserLauncher is run for real, with QDesktopServices handlers catching opened URLs and
 * a script recording its arguments.
 */
#include "announce/SpokenText.h"
#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::SpokenText;

struct TextCase
{
    const char *message;
    const char *query;
};

class QueryTextTest : public ::testing::TestWithParam<TextCase>
{
};

// queryText alone, without host or fixed query fields.
TEST_P(QueryTextTest, BuildsTheQueryValue)
{
    EXPECT_EQ(SpokenText::queryText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().query));
}

// Spaces and the punctuation shown here each become one '+', so "Sudah siap?" gives "Sudah+siap+"
// and blanks alone give "+++", never an empty value; '-', '_' and '~' pass through.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryTextTest,
    ::testing::Values(TextCase{"Ujian dimulai, silakan masuk.", "Ujian+dimulai++silakan+masuk+"},
                      TextCase{"   ", "+++"}, TextCase{"Sudah siap?", "Sudah+siap+"},
                      TextCase{"Jam 07.30", "Jam+07+30"}, TextCase{"a-b_c~d", "a-b_c~d"},
                      // Characters that would change the query or the address are escaped.
                      TextCase{"A&tl=en#x", "A%26tl%3Den%23x"}, TextCase{"100%", "100%25"},
                      TextCase{"1+1", "1%2B1"}, TextCase{"Ruang 3/B", "Ruang+3%2FB"},
                      TextCase{"baris\nbaru", "baris%0Abaru"}, TextCase{"\"kutip\"", "%22kutip%22"},
                      // Outside ASCII: UTF-8 bytes.
                      TextCase{"café", "caf%C3%A9"},
                      TextCase{"Bu Ani – guru", "Bu+Ani+%E2%80%93+guru"}));

// A trailing slash on the host does not double the slash, a port is kept, and the message always
// goes last as q.
TEST(TtsAddress, JoinsHostPathAndQuery)
{
    const struct
    {
        const char *host;
        const char *expected;
    } cases[] = {
        {"https://tts.example.org",
         "https://tts.example.org/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=Halo+semua"},
        {"https://tts.example.org/",
         "https://tts.example.org/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=Halo+semua"},
        {"http://127.0.0.1:59125",
         "http://127.0.0.1:59125/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=Halo+semua"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SpokenText::address(QString::fromUtf8(c.host), QStringLiteral("Halo semua")),
                  QString::fromUtf8(c.expected))
            << c.host;
    }
}

// Records the launches and the volume adjustment in one log, with the
// simulated time of each launch.
class RecordingLauncher : public kiv::BrowserLauncher
{
public:
    // Takes the clock and log by reference, so both must outlive the launcher.
    explicit RecordingLauncher(kiv::Clock &clock, std::vector<QString> &log)
        : m_clock(clock), m_log(log)
    {
    }
    // Records the exact target and the time it was opened, and reports success as set in starts.
    bool openUrl(const QString &target) override
    {
        m_log.push_back(QStringLiteral("open ") + target);
        launchedAt = m_clock.now();
        return starts;
    }
    // The argument count and '|' joins show whether the address arrived as exactly one argument.
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        m_log.push_back(QStringLiteral("start ") + program + QLatin1Char(' ') +
                        QString::number(arguments.size()) + QLatin1Char(' ') +
                        arguments.join(QLatin1Char('|')));
        launchedAt = m_clock.now();
        return starts;
    }
    // Read from the simulated clock, so it shows how far the delay had moved time when the launch
    // happened.
    QDateTime launchedAt;
    bool starts = true; // false: as if no browser were installed

private:
    kiv::Clock &m_clock;
    std::vector<QString> &m_log;
};

class MsgUmumkanTest : public ::testing::Test
{
protected:
    const QDateTime start{QDate(2024, 5, 6), QTime(7, 0)};
    // The delay advances this clock, so tests compare now() with start plus the requested
    // milliseconds.
    kiv::SimulatedClock clock{start};
    std::vector<QString> log;
    RecordingLauncher launcher{clock, log};
    // browserProgram is used only by the third browser choice.
    kiv::TtsSettings settings = [] {
        kiv::TtsSettings s;
        s.host = QStringLiteral("https://tts.example.org");
        s.browserProgram = QStringLiteral("/usr/bin/firefox");
        return s;
    }();
    // The volume callback writes into the same log as the launcher, which makes the order of
    // volume and launch checkable.
    SpokenText spoken{[this] { log.push_back(QStringLiteral("volume")); }, clock, launcher,
                      settings};
    const QString url = QStringLiteral(
        "https://tts.example.org/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=Ujian+dimulai");
};

// Choice 0 opens the address, choice 1 opens it behind a scheme prefix, and choice 2 starts the
// configured program with the address as its one argument.
TEST_F(MsgUmumkanTest, EachBrowserChoiceLaunchesItsTargetAfterTheVolume)
{
    const struct
    {
        int index;
        QString launch;
    } cases[] = {
        {0, QStringLiteral("open ") + url},
        {1, QStringLiteral("open microsoft-edge:") + url},
        {2, QStringLiteral("start /usr/bin/firefox 1 ") + url},
    };
    for (const auto &c : cases) {
        log.clear();
        spoken.Msg_Umumkan(0, QStringLiteral("Ujian dimulai"), c.index);
        EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("volume"), c.launch}))
            << "index " << c.index;
    }
}

// -1 selects no browser: the volume step and the full delay still happen.
TEST_F(MsgUmumkanTest, NoSelectedBrowserStillWaitsButLaunchesNothing)
{
    spoken.Msg_Umumkan(250, QStringLiteral("Ujian dimulai"), -1);

    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("volume")});
    EXPECT_EQ(clock.now(), start.addMSecs(250));
}

TEST_F(MsgUmumkanTest, LaunchComesAfterTheDelay)
{
    spoken.Msg_Umumkan(500, QStringLiteral("Ujian dimulai"), 0);

    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(launcher.launchedAt, start.addMSecs(500));
}

// Empty text stops after the volume step: no delay, no launch.
TEST_F(MsgUmumkanTest, EmptyTextSetsTheVolumeOnlyWithoutWaiting)
{
    spoken.Msg_Umumkan(500, QString(), 0);

    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("volume")});
    EXPECT_EQ(clock.now(), start);
}

// Only empty text is skipped; blanks still launch, with q=+++.
TEST_F(MsgUmumkanTest, BlanksOnlyStillLaunch)
{
    spoken.Msg_Umumkan(0, QStringLiteral("   "), 0);

    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].endsWith(QStringLiteral("&q=+++"))) << log[1].toStdString();
}

// A launch that starts nothing is told, naming the setting that picks the
// browser program; nothing else is launched in its place.
TEST_F(MsgUmumkanTest, ABrowserThatCannotBeStartedIsReportedWithTheSetting)
{
    // The error text names the file set here, so the test can look for it.
    kiv::SetIniName(QStringLiteral("kiv-monitor.ini"));
    launcher.starts = false;
    const struct
    {
        int index;
        const char *names;
    } cases[] = {
        {0, "membuka alamat web,"},
        {1, "membuka alamat microsoft-edge:,"},
        {2, "\"/usr/bin/firefox\" tidak dapat dijalankan"},
    };
    for (const auto &c : cases) {
        log.clear();
        try {
            spoken.Msg_Umumkan(0, QStringLiteral("Ujian dimulai"), c.index);
            ADD_FAILURE() << "no error for index " << c.index;
        } catch (const kiv::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.names)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("\"Browser\" di bagian [TTS] berkas kiv-monitor.ini")))
                << e.message().toStdString();
        }
        // Exactly one launch per attempt: after a failure nothing else is tried.
        EXPECT_EQ(log.size(), 2u) << "index " << c.index; // the volume, one launch
    }
    // No browser chosen and an empty text launch nothing, so nothing failed.
    EXPECT_NO_THROW(spoken.Msg_Umumkan(0, QStringLiteral("Ujian dimulai"), -1));
    EXPECT_NO_THROW(spoken.Msg_Umumkan(0, QString(), 2));
}

// As a request of the announcer: the host is resolved when the request is
// made (on the window's thread), the volume and the delay belong to the
// request's turn, and the browser starts only once the caller launches.
TEST_F(MsgUmumkanTest, TheAnnouncementWaitsInItsTurnAndLaunchesOnlyWhenAsked)
{
    int resolved = 0;
    // Counts resolutions, showing the host is resolved once when announcement() is called and not
    // again at launch.
    spoken.setHostResolver([&resolved](const QString &host) {
        ++resolved;
        return host;
    });
    const SpokenText::Announcement speech =
        spoken.announcement(500, QStringLiteral("Ujian dimulai"), 0);
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(log.empty());

    kiv::Interrupt cancel;
    // wait() sets the volume and runs the delay, returning true when not cancelled; it launches
    // nothing.
    EXPECT_TRUE(speech.wait(cancel));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("volume")});
    EXPECT_EQ(clock.now(), start.addMSecs(500));

    // launch() uses the address built at announcement() and calls the resolver no more.
    speech.launch();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("volume"), QStringLiteral("open ") + url}));
    EXPECT_EQ(resolved, 1);
}

// Esc during the delay: the wait ends at once and says so, and the caller
// then launches nothing.
TEST_F(MsgUmumkanTest, ACancelledWaitEndsAtOnceAndReportsIt)
{
    const SpokenText::Announcement speech =
        spoken.announcement(5000, QStringLiteral("Ujian dimulai"), 0);
    kiv::Interrupt cancel;
    // Raised before wait(): the volume is still set, but time does not move and wait() returns
    // false.
    cancel.raise();

    EXPECT_FALSE(speech.wait(cancel));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("volume")});
    EXPECT_EQ(clock.now(), start);
}

TEST(TtsSettingsTest, ReadsHostAndBrowserFromTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Kiv2_P.ini"));

    // A missing file gives the defaults.
    const kiv::TtsSettings defaults = kiv::TtsSettings::read(ini);
    EXPECT_EQ(defaults.host, QStringLiteral("http://127.0.0.1:59125"));
    EXPECT_EQ(defaults.browserProgram, QStringLiteral("x-www-browser"));

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A lower-case section name, an upper-case key and CRLF line ends are still read.
    file.write("[tts]\r\nhost=https://tts.example.org\r\nBROWSER=/usr/bin/firefox-esr\r\n");
    file.close();
    const kiv::TtsSettings read = kiv::TtsSettings::read(ini);
    EXPECT_EQ(read.host, QStringLiteral("https://tts.example.org"));
    EXPECT_EQ(read.browserProgram, QStringLiteral("/usr/bin/firefox-esr"));
}

// Stands in for the desktop's handler of a URL scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Registered by name as a string, so it must stay a slot called handle.
    void handle(const QUrl &url) { urls.append(url); }
};

TEST(DesktopBrowserLauncherTest, HandsTheExactAddressToTheSchemeHandler)
{
    UrlCatcher web;
    UrlCatcher edge;
    // QDesktopServices then hands URLs of these schemes to the catchers instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("microsoft-edge"), &edge, "handle");

    kiv::SimulatedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 0))};
    kiv::DesktopBrowserLauncher launcher;
    kiv::TtsSettings settings;
    settings.host = QStringLiteral("https://tts.example.org");
    SpokenText spoken{nullptr, clock, launcher, settings};
    // '&', '#', '%' and '?' show whether the address survives the trip through QUrl without being
    // encoded again.
    const QString message = QStringLiteral("Ujian & ulangan #2, 100%?");
    const QString address = SpokenText::address(settings.host, message);

    spoken.Msg_Umumkan(0, message, 0);
    spoken.Msg_Umumkan(0, message, 1);

    // Removed before the asserts, so an early return cannot leave the handlers installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("microsoft-edge"));
    ASSERT_EQ(web.urls.size(), 1);
    ASSERT_EQ(edge.urls.size(), 1);
    EXPECT_EQ(web.urls[0].toString(QUrl::FullyEncoded), address);
    // The comma and '?' became '+', while '&', '#' and '%' stayed escaped once.
    EXPECT_EQ(web.urls[0].query(QUrl::FullyEncoded),
              QStringLiteral("ie=UTF-8&tl=id-ID&client=tw-ob&q=Ujian+%26+ulangan+%232++100%25+"));
    // The prefix makes the whole string a URL of that scheme, so it reaches the second catcher
    // only.
    EXPECT_EQ(edge.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("microsoft-edge:") + address);
}

TEST(DesktopBrowserLauncherTest, StartsTheNamedBrowserWithTheAddressAsItsOnlyArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("browser"));
    const QString record = dir.filePath(QStringLiteral("args"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes one line per argument, then renames, so the test never sees
        // half a record.
        f.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                .arg(record)
                .toUtf8());
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    kiv::SimulatedClock clock{QDateTime(QDate(2024, 5, 6), QTime(7, 0))};
    kiv::DesktopBrowserLauncher launcher;
    kiv::TtsSettings settings;
    settings.host = QStringLiteral("https://tts.example.org");
    settings.browserProgram = script;
    SpokenText spoken{nullptr, clock, launcher, settings};
    // Shell quoting characters must reach the program inside the single address argument and
    // nowhere else.
    const QString message = QStringLiteral("Perhatian; `id` $(id) & 'kutip'");

    spoken.Msg_Umumkan(0, message, 2);

    // The program runs on its own, so the test waits until its record appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    // The first line is the argument count.
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1], SpokenText::address(settings.host, message));
}

} // namespace

#include "SpokenTextTest.moc"
