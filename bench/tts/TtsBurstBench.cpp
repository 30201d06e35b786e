// The local text-to-speech endpoint under a burst of clients: wall time until
// every client has its answer, answers by status, resident memory before, at
// the peak and after the burst. Run by hand; see bench/README.md.

#include "announce/TtsEndpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// VmRSS or VmHWM of this process in KiB.
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The TLS libraries mapped into this process, if any: a loopback HTTP
// server has no use for them.
QByteArray tlsLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "?";
    QByteArray found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if ((path.contains("libssl") || path.contains("tlsbackend") || path.contains("libcrypto")) &&
            !found.contains(path))
            found += path + ' ';
    }
    return found.isEmpty() ? QByteArray("none") : found;
}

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? atoi(argv[1]) : 100;
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;
    const QByteArray text = "Ujian+dimulai++silakan+masuk+ke+ruang+ujian";

    kiv::TtsEndpoint endpoint;
    const quint16 port = endpoint.listen(0);
    if (port == 0) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    // One request first, so the idle figure includes what any first use loads.
    burst(port, 1, text);
    QThread::msleep(500);
    const long idle = statusKiB("VmRSS:");
    std::printf("clients %d, rounds %d, RSS idle after first use %ld KiB, TLS libraries: %s\n",
                clients, rounds, idle, tlsLibrariesMapped().constData());

    for (int round = 1; round <= rounds; ++round) {
        resetPeak();
        const Burst b = burst(port, clients, text);
        const long peak = statusKiB("VmHWM:");
        QThread::msleep(500); // let the endpoint's thread free the last answers
        const long after = statusKiB("VmRSS:");
        std::printf("round %d: wall %lld ms;", round, static_cast<long long>(b.wallMs));
        for (const auto &[status, count] : b.statuses)
            std::printf(" %d x%d", status, count);
        const kiv::TtsEndpoint::Load load = endpoint.load();
        std::printf("; RSS peak %ld KiB, after %ld KiB (%+ld vs idle); peak syntheses at once %d,"
                    " left: %d connections, %d speaking, %d waiting\n",
                    peak, after, after - idle, load.peakSpeaking, load.connections, load.speaking,
                    load.waiting);
    }
    return 0;
}
