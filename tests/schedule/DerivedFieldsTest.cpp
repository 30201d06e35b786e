/*
 * Checks kiv_mt_CalcFields against a table of rooms and clock times. Each result becomes one
 * space-separated string of seven values, so a failing case shows its whole row at once. Further
 * tests read the same fields through a ScheduleTable driven by a SimulatedClock. They also map
 * each check name and each status-text position to exactly one ScheduleRow flag.
 */
#include "schedule/DerivedFields.h"
#include "ScheduleFixtures.h"
#include "schedule/ScheduleFile.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {
// Writes an empty optional as null, the word the expected strings use for a missing number.
QString opt(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}
QString all(const DerivedFields &f)
{
    // The order is pra, mid, 15, 04, akh, then remaining minutes and progress, matching the
    // expected column note.
    return QStringList{text(f.w_pra), text(f.w_mid), text(f.w_15), text(f.w_04),
                       text(f.w_akh), opt(f.w_nn),   opt(f.prog)}
        .join(' ');
}
} // namespace

TEST(DerivedFields, TableOfRoomsAndClocks)
{
    struct Case
    {
        const char *name;
        ScheduleRow row;
        QDateTime now;
        const char *expected; // pra mid 15 04 akh nn prog
    };
    ScheduleRow noChecks = room(1, 8, 0, 90, false);
    ScheduleRow inactive = room(1, 8, 0, 90);
    // Clearing sts makes every field null, even though the start and duration are set.
    inactive.sts = false;
    // Reading across a row: a 90-minute room from 08:00 expects pra 07:59, mid 08:45, 15 09:15, 04
    // 09:26 and end 09:30. The short durations pin the cut-offs. At 4 minutes there is neither 15
    // nor 04. At 5 minutes, 04 appears at 08:01. At 16 minutes, 15 appears at 08:01. At 45
    // minutes, the half-time offset of 22.5 falls to 08:22.
    const Case cases[] = {
        {"mid-exam", room(1, 8, 0, 90), at(8, 30, 40), "07:59 08:45 09:15 09:26 09:30 60 34"},
        {"just started", room(1, 8, 0, 90), at(8, 0, 30), "07:59 08:45 09:15 09:26 09:30 90 0"},
        {"before start", room(1, 8, 0, 90), at(7, 59), "07:59 08:45 09:15 09:26 09:30 null null"},
        {"after end", room(1, 8, 0, 90), at(9, 45), "07:59 08:45 09:15 09:26 09:30 0 100"},
        {"checks off keep end", noChecks, at(7, 0), "null null null null 09:30 null null"},
        {"inactive", inactive, at(8, 30), "null null null null null null null"},
        {"no start", room(1, 0, 0, 90), at(8, 30), "null null null null null null null"},
        {"no duration", room(1, 8, 0, std::nullopt), at(8, 30),
         "null null null null null null null"},
        {"midnight crossing", room(1, 23, 30, 60), at(23, 45), "23:29 00:00 null null 00:30 45 25"},
        {"after midnight", room(1, 23, 30, 60), at(0, 10), "23:29 00:00 null null 00:30 null null"},
        {"duration 1", room(1, 8, 0, 1), at(7, 0), "07:59 08:00 null null 08:01 null null"},
        {"duration 4", room(1, 8, 0, 4), at(7, 0), "07:59 08:02 null null 08:04 null null"},
        {"duration 5", room(1, 8, 0, 5), at(7, 0), "07:59 08:02 null 08:01 08:05 null null"},
        {"duration 15", room(1, 8, 0, 15), at(7, 0), "07:59 08:07 null 08:11 08:15 null null"},
        {"duration 16", room(1, 8, 0, 16), at(7, 0), "07:59 08:08 08:01 08:12 08:16 null null"},
        {"duration 45 halves down", room(1, 8, 0, 45), at(7, 0),
         "07:59 08:22 08:30 08:41 08:45 null null"},
        {"negative duration", room(1, 8, 0, -10), at(9, 0), "07:59 07:55 null null 07:50 0 null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(all(kiv_mt_CalcFields(c.row, c.now)), c.expected) << c.name;
}

TEST(DerivedFields, StartText)
{
    ScheduleRow r;
    // A default row has no start and gives empty text; 07:05 keeps its leading zero.
    EXPECT_EQ(kiv_mt_w_awlGetText(r), "");
    r.w_awl = TimeOfDay::fromHms(7, 5);
    EXPECT_EQ(kiv_mt_w_awlGetText(r), "07:05");
}

TEST(ScheduleTable, ReadsDerivedFieldsFromTheInjectedClock)
{
    SimulatedClock clock(at(8, 30, 40));
    ScheduleTable table(clock);
    table.append(room(1, 8, 0, 90));
    EXPECT_EQ(table.derived(0).w_nn, 60);
    clock.advanceTo(at(9, 0));
    EXPECT_EQ(table.derived(0).w_nn, 30); // recomputed at every read
    EXPECT_EQ(table.timeField(0, "w_15"), TimeOfDay::fromHms(9, 15));
    EXPECT_EQ(table.timeField(0, "w_awl"), TimeOfDay::fromHms(8, 0));
    EXPECT_TRUE(table.boolField(0, "c_akh"));
}

// Each check name reaches its own flag and no other: a row with only that
// flag set reads true under its name alone, and the file's status text puts
// it at its position.
TEST(ScheduleTable, EachCheckFieldNameReadsItsOwnFlag)
{
    struct Case
    {
        const char *name;
        // A pointer to member lets one case set a flag and lets the inner loop check which flag
        // each name reaches.
        bool ScheduleRow::*flag;
        const char *statusText;
    };
    // The status text holds one digit per flag, in the order sts, c_pra, c_awl, c_mid, c_15, c_04,
    // c_akh.
    const Case cases[] = {
        {"sts", &ScheduleRow::sts, "1000000"},     {"c_pra", &ScheduleRow::c_pra, "0100000"},
        {"c_awl", &ScheduleRow::c_awl, "0010000"}, {"c_mid", &ScheduleRow::c_mid, "0001000"},
        {"c_15", &ScheduleRow::c_15, "0000100"},   {"c_04", &ScheduleRow::c_04, "0000010"},
        {"c_akh", &ScheduleRow::c_akh, "0000001"},
    };
    SimulatedClock clock(at(8, 0));
    for (const Case &c : cases) {
        // A fresh table for each case keeps the row under test at index 0.
        ScheduleTable table(clock);
        ScheduleRow row;
        row.*c.flag = true;
        table.append(row);
        for (const Case &other : cases)
            EXPECT_EQ(table.boolField(0, other.name), other.flag == c.flag)
                << c.name << " set, " << other.name << " read";
        EXPECT_EQ(StatusText(row), c.statusText) << c.name;
        ScheduleRow back;
        // Parsing the text back into a default row must give the same row, so writing and reading
        // agree.
        ApplyStatusText(c.statusText, back);
        EXPECT_EQ(back, row) << c.name;
    }
    ScheduleTable table(clock);
    table.append();
    // The name of a time field, or an empty name, is not a check name and throws.
    EXPECT_THROW(table.boolField(0, "w_awl"), std::invalid_argument);
    EXPECT_THROW(table.boolField(0, ""), std::invalid_argument);
}
