/*
 * Drives a TtsEndpoint over real loopback connections and checks what comes back: the WAV answer
 * to the speech query, the status codes for refused, oversized and overlong requests, keeping and
 * closing connections, pipelining, load limits and memory release. Each TEST_F fixture starts an
 * endpoint on a port of its choosing. Tests reach it either through QNetworkAccessManager in
 * fetch, or through RawClient, which writes bytes exactly as given and splits answers by
 * Content-Length. parseWav walks the answer's RIFF chunks so tests can check its format and that
 * it holds sound. The load tests build their own endpoint from Limits and a wrapper program whose
 * processes count themselves in shared files.
 */
#include "announce/TtsEndpoint.h"
#include "announce/SpokenText.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using kiv::SpokenText;
using kiv::TtsEndpoint;

// One reply as fetch saw it; status stays 0 when the reply carried no HTTP status, as after a
// failed connection or a time-out.
struct Fetched
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// The parts of a RIFF/WAVE file a player relies on.
struct WavInfo
{
    // True only when a "fmt " chunk came before the first "data" chunk and every chunk up to it
    // lay inside the file.
    bool valid = false;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    // The samples of the first data chunk, copied out of the file.
    QByteArray data;
};

// Walks the chunks after the 12-byte RIFF header, each an id, a little-endian size and a body
// padded to an even length, and stops at the first data chunk. Example: a file with a 16-byte fmt
// chunk and 100 data bytes is 144 bytes long; its size field must read 136, the fmt chunk sits at
// 12 and the data chunk at 36.
WavInfo parseWav(const QByteArray &wav)
{
    WavInfo info;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return info;
    // The RIFF size field must name exactly the bytes after it, so a cut or padded file counts as
    // invalid.
    if (qFromLittleEndian<quint32>(wav.constData() + 4) != quint32(wav.size() - 8))
        return info;
    bool haveFormat = false;
    qsizetype pos = 12;
    // A chunk header needs 8 bytes; with fewer left no data chunk was found, and info stays
    // invalid.
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const char *body = wav.constData() + pos + 8;
        // A chunk that claims more bytes than remain makes the whole file invalid instead of being
        // read past the end.
        if (pos + 8 + qsizetype(size) > wav.size())
            return info;
        // Offsets follow the WAVE format chunk: format tag at 0, channels at 2, sample rate at 4
        // and bits per sample at 14, skipping byte rate and block alignment.
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.sampleRate = qFromLittleEndian<quint32>(body + 4);
            info.bitsPerSample = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.data = QByteArray(body, size);
            // A data chunk that comes before any format chunk is copied but marked invalid.
            info.valid = haveFormat;
            return info;
        }
        // An odd size is followed by one pad byte, so a 7-byte chunk moves pos on by 16.
        pos += 8 + size + (size & 1);
    }
    return info;
}

class TtsEndpointTest : public ::testing::Test
{
protected:
    // Port 0 lets the endpoint pick a free port; the one it returns is what every request in the
    // test goes to, through host.
    void SetUp() override
    {
        port = endpoint.listen(0);
        ASSERT_NE(port, 0) << "the endpoint could not listen on 127.0.0.1";
        host = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // Sends one request with any verb and waits up to 60 s for it to finish; StrictMode parses the
    // given text strictly instead of repairing it, so odd paths and escapes reach the server as
    // written.
    Fetched fetch(const QString &pathAndQuery, const QByteArray &verb = "GET")
    {
        QNetworkRequest request{QUrl(host + pathAndQuery, QUrl::StrictMode)};
        // The reply is owned here and deleted when fetch returns, after its body has been read.
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply can finish before the spy connects, and waiting would then see no signal.
        if (!reply->isFinished())
            finished.wait(60000);
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        f.body = reply->readAll();
        return f;
    }

    // Members are destroyed in reverse order, so the network manager goes before the endpoint.
    TtsEndpoint endpoint;
    quint16 port = 0;
    QString host;
    QNetworkAccessManager network;
};

TEST_F(TtsEndpointTest, SpeaksTheAddressOfSpokenTextAsWav)
{
    const QString address =
        SpokenText::address(host, QStringLiteral("Ujian dimulai, silakan masuk."));
    // SpokenText::address puts host in front; fetch takes only the path and query after it.
    const Fetched f = fetch(address.mid(host.size()));

    ASSERT_EQ(f.status, 200);
    EXPECT_EQ(f.contentType, QByteArray("audio/wav"));
    const WavInfo wav = parseWav(f.body);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1); // PCM
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 22050u);
    // At 16-bit mono and 22050 Hz, 22050 data bytes are 11025 samples, exactly half a second.
    EXPECT_EQ(wav.bitsPerSample, 16);
    // A sentence of four words lasts well over half a second.
    EXPECT_GT(wav.data.size(), qsizetype(22050));
    // The zero count equals the size only when every byte is zero, so this rules out pure silence.
    EXPECT_NE(wav.data.count('\0'), wav.data.size()) << "only silence";
}

