// How soon the status page follows the relay controller, end to end: the real
// program (kiv-monitor, offscreen, on the demo) with kiv-relay-sim as its
// controller and real playback, automatic mode announcing a few minutes of
// the real clock, the page open in Debian's chromium. For every zone change
// the controller reports (the simulator's time-stamped log), the delay until
//
//  - a client of the event stream /events received the status with it, and
//  - the page in chromium changed its zones in the DOM,
//
// all on the machine's one wall clock. Median and worst of each; the target
// is 1 s.
//
//   bench-status-page-delay [announced-minutes=3]
//
// Room n (zone n) announces its start at the n-th minute from the first
// whole minute at least 20 s away; each announcement plays the demo's start
// sounds (about 9 s). Needs kiv-monitor, kiv-relay-sim, kiv-ini and the demo
// data built, a sound server (scripts/start-pulseaudio.sh), chromium and
// chromium-driver. Exit status 0 when the targets are met, 1 when one is
// missed, 2 when the run could not be set up.

#include "../../tests/integration/zones/RelaySimProcess.h"
#include "StatusPageInBrowser.h"
#include "WebDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using kiv::test::RelaySimProcess;

namespace {

constexpr qint64 TargetMs = 1000;

QString binDir()
{
    const QString dir = qEnvironmentVariable("KIV_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

bool runTool(const QString &name, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(binDir() + QLatin1Char('/') + name, arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

struct Seen
{
    QString zones;
    qint64 atMs = 0;
};

// A reader of the event stream, as a script on another computer would be:
// each status whose zones differ from the one before, with the moment it
// arrived.
class EventStreamClient
{
public:
    void open(quint16 port)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(port)));
        request.setRawHeader("Accept", "text/event-stream");
        m_reply.reset(m_network.get(request));
        QObject::connect(m_reply.get(), &QNetworkReply::readyRead, [this] { read(); });
    }
    const std::vector<Seen> &changes() const { return m_changes; }

private:
    void read()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        m_buffer += m_reply->readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (!line.startsWith("data:"))
                continue;
            const QString zones = QJsonDocument::fromJson(line.mid(5))
                                      .object()
                                      .value(QStringLiteral("zones"))
                                      .toString();
            if (m_changes.empty() || m_changes.back().zones != zones)
                m_changes.push_back({zones, now});
        }
    }

    QNetworkAccessManager m_network;
    std::unique_ptr<QNetworkReply> m_reply;
    QByteArray m_buffer;
    std::vector<Seen> m_changes;
};

// The first change to `zones` at or after the report, from `from` on.
std::optional<qint64> delayTo(const std::vector<Seen> &seen, const QString &zones, qint64 reportMs,
                              size_t &from)
{
    for (size_t i = from; i < seen.size(); ++i)
        if (seen[i].zones == zones && seen[i].atMs >= reportMs) {
            from = i + 1;
            return seen[i].atMs - reportMs;
        }
    return std::nullopt;
}

