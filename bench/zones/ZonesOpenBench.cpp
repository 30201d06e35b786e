// How long the speaker zones stay open beyond the sound they carry.
//
//   bench-zones-open [part=both|automatic|operator]
//
// Automatic part: the real program (kiv-monitor, offscreen) in unattended
// automatic mode against kiv-relay-sim, playing into a PulseAudio server of
// this benchmark's own with one null sink, so nothing else on the machine is
// a client of that sink. Eight rooms are laid so that two minutes carry four
// announced steps each: one WAV file, three WAV files, one MP3 file, three MP3
// files. In the first minute the program is the sink's only client; in the
// second a second stream (pacat playing silence) keeps the sink running. From
// the simulator's time-stamped log, per step:
//
//   excess = (all-off byte - zone byte) - Com-TX delay - the list's length
//
// Nothing records the sink's monitor meanwhile: a recorder keeps the sink
// running and would hide what an idle sink adds.
//
// Operator part: the same lists through the program's player on this thread
// (the path of the operator's announcements, each list in its own kiv-play),
// idle and running sink: the time from the first sample at the sink (the
// player's Begin) to the call's return, minus the list's length. The time
// from the call to that first sample is shown beside it.
//
// Target: excess at most 150 ms for every step. Needs pulseaudio, pacat, sox,
// lame, and kiv-monitor, kiv-ini, kiv-relay-sim in KIV_BIN_DIR or beside this
// program. Exit status 0 when every step met it, 1 when one missed, 2 when the
// run could not be set up.

#include "RelaySimLog.h"
#include "announce/MediaLength.h"
#include "announce/ProcessListPlayer.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double TargetMs = 150;
constexpr int ComTxMs = 300;
constexpr double ToneSeconds = 1.0;

struct Case
{
    const char *name;
    int code; // message code played by the step
    QString format;
    int files;
};

// In milestone order, so the steps of one minute come in this order.
const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        {"wav x1", 99, QStringLiteral("wav"), 1},
        {"wav x3", 100, QStringLiteral("wav"), 3},
        {"mp3 x1", 120, QStringLiteral("mp3"), 1},
        {"mp3 x3", 150, QStringLiteral("mp3"), 3},
    };
    return cases;
}

QString g_binDir;

bool Run(const QString &program, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program),
                     qPrintable(args.join(QLatin1Char(' '))),
                     qPrintable(QString::fromLocal8Bit(p.readAll()) + p.errorString()));
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return true;
}

void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A PulseAudio server of the benchmark's own with one null sink.
class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(const QString &dir) : m_dir(dir) {}
    ~PrivateSoundServer()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    bool start()
    {
        QDir().mkpath(m_dir + QStringLiteral("/rt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir + QStringLiteral("/rt"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir + QStringLiteral("/rt"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("-n"), QStringLiteral("--use-pid-file=false"),
                        QStringLiteral("--load=module-null-sink sink_name=benchnull"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + socket()});
        if (!m_daemon.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.setProcessEnvironment(clientEnvironment());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0)
                return true;
            Pause(100);
        }
        return false;
    }

    QString socket() const { return m_dir + QStringLiteral("/native"); }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        env.insert(QStringLiteral("PULSE_SINK"), QStringLiteral("benchnull"));
        return env;
    }

private:
    QString m_dir;
    QProcess m_daemon;
};

// A second client playing silence, which keeps the sink running.
class SilenceStream
{
public:
    explicit SilenceStream(const PrivateSoundServer &server)
    {
        m_pacat.setProcessEnvironment(server.clientEnvironment());
        m_pacat.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_pacat.start(QStringLiteral("pacat"),
                      {QStringLiteral("--playback"), QStringLiteral("--raw"),
                       QStringLiteral("--client-name=bench-silence")});
        m_pacat.waitForStarted(5000);
        Pause(1500); // connected and streaming
    }
    ~SilenceStream()
    {
        m_pacat.terminate();
        m_pacat.waitForFinished(5000);
    }

private:
    QProcess m_pacat;
};

using kiv::bench::Received;
using kiv::bench::ReceivedBytes;

struct Sounds
{
    // Per case: the files of its list and their decoded length together.
    std::vector<QStringList> files;
    std::vector<double> lengthMs;
};