TEST_F(TtsEndpointTest, VoiceFollowsTheLanguageOfTheQuery)
{
    // %1 takes the language tag; everything else is the same in both requests.
    const QString query =
        QStringLiteral("/translate_tts?ie=UTF-8&tl=%1&client=tw-ob&q=satu+dua+tiga");
    const Fetched indonesian = fetch(query.arg(QStringLiteral("id-ID")));
    const Fetched english = fetch(query.arg(QStringLiteral("en-US")));

    ASSERT_EQ(indonesian.status, 200);
    ASSERT_EQ(english.status, 200);
    EXPECT_TRUE(parseWav(english.body).valid);
    // The same words in another voice sound different.
    EXPECT_NE(parseWav(indonesian.body).data, parseWav(english.body).data);
}

TEST_F(TtsEndpointTest, RefusesTextsOverAThousandCharacters)
{
    // The accepted prefix with q left open, so the text appended below is the only thing over the
    // limit.
    const QString query = QStringLiteral("/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=");
    // 1001 characters, each two bytes in UTF-8: the limit counts characters.
    const Fetched f = fetch(query + QStringLiteral("%C3%A9").repeated(1001));

    // 413 marks the text as too large, and the body must not be a WAV either.
    EXPECT_EQ(f.status, 413);
    EXPECT_FALSE(f.body.startsWith("RIFF"));
}

TEST_F(TtsEndpointTest, AnswersNothingButTheSpeechQuery)
{
    // Each query entry changes the accepted query in one way: an extra path segment, upper case,
    // missing parameters or text, another encoding, a language that is a path or unknown, or an
    // extra parameter; the rest are paths the endpoint never serves.
    const char *const paths[] = {
        "/",
        "/translate",
        "/translate_tts/x?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo",
        "/TRANSLATE_TTS?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo",
        "/translate_tts",
        "/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob",
        "/translate_tts?ie=latin1&tl=id-ID&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=..%2F..%2Fetc&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=xq-ZZ&client=tw-ob&q=halo",
        "/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo&extra=1",
        "/index.html",
    };
    for (const char *path : paths)
        EXPECT_EQ(fetch(QString::fromLatin1(path)).status, 404) << path;

    // The accepted query must still be refused when it comes with another verb.
    EXPECT_EQ(fetch(QStringLiteral("/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=halo"), "POST")
                  .status,
              404);
}

TEST_F(TtsEndpointTest, ListensOnTheLoopbackInterfaceOnly)
{
    // Counts the addresses tried, so a machine with only loopback skips instead of passing with
    // nothing checked.
    int checked = 0;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Only non-loopback IPv4 addresses are tried; a connection to any of them must fail within
        // 5 s.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket socket;
        socket.connectToHost(address, port);
        EXPECT_FALSE(socket.waitForConnected(5000)) << address.toString().toStdString();
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "This machine has no address but the loopback one.";
}

