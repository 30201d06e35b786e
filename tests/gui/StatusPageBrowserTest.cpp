// The status page of the real program, in a real browser: kiv-monitor runs
// on the demo, once with its window (offscreen) and once as the headless
// service, with kiv-relay-sim as its controller and the sound server's null
// sink, the page switched on in its settings, automatic mode started by the
// settings. Debian's chromium, headless, watches the page
// while one start announcement goes to room 3 on zone 3 at the next minute
// of the real clock: the page shows zone 3 on while the controller has it on
// and off after the all-off, and /api/status says the same at those moments.

#include "../integration/zones/RelaySimProcess.h"
#include "ProgramProcess.h"
#include "PulseAudioServer.h"
#include "QtPrinters.h"
#include "StatusPageInBrowser.h"
#include "WebDriver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <csignal>

using namespace kiv::test;

namespace {

QString builtProgram(const char *name)
{
    return qEnvironmentVariable("KIV_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// Runs a built tool to its end; its exit code, or -1 when it did not end.
int runTool(const char *name, const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(builtProgram(name), arguments);
    const bool ended = tool.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(tool.readAll());
    return ended && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// /api/status of the running program; an empty object while it does not answer.
QJsonObject apiStatus(QNetworkAccessManager &network, quint16 port)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/status").arg(port)));
    request.setTransferTimeout(5000);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 6000))
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QString zonesOf(const QJsonObject &status)
{
    return status.value(QStringLiteral("zones")).toString();
}

// The moment the simulator logged the first entry of the kind and text from
// index `from` on; the index found goes to `found`.
QDateTime loggedAt(const QList<RelaySimProcess::Entry> &log, const char *kind, const char *text,
                   qsizetype from, qsizetype *found = nullptr)
{
    for (qsizetype i = from; i < log.size(); ++i)
        if (log[i].kind == QLatin1String(kind) && log[i].text == QLatin1String(text)) {
            if (found)
                *found = i;
            return log[i].at;
        }
    return QDateTime();
}

// How the program is run: with its window, or as the service manager runs
// the headless core (no display, no window system named).
struct FrontEnd
{
    const char *name;
    QStringList options;
    bool window;
};

void PrintTo(const FrontEnd &frontEnd, std::ostream *out)
{
    *out << frontEnd.name;
}

class StatusPageOfTheProgram : public ::testing::TestWithParam<FrontEnd>
{
protected:
    ~StatusPageOfTheProgram() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // The demo as --demo lays it, then the settings an exam office would
    // set: the simulator as the port, the port and automatic mode started
    // unattended, the page on; only room 3 in use, with its start
    // announcement (and no other milestone) at `start`.
    void layProgramFolder(const QString &device, const QTime &start)
    {
        QString output;
        ASSERT_EQ(runTool("kiv-monitor", {QStringLiteral("--demo"), folder.path()}, &output), 0)
            << output.toStdString();
        const QString ini = folder.filePath(QStringLiteral("kiv-monitor.ini"));
        ASSERT_TRUE(QFile::exists(ini)) << output.toStdString();
        const QList<QStringList> settings = {
            {"ComPort", "Device", device},
            {"Auto", "OpenPort", "1"},
            {"Auto", "Start", "1"},
            {"Web", "Enable", "1"},
            {"Web", "Port", QString::number(webPort)},
            // In use, start only: "sts", "c_pra", "c_awl", "c_mid", "c_15", "c_04", "c_akh".
            {"Ruang", "Status1", "0000000"},
            {"Ruang", "Status2", "0000000"},
            {"Ruang", "Status3", "1010000"},
            {"Ruang", "Awl3", start.toString(QStringLiteral("HH:mm:ss"))},
        };
        for (const QStringList &s : settings)
            ASSERT_EQ(runTool("kiv-ini", QStringList{ini} + s, &output), 0)
                << s.join(' ').toStdString() << ": " << output.toStdString();
    }

    void startProgram()
    {
        // The user's home stays: the sound server's client finds its cookie there.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (GetParam().window)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(builtProgram("kiv-monitor"),
                      GetParam().options + QStringList{QStringLiteral("--data"), folder.path()});
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    // Ends the program as a shutdown would.
    void stopProgram()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return catchesSigterm(program.processId()); }, 20000));
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << programOutput().toStdString();
    }

    QString programOutput() { return QString::fromUtf8(program.readAll()); }

    QTemporaryDir folder;
    QProcess program;
    QNetworkAccessManager network;
    const quint16 webPort = freePort();
};