bool MakeSounds(const QString &soundDir, Sounds &sounds)
{
    QDir().mkpath(soundDir);
    for (const Case &c : Cases()) {
        QStringList list;
        double length = 0;
        for (int k = 0; k < c.files; ++k) {
            // Neighbouring files differ in pitch, so a listener could tell them apart.
            const QString base = QStringLiteral("%1/c%2_%3").arg(soundDir).arg(c.code).arg(k);
            const QString wav = base + QStringLiteral(".wav");
            if (!Run(QStringLiteral("sox"),
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                      QStringLiteral("16"), wav, QStringLiteral("synth"),
                      QString::number(ToneSeconds), QStringLiteral("sine"),
                      QString::number(440 + 110 * k), QStringLiteral("vol"),
                      QStringLiteral("0.5")}))
                return false;
            QString file = wav;
            if (c.format == QLatin1String("mp3")) {
                file = base + QStringLiteral(".mp3");
                if (!Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, file}))
                    return false;
                QFile::remove(wav);
            }
            const qint64 ms = kiv::MediaLengthMs(file);
            if (ms <= 0) {
                std::fprintf(stderr, "cannot measure %s\n", qPrintable(file));
                return false;
            }
            length += double(ms);
            list << file;
        }
        sounds.files.push_back(list);
        sounds.lengthMs.push_back(length);
    }
    return true;
}

bool WriteStore(const QString &dbPath, const Sounds &sounds)
{
    bool ok = true;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-store"));
        db.setDatabaseName(dbPath);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("DELETE FROM msg"));
        int id = 1;
        for (std::size_t i = 0; ok && i < Cases().size(); ++i) {
            for (const QString &file : sounds.files[i]) {
                q.prepare(QStringLiteral(
                    "INSERT INTO msg (id, wkt, msg, sfile, mp3time) VALUES (?, ?, ?, ?, ?)"));
                q.addBindValue(id++);
                q.addBindValue(Cases()[i].code);
                q.addBindValue(QStringLiteral("bench"));
                q.addBindValue(QFileInfo(file).fileName());
                q.addBindValue(int(ToneSeconds));
                ok = q.exec();
            }
        }
        if (!ok)
            std::fprintf(stderr, "message store: %s\n", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-store"));
    return ok;
}

struct Room
{
    QTime awl;
    int drs;
    QString status; // sts, c_pra, c_awl, c_mid, c_15, c_04, c_akh
};