void summary(const char *what, std::vector<qint64> delays, int expected, bool &met)
{
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("%-22s none of %d seen\n", what, expected);
        met = false;
        return;
    }
    const qint64 median = delays[delays.size() / 2];
    const qint64 worst = delays.back();
    const bool ok = int(delays.size()) == expected && worst <= TargetMs;
    met = met && ok;
    std::printf("%-22s %zu of %d seen; median %lld ms, worst %lld ms (target %lld ms): %s\n", what,
                delays.size(), expected, median, worst, TargetMs, ok ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 1, 8) : 3;

    WebDriver browser;
    if (const QString problem = browser.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    StatusPageInBrowser page(browser);
    RelaySimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "the relay simulator did not start: %s\n", qPrintable(sim.log()));
        return 2;
    }
    quint16 webPort = 0;
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            webPort = probe.serverPort();
    }

    const QDateTime now = QDateTime::currentDateTime();
    QDateTime first = now.addSecs(20 + 60);
    first.setTime(QTime(first.time().hour(), first.time().minute()));
    if (first.addSecs(60 * minutes).date() != now.date()) {
        std::fprintf(stderr, "too close to midnight; run again after it\n");
        return 2;
    }
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("kiv-monitor.ini"));
    bool laid = runTool(QStringLiteral("kiv-monitor"), {QStringLiteral("--demo"), folder.path()});
    QList<QStringList> settings = {
        {"ComPort", "Device", sim.linkPath()},
        {"Auto", "OpenPort", "1"},
        {"Auto", "Start", "1"},
        {"Web", "Enable", "1"},
        {"Web", "Port", QString::number(webPort)},
    };
    for (int room = 1; room <= 8; ++room) {
        const QString n = QString::number(room);
        const bool announced = room <= minutes;
        // "sts", "c_pra", "c_awl", ...: in use, its start announced, nothing else.
        settings << QStringList{"Ruang", "Status" + n, announced ? "1010000" : "0000000"};
        if (announced)
            settings << QStringList{"Ruang", "Ruang" + n, "Ruang " + n}
                     << QStringList{"Ruang", "Drs" + n, "90"}
                     << QStringList{"Ruang", "Awl" + n,
                                    first.addSecs(60 * (room - 1)).toString("HH:mm:ss")};
    }
    for (const QStringList &s : settings)
        laid = laid && runTool(QStringLiteral("kiv-ini"), QStringList{ini} + s);
    if (!laid || webPort == 0) {
        std::fprintf(stderr, "the program's folder could not be laid\n");
        return 2;
    }

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binDir() + QStringLiteral("/kiv-monitor"),
                  {QStringLiteral("--data"), folder.path()});
    EventStreamClient stream;
    QNetworkAccessManager network;
    const bool up = QTest::qWaitFor(
        [&] {
            std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(
                QUrl(QStringLiteral("http://127.0.0.1:%1/api/status").arg(webPort)))));
            if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 2000))
                return false;
            const QJsonObject status = QJsonDocument::fromJson(reply->readAll()).object();
            return status.value(QStringLiteral("automatic")).toBool() &&
                   status.value(QStringLiteral("zones")).toString() == QLatin1String("[--------]");
        },
        60000);
    if (!up) {
        std::fprintf(stderr, "the program did not start automatic mode with its page on\n");
        return 2;
    }
    stream.open(webPort);
    browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(webPort));
    if (!page.waitUntilLive()) {
        std::fprintf(stderr, "the page never opened its stream\n");
        return 2;
    }
    page.recordZoneChanges();
    // Reports before this moment reached a page that was not open yet.
    const qint64 watchedFromMs = QDateTime::currentMSecsSinceEpoch();
    if (QDateTime::currentDateTime() >= first) {
        std::fprintf(stderr, "the set-up took past the first announced minute\n");
        return 2;
    }
    std::printf("first announcement at %s, %d minute(s)\n", qPrintable(first.toString("HH:mm")),
                minutes);
    std::fflush(stdout);

    // The mode's own all-off, then a zone on and the all-off per minute.
    const int reports = 1 + 2 * minutes;
    const auto sent = [&] {
        int n = 0;
        for (const RelaySimProcess::Entry &e : sim.entries())
            n += e.kind == QLatin1String("TX");
        return n;
    };
    const int untilDone = int(now.msecsTo(first)) + 60000 * (minutes + 1);
    const bool done = QTest::qWaitFor(
        [&] {
            return sent() >= reports && !stream.changes().empty() &&
                   stream.changes().back().zones == QLatin1String("[--------]") &&
                   page.zones() == QLatin1String("[--------]");
        },
        untilDone);
    const QList<StatusPageInBrowser::ZoneChange> domChanges = page.zoneChanges();
    program.terminate();
    program.waitForFinished(30000);
    if (!done)
        std::fprintf(stderr, "not every announcement was seen through (%d reports of %d)\n", sent(),
                     reports);

    std::vector<Seen> dom;
    for (const StatusPageInBrowser::ZoneChange &c : domChanges)
        dom.push_back({c.zones, c.atMs});
    std::vector<qint64> streamDelays, domDelays;
    size_t streamFrom = 0, domFrom = 0;
    std::printf("\n%-23s %-12s %12s %12s\n", "controller reported", "zones", "stream (ms)",
                "page (ms)");
    int measured = 0;
    for (const RelaySimProcess::Entry &e : sim.entries()) {
        if (e.kind != QLatin1String("TX") || e.at.toMSecsSinceEpoch() <= watchedFromMs)
            continue;
        ++measured;
        const qint64 at = e.at.toMSecsSinceEpoch();
        const std::optional<qint64> s = delayTo(stream.changes(), e.text, at, streamFrom);
        const std::optional<qint64> d = delayTo(dom, e.text, at, domFrom);
        if (s)
            streamDelays.push_back(*s);
        if (d)
            domDelays.push_back(*d);
        std::printf("%-23s %-12s %12s %12s\n", qPrintable(e.at.toString("yyyy-MM-dd HH:mm:ss.zzz")),
                    qPrintable(e.text), s ? qPrintable(QString::number(*s)) : "-",
                    d ? qPrintable(QString::number(*d)) : "-");
    }
    std::printf("\n");
    bool met = done;
    summary("event stream client:", streamDelays, measured, met);
    summary("page in chromium:", domDelays, measured, met);
    return met ? 0 : 1;
}
