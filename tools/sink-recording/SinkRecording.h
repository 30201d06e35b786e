#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>

namespace kiv::soundcheck {

// A null sink of one test's own in the running sound server, so that what the
// test records is not mixed with what other tests play at the same time into
// the shared sink. Unloaded again when it goes.
class PrivateNullSink
{
public:
    PrivateNullSink();
    ~PrivateNullSink();
    PrivateNullSink(const PrivateNullSink &) = delete;
    PrivateNullSink &operator=(const PrivateNullSink &) = delete;

    bool isLoaded() const { return !m_module.isEmpty(); }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

private:
    QString m_name;
    QString m_module;
    QString m_error;
};

// Records a sink's monitor with parec: mono, 16 bit, 44 100 Hz.
class MonitorRecorder
{
public:
    static constexpr int Rate = 44100;

    explicit MonitorRecorder(const QString &sinkName);
    ~MonitorRecorder();

    // Starts parec and returns once the first samples have come.
    bool start(QString *why);
    // Stops it and returns every sample recorded.
    QList<qint16> stop();

private:
    QString m_sink;
    QProcess m_parec;
};

// Keeps a sink running by playing silence into it (pacat from /dev/zero).
class SilencePlayer
{
public:
    explicit SilencePlayer(const QString &sinkName);
    ~SilencePlayer();
    bool start(QString *why);

private:
    QString m_sink;
    QProcess m_pacat;
};

// A stretch of the recording: a tone of one level, or silence (level -1).
struct HeardSegment
{
    int level;
    double startMs;
    double lengthMs;
};

// Splits a recording into stretches of tone by peak level. Each file of a
// recording test is a tone of its own level (`levels`, as fractions of full
// scale); a block whose peak is under a tenth of the lowest level is silence.
// Stretches shorter than `minMs` (the edges between two levels) join their
// neighbours.
QList<HeardSegment> SegmentsByLevel(const QList<qint16> &samples, const QList<double> &levels,
                                    double minMs = 4.0);

// Makes a tone file at an amplitude: a WAV by sox, or an MP3 by lame from it;
// false with the tool's complaint in `why` when that fails.
bool MakeLevelTone(const QString &path, double seconds, int frequency, double amplitude,
                   QString *why);

// The encoder delay plus padding that lame wrote into an MP3's header, in
// milliseconds; -1 when the file has no such header.
double Mp3EncoderPaddingMs(const QString &path);

} // namespace kiv::soundcheck
