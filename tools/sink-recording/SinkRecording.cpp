/*
 * Runs the sound server's command-line tools for sound tests: a private null sink made with pactl,
 * a parec recording of its monitor decoded into mono samples, a pacat stream of silence into it,
 * and tone files made by sox and lame. The sink's name is what the recorder and the player take.
 * Both processes are killed in their destructors if still running. SegmentsByLevel turns recorded
 * samples into stretches of tone level, and Mp3EncoderPaddingMs reads the delay lame wrote into a
 * file.
 */
#include "SinkRecording.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace kiv::soundcheck {

namespace {

// Allows 10 s to start and 60 s to finish, and on a timeout returns false with output untouched.
// Otherwise output gets trimmed standard output and then trimmed standard error, joined with no
// separator.
bool RunTool(const QString &program, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed() +
                  QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// The pid plus eight characters of a random UUID keep the sinks of tests running at the same time
// apart.
PrivateNullSink::PrivateNullSink()
    : m_name(QStringLiteral("kivtest_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)))
{
    QString output;
    if (RunTool(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                 QStringLiteral("sink_name=") + m_name, QStringLiteral("rate=44100"),
                 QStringLiteral("channels=2")},
                &output))
        m_module = output;
    else
        m_error = output.isEmpty() ? QStringLiteral("pactl load-module failed") : output;
}

PrivateNullSink::~PrivateNullSink()
{
    // Unloads only what the constructor loaded.
    if (!m_module.isEmpty())
        RunTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
}

MonitorRecorder::MonitorRecorder(const QString &sinkName) : m_sink(sinkName) {}

MonitorRecorder::~MonitorRecorder()
{
    if (m_parec.state() != QProcess::NotRunning) {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
}

bool MonitorRecorder::start(QString *why)
{
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=") + m_sink + QStringLiteral(".monitor"),
                   QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--channels=1"),
                   QStringLiteral("--latency-msec=10")});
    // why is written only on failure and must then point to a string.
    if (!m_parec.waitForStarted(10000)) {
        *why = QStringLiteral("parec cannot be started");
        return false;
    }
    // The monitor of a null sink runs on its own, silence included, so the
    // first bytes say the recording is under way.
    if (m_parec.bytesAvailable() == 0 && !m_parec.waitForReadyRead(10000)) {
        *why = QStringLiteral("parec recorded nothing: ") +
               QString::fromLocal8Bit(m_parec.readAllStandardError());
        return false;
    }
    return true;
}

QList<qint16> MonitorRecorder::stop()
{
    // What the server played last is still on its way through the monitor:
    // take a fifth of a second more before ending the recording.
    QByteArray raw = m_parec.readAll();
    // Rate * 2 / 5 bytes is 17640, which is 8820 two-byte samples, 0.2 s of mono audio. The loop
    // also ends if no data comes for 5 s.
    const qsizetype wanted = raw.size() + Rate * 2 / 5;
    while (raw.size() < wanted && m_parec.waitForReadyRead(5000))
        raw += m_parec.readAll();
    m_parec.terminate();
    m_parec.waitForFinished(5000);
    // Takes what parec wrote before it ended.
    raw += m_parec.readAll();
    // An odd trailing byte is dropped.
    QList<qint16> samples(raw.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qint16(quint16(quint8(raw[2 * i])) | (quint16(quint8(raw[2 * i + 1])) << 8));
    return samples;
}

SilencePlayer::SilencePlayer(const QString &sinkName) : m_sink(sinkName) {}

SilencePlayer::~SilencePlayer()
{
    if (m_pacat.state() != QProcess::NotRunning) {
        m_pacat.kill();
        m_pacat.waitForFinished(5000);
    }
}

bool SilencePlayer::start(QString *why)
{
    // /dev/zero gives an endless stream of zero samples, which is silence.
    m_pacat.setStandardInputFile(QStringLiteral("/dev/zero"));
    m_pacat.start(QStringLiteral("pacat"),
                  {QStringLiteral("--playback"), QStringLiteral("--device=") + m_sink,
                   QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--rate=44100"), QStringLiteral("--channels=1")});
    if (!m_pacat.waitForStarted(10000)) {
        *why = QStringLiteral("pacat cannot be started");
        return false;
    }
    return true;
}

QList<HeardSegment> SegmentsByLevel(const QList<qint16> &samples, const QList<double> &levels,
                                    double minMs)
{
    // One block holds at least one period of every test tone (>= 1000 Hz).
    constexpr int Block = 48;
    // 48 samples at 44100 Hz is about 1.088 ms per block.
    const double blockMs = 1000.0 * Block / MonitorRecorder::Rate;
    // With levels empty, lowest stays 1.0 and every block ends up as silence (-1), since there is
    // no level to match.
    double lowest = 1.0;
    for (double l : levels)
        lowest = std::min(lowest, l);

    QList<int> classes;
    // A partial block at the end is ignored.
    for (qsizetype start = 0; start + Block <= samples.size(); start += Block) {
        int peak = 0;
        for (int i = 0; i < Block; ++i)
            peak = std::max(peak, std::abs(int(samples[start + i])));
        const double level = peak / 32768.0;
        int cls = -1;
        // Picks the nearest level, and on a tie the first listed. With levels {0.2, 0.5} the
        // threshold is 0.02, so a peak of 16384 (0.5) is class 1, one of 14746 (0.45) is also
        // class 1, and 0.01 is silence.
        if (level >= lowest / 10.0) {
            double best = 1e9;
            for (int k = 0; k < levels.size(); ++k) {
                if (std::fabs(level - levels[k]) < best) {
                    best = std::fabs(level - levels[k]);
                    cls = k;
                }
            }
        }
        classes << cls;
    }

    QList<HeardSegment> runs;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        // Adjacent blocks of one class form a run starting at its first block's index times
        // blockMs.
        if (!runs.isEmpty() && runs.last().level == classes[i])
            runs.last().lengthMs += blockMs;
        else
            runs << HeardSegment{classes[i], i * blockMs, blockMs};
    }
    // Fold the short edge stretches into what came before them.
    QList<HeardSegment> merged;
    for (const HeardSegment &s : runs) {
        // A short run joins the previous merged stretch whatever its level, while a short first
        // run stays on its own. Equal neighbours are then joined, so A, short B, A becomes one A.
        if (s.lengthMs < minMs && !merged.isEmpty()) {
            merged.last().lengthMs += s.lengthMs;
            continue;
        }
        if (!merged.isEmpty() && merged.last().level == s.level)
            merged.last().lengthMs += s.lengthMs;
        else
            merged << s;
    }
    return merged;
}

bool MakeLevelTone(const QString &path, double seconds, int frequency, double amplitude,
                   QString *why)
{
    const bool mp3 = path.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive);
    // An MP3 is made from a temporary WAV next to it, which is removed whether or not lame
    // succeeds.
    const QString wav = mp3 ? path + QStringLiteral(".wav") : path;
    QString output;
    if (!RunTool(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                         QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                         QStringLiteral("16"), wav, QStringLiteral("synth"),
                         QString::number(seconds), QStringLiteral("sine"),
                         QString::number(frequency), QStringLiteral("vol"),
                         QString::number(amplitude)},
                 &output)) {
        *why = QStringLiteral("sox: ") + output;
        return false;
    }
    if (mp3) {
        const bool encoded =
            RunTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, path}, &output);
        QFile::remove(wav);
        if (!encoded) {
            *why = QStringLiteral("lame: ") + output;
            return false;
        }
    }
    // Even when the tools report success, the result depends on the file being there.
    return QFileInfo(path).isFile();
}

double Mp3EncoderPaddingMs(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Only the first 4096 bytes are searched, and the first "LAME" found is used.
    const QByteArray head = f.read(4096);
    // The LAME extension of the Info/Xing frame: the version string, then
    // 12 bits of encoder delay and 12 bits of padding at offset 21.
    const qsizetype at = head.indexOf("LAME");
    // Bytes at + 21 to at + 23 must be present.
    if (at < 0 || at + 24 > head.size())
        return -1;
    const auto b = [&](qsizetype i) { return int(quint8(head[at + i])); };
    // Bytes 0x24, 0x03, 0x40 give a delay of 0x240 = 576 and padding of 0x340 = 832, so 1408
    // samples, about 31.93 ms.
    const int delay = (b(21) << 4) | (b(22) >> 4);
    const int padding = ((b(22) & 0x0f) << 8) | b(23);
    // The header says nothing of the rate; lame keeps the input's 44.1 kHz.
    return 1000.0 * (delay + padding) / 44100.0;
}

} // namespace kiv::soundcheck
