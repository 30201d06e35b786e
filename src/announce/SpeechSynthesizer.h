#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kiv {

// Speech from espeak-ng as a complete WAV file (PCM, 16 bits, mono). The
// library keeps one global voice and output, so calls from any thread are
// serialised here; each call blocks until the whole text is spoken.
class SpeechSynthesizer
{
public:
    // voice is an espeak-ng voice or language name ("id", "en-us"). Nothing
    // when the library or the voice cannot be loaded.
    static std::optional<QByteArray> synthesizeWav(const QString &text, const QString &voice);

    // The espeak-ng voice for a language tag of the query ("id-ID" gives "id"
    // unless espeak-ng has a voice for the whole tag); empty when the tag is
    // not a language tag at all.
    static QString voiceNameFor(const QString &languageTag);
};

// A RIFF/WAVE file around 16-bit mono PCM samples.
QByteArray wavFromPcm16(const QByteArray &samples, int sampleRate);

} // namespace kiv
