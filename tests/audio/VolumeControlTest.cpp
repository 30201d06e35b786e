/*
 * Tests VolumeControl through a RecordingEndpoint, which keeps every level written and returns the
 * last one as the output level. The fixture gives each row a distinct level, so the value that
 * reaches the endpoint shows which row was chosen. The zone count comes from ZoneStatus::fromText
 * on a text each test sets. Parameterised cases check Vol_AutoAjust's choice between the master
 * row and the row of the open-zone count. Other tests cover up/down on rows, the master wheel
 * showing a truncated output level, percentOf, VolumeRows clamping, and the no-endpoint case.
 */
#include "audio/VolumeControl.h"
#include "zones/ZoneStatus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::VolumeControl;
using kiv::VolumeRows;

// Records every level the volume code hands to the endpoint.
class RecordingEndpoint : public kiv::AudioEndpoint
{
public:
    bool isPresent() const override { return true; }
    // Every call is recorded, so a test can check both how many writes happened and what they
    // were.
    void setMasterLevel(float level) override
    {
        levels.push_back(level);
        current = level;
    }
    float masterLevel() const override { return current; }

    std::vector<float> levels;
    float current = 0.0f;
};

class VolumeControlTest : public ::testing::Test
{
protected:
    VolumeControlTest()
    {
        // Distinct levels per row, so the level that reaches the endpoint
        // names the row that was chosen.
        const int levels[VolumeRows::Count] = {60, 40, 55, 15, 20, 25, 30, 35, 45};
        for (int row = 0; row < VolumeRows::Count; ++row)
            volume.volumeRows().setValue(row, levels[row]);
    }

    RecordingEndpoint endpoint;
    QString zoneState;
    // The zone state as the data module hands it over: the controller's text,
    // read through the zones' own parse.
    VolumeControl volume{endpoint,
                         [this] { return kiv::ZoneStatus::fromText(zoneState).openCount(); }};
};

struct AutoCase
{
    bool autoVol;
    const char *zoneState;
    float expected;
};

class AutoAdjustTest : public VolumeControlTest, public ::testing::WithParamInterface<AutoCase>
{
};

