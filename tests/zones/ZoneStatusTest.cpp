/*
 * Checks ZoneStatus, the parsed form of a controller's zone report, and ParseStatusLine, which
 * extracts such a report from a received line. fromText accepts a bracketed text of eight zone
 * characters. It rejects wrong lengths, missing or swapped brackets, 0, 9, letters and blanks, and
 * returns the unknown default for them. ParseStatusLine first drops surrounding text and blanks,
 * then hands over a state only when eight zone characters remain.
 */
#include "zones/ZoneStatus.h"
#include "zones/StatusLine.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kiv::ZoneStatus;

struct ParseCase
{
    const char *name;
    const char *text;
    bool known;
    bool allOff;
    std::set<int> open; // the zones reported on
};

// Prints the case's name and text, so a failure shows which report was parsed.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name << " \"" << c.text << '"';
}

class ZoneStatusParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ZoneStatusParse, ReadsTheControllersTextOrCallsItUnknown)
{
    const ParseCase c = GetParam();
    const ZoneStatus status = ZoneStatus::fromText(QString::fromUtf8(c.text));

    EXPECT_EQ(status.isKnown(), c.known);
    EXPECT_EQ(status.isAllOff(), c.allOff);
    EXPECT_EQ(status.openCount(), int(c.open.size()));
    // An unknown status reports empty text, not the rejected input.
    EXPECT_EQ(status.text(), c.known ? QString::fromUtf8(c.text) : QString());
    // Zone 0 and zone ZoneCount + 1 are out of range and must read closed in every case.
    for (int zone = 0; zone <= kiv::ZoneCount + 1; ++zone)
        EXPECT_EQ(status.isOpen(zone), c.open.count(zone) == 1) << "zone " << zone;
    // Every rejected text must equal the default status, so unknown can be tested by comparison.
    EXPECT_EQ(status == ZoneStatus(), !c.known);
}

// Known texts keep their exact spelling as text(). Each rejection breaks one rule: the length,
// both brackets in order, or a character that is not '-' or 1 to 8.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZoneStatusParse,
    ::testing::Values(ParseCase{"TwoZones", "[12------]", true, false, {1, 2}},
                      ParseCase{"AllOff", "[--------]", true, true, {}},
                      ParseCase{"AllOn", "[12345678]", true, false, {1, 2, 3, 4, 5, 6, 7, 8}},
                      // The controller's digit says "on" wherever it stands.
                      ParseCase{"DigitOfAnotherZone", "[8------1]", true, false, {1, 8}},
                      ParseCase{"Empty", "", false, false, {}},
                      ParseCase{"TooShort", "[12-----]", false, false, {}},
                      ParseCase{"TooLong", "[12-------]", false, false, {}},
                      ParseCase{"NoClosingBracket", "[12------", false, false, {}},
                      ParseCase{"NoBrackets", "12--------", false, false, {}},
                      ParseCase{"BracketsSwapped", "]--------[", false, false, {}},
                      ParseCase{"ZeroIsNoZone", "[0-------]", false, false, {}},
                      ParseCase{"NineIsNoZone", "[-------9]", false, false, {}},
                      ParseCase{"Letter", "[1-x-----]", false, false, {}},
                      ParseCase{"Blank", "[1- -----]", false, false, {}}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(ZoneStatus, AllOffIsTheReportOfEveryZoneOff)
{
    // allOff() is the same value as parsing "[--------]".
    EXPECT_EQ(ZoneStatus::allOff().text(), QStringLiteral("[--------]"));
    EXPECT_TRUE(ZoneStatus::allOff().isAllOff());
    EXPECT_EQ(ZoneStatus::allOff(), ZoneStatus::fromText(QStringLiteral("[--------]")));
    EXPECT_NE(ZoneStatus::allOff(), ZoneStatus());
    // Unknown is not "all off": a caller that must have every zone off sends
    // the code rather than trust a report it does not have.
    EXPECT_FALSE(ZoneStatus().isAllOff());
}

TEST(ZoneStatus, ZoneCharIsWhatTheControllerSentForThatZone)
{
    const ZoneStatus status = ZoneStatus::fromText(QStringLiteral("[-2----7-]"));
    EXPECT_EQ(status.zoneChar(2), QLatin1Char('2'));
    EXPECT_EQ(status.zoneChar(3), QLatin1Char('-'));
    EXPECT_EQ(status.zoneChar(7), QLatin1Char('7'));
    // Zones 0 and 9, and any zone of an unknown status, give a null QChar.
    EXPECT_TRUE(status.zoneChar(0).isNull());
    EXPECT_TRUE(status.zoneChar(9).isNull());
    EXPECT_TRUE(ZoneStatus().zoneChar(1).isNull());
}

// A status line carries a zone state only when it holds eight zone characters;
// what it skips and keeps is the zone text's own rule.
TEST(ZoneStatus, StatusLineHandsOverAWholeReportOnly)
{
    // The prefix, the blank and the trailing CR are dropped, leaving the eight zone characters in
    // brackets.
    EXPECT_EQ(kiv::ParseStatusLine(QStringLiteral("xx[1 2------]\r")).zoneState.text(),
              QStringLiteral("[12------]"));
    // Seven zone characters give no state.
    EXPECT_FALSE(kiv::ParseStatusLine(QStringLiteral("[12-----]")).zoneState.isKnown());
    // Without brackets there is no report either.
    EXPECT_FALSE(kiv::ParseStatusLine(QStringLiteral("12------")).zoneState.isKnown());
}

} // namespace
