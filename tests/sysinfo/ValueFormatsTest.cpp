/*
 * Checks the two number formatters against fixed texts after App_SetFormats has set the program's
 * formats. FormatKilobytes is tested through a parameterized suite and FormatGroupedDigits through
 * a table loop. Together the expected texts pin down three rules: whole division by 1024, dots
 * between groups of three digits, and an empty number part for zero.
 */
#include "sysinfo/ValueFormats.h"
#include "base/Formats.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace kiv;

namespace {

// One suite parameter: a byte count and the exact Latin-1 text that FormatKilobytes must return
// for it.
struct KilobyteCase
{
    quint64 bytes;
    const char *text;
};

// gtest calls this to name a failing parameter, so the report shows its byte count.
void PrintTo(const KilobyteCase &c, std::ostream *os)
{
    *os << c.bytes << " bytes";
}

class KilobyteFormat : public ::testing::TestWithParam<KilobyteCase>
{
protected:
    // The expected texts depend on the dot separator, so the formats are set again before each
    // case.
    void SetUp() override { App_SetFormats(); }
};

TEST_P(KilobyteFormat, DividesBy1024AndGroupsWithDots)
{
    EXPECT_EQ(FormatKilobytes(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

constexpr quint64 KiB = 1024;
constexpr quint64 GiB = KiB * KiB * KiB;

// Each expectation is bytes / 1024 rounded down, then grouped: 64 GiB + 512 KiB is 67108864 + 512
// = 67109376 Kb, and 2^47 bytes is 2^37 = 137438953472 Kb.
INSTANTIATE_TEST_SUITE_P(Values, KilobyteFormat,
                         ::testing::Values(KilobyteCase{0, " Kb"}, // 0 shows nothing but the unit
                                           KilobyteCase{1023, " Kb"}, // the remainder is dropped
                                           KilobyteCase{1 * KiB, "1 Kb"},            //
                                           KilobyteCase{999 * KiB + 1023, "999 Kb"}, //
                                           KilobyteCase{1000 * KiB, "1.000 Kb"},     //
                                           KilobyteCase{2893 * KiB, "2.893 Kb"},     //
                                           KilobyteCase{4194303 * KiB,
                                                        "4.194.303 Kb"}, // the 32-bit cap of old
                                           KilobyteCase{4 * GiB, "4.194.304 Kb"}, // beyond 32 bits
                                           KilobyteCase{64 * GiB + 512 * KiB, "67.109.376 Kb"},
                                           KilobyteCase{quint64(1) << 47, "137.438.953.472 Kb"}));

TEST(GroupedDigits, WholeNumbersAsThePatternWritesThem)
{
    App_SetFormats();
    // Unlike the kilobyte cases, these are signed values printed without a unit.
    const struct
    {
        qint64 value;
        const char *text;
    } cases[] = {{0, ""},
                 {1, "1"},
                 {800, "800"},
                 {999, "999"},
                 {1000, "1.000"},
                 {2893, "2.893"},
                 {123456789012LL, "123.456.789.012"}};
    // Streaming the value makes a failure name its case.
    for (const auto &c : cases)
        EXPECT_EQ(FormatGroupedDigits(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