// An HTTP client that writes requests byte for byte, so the tests can send
// what a browser never would and see exactly what comes back.
class RawClient
{
public:
    // connected records whether the connection came within 10 s; tests assert it before sending.
    explicit RawClient(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        connected = socket.waitForConnected(10000);
    }

    // Writes the bytes exactly as given and waits up to 10 s for them to leave.
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(10000);
    }

    struct Response
    {
        int status = 0;
        // The status line and header fields, ending with the last field's CRLF.
        QByteArray head;
        QByteArray body;
    };

    // The next whole response (head and Content-Length body); status 0 when
    // none came within the bound.
    Response read(int boundMs = 60000)
    {
        Response r;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        while (true) {
            // Bytes past this response stay in buffer, so pipelined responses are read one after
            // another.
            buffer += socket.readAll();
            // Example: a head of 120 bytes and a 500-byte body give headEnd 120; the response ends
            // at 120 + 4 + 500 = 624, and whatever follows in buffer starts the next one.
            if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
                r.head = buffer.left(headEnd + 2);
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("Content-Length: (\\d+)\r\n"))
                        .match(QString::fromLatin1(r.head));
                // Without a Content-Length field the body is taken as empty.
                length = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            }
            if (headEnd >= 0 && buffer.size() >= headEnd + 4 + length) {
                r.body = buffer.mid(headEnd + 4, length);
                buffer.remove(0, headEnd + 4 + length);
                // Bytes 9 to 11 of "HTTP/1.1 200 OK" are the three status digits.
                r.status = r.head.mid(9, 3).toInt();
                return r;
            }
            // No data within the bound, or a closed socket, ends the read with status 0.
            if (!socket.waitForReadyRead(boundMs))
                return {};
        }
    }

    // Whether the server closes the connection (within the bound).
    bool closedByServer(int boundMs = 10000)
    {
        // A socket that is already unconnected counts as closed at once.
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        // Reads on until the disconnect arrives; data read meanwhile goes into buffer for a later
        // read.
        while (socket.state() != QAbstractSocket::UnconnectedState && gone.isEmpty()) {
            // A quiet period as long as the bound ends the wait, and the socket state then
            // decides.
            if (!socket.waitForReadyRead(boundMs))
                break;
            buffer += socket.readAll();
        }
        return socket.state() == QAbstractSocket::UnconnectedState || !gone.isEmpty();
    }

    QTcpSocket socket;
    QByteArray buffer;
    bool connected = false;
};

QByteArray speechRequest(const QByteArray &text, const QByteArray &extraFields = {},
                         const QByteArray &version = "HTTP/1.1")
{
    return "GET /translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q=" + text + " " + version +
           "\r\nHost: 127.0.0.1\r\n" + extraFields + "\r\n";
}

TEST_F(TtsEndpointTest, RefusesAnOverlongRequestLineBeforeTheClientHasSentIt)
{
    RawClient client(port);
    ASSERT_TRUE(client.connected);

    // A client that would send a 32 MB request line, 64 KiB at a time, and
    // looks for an answer between the pieces.
    const QByteArray piece(64 * 1024, 'a');
    // Counts request-line bytes after the prefix; the loop stops at 32 MiB, on a closed socket or
    // when any answer bytes arrive.
    qint64 sent = 0;
    client.send("GET /translate_tts?q=");
    while (sent < 32 * 1024 * 1024 && client.socket.state() == QAbstractSocket::ConnectedState &&
           client.socket.bytesAvailable() == 0) {
        client.send(piece);
        sent += piece.size();
        // Up to 50 ms between pieces gives the server time to answer before the next piece goes
        // out.
        client.socket.waitForReadyRead(50);
    }
    const RawClient::Response r = client.read(10000);

    EXPECT_EQ(r.status, 414);
    EXPECT_TRUE(r.head.contains("Connection: close")) << r.head.constData();
    // One MiB is 16 pieces, so the answer must come well before that many were sent.
    EXPECT_LT(sent, qint64(1024 * 1024)) << "the server read on after 8 KiB";
    EXPECT_TRUE(client.closedByServer());
}

