// The CPU the monitor uses while nothing happens, in its real window under a
// private Xvfb, as a share of one core (getrusage over all threads):
//
//  1. a minimal Qt Widgets window of the same size, for comparison, and the
//     same window with one label set to the time each second (what a
//     ticking clock costs any window);
//  2. the monitor with automatic mode off;
//  3. the monitor with automatic mode on (link open to kiv-relay-sim on a
//     pseudo-terminal) and nothing due during the measurement: the one room
//     starts 15 minutes later.
//
//   bench-idle [seconds=120]
//
// The monitor runs in this process (window and data module as the program
// builds them, the real clock, the real audio endpoint), from a private folder
// with its settings file and an empty message store. Needs Xvfb and
// kiv-relay-sim in KIV_BIN_DIR or beside this program. Exit status 0 when both
// targets are met, 1 when one is missed, 2 when the run could not be set up.

#include "../startup/XvfbDisplay.h"
#include "app/Kiv2_U.h"
#include "app/ProgramLook.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr double OffTargetPercent = 0.01;
constexpr double OnTargetPercent = 0.1;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Serves the event loop for the given time. A plain event loop: QTest's
// waits poll every few milliseconds and would be measured themselves.
void serveEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Serves the event loop for the given time and returns the CPU share used.
double idlePercent(int seconds)
{
    const double cpu0 = processCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    serveEvents(seconds * 1000);
    return (processCpuSeconds() - cpu0) * 100.0 / (double(elapsed.elapsed()) / 1000.0);
}

bool prepareFolder(const QString &folder, const QString &device, const QTime &start)
{
    QFile ini(folder + QStringLiteral("/kiv-monitor.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[ComPort]\r\nPort=1\r\nBaudRate=19200\r\nDevice=%1\r\n"
                             "[Ruang]\r\nRuang1=Lab Komputer 1\r\nDrs1=90\r\nAwl1=%2\r\n"
                             "Status1=1111111\r\n")
                  .arg(device, start.toString(QStringLiteral("hh:mm:ss")))
                  .toUtf8());
    ini.close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
        db.setDatabaseName(folder + QStringLiteral("/Kiv.db3"));
        if (!db.open())
            return false;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE msg (recno INTEGER PRIMARY KEY, id INTEGER, "
                                   "wkt INTEGER, msg VARCHAR(400), sfile VARCHAR(400), "
                                   "mp3time INTEGER)")))
            return false;
    }
    QSqlDatabase::removeDatabase("bench");
    return QDir(folder).mkdir(QStringLiteral("Sound"));
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    XvfbDisplay xvfb;
    if (!xvfb.startForThisProcess()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.error()));
        return 2;
    }

    QApplication app(argc, argv);
    kiv::ApplyProgramLook();
    const QString binDir = qEnvironmentVariableIsSet("KIV_BIN_DIR")
                               ? qEnvironmentVariable("KIV_BIN_DIR")
                               : QCoreApplication::applicationDirPath();

    const QTime startOfRoom = QTime::currentTime().addSecs(15 * 60);
    if (QTime::currentTime().secsTo(QTime(23, 30)) < 3 * seconds + 15 * 60) {
        std::fprintf(stderr, "too close to midnight for a pending milestone; run it earlier\n");
        return 2;
    }

    QProcess sim;
    QTemporaryDir simFolder;
    const QString link = simFolder.filePath(QStringLiteral("ttyKIV"));
    sim.start(binDir + QStringLiteral("/kiv-relay-sim"), {QStringLiteral("--link"), link});
    if (!sim.waitForStarted() || !QTest::qWaitFor([&] { return QFile::exists(link); }, 5000)) {
        std::fprintf(stderr, "kiv-relay-sim did not come up from %s\n", qPrintable(binDir));
        return 2;
    }

    QTemporaryDir folder;
    if (!prepareFolder(folder.path(), link, startOfRoom)) {
        std::fprintf(stderr, "could not lay out the program folder\n");
        return 2;
    }
    kiv::SetAppDir(folder.path());
    kiv::App_SetFormats();
    QStringList boxes;
    kiv::SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    kiv::SetExceptionHandler([&](const QString &t) { boxes << t; });

    std::printf("idle CPU over %d s, share of one core\n", seconds);
    double minimalPercent = 0;
    {
        QWidget minimal;
        minimal.resize(1042, 734);
        minimal.show();
        serveEvents(2000);
        minimalPercent = idlePercent(seconds);
        std::printf("minimal window                       %.4f %%\n", minimalPercent);
        std::fflush(stdout);
    }
    {
        // The floor for a window whose clock must tick: the same window with
        // one label set to the time each second, nothing else.
        QWidget ticking;
        ticking.resize(1042, 734);
        auto *label = new QLabel(&ticking);
        label->setGeometry(5, 6, 105, 30);
        QFont big = label->font();
        big.setPixelSize(24);
        label->setFont(big);
        QTimer second;
        QObject::connect(&second, &QTimer::timeout, label, [label] {
            label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        });
        second.start(1000);
        ticking.show();
        serveEvents(2000);
        std::printf("window with one ticking label        %.4f %%\n", idlePercent(seconds));
        std::fflush(stdout);
    }

    kiv::SystemClock clock;
    TFKiv window(nullptr, folder.filePath(QStringLiteral("kiv-monitor")));
    TDM dm(clock, window);
    window.attachDataModule(dm);
    window.show();
    if (!QTest::qWaitFor([&] { return !window.firstRun(); }, 10000)) {
        std::fprintf(stderr, "the window did not start up\n");
        return 2;
    }
    serveEvents(5000); // start-up work that follows the first paint
    const double offPercent = idlePercent(seconds);
    std::printf("monitor, automatic mode off          %.4f %%\n", offPercent);
    std::fflush(stdout);

    window.findChild<QPushButton *>(QStringLiteral("Com1_spB_Start"))->click();
    auto *start = window.findChild<QPushButton *>(QStringLiteral("Auto_spB_Start"));
    if (!start->isEnabled()) {
        std::fprintf(stderr, "the link did not open: %s\n", qPrintable(boxes.join("; ")));
        return 2;
    }
    start->click();
    if (start->text() != QLatin1String("Stop")) {
        std::fprintf(stderr, "automatic mode did not start: %s\n", qPrintable(boxes.join("; ")));
        return 2;
    }
    serveEvents(2000);
    const double onPercent = idlePercent(seconds);
    std::printf("monitor, automatic mode on, idle     %.4f %%\n", onPercent);
    if (start->text() != QLatin1String("Stop"))
        std::printf("(automatic mode ended during the measurement)\n");
    if (!boxes.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(boxes.join("; ")));

    const bool offMet = offPercent <= OffTargetPercent;
    const bool onMet = onPercent <= OnTargetPercent;
    std::printf("\nautomatic mode off (<= %.2f %%)       %s\n", OffTargetPercent,
                offMet ? "met" : "MISSED");
    std::printf("automatic mode on  (<= %.2f %%)       %s\n", OnTargetPercent,
                onMet ? "met" : "MISSED");
    window.close();
    sim.terminate();
    sim.waitForFinished(5000);
    return offMet && onMet ? 0 : 1;
}