// Four rooms whose one enabled milestone falls on `minute`, one per case.
std::vector<Room> RoomsFor(const QTime &minute)
{
    return {
        {minute.addSecs(60), 60, QStringLiteral("1100000")},       // call before the start: 99
        {minute, 60, QStringLiteral("1010000")},                   // start: 100
        {minute.addSecs(-10 * 60), 20, QStringLiteral("1001000")}, // half time: 120
        {minute.addSecs(-5 * 60), 20, QStringLiteral("1000100")},  // 15 minutes left: 150
    };
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Row
{
    QString condition;
    QString what;
    double openMs;
    double lengthMs;
    double excessMs;
    // The operator's part: from the call to the first file's Begin (its
    // first sample at the sink); -1 in the automatic part.
    double toSoundMs = -1;
};

void PrintRows(const std::vector<Row> &rows, const char *openColumn)
{
    const bool toSound = !rows.empty() && rows.front().toSoundMs >= 0;
    std::printf("  %-8s %-8s %10s %10s %10s %10s  %s\n", "sink", "list", "to sound", openColumn,
                "length", "excess", "target");
    for (const Row &r : rows)
        std::printf("  %-8s %-8s %10s %10.0f %10.0f %10.0f  %s\n", qPrintable(r.condition),
                    qPrintable(r.what),
                    toSound ? qPrintable(QString::number(r.toSoundMs, 'f', 0)) : "-", r.openMs,
                    r.lengthMs, r.excessMs, r.excessMs <= TargetMs ? "met" : "MISSED");
}

bool AutomaticPart(const QString &root, const PrivateSoundServer &server, const Sounds &sounds,
                   std::vector<Row> &rows)
{
    const QString data = root + QStringLiteral("/data");
    if (!Run(g_binDir + QStringLiteral("/kiv-monitor"), {QStringLiteral("--demo"), data}))
        return false;
    if (!WriteStore(data + QStringLiteral("/Kiv.db3"), sounds))
        return false;
    for (const QString &f : QDir(root + QStringLiteral("/sound")).entryList(QDir::Files))
        QFile::copy(root + QStringLiteral("/sound/") + f, data + QStringLiteral("/Sound/") + f);

    const QDateTime now = QDateTime::currentDateTime();
    QDateTime first(now.date(), QTime(now.time().hour(), now.time().minute()));
    first = first.addSecs(now.time().second() < 35 ? 60 : 120);
    const QDateTime second = first.addSecs(60);
    if (second.addSecs(120).date() != now.date() || first.time() < QTime(0, 15)) {
        std::fprintf(stderr, "too close to midnight for a run\n");
        return false;
    }
    const QString ini = data + QStringLiteral("/kiv-monitor.ini");
    const QString link = root + QStringLiteral("/ttyKIV");
    auto set = [&](const QString &section, const QString &key, const QString &value) {
        return Run(g_binDir + QStringLiteral("/kiv-ini"), {ini, section, key, value});
    };
    bool ok = set(QStringLiteral("ComPort"), QStringLiteral("Device"), link) &&
              set(QStringLiteral("Delay"), QStringLiteral("Com_TX"), QString::number(ComTxMs)) &&
              set(QStringLiteral("Auto"), QStringLiteral("OpenPort"), QStringLiteral("1")) &&
              set(QStringLiteral("Auto"), QStringLiteral("Start"), QStringLiteral("1"));
    std::vector<Room> rooms = RoomsFor(first.time());
    for (const Room &r : RoomsFor(second.time()))
        rooms.push_back(r);
    for (std::size_t i = 0; ok && i < rooms.size(); ++i) {
        const QString n = QString::number(i + 1);
        ok = set(QStringLiteral("Ruang"), QStringLiteral("Ruang") + n,
                 QStringLiteral("Bench ") + n) &&
             set(QStringLiteral("Ruang"), QStringLiteral("Drs") + n,
                 QString::number(rooms[i].drs)) &&
             set(QStringLiteral("Ruang"), QStringLiteral("Awl") + n,
                 rooms[i].awl.toString(QStringLiteral("HH:mm:ss"))) &&
             set(QStringLiteral("Ruang"), QStringLiteral("Status") + n, rooms[i].status);
    }
    if (!ok)
        return false;

    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    QString simLog;
    sim.start(g_binDir + QStringLiteral("/kiv-relay-sim"), {QStringLiteral("--link"), link});
    if (sim.waitForStarted(10000))
        while (!simLog.contains(QStringLiteral(" READY ")) && sim.waitForReadyRead(10000))
            simLog += QString::fromUtf8(sim.readAllStandardOutput());
    if (!simLog.contains(QStringLiteral(" READY "))) {
        std::fprintf(stderr, "kiv-relay-sim did not come up\n");
        return false;
    }
    QObject::connect(&sim, &QProcess::readyReadStandardOutput,
                     [&] { simLog += QString::fromUtf8(sim.readAllStandardOutput()); });

    QProcess monitor;
    QProcessEnvironment env = server.clientEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.setStandardOutputFile(root + QStringLiteral("/monitor.log"));
    monitor.start(g_binDir + QStringLiteral("/kiv-monitor"), {QStringLiteral("--data"), data});
    if (!monitor.waitForStarted(10000)) {
        std::fprintf(stderr, "kiv-monitor did not start\n");
        return false;
    }
    std::printf("automatic: steps at %s (sink idle) and %s (another stream playing)\n",
                qPrintable(first.toString(QStringLiteral("HH:mm"))),
                qPrintable(second.toString(QStringLiteral("HH:mm"))));
    std::fflush(stdout);

    auto waitUntil = [](const QDateTime &t) {
        const qint64 ms = QDateTime::currentDateTime().msecsTo(t);
        if (ms > 0)
            Pause(int(ms));
    };
    waitUntil(second.addSecs(-5));
    {
        SilenceStream silence(server);
        waitUntil(second.addSecs(40));
    }
    monitor.terminate();
    monitor.waitForFinished(20000);
    sim.terminate();
    sim.waitForFinished(10000);
    simLog += QString::fromUtf8(sim.readAllStandardOutput());
    QFile logFile(root + QStringLiteral("/relay-sim.log"));
    if (logFile.open(QIODevice::WriteOnly))
        logFile.write(simLog.toUtf8());

    const std::vector<Received> bytes = ReceivedBytes(simLog);
    for (const QDateTime &minute : {first, second}) {
        const QString condition =
            minute == first ? QStringLiteral("idle") : QStringLiteral("running");
        // Each step: the last zone byte before an all-off, then that all-off.
        std::vector<std::pair<QDateTime, QDateTime>> steps;
        QDateTime zoneOn;
        for (const Received &r : bytes) {
            if (r.at < minute || r.at >= minute.addSecs(60))
                continue;
            if (r.code >= 1 && r.code <= 8)
                zoneOn = r.at;
            else if (r.code == 17 && zoneOn.isValid()) {
                steps.emplace_back(zoneOn, r.at);
                zoneOn = QDateTime();
            }
        }
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            if (i >= steps.size()) {
                rows.push_back(
                    {condition, QString::fromLatin1(Cases()[i].name), -1, sounds.lengthMs[i], 1e9});
                continue;
            }
            const double open = double(steps[i].first.msecsTo(steps[i].second));
            rows.push_back({condition, QString::fromLatin1(Cases()[i].name), open,
                            sounds.lengthMs[i], open - ComTxMs - sounds.lengthMs[i]});
        }
    }
    return true;
}

