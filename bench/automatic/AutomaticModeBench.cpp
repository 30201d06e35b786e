// Automatic mode on the real clock against kiv-relay-sim on a pseudo-terminal:
//
//  - how long after second 0 of a minute the first zone byte reaches the
//    controller, taken from the simulator's own time-stamped log, for every
//    announced minute (and, to tell the two halves apart, when the worker
//    handed that byte to the link);
//  - the CPU time of this process while automatic mode waits through a minute
//    with nothing to announce.
//
//   bench-automatic [announced-minutes=3]
//
// Rooms start in consecutive minutes, then one minute is left idle, then the
// last room starts; after it nothing is pending and automatic mode ends by
// itself. The timetable has eight rooms: once a room's minute has passed, it
// is moved to a later minute (an edit on the main thread, as the operator's),
// so up to 30 minutes can be announced. The announcements play nothing, but
// ask the sound server whether it answers before the zones open, as the
// program's do; so what is measured is the worker, the scan, that question
// and the link. Needs kiv-relay-sim in KIV_BIN_DIR or beside this program and
// a sound server. Exits 0 when every target is met.

#include "RelaySimLog.h"
#include "audio/SoundServer.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/RelayZoneLink.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleTable.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr double MedianTargetMs = 5;
constexpr double WorstTargetMs = 20;
constexpr int Rooms = 8;
constexpr double IdleCpuTargetPercent = 0.5;

// Announcements that take no time: the bench measures the link and the worker.
// The sound server is asked as the program's announcements ask it.
class NoPlayback : public kiv::AnnouncementOutput
{
public:
    QString outputProblem() const override { return kiv::SoundServerProblem(); }
    void prepare() override { (void)outputProblem(); }
    QStringList Msg_SoundGetList(int code) override
    {
        return {QStringLiteral("msg%1.mp3").arg(code)};
    }
    void Msg_SoundPlayList(const QStringList &) override {}
};

// Notes when the worker handed each minute's first zone code to the link.
class TimedZoneLink : public kiv::ZoneLink
{
public:
    explicit TimedZoneLink(kiv::ZoneLink &link) : m_link(link) {}
    void Com_SendTag(int comNo, int tag) override
    {
        if (tag >= 1 && tag <= 8) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_firstZoneSend.emplace(now / 60000, now); // keeps the first of each minute
        }
        m_link.Com_SendTag(comNo, tag);
    }
    kiv::ZoneStatus zoneState() const override { return m_link.zoneState(); }

    // Milliseconds since the epoch of the first zone code sent in the minute
    // starting at minuteStartMs, or -1.
    qint64 firstZoneSend(qint64 minuteStartMs) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_firstZoneSend.find(minuteStartMs / 60000);
        return it == m_firstZoneSend.end() ? -1 : it->second;
    }

private:
    kiv::ZoneLink &m_link;
    mutable std::mutex m_mutex;
    std::map<qint64, qint64> m_firstZoneSend;
};

class QuietView : public kiv::AutomaticModeView
{
public:
    void showNextTime(const QString &) override {}
    void refreshStatusBar() override {}
    void appendLog(const QString &line) override { log << line; }
    void clearLog() override { log.clear(); }
    void setToggle(bool, const QString &) override {}
    void setRenumberEnabled(bool) override {}
    void showError(const QString &) override {}
    void showProblem(Problem, const QString &) override {}
    void clearProblem(Problem) override {}

    QStringList log;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 MsUntil(const QDateTime &t)
{
    return std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(t));
}

