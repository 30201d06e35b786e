#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kiv {

// What speech synthesis needs besides the espeak-ng program itself, which
// SpeechJobQueue runs once per text.
class SpeechSynthesizer
{
public:
    // The espeak-ng voice for a language tag of the query ("id-ID" gives
    // "id-id"); empty when the tag is not a language tag at all, so nothing
    // but a plain tag ever reaches the program.
    static QString voiceNameFor(const QString &languageTag);

    // The WAV that espeak-ng writes to a pipe carries placeholder sizes (it
    // cannot seek back): the same sound with a header a player trusts.
    // Nothing when the output is not a 16-bit mono PCM WAV.
    static std::optional<QByteArray> wavFromStreamedWav(const QByteArray &output);
};

// A RIFF/WAVE file around 16-bit mono PCM samples.
QByteArray wavFromPcm16(const QByteArray &samples, int sampleRate);

} // namespace kiv