// The peak resident memory of this process in KiB, from the moment of the last
// reset on.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:    51200 kB", and the number after the label is taken; -1 comes
    // back when the file or the line is missing.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// AddressSanitizer keeps freed blocks in quarantine and maps shadow memory of
// its own: there the process's peak says nothing about what the server held.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PeakIsTheProgramsOwn = false;
#else
// False under AddressSanitizer, so the memory check in the 32 MB test is skipped there.
constexpr bool PeakIsTheProgramsOwn = true;
#endif

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the peak that VmHWM reports; true only when the file opened
    // and its one byte was written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A plain blocking client, as a simple program would write one: it sends its
// whole request, then reads the answer until the server closes. (Qt's socket
// gives up sending once the server has closed its side, so it cannot be that
// client.) Every wait is bounded by the socket's time-outs.
struct BlockingExchange
{
    // Body bytes the kernel accepted, not counting the head.
    qint64 sent = 0;
    // Everything received until the connection ended or a receive timed out.
    QByteArray answer;
    // True only when a receive returned 0, an orderly close by the server; an error or a time-out
    // leaves it false.
    bool closedByServer = false;
};

// Sends head, then bodyBytes of 'a' in 64 KiB pieces, then reads until the stream ends.
BlockingExchange sendWholeThenRead(quint16 port, const QByteArray &head, qint64 bodyBytes)
{
    BlockingExchange result;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return result;
    // Ten-second send and receive time-outs make every blocking call return; MSG_NOSIGNAL makes a
    // send to a closed peer fail instead of raising SIGPIPE.
    const timeval bound{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A head sent only in part counts as failure, and the result then stays empty.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size()) {
        const QByteArray piece(64 * 1024, 'a');
        while (result.sent < bodyBytes) {
            const ssize_t n = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
            // A refused or timed-out send ends the body early, leaving sent short of bodyBytes.
            if (n <= 0)
                break;
            result.sent += n;
        }
        char buffer[4096];
        ssize_t n = 0;
        // recv returns 0 when the server closes and a negative value on an error or a time-out;
        // only the first sets closedByServer.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            result.answer.append(buffer, n);
        result.closedByServer = n == 0;
    }
    ::close(fd);
    return result;
}

TEST_F(TtsEndpointTest, AClientThatSendsAWhole32MBLineBeforeReadingGets414NotAReset)
{
    // The memory check runs only where the peak could be reset and belongs to the program alone.
    const bool peakKnown = PeakIsTheProgramsOwn && resetPeakResident();
    const long peakBefore = peakResidentKiB();

    const qint64 line = 32 * 1024 * 1024;
    // Only the request-line prefix is sent as head, so all 32 MiB of 'a' go into the request
    // target.
    const BlockingExchange x = sendWholeThenRead(port, "GET /translate_tts?q=", line);

    EXPECT_EQ(x.sent, line) << "the connection was cut before the client had sent its line";
    EXPECT_TRUE(x.answer.startsWith("HTTP/1.1 414 ")) << x.answer.left(40).constData();
    EXPECT_TRUE(x.answer.contains("Connection: close"));
    EXPECT_TRUE(x.closedByServer);
    // Holding the line would take 32 MB at least.
    if (peakKnown) {
        // 8 * 1024 KiB is 8 MiB, a quarter of the line.
        EXPECT_LT(peakResidentKiB() - peakBefore, 8 * 1024) << "the line was held in memory";
    }
}

