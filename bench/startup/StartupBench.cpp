// How quickly the monitor comes up under a private Xvfb, against a minimal Qt
// Widgets window of the same size built with the project, interleaved run by
// run so that both see the same machine:
//
//  - process start -> window painted: from the spawn to the first XDamage
//    report on the top-level window (drawing reaches the window only when Qt
//    flushes its first painted frame);
//  - mapped but blank: from the window's MapNotify to that first drawing;
//  - CPU to start: user + system time of the process when the window is
//    painted, and again after it has settled (work deferred past the first
//    paint still counts);
//  - resident memory once settled.
//
//   bench-startup [runs=10] [settle-seconds=5]
//
// Needs Xvfb, kiv-monitor and bench-minimal-window in KIV_BIN_DIR or beside
// this program. The monitor runs from a copy in a private folder with a
// settings file of three rooms and an empty message store, as an installed
// program has. A start whose window is not painted within 30 s is counted
// and left out of the medians; the stacks of its threads are saved (gdb).
// Exit status 0 when every target is met, 1 when one is missed, 2 when the
// run could not be set up.

#include "ProcessFigures.h"
#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char **environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Sample
{
    double paintMs = -1;
    double mapMs = -1;
    double cpuAtPaintMs = -1;
    double cpuSettledMs = -1;
    double rssMiB = -1;
    bool noDisplay = false; // the watching connection failed: the program never ran
    bool ok() const { return paintMs >= 0 && mapMs >= 0; }
    double blankMs() const { return paintMs - mapMs; }
};

