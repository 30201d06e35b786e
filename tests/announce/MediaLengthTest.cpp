// A sound file's length, measured in this process (the playback module) and
// by kiv-play (so that the program's process need not start GStreamer): the
// same figure either way.

#include "announce/MediaLength.h"
#include "announce/ProcessMediaLength.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Where the length is measured, with its milliseconds and whole seconds.
struct Measurer
{
    const char *name;
    std::function<qint64(const QString &)> ms;
    std::function<int(const QString &)> seconds;
};
const Measurer Measurers[] = {
    {"in this process", [](const QString &p) { return kiv::MediaLengthMs(p); },
     [](const QString &p) { return kiv::Msg_MediaSeconds(p); }},
    {"by kiv-play", [](const QString &p) { return kiv::ProcessMediaLengthMs(p); },
     [](const QString &p) { return kiv::ProcessMediaSeconds(p); }},
};

bool Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A stereo 44.1 kHz WAV made of parts, each "noise" or "silence" or "tone"
// with its seconds: noise costs a VBR encoder many bits, silence almost none,
// so the bit rate of the first frames says nothing about the rest.
QString MakeWav(const QString &path, const std::vector<std::pair<const char *, double>> &parts)
{
    QStringList pieces;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString piece = path + QStringLiteral(".part%1.wav").arg(i);
        const QString kind = QString::fromLatin1(parts[i].first);
        const QString seconds = QString::number(parts[i].second);
        QStringList args = {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                            QStringLiteral("-c"), QStringLiteral("2"),  piece};
        if (kind == QLatin1String("silence"))
            args << QStringLiteral("trim") << QStringLiteral("0") << seconds;
        else if (kind == QLatin1String("noise"))
            args << QStringLiteral("synth") << seconds << QStringLiteral("whitenoise")
                 << QStringLiteral("vol") << QStringLiteral("0.5");
        else
            args << QStringLiteral("synth") << seconds << QStringLiteral("sine")
                 << QStringLiteral("660");
        Run(QStringLiteral("sox"), args);
        pieces << piece;
    }
    Run(QStringLiteral("sox"), QStringList(pieces) << path);
    for (const QString &piece : pieces)
        QFile::remove(piece);
    return path;
}

QString MakeMp3(const QString &path, const QString &wav, const QStringList &lameOptions)
{
    Run(QStringLiteral("lame"),
        QStringList{QStringLiteral("--quiet")} << lameOptions << wav << path);
    return path;
}

// Whether an MP3's first frame carries a Xing/Info/VBRI tag, looked for the
// plain way: the fixture must be what its name says.
bool HasLengthTag(const QString &mp3)
{
    QFile file(mp3);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    return head.contains("Xing") || head.contains("Info") || head.contains("VBRI");
}

struct LengthCase
{
    const char *name;
    std::vector<std::pair<const char *, double>> parts;
    QStringList lameOptions; // empty: the WAV itself
    bool lengthTag;
};

void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << c.name;
}

class MediaLengthTest : public ::testing::TestWithParam<LengthCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(MediaLengthTest, MeasuresTheWholeSoundWhateverTheHeaderSays)
{
    const LengthCase &c = GetParam();
    double seconds = 0;
    for (const auto &part : c.parts)
        seconds += part.second;
    const QString wav = MakeWav(dir.filePath(QStringLiteral("source.wav")), c.parts);
    QString file = wav;
    if (!c.lameOptions.isEmpty()) {
        file = MakeMp3(dir.filePath(QStringLiteral("sound.mp3")), wav, c.lameOptions);
        ASSERT_EQ(HasLengthTag(file), c.lengthTag) << "fixture";
    }
    ASSERT_TRUE(QFileInfo(file).size() > 0);

    const qint64 expectedMs = qRound64(seconds * 1000);
    for (const Measurer &measurer : Measurers) {
        SCOPED_TRACE(measurer.name);
        const qint64 ms = measurer.ms(file);
        // An MP3 without a tag also plays its encoder's delay and padding
        // (about 50 ms at 44.1 kHz); nothing else may differ.
        EXPECT_GE(ms, expectedMs - 5) << c.name;
        EXPECT_LE(ms, expectedMs + 80) << c.name;
        EXPECT_EQ(measurer.seconds(file), int(seconds)) << c.name;
    }
}

const std::vector<std::pair<const char *, double>> LoudThenSilent = {{"noise", 2.0},
                                                                     {"silence", 21.5}};

INSTANTIATE_TEST_SUITE_P(
    Files, MediaLengthTest,
    ::testing::Values(
        // The bit rate of the loud start makes a header estimate a few seconds.
        LengthCase{"VBR MP3 without a tag, loud start",
                   LoudThenSilent,
                   {QStringLiteral("-V2"), QStringLiteral("-t")},
                   false},
        // The quiet start makes a header estimate far too long.
        LengthCase{"VBR MP3 without a tag, quiet start",
                   {{"silence", 4.0}, {"noise", 2.5}},
                   {QStringLiteral("-V2"), QStringLiteral("-t")},
                   false},
        LengthCase{"VBR MP3 with its tag", LoudThenSilent, {QStringLiteral("-V2")}, true},
        LengthCase{"CBR MP3 without a tag",
                   {{"tone", 7.5}},
                   {QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-t")},
                   false},
        LengthCase{"CBR MP3", {{"tone", 3.7}}, {QStringLiteral("-b"), QStringLiteral("64")}, true},
        LengthCase{"WAV", {{"tone", 5.25}}, {}, false}),
    [](const ::testing::TestParamInfo<LengthCase> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(MediaLength, WhatIsNoSoundHasNoLength)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("teks.mp3"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Ini bukan suara.\n").repeated(200));
    }
    const QString empty = dir.filePath(QStringLiteral("kosong.wav"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    for (const Measurer &measurer : Measurers) {
        for (const QString &path :
             {text, empty, dir.filePath(QStringLiteral("tidak-ada.mp3")), dir.path()}) {
            EXPECT_EQ(measurer.ms(path), -1) << measurer.name << " " << path.toStdString();
            EXPECT_EQ(measurer.seconds(path), -1) << measurer.name << " " << path.toStdString();
        }
    }
}

TEST(MediaLength, AFileNamedWithSpacesAndNonAsciiLetters)
{
    QTemporaryDir dir;
    const QString wav =
        MakeWav(dir.filePath(QStringLiteral("Pengumuman ujian é #1.wav")), {{"tone", 1.5}});

    for (const Measurer &measurer : Measurers)
        EXPECT_NEAR(double(measurer.ms(wav)), 1500.0, 5.0) << measurer.name;
}

} // namespace
