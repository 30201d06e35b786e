/*
 * Runs VolumeControl against a real PulseAudio endpoint on the default sink of a running server,
 * and checks each result through the code and through pactl's own report. The fixture skips when
 * no server answers, or fails when CI is "true". Before a test changes anything, it records every
 * channel's percent, and in TearDown it writes them back, so the shared sink keeps its level and
 * balance. The tests cover round trips of written levels, repeated start and close, keeping the
 * balance, levels set by another program, automatic volume from a zone text, two threads adjusting
 * at once, and a server that does not exist.
 */
#include "audio/PulseAudioEndpoint.h"
#include "audio/VolumeControl.h"
#include "zones/ZoneStatus.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
    // A timeout or a non-zero exit gives -1. That never equals a percent, so the calling EXPECT
    // fails instead of passing by chance.
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput());
    // Only the first "N%" is taken: on a stereo sink that is the first channel's percent, so a
    // balanced sink is assumed where this is used.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)%")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every channel's volume of the default sink in per cent, in channel order.
std::vector<int> pactlChannelPercents()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return {};
    // "Volume: front-left: 39322 /  60% / ...,   front-right: ..." then a
    // balance line without a per cent.
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput()).section(u'\n', 0, 0);
    std::vector<int> percents;
    auto matches = QRegularExpression(QStringLiteral("(\\d+)%")).globalMatch(out);
    while (matches.hasNext())
        percents.push_back(matches.next().captured(1).toInt());
    return percents;
}

// Each string becomes one "N%" argument, so passing two values sets the left and right channels
// separately, as SettingTheLevelKeepsTheBalance needs.
bool pactlSetPercents(const QStringList &percents)
{
    QProcess pactl;
    QStringList arguments = {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@")};
    for (const QString &p : percents)
        arguments << p + QLatin1Char('%');
    pactl.start(QStringLiteral("pactl"), arguments);
    return pactl.waitForFinished(10000) && pactl.exitCode() == 0;
}

bool pactlSetPercent(int percent)
{
    return pactlSetPercents({QString::number(percent)});
}

class PulseAudioVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (endpoint.isPresent())
            return;
        // Under CI a missing server is a failure, so that a runner without a server cannot pass
        // every volume test by skipping it.
        if (qgetenv("CI") == "true")
            FAIL() << "No PulseAudio server reachable; CI must start one with module-null-sink.";
        GTEST_SKIP() << "No PulseAudio server reachable: start one to run the volume tests, "
                        "e.g. pulseaudio -D --exit-idle-time=-1 -n "
                        "--load=\"module-null-sink sink_name=kivnull\" "
                        "--load=module-native-protocol-unix";
    }

    void TearDown() override
    {
        // Leave the shared sink as it was found (balance included).
        if (!before.empty()) {
            QStringList percents;
            for (int p : before)
                percents << QString::number(p);
            pactlSetPercents(percents);
        }
    }

    PulseAudioEndpoint endpoint;
    QString zoneState;
    // The zone state as the data module hands it over: the controller's text,
    // read through the zones' own parse.
    VolumeControl volume{endpoint,
                         [this] { return kiv::ZoneStatus::fromText(zoneState).openCount(); }};
    // Members are initialised before SetUp runs and before any test body, so this holds the sink's
    // channels as found.
    const std::vector<int> before = pactlChannelPercents();
};

TEST_F(PulseAudioVolumeTest, SetSixtyReadsBackSixty)
{
    volume.Vol_SetLevel(60);

    EXPECT_EQ(VolumeControl::percentOf(volume.Vol_GetLevel()), 60);
    EXPECT_EQ(pactlPercent(), 60);
}

TEST_F(PulseAudioVolumeTest, EveryLevelReadsBackAsWritten)
{
    for (int level = 0; level <= 100; ++level) {
        volume.Vol_SetLevel(level);

        EXPECT_EQ(VolumeControl::percentOf(volume.Vol_GetLevel()), level);
        EXPECT_EQ(pactlPercent(), level) << level;
    }
}