using kiv::bench::Received;
using kiv::bench::ReceivedBytes;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int announced = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    if (announced < 3 || announced > 30) {
        std::fprintf(stderr, "usage: bench-automatic [announced-minutes 3..30]\n");
        return 2;
    }

    QString binDir = qEnvironmentVariable("KIV_BIN_DIR");
    if (binDir.isEmpty())
        binDir = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const QString linkPath = dir.path() + QStringLiteral("/ttyKIV");
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(binDir + QStringLiteral("/kiv-relay-sim"), {QStringLiteral("--link"), linkPath});
    QString simLog;
    if (sim.waitForStarted(10000)) {
        while (!simLog.contains(QStringLiteral(" READY ")) && sim.waitForReadyRead(10000))
            simLog += QString::fromUtf8(sim.readAllStandardOutput());
    }
    if (!simLog.contains(QStringLiteral(" READY "))) {
        std::fprintf(stderr, "kiv-relay-sim did not come up from %s: %s\n", qPrintable(binDir),
                     qPrintable(simLog + sim.errorString()));
        return 2;
    }
    QObject::connect(&sim, &QProcess::readyReadStandardOutput,
                     [&] { simLog += QString::fromUtf8(sim.readAllStandardOutput()); });

    kiv::RelayLink link(std::make_unique<kiv::SerialBytePort>());
    link.setDevice(linkPath);
    link.setBaudRate(kiv::RelayLink::ControllerBaudRate);
    try {
        link.open();
    } catch (const kiv::Error &e) {
        std::fprintf(stderr, "the link did not open: %s\n", qPrintable(e.message()));
        return 2;
    }
    kiv::RelayZoneLink relayZones(link);
    TimedZoneLink zones(relayZones);

    kiv::SystemClock clock;
    kiv::ScheduleTable table(clock);
    kiv::MilestoneScan scan(table);
    NoPlayback output;
    QuietView view;
    kiv::AutomaticMode mode(
        clock, scan, zones, output, [] { return 300; }, view);

    // Announced minutes first, last, and the idle one just before the last.
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime first(now.date(), QTime(now.time().hour(), now.time().minute()));
    first = first.addSecs(now.time().second() < 50 ? 60 : 120);
    std::vector<QDateTime> minutes;
    for (int k = 0; k < announced - 1; ++k)
        minutes.push_back(first.addSecs(60 * k));
    const QDateTime idle = first.addSecs(60 * (announced - 1));
    minutes.push_back(idle.addSecs(60));
    if (minutes.back().date() != now.date()) {
        std::fprintf(stderr, "too close to midnight for a run; start again after 00:00\n");
        return 2;
    }
    for (int k = 0; k < std::min(announced, Rooms); ++k) {
        kiv::ScheduleRow row;
        row.no = k + 1;
        row.ruang = QStringLiteral("Ruang %1").arg(k + 1);
        row.sts = true;
        row.w_awl = kiv::TimeOfDay::fromQTime(minutes[size_t(k)].time());
        row.drs = 60;
        row.c_awl = true;
        table.append(row);
    }
    // Half a minute after a room's start, it takes the start eight minutes on.
    for (int k = 0; k + Rooms < announced; ++k) {
        QTimer::singleShot(
            MsUntil(minutes[size_t(k)].addSecs(30)), Qt::PreciseTimer, &app, [&table, &minutes, k] {
                kiv::ScheduleRow row = table.row(k % Rooms);
                row.w_awl = kiv::TimeOfDay::fromQTime(minutes[size_t(k + Rooms)].time());
                table.post(k % Rooms, row);
            });
    }

    // The idle window: from ten seconds before the idle minute to ten seconds
    // before the last one, so it holds one whole second-0 pass with nothing due.
    double idleCpu = -1;
    double idleWallMs = 0;
    QElapsedTimer idleTimer;
    double cpuAtStart = 0;
    QTimer::singleShot(MsUntil(idle.addSecs(-10)), Qt::PreciseTimer, &app, [&] {
        cpuAtStart = CpuSeconds();
        idleTimer.start();
    });
    QTimer::singleShot(MsUntil(idle.addSecs(50)), Qt::PreciseTimer, &app, [&] {
        idleCpu = CpuSeconds() - cpuAtStart;
        idleWallMs = double(idleTimer.elapsed());
    });

    bool timedOut = false;
    QObject::connect(&mode, &kiv::AutomaticMode::workerFinished, &app, &QCoreApplication::quit);
    QTimer::singleShot(MsUntil(minutes.back().addSecs(90)), Qt::PreciseTimer, &app, [&] {
        timedOut = true;
        app.quit();
    });

    std::printf("bench-automatic: announcements at");
    for (const QDateTime &m : minutes)
        std::printf(" %s", qPrintable(m.toString(QStringLiteral("HH:mm"))));
    std::printf(", idle minute %s; ends about %s\n",
                qPrintable(idle.toString(QStringLiteral("HH:mm"))),
                qPrintable(minutes.back().addSecs(2).toString(QStringLiteral("HH:mm:ss"))));
    std::fflush(stdout);

    mode.setRunning(true);
    if (!mode.workerRunning()) {
        std::fprintf(stderr, "automatic mode did not start\n");
        return 2;
    }
    app.exec();
    if (timedOut) {
        mode.requestStop();
        std::fprintf(stderr, "automatic mode did not end by itself\n");
    }
    mode.waitForWorker();
    link.close();
    sim.terminate();
    sim.waitForFinished(10000);
    simLog += QString::fromUtf8(sim.readAllStandardOutput());

    const std::vector<Received> bytes = ReceivedBytes(simLog);
    std::vector<double> delays;
    std::printf(
        "\nfirst zone byte after second 0 (arrival: kiv-relay-sim's log; sent: the worker's "
        "call into the link)\n");
    for (const QDateTime &m : minutes) {
        const auto it = std::find_if(bytes.begin(), bytes.end(), [&](const Received &r) {
            return r.at >= m && r.at < m.addSecs(60) && r.code >= 1 && r.code <= 8;
        });
        if (it == bytes.end()) {
            std::printf("  %s  no zone byte arrived\n",
                        qPrintable(m.toString(QStringLiteral("HH:mm"))));
            delays.push_back(1e9);
            continue;
        }
        const qint64 sent = zones.firstZoneSend(m.toMSecsSinceEpoch());
        const double arrival = double(m.msecsTo(it->at));
        delays.push_back(arrival);
        std::printf("  %s  zone %d  arrived +%.0f ms  (sent +%lld ms)\n",
                    qPrintable(m.toString(QStringLiteral("HH:mm"))), it->code, arrival,
                    sent < 0 ? -1LL : static_cast<long long>(sent - m.toMSecsSinceEpoch()));
    }
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    const double worst = sorted.back();
    std::printf("  median %.1f ms (target <= %.0f), worst %.1f ms (target <= %.0f)\n", median,
                MedianTargetMs, worst, WorstTargetMs);

    bool met = !timedOut && median <= MedianTargetMs && worst <= WorstTargetMs;
    if (idleCpu < 0) {
        std::printf("\nidle minute: not measured\n");
        met = false;
    } else {
        const double percent = 100.0 * idleCpu * 1000.0 / idleWallMs;
        std::printf("\nidle minute %s to %s: CPU %.1f ms in %.1f s = %.3f %% of one core "
                    "(target < %.1f %%)\n",
                    qPrintable(idle.addSecs(-10).toString(QStringLiteral("HH:mm:ss"))),
                    qPrintable(idle.addSecs(50).toString(QStringLiteral("HH:mm:ss"))),
                    idleCpu * 1000.0, idleWallMs / 1000.0, percent, IdleCpuTargetPercent);
        met = met && percent < IdleCpuTargetPercent;
    }
    std::printf("\nannouncement log:\n");
    for (const QString &line : view.log)
        std::printf("  %s\n", qPrintable(line));
    std::printf("\n%s\n", met ? "all targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