TEST_P(AutoAdjustTest, AppliesTheRowOfTheOpenZonesOrTheMasterRow)
{
    const AutoCase c = GetParam();
    volume.setAutomaticVolume(c.autoVol);
    zoneState = QString::fromUtf8(c.zoneState);

    volume.Vol_AutoAjust();

    // Exactly one write per adjust, so a second or missing write to the endpoint fails here.
    ASSERT_EQ(endpoint.levels.size(), 1u);
    EXPECT_FLOAT_EQ(endpoint.levels.front(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAdjustTest,
    ::testing::Values(AutoCase{false, "[12------]", 0.60f}, // auto off: always the master row
                      AutoCase{true, "[12------]", 0.55f},  // two open zones: row 2
                      AutoCase{true, "[--------]", 0.60f},  // none open: master row
                      AutoCase{true, "", 0.60f},            // no zone state yet
                      AutoCase{true, "[12------", 0.60f},   // incomplete line
                      AutoCase{true, "[12-------]", 0.60f}, // too long
                      AutoCase{true, "[--3-----]", 0.40f},  // counts zones, not their numbers
                      AutoCase{true, "[1-3-5-7-]", 0.20f},  // four open: row 4
                      AutoCase{true, "[12345678]", 0.45f}));

TEST_F(VolumeControlTest, AutoAdjustWithoutZoneStateSourceUsesTheMasterRow)
{
    // With no zone source, automatic volume has no count and falls back to the master row.
    VolumeControl noZones{endpoint, nullptr};
    noZones.volumeRows().setValue(0, 70);
    noZones.setAutomaticVolume(true);
    noZones.Vol_AutoAjust();
    ASSERT_EQ(endpoint.levels.size(), 1u);
    EXPECT_FLOAT_EQ(endpoint.levels.front(), 0.70f);
}

TEST_F(VolumeControlTest, MasterUpDownSetsTheOutputAtOnce)
{
    QSignalSpy wheel(&volume.volumeRows(), &VolumeRows::wheelChanged);
    volume.volumeRows().setValue(0, 50);

    volume.setRowLevel(0, 55);

    EXPECT_EQ(volume.volumeRows().value(0), 55);
    EXPECT_EQ(volume.volumeRows().wheel(0), 55);
    // One wheelChanged, carrying the row (0) and the new value (55).
    ASSERT_EQ(wheel.count(), 1);
    EXPECT_EQ(wheel.at(0).at(0).toInt(), 0);
    EXPECT_EQ(wheel.at(0).at(1).toInt(), 55);
    ASSERT_EQ(endpoint.levels.size(), 1u);
    EXPECT_FLOAT_EQ(endpoint.levels.front(), 0.55f);
}

TEST_F(VolumeControlTest, ZoneRowUpDownChangesOnlyThatRowAndItsWheel)
{
    // A zone row only stores its level, so nothing is written to the endpoint.
    volume.setRowLevel(3, 20);

    EXPECT_EQ(volume.volumeRows().value(3), 20);
    EXPECT_EQ(volume.volumeRows().wheel(3), 20);
    EXPECT_TRUE(endpoint.levels.empty());
    for (int row = 0; row < VolumeRows::Count; ++row) {
        if (row != 3) {
            // The fixture's setValue calls never move a wheel, so any non-zero wheel here was
            // moved by setRowLevel.
            EXPECT_EQ(volume.volumeRows().wheel(row), 0) << "row " << row;
        }
    }
}

TEST_F(VolumeControlTest, MasterWheelShowsTheTruncatedOutputLevel)
{
    // 0.35f is stored slightly below 0.35, so x100 truncates to 34, not 35.
    endpoint.current = 0.35f;
    QSignalSpy value(&volume.volumeRows(), &VolumeRows::valueChanged);

    volume.showOutputLevel();

    EXPECT_EQ(volume.volumeRows().value(0), 34);
    EXPECT_EQ(volume.volumeRows().wheel(0), 34);
    ASSERT_EQ(value.count(), 1);
    EXPECT_EQ(value.at(0).at(1).toInt(), 34);
    // Showing the level only reads the endpoint; writing it back would be an extra entry here.
    EXPECT_TRUE(endpoint.levels.empty());
}

TEST(VolumePercent, IsTheWholePartOfTheSinglePrecisionLevel)
{
    const struct
    {
        float level;
        int percent;
    } cases[] = {{0.0f, 0},  {0.25f, 25}, {0.35f, 34},  {0.5f, 50},
                 {0.6f, 60}, {0.75f, 75}, {0.999f, 99}, {1.0f, 100}};
    for (const auto &c : cases)
        EXPECT_EQ(VolumeControl::percentOf(c.level), c.percent) << c.level;
}

TEST(VolumeRowsTest, HoldsValuesInTheUpDownRangeAndIgnoresUnknownRows)
{
    VolumeRows rows;
    // 130 clamps to 100 and -5 to 0. Row 9 and row -1 are outside the rows, so setting them is
    // ignored and reading them gives 0.
    rows.setValue(1, 130);
    rows.setValue(2, -5);
    rows.setValue(9, 50);
    rows.setWheel(-1, 50);
    EXPECT_EQ(rows.value(1), 100);
    EXPECT_EQ(rows.value(2), 0);
    EXPECT_EQ(rows.value(9), 0);
    EXPECT_EQ(rows.wheel(-1), 0);
}

TEST(VolumeWithoutEndpoint, SettingDoesNothingAndReadingGivesZero)
{
    kiv::NoAudioEndpoint none;
    VolumeControl volume{
        none, [] { return kiv::ZoneStatus::fromText(QStringLiteral("[12------]")).openCount(); }};
    volume.volumeRows().setValue(0, 80);
    volume.setAutomaticVolume(true);

    // With NoAudioEndpoint, setting and adjusting must not throw, and every read reports 0.
    EXPECT_NO_THROW(volume.Vol_SetLevel(60));
    EXPECT_NO_THROW(volume.Vol_AutoAjust());
    EXPECT_EQ(volume.Vol_GetLevel(), 0.0f);
    volume.showOutputLevel();
    // Row 0's 80 is overwritten by the absent output's level of 0.
    EXPECT_EQ(volume.volumeRows().value(0), 0);
}

} // namespace