TEST_F(TtsEndpointTest, ClosesTheConnectionWhenAskedAndKeepsItOtherwise)
{
    const struct
    {
        const char *name;
        QByteArray request;
        // Whether the first answer must carry Connection: close and the server must then end the
        // connection.
        bool closed;
    } cases[] = {
        {"HTTP/1.1, Connection: close", speechRequest("satu", "Connection: close\r\n"), true},
        {"HTTP/1.0", speechRequest("satu", {}, "HTTP/1.0"), true},
        {"HTTP/1.0, keep-alive", speechRequest("satu", "Connection: keep-alive\r\n", "HTTP/1.0"),
         false},
        {"HTTP/1.1", speechRequest("satu"), false},
        {"refused, Connection: close", "GET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n", true},
    };
    for (const auto &c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.connected) << c.name;
        client.send(c.request);
        const RawClient::Response first = client.read();
        ASSERT_NE(first.status, 0) << c.name;
        EXPECT_EQ(first.head.contains("Connection: close"), c.closed) << c.name;
        // Closing cases must end the connection; the others are checked by reusing it below.
        if (c.closed) {
            EXPECT_TRUE(client.closedByServer()) << c.name;
        } else {
            // The same connection serves the next request.
            client.send(speechRequest("dua", "Connection: close\r\n"));
            EXPECT_EQ(client.read().status, 200) << c.name;
            EXPECT_TRUE(client.closedByServer()) << c.name;
        }
    }
}

TEST_F(TtsEndpointTest, AnswersPipelinedRequestsInTheirOrder)
{
    RawClient client(port);
    ASSERT_TRUE(client.connected);
    // Three requests written in one go: a five-word speech, a refused path, and a one-word speech
    // that asks to close.
    client.send(speechRequest("satu+dua+tiga+empat+lima") + "GET /nothing HTTP/1.1\r\n\r\n" +
                speechRequest("enam", "Connection: close\r\n"));

    const RawClient::Response long1 = client.read();
    const RawClient::Response missing = client.read();
    const RawClient::Response short1 = client.read();

    EXPECT_EQ(long1.status, 200);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(short1.status, 200);
    // Five words must give more samples than one, so answers swapped between the two speech
    // requests would fail here.
    EXPECT_GT(parseWav(long1.body).data.size(), parseWav(short1.body).data.size());
    EXPECT_TRUE(client.closedByServer());
}

