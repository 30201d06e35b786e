#include "schedule/DerivedFields.h"
#include "ScheduleFixtures.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {
QString opt(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}
QString all(const DerivedFields &f)
{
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
    inactive.sts = false;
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
