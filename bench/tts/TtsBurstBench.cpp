// The local text-to-speech endpoint under load, measured from outside: the
// endpoint (the program's own TtsEndpoint with the real espeak-ng) runs in a
// process of its own, so its memory is not mixed with the clients'. Reports,
// per burst of clients: wall time until every client has its answer, answers
// by status, the most espeak-ng processes seen at once (sampled from /proc)
// beside the endpoint's own count, resident memory at the peak and after the
// burst against the idle figure. Then one client sends a 32 MB request line:
// the status it gets, how much of the line was sent before the answer, and
// the endpoint's memory meanwhile. Run by hand; see bench/README.md.

#include "announce/TtsEndpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A field of /proc/<pid>/status in KiB (VmRSS, VmHWM).
long statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak(qint64 pid)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The TLS libraries mapped into a process, if any: a loopback HTTP server has
// no use for them.
QByteArray tlsLibrariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return "?";
    QByteArray found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if ((path.contains("libssl") || path.contains("tlsbackend") ||
             path.contains("libcrypto")) &&
            !found.contains(path))
            found += path + ' ';
    }
    return found.isEmpty() ? QByteArray("none") : found;
}

// The live child processes of pid, from the parent field of every
// /proc/<n>/stat, and their resident memory together in KiB.
struct Children
{
    int count = 0;
    long rssKiB = 0;
};

Children childrenOf(qint64 pid)
{
    Children children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...: comm may hold blanks, so start after ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid && fields[0] != "Z") {
            ++children.count;
            children.rssKiB += std::max(0L, statusKiB(entry.toLongLong(), "VmRSS:"));
        }
    }
    return children;
}

// Samples the children of pid on a thread of its own until stopped.
class ChildrenSampler
{
public:
    explicit ChildrenSampler(qint64 pid)
        : m_thread([this, pid] {
              while (!m_stop) {
                  const Children now = childrenOf(pid);
                  if (now.count > m_peak)
                      m_peak = now.count;
                  if (now.rssKiB > m_peakRss)
                      m_peakRss = now.rssKiB;
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    int stop()
    {
        m_stop = true;
        m_thread.join();
        return m_peak;
    }
    long peakRssKiB() const { return m_peakRss; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_peak{0};
    std::atomic<long> m_peakRss{0};
    std::thread m_thread;
};

struct Burst
{
    qint64 wallMs = 0;
    std::map<int, int> statuses;
};

Burst burst(quint16 port, int clients, const QByteArray &text)
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < clients; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->waitForConnected(10000);
        socket->write("GET /translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=" + text + "+" +
                      QByteArray::number(i) +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        socket->waitForBytesWritten(10000);
        sockets.push_back(std::move(socket));
    }
    Burst result;
    for (auto &socket : sockets) {
        QByteArray answer;
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->waitForReadyRead(60000))
            answer += socket->readAll();
        answer += socket->readAll();
        ++result.statuses[answer.mid(9, 3).toInt()];
    }
    result.wallMs = wall.elapsed();
    return result;
}

struct LongLine
{
    int status = 0;
    qint64 sentBytes = 0;
    qint64 answerMs = -1;
    bool closed = false;
};

// Sends a request line of lineBytes without end, reading while it writes;
// stops at the first answer, a closed connection or the whole line sent.
LongLine longLine(quint16 port, qint64 lineBytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.waitForConnected(10000);
    const QByteArray chunk(64 * 1024, 'a');
    LongLine result;
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    socket.write("GET /translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=");
    while (result.sentBytes < lineBytes && socket.state() == QAbstractSocket::ConnectedState) {
        result.sentBytes += socket.write(chunk);
        socket.waitForBytesWritten(100);
        socket.waitForReadyRead(0);
        answer += socket.readAll();
        if (answer.size() >= 12)
            break;
        // What the kernel still holds for the endpoint is not sent yet.
        if (socket.bytesToWrite() > 4 * chunk.size())
            socket.waitForBytesWritten(1000);
    }
    result.sentBytes -= socket.bytesToWrite();
    while (answer.size() < 12 && socket.state() == QAbstractSocket::ConnectedState &&
           socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    result.answerMs = clock.elapsed();
    result.status = answer.mid(9, 3).toInt();
    result.closed =
        socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(2000);
    return result;
}

// A plain blocking client that sends the whole line before it reads (Qt's
// socket stops sending once the server has closed its side).
LongLine wholeLineThenRead(quint16 port, qint64 lineBytes)
{
    LongLine result;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return result;
    const timeval bound{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QElapsedTimer clock;
    clock.start();
    const QByteArray head = "GET /translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=";
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size()) {
        const QByteArray chunk(64 * 1024, 'a');
        while (result.sentBytes < lineBytes) {
            const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            result.sentBytes += n;
        }
        QByteArray answer;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, n);
        result.answerMs = clock.elapsed();
        result.status = answer.mid(9, 3).toInt();
        result.closed = n == 0;
    }
    ::close(fd);
    return result;
}

// The endpoint's side: listens, prints its port, then prints its load for
// every line read on its standard input.
int serve(QCoreApplication &app)
{
    kiv::TtsEndpoint endpoint;
    const quint16 port = endpoint.listen(0);
    if (port == 0)
        return 2;
    std::printf("%u\n", unsigned(port));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line);
        if (got <= 0) {
            app.quit();
            return;
        }
        const kiv::TtsEndpoint::Load load = endpoint.load();
        std::printf("%d %d %d %d %d\n", load.connections, load.speaking, load.waiting,
                    load.peakSpeaking, load.memoryReleases);
        std::fflush(stdout);
    });
    return app.exec();
}