// Each start reads the master row from the output and each close writes it
// back: the level must not creep down from one start to the next.
TEST_F(PulseAudioVolumeTest, StartAndCloseCyclesKeepTheLevel)
{
    for (int level : {40, 35, 57, 99}) {
        volume.Vol_SetLevel(level);
        for (int cycle = 0; cycle < 3; ++cycle) {
            // A new endpoint and VolumeControl for each cycle, as at a program start. The zone
            // count of 0 keeps automatic volume out of it.
            PulseAudioEndpoint started;
            VolumeControl rows{started, [] { return 0; }};
            // showOutputLevel reads the output into row 0, and Vol_SetLevel writes it back. If
            // reading truncated below what was written, each cycle would lose a percent and the
            // level would creep down.
            rows.showOutputLevel();
            rows.Vol_SetLevel(rows.volumeRows().value(0));
            EXPECT_EQ(rows.volumeRows().value(0), level) << "cycle " << cycle;
        }
        EXPECT_EQ(pactlPercent(), level);
    }
}

TEST_F(PulseAudioVolumeTest, SettingTheLevelKeepsTheBalance)
{
    // A 2:1 balance. Every level below then sets the louder channel, and the quieter one keeps
    // half of it.
    ASSERT_TRUE(pactlSetPercents({QStringLiteral("60"), QStringLiteral("30")}));
    ASSERT_EQ(pactlChannelPercents(), (std::vector<int>{60, 30}));

    const struct
    {
        int level;
        std::vector<int> channels;
    } steps[] = {
        {80, {80, 40}},   {10, {10, 5}},
        {0, {0, 0}},      {50, {50, 25}}, // the balance comes back after silence
        {100, {100, 50}},
    };
    for (const auto &step : steps) {
        volume.Vol_SetLevel(step.level);
        EXPECT_EQ(pactlChannelPercents(), step.channels) << step.level;
    }
    // Row 0 reads the loudest channel, here 100, not the quieter 50.
    volume.showOutputLevel();
    EXPECT_EQ(volume.volumeRows().value(0), 100);
}

TEST_F(PulseAudioVolumeTest, MasterWheelShowsALevelSetByAnotherProgram)
{
    for (int level : {25, 35, 40, 73}) {
        ASSERT_TRUE(pactlSetPercent(level));

        volume.showOutputLevel();

        // Both the row's value and its wheel must follow the level pactl set.
        EXPECT_EQ(volume.volumeRows().value(0), level);
        EXPECT_EQ(volume.volumeRows().wheel(0), level);
    }
}

TEST_F(PulseAudioVolumeTest, AutoVolumeWithTwoOpenZonesAppliesRowTwo)
{
    volume.volumeRows().setValue(0, 70);
    volume.volumeRows().setValue(1, 40);
    volume.volumeRows().setValue(2, 55);
    volume.setAutomaticVolume(true);
    // Two open zones, so row 2 (55) is applied instead of the master row (70).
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

    // Automatic volume is not switched on here, so the master row's 60 replaces the 90 pactl set.
    volume.Vol_AutoAjust();

    EXPECT_EQ(pactlPercent(), 60);
}

TEST_F(PulseAudioVolumeTest, WorkerAndWindowThreadsAdjustTogether)
{
    volume.volumeRows().setValue(0, 30);
    volume.volumeRows().setValue(3, 45);
    volume.setAutomaticVolume(true);
    // Three open zones pick row 3 (45). Both threads must agree on it, whatever the interleaving
    // of their 100 adjusts.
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
    // The address names a socket that does not exist, so the endpoint can never connect.
    PulseAudioEndpoint endpoint(QStringLiteral("unix:/nonexistent/kiv-no-server"));
    VolumeControl volume{
        endpoint,
        [] { return kiv::ZoneStatus::fromText(QStringLiteral("[1-------]")).openCount(); }};

    EXPECT_FALSE(endpoint.isPresent());
    EXPECT_NO_THROW(volume.Vol_SetLevel(60));
    EXPECT_NO_THROW(endpoint.setMasterLevel(0.5f));
    // Without a server, both reads report silence (0.0) rather than a stale or undefined level.
    EXPECT_EQ(volume.Vol_GetLevel(), 0.0f);
    EXPECT_EQ(endpoint.masterLevel(), 0.0f);
}

} // namespace