TEST_P(StatusPageOfTheProgram, ShowsZone3OnWhileTheControllerHasItOnAndOffAfterTheAllOff)
{
    KIV_REQUIRE_PULSEAUDIO();
    // The browser is the point of this test: without it the test fails, on
    // a developer's machine too.
    WebDriver browser;
    const QString browserProblem = browser.start();
    ASSERT_TRUE(browserProblem.isEmpty()) << browserProblem.toStdString();
    StatusPageInBrowser page(browser);

    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    ASSERT_NE(webPort, 0);

    // The program runs on the real clock: the announcement is due at the
    // first whole minute that leaves the program and the page time to start.
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime due = now.addSecs(30 + 60);
    due.setTime(QTime(due.time().hour(), due.time().minute()));
    if (due.date() != now.date())
        GTEST_SKIP() << "the next announced minute would fall on tomorrow; run again after "
                        "midnight";
    ASSERT_NO_FATAL_FAILURE(layProgramFolder(sim.linkPath(), due.time()));
    ASSERT_NO_FATAL_FAILURE(startProgram());

    // Port open and automatic mode on by themselves: the all-off of the
    // mode's start has been answered.
    QJsonObject status;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            status = apiStatus(network, webPort);
            return status.value(QStringLiteral("automatic")).toBool() &&
                   zonesOf(status) == QLatin1String("[--------]");
        },
        60000))
        << QJsonDocument(status).toJson().toStdString() << sim.log().toStdString()
        << programOutput().toStdString();
    EXPECT_TRUE(status.value(QStringLiteral("port")).toObject().value("open").toBool());
    // Only all-offs so far (a start in second 0 of a minute adds the
    // minute's own).
    EXPECT_EQ(sim.receivedBytes().count(17), sim.receivedBytes().size()) << sim.log().toStdString();

    browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(webPort));
    ASSERT_TRUE(page.waitUntilLive()) << "the page never reported its stream open";
    page.recordZoneChanges();
    EXPECT_EQ(page.zones(), QStringLiteral("[--------]"));
    ASSERT_LT(QDateTime::currentDateTime(), due)
        << "the program and the page were not up before the announced minute "
        << due.time().toString().toStdString();

    // At the minute the controller reports zone 3 on (the browser is left
    // alone while the test waits for it); the page follows. Read as the
    // office would, then the JSON and the controller's log at that moment.
    const int untilOneMinuteAfterDue = int(QDateTime::currentDateTime().msecsTo(due)) + 60000;
    ASSERT_TRUE(sim.waitForLog(QStringLiteral("TX [--3-----]"), untilOneMinuteAfterDue))
        << sim.log().toStdString() << programOutput().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.zone(3) == QLatin1String("zone on / 3nyala"); }, 30000))
        << page.zone(3).toStdString() << sim.log().toStdString() << programOutput().toStdString();
    status = apiStatus(network, webPort);
    const QString controllerWhenShownOn = sim.lastReport();
    EXPECT_EQ(page.zones(), QStringLiteral("[--3-----]"));
    EXPECT_EQ(zonesOf(status), QStringLiteral("[--3-----]"));
    EXPECT_EQ(controllerWhenShownOn, QStringLiteral("[--3-----]")) << sim.log().toStdString();
    const QJsonArray zoneOn = status.value(QStringLiteral("zoneOn")).toArray();
    ASSERT_EQ(zoneOn.size(), 8);
    EXPECT_TRUE(zoneOn[2].toBool());
    if (const QString shot = qEnvironmentVariable("KIV_STATUS_PAGE_SCREENSHOT"); !shot.isEmpty()) {
        QFile png(shot);
        EXPECT_TRUE(png.open(QIODevice::WriteOnly) && png.write(browser.screenshotPng()) > 0)
            << shot.toStdString();
    }

    // After the sound the all-off: zone 3 off on the page and in the JSON,
    // as the controller reports it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<int> bytes = sim.receivedBytes();
            return bytes.contains(3) && bytes.lastIndexOf(17) > bytes.indexOf(3) &&
                   sim.lastReport() == QLatin1String("[--------]");
        },
        120000))
        << sim.log().toStdString() << programOutput().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.zone(3) == QLatin1String("zone off / 3mati"); }, 30000))
        << page.zone(3).toStdString() << sim.log().toStdString();
    status = apiStatus(network, webPort);
    EXPECT_EQ(page.zones(), QStringLiteral("[--------]"));
    EXPECT_EQ(zonesOf(status), QStringLiteral("[--------]"));
    EXPECT_EQ(sim.lastReport(), QStringLiteral("[--------]")) << sim.log().toStdString();
    // Zone 3 once, then the all-off, and nothing else than all-offs before.
    const QList<int> bytes = sim.receivedBytes();
    const qsizetype zoneAsked = bytes.indexOf(3);
    ASSERT_GE(zoneAsked, 1) << sim.log().toStdString();
    EXPECT_EQ(bytes.mid(zoneAsked), (QList<int>{3, 17})) << sim.log().toStdString();
    EXPECT_EQ(bytes.first(zoneAsked).count(17), zoneAsked) << sim.log().toStdString();

    // What the page showed between the readings, against the controller's
    // log on the same wall clock: on only after zone 3 was asked for and
    // before the all-off was asked for; off only after the all-off.
    const QList<RelaySimProcess::Entry> log = sim.entries();
    qsizetype onAsked = -1;
    const QDateTime zoneAskedAt = loggedAt(log, "RX", "3", 0, &onAsked);
    const QDateTime allOffAskedAt = loggedAt(log, "RX", "17", onAsked + 1);
    ASSERT_TRUE(zoneAskedAt.isValid() && allOffAskedAt.isValid()) << sim.log().toStdString();
    QStringList shown;
    const QList<StatusPageInBrowser::ZoneChange> changes = page.zoneChanges();
    for (const StatusPageInBrowser::ZoneChange &c : changes) {
        shown << c.zones;
        if (c.zones == QLatin1String("[--3-----]")) {
            EXPECT_GE(c.atMs, zoneAskedAt.toMSecsSinceEpoch());
            EXPECT_LT(c.atMs, allOffAskedAt.toMSecsSinceEpoch());
        } else if (shown.size() > 1) {
            EXPECT_GE(c.atMs, allOffAskedAt.toMSecsSinceEpoch());
        }
    }
    EXPECT_EQ(shown, (QStringList{"[--------]", "[--3-----]", "[--------]"}));

    // The journal the page shows has the announcement, done (then automatic
    // mode ends by itself: nothing more is due today).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            status = apiStatus(network, webPort);
            for (const QJsonValue &line : status.value(QStringLiteral("journal")).toArray())
                if (line.toString().contains(QStringLiteral("| rooms 3 | asked [--3-----] |")) &&
                    line.toString().endsWith(QStringLiteral("| done")))
                    return true;
            return false;
        },
        30000))
        << QJsonDocument(status).toJson().toStdString();

    ASSERT_NO_FATAL_FAILURE(stopProgram());
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnds, StatusPageOfTheProgram,
    ::testing::Values(FrontEnd{"Window", {}, true},
                      FrontEnd{"Headless", {QStringLiteral("--headless")}, false}),
    [](const ::testing::TestParamInfo<FrontEnd> &info) { return info.param.name; });

} // namespace