kiv::TtsEndpoint::Load loadOf(QProcess &endpoint)
{
    endpoint.write("load\n");
    endpoint.waitForReadyRead(5000);
    const QList<QByteArray> f = endpoint.readLine().trimmed().split(' ');
    kiv::TtsEndpoint::Load load;
    if (f.size() == 5) {
        load.connections = f[0].toInt();
        load.speaking = f[1].toInt();
        load.waiting = f[2].toInt();
        load.peakSpeaking = f[3].toInt();
        load.memoryReleases = f[4].toInt();
    }
    return load;
}

// Waits (bounded) until the endpoint has no connection and no synthesis left
// and has given back its freed memory since the last time.
kiv::TtsEndpoint::Load settle(QProcess &endpoint)
{
    static int releases = 0;
    kiv::TtsEndpoint::Load load;
    for (int i = 0; i < 100; ++i) {
        load = loadOf(endpoint);
        if (load.connections == 0 && load.speaking == 0 && load.waiting == 0 &&
            load.memoryReleases > releases)
            break;
        QThread::msleep(50);
    }
    releases = load.memoryReleases;
    return load;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0)
        return serve(app);

    const int clients = argc > 1 ? atoi(argv[1]) : 100;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    const QByteArray text = "Ujian+dimulai++silakan+masuk+ke+ruang+ujian";

    QProcess endpoint;
    endpoint.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endpoint.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!endpoint.waitForStarted(10000) || !endpoint.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the endpoint did not start\n");
        return 2;
    }
    const quint16 port = quint16(endpoint.readLine().trimmed().toUInt());
    const qint64 pid = endpoint.processId();
    if (port == 0) {
        std::fprintf(stderr, "the endpoint cannot listen\n");
        return 2;
    }

    const long fresh = statusKiB(pid, "VmRSS:");
    // One request first, so the idle figure includes what any first use loads.
    burst(port, 1, text);
    settle(endpoint);
    const long idle = statusKiB(pid, "VmRSS:");
    std::printf("endpoint process %lld: RSS %ld KiB listening, %ld KiB idle after first use; "
                "TLS libraries: %s\n",
                static_cast<long long>(pid), fresh, idle, tlsLibrariesMapped(pid).constData());

    std::printf("%d clients at once, each \"Connection: close\", %d rounds\n", clients, rounds);
    for (int round = 1; round <= rounds; ++round) {
        resetPeak(pid);
        ChildrenSampler sampler(pid);
        const Burst b = burst(port, clients, text);
        const int peakChildren = sampler.stop();
        const long peak = statusKiB(pid, "VmHWM:");
        const kiv::TtsEndpoint::Load load = settle(endpoint);
        const long after = statusKiB(pid, "VmRSS:");
        std::printf("round %d: wall %lld ms;", round, static_cast<long long>(b.wallMs));
        for (const auto &[status, count] : b.statuses)
            std::printf(" %d x%d", status, count);
        std::printf("; espeak-ng at once: %d seen (RSS together at most %ld KiB), %d counted; "
                    "endpoint RSS peak %ld KiB, after %ld KiB "
                    "(%+ld vs idle); left: %d connections, %d speaking, %d waiting; memory given "
                    "back %d times\n",
                    peakChildren, sampler.peakRssKiB(), load.peakSpeaking, peak, after,
                    after - idle, load.connections, load.speaking, load.waiting,
                    load.memoryReleases);
    }

    const qint64 lineBytes = 32 * 1024 * 1024;
    resetPeak(pid);
    const long before = statusKiB(pid, "VmRSS:");
    const LongLine line = longLine(port, lineBytes);
    const long peak = statusKiB(pid, "VmHWM:");
    settle(endpoint);
    std::printf("32 MB request line, reading between pieces: status %d after %lld ms, %lld KiB of "
                "it sent, connection %s; "
                "RSS before %ld KiB, peak %ld KiB (%+ld)\n",
                line.status, static_cast<long long>(line.answerMs),
                static_cast<long long>(line.sentBytes / 1024), line.closed ? "closed" : "open",
                before, peak, peak - before);

    resetPeak(pid);
    const long beforeWhole = statusKiB(pid, "VmRSS:");
    const LongLine whole = wholeLineThenRead(port, lineBytes);
    const long peakWhole = statusKiB(pid, "VmHWM:");
    settle(endpoint);
    std::printf("32 MB request line sent whole before reading: status %d after %lld ms, %lld KiB "
                "sent, connection %s; RSS before %ld KiB, peak %ld KiB (%+ld)\n",
                whole.status, static_cast<long long>(whole.answerMs),
                static_cast<long long>(whole.sentBytes / 1024), whole.closed ? "closed" : "open",
                beforeWhole, peakWhole, peakWhole - beforeWhole);

    endpoint.closeWriteChannel();
    endpoint.waitForFinished(10000);
    return 0;
}
