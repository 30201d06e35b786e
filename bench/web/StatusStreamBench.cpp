// The status page's live stream under load: N browsers on /events while the
// status changes once a second (a zone on, a zone off, as automatic mode does
// it), for a given time. Prints the delay from the change to its arrival at
// each client (median and worst), the resident memory before and after, and
// the CPU time of the whole process (server and clients together).
//   bench-status-stream [clients=50] [seconds=600]
#include "base/Clock.h"
#include "web/StatusServer.h"
#include "web/StatusSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

class ChangingSource : public kiv::StatusSource
{
public:
    kiv::StatusSnapshot snapshot() const override { return m_snapshot; }
    void step(int n)
    {
        // The status time is the base time plus n seconds, so n = 5 gives 08:00:05; the clients
        // read this "time" back as the key into the timeline's setAt, which main fills in the same
        // HH:mm:ss form.
        m_snapshot.now = QDateTime(QDate(2026, 12, 16), QTime(8, 0)).addSecs(n);
        m_snapshot.zones = n % 2 ? QStringLiteral("[--3-----]") : QStringLiteral("[--------]");
        m_snapshot.zonesOn = {false, false, n % 2 == 1, false, false, false, false, false};
        // One journal line is added per 60 steps, so the snapshot grows during a long run, which
        // shows in the memory figures.
        if (n % 60 == 0)
            m_snapshot.journal << QStringLiteral("%1 | 08:00 | 100 | rooms 3 | done").arg(n);
        emit changed();
    }

private:
    kiv::StatusSnapshot m_snapshot;
};

// The VmRSS line looks like "VmRSS:   12345 kB": dropping the label, trimming and taking the first
// word gives 12345. The result is -1 when the file cannot be read or has no such line.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double cpuSeconds()
{
    rusage u{};
    // RUSAGE_SELF counts all threads of the process, so the client thread's work is included.
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What the clients saw: for each status time, when it was set and when each
// client received it, on one monotonic clock.
struct Timeline
{
    // Guards setAt, delays and connected, which the ticker on the main thread and the clients on
    // their own thread both touch.
    std::mutex mutex;
    // One clock for both sides: the main thread reads it when a change is set, and the clients
    // read it when the change arrives.
    QElapsedTimer clock;
    QHash<QByteArray, qint64> setAt;
    std::vector<qint64> delays;
    int connected = 0;
};

// Moving the owner to the thread and queuing the lambda to it creates every socket on that thread,
// parented to the owner, so their signals run there. The thread must already be running.
void runClients(Timeline &timeline, quint16 port, int n, QThread &thread)
{
    auto *owner = new QObject;
    owner->moveToThread(&thread);
    QMetaObject::invokeMethod(owner, [owner, &timeline, port, n] {
        for (int i = 0; i < n; ++i) {
            auto *socket = new QTcpSocket(owner);
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::connected, socket, [socket, &timeline] {
                // A bare HTTP request is enough; the reply's headers end in "\r\n\r\n" and carry
                // no "time", so they are skipped below.
                socket->write("GET /events HTTP/1.1\r\nHost: localhost\r\n\r\n");
                std::lock_guard<std::mutex> lock(timeline.mutex);
                ++timeline.connected;
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, &timeline] {
                *buffer += socket->readAll();
                // Taken once per read, so every event parsed from this read gets the same arrival
                // time.
                const qint64 now = timeline.clock.elapsed();
                // Events end in a blank line; an incomplete tail stays in the buffer for the next
                // read.
                for (qsizetype end; (end = buffer->indexOf("\n\n")) >= 0;) {
                    const QByteArray event = buffer->left(end);
                    buffer->remove(0, end + 2);
                    const qsizetype at = event.indexOf("\"time\":\"");
                    if (at < 0)
                        continue;
                    // The 8 characters after "time":" are HH:mm:ss. A time not yet in setAt is not
                    // counted.
                    const QByteArray time = event.mid(at + 8, 8);
                    std::lock_guard<std::mutex> lock(timeline.mutex);
                    const auto set = timeline.setAt.constFind(time);
                    if (set != timeline.setAt.cend())
                        timeline.delays.push_back(now - set.value());
                }
            });
            socket->connectToHost(QHostAddress::LocalHost, port);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi and is raised to the minimum.
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 600;

    ChangingSource source;
    kiv::SystemClock clock;
    kiv::StatusServer server(source, clock);
    kiv::StatusServer::Options options;
    options.port = 0;
    // Port 0 lets the system choose; start returns the bound port, or 0 when listening failed.
    const quint16 port = server.start(options);
    if (port == 0) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    Timeline timeline;
    timeline.clock.start();
    QThread clientThread;
    clientThread.start();
    runClients(timeline, port, clients, clientThread);

    long rssStart = 0;
    double cpuStart = 0;
    int step = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        ++step;
        // Ticks 1 and 2 are warm-up, so the clients can connect. From tick 3 on, measurements
        // start from fresh values.
        if (step == 3) { // the clients are in, the first events are out
            rssStart = residentKiB();
            cpuStart = cpuSeconds();
            std::lock_guard<std::mutex> lock(timeline.mutex);
            timeline.delays.clear();
        }
        // Ticks 3 through seconds + 2 each make a change; with seconds = 5, ticks 3 to 7 make five
        // changes and tick 8 quits.
        if (step >= seconds + 3) {
            app.quit();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(timeline.mutex);
            // Set before source.step emits, so no arrival can come before its key exists.
            timeline.setAt.insert(QDateTime(QDate(2026, 12, 16), QTime(8, 0))
                                      .addSecs(step)
                                      .time()
                                      .toString(QStringLiteral("HH:mm:ss"))
                                      .toLatin1(),
                                  timeline.clock.elapsed());
        }
        source.step(step);
    });
    ticker.start(1000);
    app.exec();

    // Read before the client thread stops, while every client is still connected.
    const long rssEnd = residentKiB();
    const double cpu = cpuSeconds() - cpuStart;
    clientThread.quit();
    clientThread.wait();

    std::vector<qint64> d = timeline.delays;
    std::sort(d.begin(), d.end());
    std::printf("clients connected: %d of %d; streams open at the end: %d\n", timeline.connected,
                clients, server.streams());
    // Expected counts assume every client received every measured change.
    std::printf("changes: %d in %d s; events received: %zu (expected %d)\n", seconds, seconds,
                d.size(), seconds * clients);
    if (!d.empty())
        std::printf("change to client: median %lld ms, worst %lld ms\n",
                    static_cast<long long>(d[d.size() / 2]), static_cast<long long>(d.back()));
    std::printf("resident memory: %ld KiB at the start, %ld KiB at the end (%+ld KiB)\n", rssStart,
                rssEnd, rssEnd - rssStart);
    std::printf("CPU (server and clients): %.2f s in %d s (%.2f %%)\n", cpu, seconds,
                100.0 * cpu / seconds);
    return 0;
}
