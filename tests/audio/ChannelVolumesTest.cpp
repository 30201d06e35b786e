#include "audio/ChannelVolumes.h"
#include "audio/VolumeControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kiv::ChannelBalance;
using kiv::VolumeControl;
namespace CV = kiv::ChannelVolumes;

// How the master row reads a level back (the whole part of x 100).
int readBack(std::uint32_t steps)
{
    return VolumeControl::percentOf(CV::levelForSteps(steps));
}

TEST(ChannelVolumes, EveryPercentWrittenReadsBackTheSame)
{
    for (int percent = 0; percent <= 100; ++percent) {
        const float written = static_cast<float>(percent) / 100.0f; // as Vol_SetLevel does
        EXPECT_EQ(readBack(CV::stepsForLevel(written)), percent) << percent;
    }
}

TEST(ChannelVolumes, APercentSetByAnotherProgramReadsAsThatPercent)
{
    // pactl and mixers truncate or round p x 655.36 to a step; both are p.
    for (int percent = 0; percent <= 100; ++percent) {
        const double exact = percent * (CV::FullScale / 100.0);
        EXPECT_EQ(readBack(static_cast<std::uint32_t>(std::floor(exact))), percent) << percent;
        EXPECT_EQ(readBack(static_cast<std::uint32_t>(std::ceil(exact))), percent) << percent;
    }
}

TEST(ChannelVolumes, AVolumeBetweenWholePercentsIsItsPlainScalar)
{
    const struct
    {
        std::uint32_t steps;
        int percent;
    } cases[] = {
        {26214 + 2, 40},             // two steps above 40 %: still 40, by truncation
        {26214 + 400, 40},           // 40.6 %
        {26214 + 654, 40},           // one step short of 41 % is not 41
        {CV::FullScale + 3000, 104}, // above the scale (a mixer boost), 104.6 %
    };
    for (const auto &c : cases) {
        EXPECT_EQ(readBack(c.steps), c.percent) << c.steps;
        EXPECT_NEAR(CV::levelForSteps(c.steps), double(c.steps) / CV::FullScale, 1e-6) << c.steps;
    }
    EXPECT_EQ(CV::levelForSteps(0), 0.0f);
    EXPECT_EQ(CV::levelForSteps(CV::FullScale), 1.0f);
    EXPECT_EQ(CV::levelForSteps(CV::FullScale / 4), 0.25f);
}

TEST(ChannelBalance, TheLoudestChannelTakesTheLevelAndTheOthersKeepTheirRatio)
{
    const struct
    {
        const char *name;
        ChannelBalance::Volumes current;
        std::uint32_t target;
        ChannelBalance::Volumes expected;
    } cases[] = {
        {"centred", {30000, 30000}, 52429, {52429, 52429}},
        {"left loud", {40000, 20000}, 52429, {52429, 26215}},
        {"right loud", {10000, 40000}, 20000, {5000, 20000}},
        {"one side silent", {0, 32768}, 65536, {0, 65536}},
        {"surround",
         {65536, 32768, 16384, 0, 65536, 49152},
         32768,
         {32768, 16384, 8192, 0, 32768, 24576}},
        {"mono", {12345}, 655, {655}},
        {"all silent, never seen otherwise: centred", {0, 0}, 32768, {32768, 32768}},
        {"to silence", {40000, 20000}, 0, {0, 0}},
    };
    for (const auto &c : cases) {
        ChannelBalance balance;
        EXPECT_EQ(balance.scaledTo(0, c.current, c.target), c.expected) << c.name;
    }
}

TEST(ChannelBalance, SilenceAndRoundingNeverLoseTheBalance)
{
    ChannelBalance balance;
    ChannelBalance::Volumes volumes = {60000, 20000};

    // Down to silence and back, and through many tiny levels where a step
    // is a large part of the quieter channel.
    for (std::uint32_t target : {0u, 655u, 1u, 0u, 1311u, 3u, 655u, 0u}) {
        volumes = balance.scaledTo(7, volumes, target);
        ASSERT_LE(volumes[1], volumes[0]) << target;
    }
    volumes = balance.scaledTo(7, volumes, 60000);

    EXPECT_EQ(volumes, (ChannelBalance::Volumes{60000, 20000}));
}

TEST(ChannelBalance, ABalanceChangedInTheMixerIsTakenOver)
{
    ChannelBalance balance;
    ChannelBalance::Volumes volumes = balance.scaledTo(1, {40000, 40000}, 30000);
    ASSERT_EQ(volumes, (ChannelBalance::Volumes{30000, 30000}));

    // The operator pans right in the desktop's mixer.
    volumes = balance.scaledTo(1, {15000, 30000}, 50000);

    EXPECT_EQ(volumes, (ChannelBalance::Volumes{25000, 50000}));
}

TEST(ChannelBalance, AnotherSinkDoesNotInheritTheBalance)
{
    ChannelBalance balance;
    balance.scaledTo(1, {40000, 10000}, 0); // sink 1 silenced, its balance remembered

    // The default output changed to a silent sink 2: nothing tells its
    // balance, so it is centred, not given sink 1's.
    EXPECT_EQ(balance.scaledTo(2, {0, 0}, 40000), (ChannelBalance::Volumes{40000, 40000}));
}

} // namespace