// A burst of clients at once: every one is answered, with speech or with 503
// (busy), never left waiting; no more than two syntheses ever run at once;
// afterwards nothing is left behind.
// espeak-ng behind a wrapper that keeps, in a folder, how many of its
// processes run now and the most that ever ran at once: a count made outside
// the endpoint, by the processes themselves.
class SynthesisWitness
{
public:
    // Writes the counters and a shell wrapper into the temporary folder. The wrapper holds a lock
    // on the lock file while it adds one to now and raises most if now passed it. It then runs the
    // real espeak-ng with the same arguments, takes the lock again to subtract one, and exits with
    // espeak-ng's status.
    SynthesisWitness()
    {
        const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        const QString dir = m_dir.path();
        writeFile(dir + QStringLiteral("/now"), "0\n");
        writeFile(dir + QStringLiteral("/most"), "0\n");
        const QByteArray script =
            QByteArray(
                "#!/bin/sh\n"
                "d='@DIR@'\n"
                "( flock 9; n=$(( $(cat \"$d/now\") + 1 )); echo $n > \"$d/now\"\n"
                "  [ $n -gt $(cat \"$d/most\") ] && echo $n > \"$d/most\" ) 9> \"$d/lock\"\n"
                "'@ESPEAK@' \"$@\"; rc=$?\n"
                "( flock 9; echo $(( $(cat \"$d/now\") - 1 )) > \"$d/now\" ) 9> \"$d/lock\"\n"
                "exit $rc\n")
                .replace("@DIR@", dir.toUtf8())
                .replace("@ESPEAK@", espeak.toUtf8());
        m_program = dir + QStringLiteral("/espeak-ng");
        writeFile(m_program, script);
        // Owner read, write and execute, so the endpoint can start the wrapper as its program.
        QFile(m_program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        // The script is written either way; ready tells the test whether espeak-ng was found and
        // the folder exists.
        m_ready = !espeak.isEmpty() && m_dir.isValid();
    }

    bool ready() const { return m_ready; }
    QString program() const { return m_program; }
    // Both counters read -1 when their file cannot be opened.
    int running() const { return read(QStringLiteral("/now")); }
    int mostAtOnce() const { return read(QStringLiteral("/most")); }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    int read(const QString &name) const
    {
        QFile file(m_dir.path() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : -1;
    }

    QTemporaryDir m_dir;
    QString m_program;
    bool m_ready = false;
};

TEST(TtsEndpointLoad, AHundredClientsAtOnceAreAllAnsweredWithinTheBounds)
{
    SynthesisWitness witness;
    ASSERT_TRUE(witness.ready()) << "espeak-ng is not installed";
    TtsEndpoint::Limits limits;
    limits.connections = 64;
    // Two syntheses at once and sixteen waiting; program points the endpoint at the wrapper so
    // that every synthesis is counted.
    limits.speech.running = 2;
    limits.speech.waiting = 16;
    limits.program = witness.program();
    TtsEndpoint endpoint(limits);
    const quint16 port = endpoint.listen(0);
    ASSERT_NE(port, 0);

    std::vector<std::unique_ptr<RawClient>> clients;
    // All 100 clients connect before any of them sends, so the requests arrive as one burst.
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(clients.back()->connected) << i;
    }
    for (int i = 0; i < 100; ++i)
        clients[i]->send(speechRequest("nomor+" + QByteArray::number(i), "Connection: close\r\n"));

    int spoken = 0;
    int busy = 0;
    for (int i = 0; i < 100; ++i) {
        // Responses are read in client order, each read waiting up to 60 s.
        const RawClient::Response r = clients[i]->read();
        ASSERT_TRUE(r.status == 200 || r.status == 503) << "client " << i << ": " << r.status;
        if (r.status == 200) {
            ++spoken;
            EXPECT_TRUE(parseWav(r.body).valid) << i;
        } else {
            ++busy;
            EXPECT_TRUE(r.head.contains("Retry-After:")) << i;
        }
        EXPECT_TRUE(clients[i]->closedByServer()) << i;
    }

    // At least those that fitted the running and waiting places were spoken.
    EXPECT_GE(spoken, limits.speech.running + limits.speech.waiting);
    EXPECT_GT(busy, 0) << "the burst never reached the bounds";
    // The endpoint's own counts must match the wrapper's: a peak of two, and none running or
    // waiting at the end.
    const TtsEndpoint::Load load = endpoint.load();
    EXPECT_EQ(load.peakSpeaking, limits.speech.running);
    EXPECT_EQ(load.speaking, 0);
    EXPECT_EQ(load.waiting, 0);
    // The processes themselves agree: two at once, never more, none left.
    EXPECT_EQ(witness.mostAtOnce(), limits.speech.running);
    EXPECT_EQ(witness.running(), 0);
    // Destroying the clients closes their sockets; the endpoint must then drop all connections
    // within 10 s.
    clients.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return endpoint.load().connections == 0; }, 10000));
    // The burst had no quiet moment before its end, and its end is one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return endpoint.load().memoryReleases >= 1; }, 10000));
    // Once the first release has been seen, no second one may have followed.
    EXPECT_EQ(endpoint.load().memoryReleases, 1);
}

