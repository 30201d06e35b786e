// The playback module: GStreamer is mapped only once a sound is measured or
// played, and a module that cannot be opened is told plainly.
//
// The first test looks at the process's own mappings, so it comes first in
// this program (ctest runs each test in a process of its own anyway).

#include "announce/PlaybackModule.h"
#include "announce/GaplessListPlayer.h"
#include "announce/MediaLength.h"
#include "base/Error.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kiv::PlaybackModule;

bool GStreamerMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read /proc/self/maps";
        return false;
    }
    return maps.readAll().contains("libgstreamer-1.0.so");
}

// Half a second of 16-bit stereo silence at 44.1 kHz.
QString WriteSilenceWav(const QString &path)
{
    constexpr quint32 Frames = 22050;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + Frames * 4);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(Frames * 4);
    for (quint32 i = 0; i < Frames * 2; ++i)
        out << qint16(0);
    return path;
}

QString ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const kiv::Error &e) {
        return e.message();
    }
    return QString();
}

TEST(PlaybackModuleTest, GStreamerIsMappedAtTheFirstSoundNotBefore)
{
    QTemporaryDir dir;
    const QString wav = WriteSilenceWav(dir.filePath(QStringLiteral("diam.wav")));
    ASSERT_FALSE(wav.isEmpty());
    // Neither this program nor the library it links maps GStreamer by itself.
    EXPECT_FALSE(GStreamerMapped());
    EXPECT_EQ(kiv::MediaLengthMs(dir.filePath(QStringLiteral("tidak-ada.wav"))), -1);
    EXPECT_FALSE(GStreamerMapped()) << "opened for a file that is not there";

    EXPECT_EQ(kiv::MediaLengthMs(wav), 500);
    EXPECT_TRUE(GStreamerMapped());
    // And the player reaches the module that is now open.
    kiv::GaplessListPlayer player(kiv::PlaybackLimits(),
                                  kiv::PlaybackOutput{{}, {}, "fakesink sync=true"});
    std::vector<kiv::PlaybackEvent> events;
    player.setObserver([&](const kiv::PlaybackEvent &e) { events.push_back(e); });
    EXPECT_EQ(ErrorOf([&] { player.playList({wav}); }).toStdString(), "");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, kiv::PlaybackEvent::Begin);
    EXPECT_EQ(events.front().path, wav);
}

TEST(PlaybackModuleTest, IsLookedForBesideTheProgramsFolderThenInIt)
{
    EXPECT_EQ(PlaybackModule::CandidatePaths(QStringLiteral("/usr/bin")),
              QStringList({QStringLiteral("/usr/lib/kiv-monitor/modules/kiv-playback.so"),
                           QStringLiteral("/usr/bin/kiv-playback.so")}));
    EXPECT_EQ(PlaybackModule::CandidatePaths(QStringLiteral("/opt/kiv/build/bin/")),
              QStringList({QStringLiteral("/opt/kiv/build/lib/kiv-monitor/modules/kiv-playback.so"),
                           QStringLiteral("/opt/kiv/build/bin/kiv-playback.so")}));
}

TEST(PlaybackModuleTest, ThisProgramFindsTheBuiltModule)
{
    EXPECT_EQ(PlaybackModule::instance().loadProblem(), QString());
}

// What the operator is told when the module is missing, broken or too old.
TEST(PlaybackModuleTest, AModuleThatCannotBeUsedIsNamedWithTheReason)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("lib/kiv-playback.so"));
    const QString alsoMissing = dir.filePath(QStringLiteral("kiv-playback.so"));
    PlaybackModule absent({missing, alsoMissing});
    const QString notFound = absent.loadProblem();
    EXPECT_TRUE(notFound.contains(missing)) << notFound.toStdString();
    EXPECT_TRUE(notFound.contains(alsoMissing)) << notFound.toStdString();
    EXPECT_EQ(ErrorOf([&] { absent.resolve("kiv_playback_make_list_player"); }), notFound);

    // A file that is no shared object in the first place is not skipped for
    // a later one: the package is broken, and that is what is said.
    QFile text(missing);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lib"))));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("bukan modul\n");
    text.close();
    const QString broken = PlaybackModule({missing, alsoMissing}).loadProblem();
    EXPECT_TRUE(broken.startsWith(QStringLiteral("Modul pemutaran suara ") + missing +
                                  QStringLiteral(" tidak dapat dimuat: ")))
        << broken.toStdString();

    PlaybackModule real(PlaybackModule::CandidatePaths(
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath()));
    const QString lacking = ErrorOf([&] { real.resolve("kiv_playback_no_such_call"); });
    EXPECT_TRUE(lacking.endsWith(QStringLiteral(" tidak berisi kiv_playback_no_such_call")))
        << lacking.toStdString();
}

} // namespace