void OperatorPart(const PrivateSoundServer &server, const Sounds &sounds, std::vector<Row> &rows)
{
    kiv::PlaybackOutput output;
    output.server = server.address();
    output.sinkDevice = QStringLiteral("benchnull");
    for (const bool running : {false, true}) {
        std::unique_ptr<SilenceStream> silence;
        if (running)
            silence = std::make_unique<SilenceStream>(server);
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            // The sink goes back to idle between two lists, as between two of
            // the operator's announcements.
            Pause(3000);
            // The program's player, prepared at the call as SoundPlayback
            // does when nothing prepared it earlier.
            kiv::ProcessListPlayer player(kiv::PlaybackLimits(), output);
            QElapsedTimer timer;
            double toSound = -1;
            player.setObserver([&](const kiv::PlaybackEvent &e) {
                if (e.kind == kiv::PlaybackEvent::Begin && toSound < 0)
                    toSound = double(timer.nsecsElapsed()) / 1e6;
            });
            timer.start();
            double took = -1;
            try {
                player.prepare();
                player.playList(sounds.files[i]);
                took = double(timer.nsecsElapsed()) / 1e6;
            } catch (const kiv::Error &e) {
                std::fprintf(stderr, "playback failed: %s\n", qPrintable(e.message()));
            }
            rows.push_back({running ? QStringLiteral("running") : QStringLiteral("idle"),
                            QString::fromLatin1(Cases()[i].name), took, sounds.lengthMs[i],
                            took < 0 || toSound < 0 ? 1e9 : took - toSound - sounds.lengthMs[i],
                            toSound});
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString part = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("both");
    if (part != QLatin1String("both") && part != QLatin1String("automatic") &&
        part != QLatin1String("operator")) {
        std::fprintf(stderr, "usage: bench-zones-open [both|automatic|operator]\n");
        return 2;
    }
    g_binDir = qEnvironmentVariable("KIV_BIN_DIR");
    if (g_binDir.isEmpty())
        g_binDir = QCoreApplication::applicationDirPath();

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    // Kept for a look after the run when asked.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KIV_BENCH_KEEP"));
    if (!dir.autoRemove())
        std::printf("working folder %s is kept\n", qPrintable(dir.path()));

    Sounds sounds;
    if (!MakeSounds(dir.path() + QStringLiteral("/sound"), sounds))
        return 2;
    PrivateSoundServer server(dir.path() + QStringLiteral("/pulse"));
    if (!server.start()) {
        std::fprintf(stderr, "the private PulseAudio server did not start\n");
        return 2;
    }
    // The player of the operator's part finds the server through the
    // environment as well as through its own setting.
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());

    bool met = true;
    if (part != QLatin1String("operator")) {
        std::vector<Row> rows;
        if (!AutomaticPart(dir.path(), server, sounds, rows))
            return 2;
        std::printf("\nautomatic mode, from kiv-relay-sim's log (ms; excess = zones open - "
                    "Com-TX %d - length; target <= %.0f)\n",
                    ComTxMs, TargetMs);
        PrintRows(rows, "open");
        std::vector<double> idle, running;
        for (const Row &r : rows) {
            met = met && r.excessMs <= TargetMs;
            (r.condition == QLatin1String("idle") ? idle : running).push_back(r.excessMs);
        }
        std::printf("  median excess: idle %.0f ms, running %.0f ms\n", Median(idle),
                    Median(running));
    }
    if (part != QLatin1String("automatic")) {
        std::vector<Row> rows;
        OperatorPart(server, sounds, rows);
        std::printf("\noperator's playback (ms from the call; to sound = the first file's "
                    "Begin; excess = return - to sound - length; target <= %.0f)\n",
                    TargetMs);
        PrintRows(rows, "returned");
        for (const Row &r : rows)
            met = met && r.excessMs <= TargetMs;
    }
    std::printf("\n%s\n", met ? "all targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
