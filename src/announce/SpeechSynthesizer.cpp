#include "announce/SpeechSynthesizer.h"

#include <QRegularExpression>
#include <QtEndian>

#include <espeak-ng/espeak_ng.h>

#include <mutex>

namespace kiv {

namespace {

std::mutex &engineMutex()
{
    static std::mutex mutex;
    return mutex;
}

int collectSamples(short *samples, int count, espeak_EVENT *events)
{
    if (samples && count > 0 && events && events->user_data) {
        auto *buffer = static_cast<QByteArray *>(events->user_data);
        buffer->append(reinterpret_cast<const char *>(samples),
                       static_cast<qsizetype>(count) * qsizetype(sizeof(short)));
    }
    return 0; // go on
}

// Called with the engine lock held. The library is set up once per process.
bool engineReady()
{
    static const bool ready = [] {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK)
            return false;
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
            return false;
        espeak_SetSynthCallback(collectSamples);
        return true;
    }();
    return ready;
}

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
    appendLe32(wav, 36 + dataSize);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendLe32(wav, 16);
    appendLe16(wav, 1); // PCM
    appendLe16(wav, channels);
    appendLe32(wav, static_cast<quint32>(sampleRate));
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
    return languageTag.toLower();
}

std::optional<QByteArray> SpeechSynthesizer::synthesizeWav(const QString &text,
                                                           const QString &voice)
{
    const QString name = voiceNameFor(voice);
    if (name.isEmpty())
        return std::nullopt;

    std::lock_guard<std::mutex> lock(engineMutex());
    if (!engineReady())
        return std::nullopt;

    // espeak-ng knows most languages by their primary subtag only ("id", not
    // "id-id"); regional voices ("en-us", "pt-br") by the whole tag.
    const QByteArray whole = name.toUtf8();
    const QByteArray primary = name.section(QLatin1Char('-'), 0, 0).toUtf8();
    if (espeak_ng_SetVoiceByName(whole.constData()) != ENS_OK &&
        espeak_ng_SetVoiceByName(primary.constData()) != ENS_OK)
        return std::nullopt;

    QByteArray samples;
    const QByteArray utf8 = text.toUtf8();
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    if (status != ENS_OK)
        return std::nullopt;
    return wavFromPcm16(samples, espeak_ng_GetSampleRate());
}

} // namespace kiv
