/*
 * Wraps 16-bit mono samples in a RIFF/WAVE file with a 44-byte header, maps language tags to
 * espeak-ng voice names, and rewrites the WAV that espeak-ng streams. wavFromStreamedWav walks the
 * chunks, takes the sample rate from "fmt ", and passes the samples of "data" to wavFromPcm16 for
 * a header with the true sizes.
 */
#include "announce/SpeechSynthesizer.h"

#include <QRegularExpression>
#include <QtEndian>

namespace kiv {

namespace {

void appendLe16(QByteArray &out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray &out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray wavFromPcm16(const QByteArray &samples, int sampleRate)
{
    constexpr quint16 channels = 1;
    constexpr quint16 bitsPerSample = 16;
    constexpr quint16 blockAlign = channels * bitsPerSample / 8;
    const auto dataSize = static_cast<quint32>(samples.size());

    QByteArray wav;
    wav.reserve(44 + samples.size());
    wav.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk (24) and
    // the data header (8) make 36, so 1000 sample bytes give 1036.
    appendLe32(wav, 36 + dataSize);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendLe32(wav, 16);
    appendLe16(wav, 1); // PCM
    appendLe16(wav, channels);
    appendLe32(wav, static_cast<quint32>(sampleRate));
    // Bytes per second: for example 22050 × 2 = 44100.
    appendLe32(wav, static_cast<quint32>(sampleRate) * blockAlign);
    appendLe16(wav, blockAlign);
    appendLe16(wav, bitsPerSample);
    wav.append("data", 4);
    appendLe32(wav, dataSize);
    wav.append(samples);
    return wav;
}

QString SpeechSynthesizer::voiceNameFor(const QString &languageTag)
{
    // Only plain language tags reach the library, which looks voices up in
    // its data folder by name.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$"));
    if (!tag.match(languageTag).hasMatch())
        return QString();
    // Matches "en" or "id-ID" but not "e" or "id_ID"; the lowering turns "id-ID" into "id-id".
    return languageTag.toLower();
}

std::optional<QByteArray> SpeechSynthesizer::wavFromStreamedWav(const QByteArray &output)
{
    if (output.size() < 12 || !output.startsWith("RIFF") || output.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<quint32> sampleRate;
    for (qsizetype pos = 12; pos + 8 <= output.size();) {
        const QByteArray id = output.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(output.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > output.size())
                return std::nullopt;
            const char *fmt = output.constData() + body;
            // The format must be 1 (PCM) at offset 0, with 1 channel at offset 2 and 16 bits per
            // sample at offset 14.
            if (qFromLittleEndian<quint16>(fmt) != 1 || qFromLittleEndian<quint16>(fmt + 2) != 1 ||
                qFromLittleEndian<quint16>(fmt + 14) != 16)
                return std::nullopt;
            sampleRate = qFromLittleEndian<quint32>(fmt + 4);
        } else if (id == "data") {
            if (!sampleRate || *sampleRate == 0 || *sampleRate > 192000)
                return std::nullopt;
            // The placeholder size runs past the end: the samples are what came.
            qsizetype length = qMin<qsizetype>(size, output.size() - body);
            // Dropping an odd last byte keeps whole samples: when the placeholder is larger than
            // what came and 1001 bytes follow, 1000 are kept.
            length -= length % 2;
            return wavFromPcm16(output.mid(body, length), int(*sampleRate));
        }
        // Chunk bodies are padded to an even length: size 17 at pos 12 puts the next chunk at 12 +
        // 8 + 17 + 1 = 38.
        pos = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace kiv