TEST_F(TtsEndpointTest, GivesFreedMemoryBackOnceEachTimeTheLastClientHasGone)
{
    // No release may happen before any client has come and gone.
    EXPECT_EQ(endpoint.load().memoryReleases, 0) << "released before anything was served";
    // Waits up to 10 s for the count to reach count; later lines check that it did not go past.
    const auto releasesReach = [&](int count) {
        return QTest::qWaitFor([&] { return endpoint.load().memoryReleases >= count; }, 10000);
    };

    RawClient first(port);
    ASSERT_TRUE(first.connected);
    first.send(speechRequest("satu", "Connection: close\r\n"));
    EXPECT_EQ(first.read().status, 200);
    EXPECT_TRUE(first.closedByServer());
    // One client came and left, so there is one release.
    ASSERT_TRUE(releasesReach(1));

    // While a kept-alive client stays, another one leaving is no quiet moment.
    RawClient staying(port);
    ASSERT_TRUE(staying.connected);
    staying.send(speechRequest("dua"));
    EXPECT_EQ(staying.read().status, 200);
    RawClient leaving(port);
    ASSERT_TRUE(leaving.connected);
    leaving.send(speechRequest("tiga", "Connection: close\r\n"));
    EXPECT_EQ(leaving.read().status, 200);
    EXPECT_TRUE(leaving.closedByServer());
    // When the count reads 1, only staying is still connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint.load().connections == 1; }, 10000));
    // Asked after the leaving client's connection was gone, so after whatever
    // its going set off.
    EXPECT_EQ(endpoint.load().memoryReleases, 1) << "released while a client stayed";
    staying.send(speechRequest("empat", "Connection: close\r\n"));
    EXPECT_EQ(staying.read().status, 200);
    EXPECT_TRUE(staying.closedByServer());
    // With staying gone no client remains, so a second release follows.
    ASSERT_TRUE(releasesReach(2));
    EXPECT_EQ(endpoint.load().memoryReleases, 2);
}

// Clients that hang up while their text is spoken give both places back at
// once, so that a browser closed mid-announcement does not hold the endpoint.
TEST(TtsEndpointLoad, ClientsThatHangUpFreeTheirPlacesAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A program that reads all the text it is given and then sleeps, so syntheses keep running
    // until their clients go.
    const QString slow = dir.filePath(QStringLiteral("slow-speech"));
    {
        QFile script(slow);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat > /dev/null\nexec sleep 30\n"); // would hold 30 s
    }
    QFile(slow).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
    TtsEndpoint::Limits limits;
    limits.program = slow;
    TtsEndpoint endpoint(limits);
    const quint16 port = endpoint.listen(0);
    ASSERT_NE(port, 0);

    {
        RawClient first(port), second(port);
        ASSERT_TRUE(first.connected && second.connected);
        first.send(speechRequest("satu"));
        second.send(speechRequest("dua"));
        // Both syntheses must be running before the clients leave.
        ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint.load().speaking == 2; }, 10000));
        // abort resets the connection while disconnectFromHost closes it in order, so both ways of
        // leaving are covered.
        first.socket.abort();
        second.socket.disconnectFromHost();
    }
    // Both counts must drop within 10 s, far sooner than the 30 s the program would run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const TtsEndpoint::Load load = endpoint.load();
            return load.speaking == 0 && load.connections == 0;
        },
        10000));
}

TEST(TtsEndpointHost, ServesOnlyWhenTheHostSettingNamesThisComputer)
{
    const struct
    {
        const char *host;
        int port; // -1: another host, not served here
    } cases[] = {
        {"http://127.0.0.1:59125", 59125}, {"http://localhost:8080", 8080},
        {"http://127.0.0.1", 80},          {"HTTP://LOCALHOST:7000/", 7000},
        {"https://tts.example.org", -1},   {"https://127.0.0.1:5000", -1},
        {"http://192.168.1.20:59125", -1}, {"", -1},
    };
    for (const auto &c : cases) {
        const std::optional<quint16> port = TtsEndpoint::localPortFor(QString::fromLatin1(c.host));
        if (c.port < 0) {
            EXPECT_FALSE(port.has_value()) << c.host;
        } else {
            ASSERT_TRUE(port.has_value()) << c.host;
            EXPECT_EQ(*port, c.port) << c.host;
        }
    }
    // The default host setting must point at the endpoint's own default port.
    EXPECT_EQ(TtsEndpoint::localPortFor(QString::fromLatin1(kiv::TtsSettings::DefaultHost)),
              std::optional<quint16>(TtsEndpoint::DefaultPort));
}

} // namespace
