#include "audio/PulseAudioEndpoint.h"
#include "audio/VolumeControl.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <thread>

namespace {

using kiv::PulseAudioEndpoint;
using kiv::VolumeControl;

// The default sink's volume in per cent as the server's own tool reports it,
// so the tests do not only read back through the code under test.
int pactlPercent()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)%")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool pactlSetPercent(int percent)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                 QString::number(percent) + QLatin1Char('%')});
    return pactl.waitForFinished(10000) && pactl.exitCode() == 0;
}

class PulseAudioVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (endpoint.isPresent())
            return;
        if (qgetenv("CI") == "true")
            FAIL() << "No PulseAudio server reachable; CI must start one with module-null-sink.";
        GTEST_SKIP() << "No PulseAudio server reachable: start one to run the volume tests, "
                        "e.g. pulseaudio -D --exit-idle-time=-1 -n "
                        "--load=\"module-null-sink sink_name=kivnull\" "
                        "--load=module-native-protocol-unix";
    }

    PulseAudioEndpoint endpoint;
    QString zoneState;
    VolumeControl volume{endpoint, [this] { return zoneState; }};
};

TEST_F(PulseAudioVolumeTest, SetSixtyReadsBackSixty)
{
    volume.Vol_SetLevel(60);

    EXPECT_EQ(VolumeControl::percentOf(volume.Vol_GetLevel()), 60);
    EXPECT_EQ(pactlPercent(), 60);
}

TEST_F(PulseAudioVolumeTest, MasterWheelShowsALevelSetByAnotherProgram)
{
    ASSERT_TRUE(pactlSetPercent(25));

    volume.vol_pw0Click();

    EXPECT_EQ(volume.volumeRows().value(0), 25);
    EXPECT_EQ(volume.volumeRows().wheel(0), 25);
}

TEST_F(PulseAudioVolumeTest, AutoVolumeWithTwoOpenZonesAppliesRowTwo)
{
    volume.volumeRows().setValue(0, 70);
    volume.volumeRows().setValue(1, 40);
    volume.volumeRows().setValue(2, 55);
    volume.auto_ckb_VolClick(true);
    zoneState = QStringLiteral("[12------]");

    volume.Vol_AutoAjust();

    EXPECT_EQ(VolumeControl::percentOf(volume.Vol_GetLevel()), 55);
    EXPECT_EQ(pactlPercent(), 55);
}

TEST_F(PulseAudioVolumeTest, AutoVolumeOffRestoresTheMasterRowAfterTheMixerMoved)
{
    volume.volumeRows().setValue(0, 60);
    volume.volumeRows().setValue(2, 55);
    zoneState = QStringLiteral("[12------]");
    ASSERT_TRUE(pactlSetPercent(90));

    volume.Vol_AutoAjust();

    EXPECT_EQ(pactlPercent(), 60);
}

TEST_F(PulseAudioVolumeTest, WorkerAndWindowThreadsAdjustTogether)
{
    volume.volumeRows().setValue(0, 30);
    volume.volumeRows().setValue(3, 45);
    volume.auto_ckb_VolClick(true);
    zoneState = QStringLiteral("[1-3-5---]");

    std::thread worker([this] {
        for (int i = 0; i < 50; ++i)
            volume.Vol_AutoAjust();
    });
    for (int i = 0; i < 50; ++i)
        volume.Vol_AutoAjust();
    worker.join();

    EXPECT_EQ(pactlPercent(), 45);
}

TEST(PulseAudioWithoutServer, IsAbsentAndHarmless)
{
    PulseAudioEndpoint endpoint(QStringLiteral("unix:/nonexistent/kiv-no-server"));
    VolumeControl volume{endpoint, [] { return QStringLiteral("[1-------]"); }};

    EXPECT_FALSE(endpoint.isPresent());
    EXPECT_NO_THROW(volume.Vol_SetLevel(60));
    EXPECT_NO_THROW(endpoint.setMasterLevel(0.5f));
    EXPECT_EQ(volume.Vol_GetLevel(), 0.0f);
    EXPECT_EQ(endpoint.masterLevel(), 0.0f);
}

} // namespace