double msSince(SteadyClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

pid_t spawn(const QString &program, const QString &display)
{
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("DISPLAY=") && !entry.startsWith("QT_QPA_PLATFORM=")
            && !entry.startsWith("WAYLAND_DISPLAY="))
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display.toLocal8Bit());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char *> envp;
    for (QByteArray &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const QByteArray path = program.toLocal8Bit();
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

// A start that shows nothing within the bound is kept for whoever looks into
// it: the stacks of all its threads, taken with gdb when there is one.
QString dumpStacks(pid_t pid)
{
    const QString file = QStringLiteral("%1/bench-startup-stall-%2.txt")
                             .arg(QDir::tempPath())
                             .arg(pid);
    const QByteArray command = QStringLiteral("gdb -batch -p %1 -ex 'thread apply all bt' > %2 2>&1")
                                   .arg(pid)
                                   .arg(file)
                                   .toLocal8Bit();
    return std::system(command.constData()) == 0 ? file : QString();
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 10000; waited += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        QThread::msleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One start of the program, watched from a second X client.
Sample measure(const QString &program, const QString &display, int settleMs)
{
    Sample sample;
    xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no connection to the display %s\n", qPrintable(display));
        xcb_disconnect(c);
        sample.noDisplay = true;
        return sample;
    }
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        xcb_disconnect(c);
        return sample;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the mask is in force

    const auto t0 = SteadyClock::now();
    const pid_t pid = spawn(program, display);
    if (pid < 0) {
        xcb_disconnect(c);
        return sample;
    }
    // Every top level gets a damage watch as it is created: Qt may create its
    // window small and size it before mapping, so the size that counts is the
    // one at MapNotify.
    struct Watched
    {
        double paintMs = -1;
        double cpuAtPaintMs = -1;
    };
    std::map<xcb_window_t, Watched> watched;
    xcb_window_t window = XCB_NONE;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (sample.paintMs < 0 && msSince(t0) < 30000) {
        poll(&fd, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (created->parent == root && !created->override_redirect) {
                    watched[created->window] = {};
                    xcb_damage_create(c, xcb_generate_id(c), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(c);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
                xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
                    c, xcb_get_geometry(c, mapped->window), nullptr);
                // Qt's helper windows are tiny; the top level has the window's size.
                if (window == XCB_NONE && geometry && geometry->width >= 500 &&
                    watched.count(mapped->window)) {
                    window = mapped->window;
                    sample.mapMs = msSince(t0);
                    sample.paintMs = watched[window].paintMs;
                    sample.cpuAtPaintMs = watched[window].cpuAtPaintMs;
                }
                free(geometry);
            } else if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
                auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                auto it = watched.find(damaged->drawable);
                if (it != watched.end() && it->second.paintMs < 0) {
                    it->second.paintMs = msSince(t0);
                    it->second.cpuAtPaintMs = ProcessFigures::cpuMs(pid);
                    if (damaged->drawable == window) {
                        sample.paintMs = it->second.paintMs;
                        sample.cpuAtPaintMs = it->second.cpuAtPaintMs;
                    }
                }
            }
            free(event);
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its window was painted\n", qPrintable(program));
            xcb_disconnect(c);
            return Sample{};
        }
    }
    xcb_disconnect(c);
    if (sample.paintMs < 0) {
        const QString stacks = dumpStacks(pid);
        std::fprintf(stderr, "%s: no painted window after %.0f ms (mapped %.0f)%s%s\n",
                     qPrintable(program), msSince(t0), sample.mapMs,
                     stacks.isEmpty() ? "" : "; its threads' stacks are in ",
                     qPrintable(stacks));
    }
    if (sample.paintMs >= 0) {
        QThread::msleep(settleMs);
        sample.cpuSettledMs = ProcessFigures::cpuMs(pid);
        sample.rssMiB = ProcessFigures::residentMiB(pid);
    }
    stop(pid);
    return sample;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F> std::vector<double> column(const std::vector<Sample> &samples, F f)
{
    std::vector<double> v;
    for (const Sample &s : samples)
        v.push_back(f(s));
    return v;
}

void printRow(const char *label, const char *unit, const std::vector<double> &program,
              const std::vector<double> &minimal)
{
    const auto [pmin, pmax] = std::minmax_element(program.begin(), program.end());
    const auto [mmin, mmax] = std::minmax_element(minimal.begin(), minimal.end());
    std::printf("%-30s %8.1f %s (%.1f-%.1f)   %8.1f %s (%.1f-%.1f)\n", label, median(program), unit,
                *pmin, *pmax, median(minimal), unit, *mmin, *mmax);
}

// The monitor's folder: its own copy, so the settings and the message store
// beside it are the benchmark's and not the build's.
bool prepareProgramFolder(const QString &binDir, const QString &folder, QString &program)
{
    program = folder + QStringLiteral("/kiv-monitor");
    if (!QFile::copy(binDir + QStringLiteral("/kiv-monitor"), program))
        return false;
    QFile ini(folder + QStringLiteral("/kiv-monitor.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[ComPort]\r\nPort=1\r\nBaudRate=19200\r\n"
              "[Ruang]\r\nRuang1=Lab Komputer 1\r\nStatus1=1111111\r\n"
              "Ruang2=Lab Komputer 2\r\nStatus2=1111111\r\n"
              "Ruang3=Ruang 3A\r\nStatus3=1111111\r\n");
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
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int settleMs = (argc > 2 ? std::max(0, std::atoi(argv[2])) : 5) * 1000;
    const QString binDir = qEnvironmentVariableIsSet("KIV_BIN_DIR")
                               ? qEnvironmentVariable("KIV_BIN_DIR")
                               : QCoreApplication::applicationDirPath();
    const QString minimalProgram = binDir + QStringLiteral("/bench-minimal-window");
    if (!QFile::exists(minimalProgram) || !QFile::exists(binDir + "/kiv-monitor")) {
        std::fprintf(stderr, "kiv-monitor and bench-minimal-window are needed in %s\n",
                     qPrintable(binDir));
        return 2;
    }
    QTemporaryDir folder;
    QString program;
    if (!folder.isValid() || !prepareProgramFolder(binDir, folder.path(), program)) {
        std::fprintf(stderr, "could not lay out the program folder\n");
        return 2;
    }
    XvfbDisplay xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.error()));
        return 2;
    }

    std::vector<Sample> programSamples;
    std::vector<Sample> minimalSamples;
    int stalledStarts = 0;
    std::printf("run  program: paint map cpu@paint cpu rss | minimal: paint map cpu rss\n");
    for (int run = 0; run < runs; ++run) {
        // Alternate which one goes first, so neither always meets a warm cache.
        Sample p, m;
        if (run % 2 == 0) {
            p = measure(program, xvfb.name(), settleMs);
            m = measure(minimalProgram, xvfb.name(), settleMs);
        } else {
            m = measure(minimalProgram, xvfb.name(), settleMs);
            p = measure(program, xvfb.name(), settleMs);
        }
        if (p.noDisplay || !m.ok()) {
            std::fprintf(stderr, "run %d: no usable display (no connection, or the minimal window was not painted)\n",
                         run + 1);
            return 2;
        }
        if (!p.ok()) {
            // A start that shows nothing is a finding, not a broken run: counted, and
            // left out of the medians.
            std::printf("%3d  program: no painted window within 30 s | minimal: %7.0f %7.0f %6.0f %6.1f\n",
                        run + 1, m.paintMs, m.mapMs, m.cpuSettledMs, m.rssMiB);
            std::fflush(stdout);
            ++stalledStarts;
            continue;
        }
        std::printf("%3d  %7.0f %7.0f %6.0f %6.0f %6.1f | %7.0f %7.0f %6.0f %6.1f\n", run + 1,
                    p.paintMs, p.mapMs, p.cpuAtPaintMs, p.cpuSettledMs, p.rssMiB, m.paintMs,
                    m.mapMs, m.cpuSettledMs, m.rssMiB);
        std::fflush(stdout);
        programSamples.push_back(p);
        minimalSamples.push_back(m);
    }

    if (programSamples.empty()) {
        std::printf("\nthe program painted no window in %d runs\n", runs);
        return 1;
    }
    std::printf("\nmedians of %d runs (min-max)        program                    minimal window\n",
                int(programSamples.size()));
    auto paint = [](const Sample &s) { return s.paintMs; };
    auto blank = [](const Sample &s) { return s.blankMs(); };
    auto cpuPaint = [](const Sample &s) { return s.cpuAtPaintMs; };
    auto cpu = [](const Sample &s) { return s.cpuSettledMs; };
    auto rss = [](const Sample &s) { return s.rssMiB; };
    printRow("start -> window painted", "ms", column(programSamples, paint),
             column(minimalSamples, paint));
    printRow("mapped but blank", "ms", column(programSamples, blank),
             column(minimalSamples, blank));
    printRow("CPU until painted", "ms", column(programSamples, cpuPaint),
             column(minimalSamples, cpuPaint));
    printRow("CPU to start (settled)", "ms", column(programSamples, cpu),
             column(minimalSamples, cpu));
    printRow("resident memory idle", "MiB", column(programSamples, rss),
             column(minimalSamples, rss));

    const double paintRatio =
        median(column(programSamples, paint)) / median(column(minimalSamples, paint));
    struct Target
    {
        const char *what;
        double value;
        double limit;
    } targets[] = {
        {"painted, times the minimal window (<= 1.5)", paintRatio, 1.5},
        {"mapped but blank, ms (<= 100)", median(column(programSamples, blank)), 100},
        {"CPU to start, ms (<= 150)", median(column(programSamples, cpu)), 150},
        {"resident memory idle, MiB (<= 40)", median(column(programSamples, rss)), 40},
        {"starts without a painted window in 30 s (0)", double(stalledStarts), 0},
    };
    bool allMet = true;
    std::printf("\n");
    for (const Target &t : targets) {
        const bool met = t.value <= t.limit;
        allMet = allMet && met;
        std::printf("%-44s %8.2f  %s\n", t.what, t.value, met ? "met" : "MISSED");
    }
    return allMet ? 0 : 1;
}
