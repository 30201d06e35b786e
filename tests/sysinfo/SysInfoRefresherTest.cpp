/*
 * Checks the 30 rows SysInfoRefresher writes into InfoTable from FakeSystemFacts: exact labels,
 * parent codes and formatted values. Further tests cover a second refresh, the group colours,
 * fallback values, and a fact that throws partway through. The fixture gives every fact a value
 * whose formatting can be traced, and each test shares one refresher, table and model checker.
 */
#include "FakeSystemFacts.h"

#include "base/Error.h"
#include "base/Formats.h"
#include "sysinfo/InfoTable.h"
#include "ModelChecker.h"
#include "sysinfo/SysInfoRefresher.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace kiv;
using kiv::test::FakeSystemFacts;

namespace {

constexpr quint64 KiB = 1024;
constexpr quint64 GiB = KiB * KiB * KiB;

// Returns the value of the first row with exactly this label, trailing spaces included. A missing
// label is a test failure and gives an empty string.
QString valueOf(const InfoTable &table, const QString &label)
{
    for (const InfoRow &r : table.rows()) {
        if (r.item_nm == label)
            return r.item_val;
    }
    ADD_FAILURE() << "no row " << label.toStdString();
    return {};
}

class SysInfoRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sets the number formats the expected values rely on, with '.' between groups of
        // thousands.
        App_SetFormats();
        facts.version = {{"FileVersion", "1.0.0.1"},
                         {"LegalCopyright", "(C) SMA Negeri 1"},
                         {"OriginalFileName", "kiv-monitor"},
                         {"ProductName", "Kiv Monitor"},
                         {"ProductVersion", "1.0.0.1"}}; // no LegalTrademarks
        facts.os.MajorVersion = 6;
        facts.os.MinorVersion = 1;
        facts.os.BuildNumber = 76;
        facts.memory.memoryLoad = 45;
        facts.memory.totalPageFile = 2 * GiB;
        facts.memory.availPageFile = 0;
        facts.memory.totalPhys = 16 * GiB;
        // The extra 1000 bytes are less than 1 KiB and do not show: 9 GiB + 1000 bytes appears as
        // 9.437.184 Kb, so bytes are cut down to whole KiB.
        facts.memory.availPhys = 9 * GiB + 1000;
        facts.memory.totalVirtual = quint64(1) << 47;
        facts.memory.availVirtual = (quint64(1) << 47) - 3 * GiB;
    }

    QString value(const QString &label) const { return valueOf(table, label); }

    // Members are built in this order, so the refresher gets facts and table already built. They
    // are destroyed in reverse, so the checker goes before the table it watches.
    FakeSystemFacts facts;
    InfoTable table;
    // The program's one operation on the list, a rebuild, under Qt's checker.
    std::unique_ptr<QAbstractItemModelTester> checker = kiv::test::CheckModel(&table);
    SysInfoRefresher refresher{facts, table};
};

TEST_F(SysInfoRefresh, ThirtyRowsInOrderWithExactLabelsAndValues)
{
    refresher.SysInfo_Refresh();
    // 2893.4 MHz shows as "2.893" with no decimals. The 45-character OS caption is cut to 40.
    // Version is major.minor. The 2 GiB page file is 2097152 KiB, while 0 available shows as
    // nothing before " Kb". Memory Free is 100 − 45 = 55. 2^47 bytes is 137438953472 KiB, and less
    // 3 GiB (3145728 KiB) it is 137435807744. The absent LegalTrademarks entry gives an empty
    // value, and the "Operating System" group row has "10" as its parent.
    const QVector<InfoRow> expected = {
        {"00", "Application ", "", ""},
        {"01", "Versi ", "1.0.0.1", "00"},
        {"01", "Legal Copyright", "(C) SMA Negeri 1", "00"},
        {"01", "Legal Trade Mark", "", "00"},
        {"01", "Original FileName", "kiv-monitor", "00"},
        {"01", "Product Name", "Kiv Monitor", "00"},
        {"01", "Product Version", "1.0.0.1", "00"},
        {"10", "Computer", "", ""},
        {"11", "Computer Name", "LAB-PC", "10"},
        {"11", "CPU Speed", "2.893", "10"},
        {"11", "User Name", "operator", "10"},
        {"11", "Display", "1366 x 768", "10"},
        {"20", "Operating System", "", "10"},
        {"21", "OS Name ", "Debian GNU/Linux 12 (bookworm) 6.1.0-18-", "20"},
        {"21", "CSD Version ", "", "20"},
        {"21", "Build Number", "76", "20"},
        {"21", "Version", "6.1", "20"},
        {"21", "Platform", "0", "20"},
        {"30", "Sys. Memory", "", ""},
        {"31", "Total Page File", "2.097.152 Kb", "30"},
        {"31", "Avail.Page File", " Kb", "30"},
        {"31", "Total Physical", "16.777.216 Kb", "30"},
        {"31", "Avail.Physical", "9.437.184 Kb", "30"},
        {"31", "Memory Used", "45%", "30"},
        {"31", "Memory Free", "55%", "30"},
        {"31", "Total Virtual ", "137.438.953.472 Kb", "30"},
        {"31", "Avail.Virtual ", "137.435.807.744 Kb", "30"},
        {"40", "User Status", "", ""},
        {"41", "TempPath Name", "/tmp/", "40"},
        {"41", "TempPath Status", "WriteAble", "40"},
    };
    ASSERT_EQ(table.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const InfoRow &got = table.row(i);
        EXPECT_EQ(got, expected.at(i))
            << "row " << i << ": got " << got.item_id.toStdString() << " |"
            << got.item_nm.toStdString() << "| |" << got.item_val.toStdString() << "| "
            << got.induk.toStdString();
    }
    // Once a refresh ends its rebuild, the table is read-only again.
    EXPECT_FALSE(table.isWritable());
}

TEST_F(SysInfoRefresh, RefreshTwiceLeavesThirtyRowsAndMeasuresAfresh)
{
    refresher.SysInfo_Refresh();
    facts.cpuMHz = 800.2;
    facts.memory.memoryLoad = 3;
    refresher.SysInfo_Refresh();
    EXPECT_EQ(table.rowCount(), 30);
    // Each refresh asks the facts for a new CPU measurement, and 800.2 MHz shows as "800".
    EXPECT_EQ(facts.cpuMeasurements, 2);
    EXPECT_EQ(value("CPU Speed"), "800");
    EXPECT_EQ(value("Memory Used"), "3%");
    EXPECT_EQ(value("Memory Free"), "97%");
}

TEST_F(SysInfoRefresh, FiveGroupRowsPaintedPurple)
{
    refresher.SysInfo_Refresh();
    QStringList groups;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QModelIndex idx = table.index(r, InfoTable::ItemColumn);
        // Group rows are found by GroupRowRole on the item column.
        if (table.data(idx, InfoTable::GroupRowRole).toBool()) {
            groups << table.data(idx).toString();
            EXPECT_EQ(table.data(idx, Qt::BackgroundRole).value<QColor>(), QColor(0x97, 0, 0x97));
            EXPECT_EQ(table.data(idx, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        }
    }
    EXPECT_EQ(groups, (QStringList{"Application ", "Computer", "Operating System", "Sys. Memory",
                                   "User Status"}));
}

TEST_F(SysInfoRefresh, FallbacksAndEdgeValues)
{
    const struct
    {
        const char *label;
        std::function<void(FakeSystemFacts &)> set;
        const char *shown;
    } cases[] = {
        {"CPU Speed", [](FakeSystemFacts &f) { f.cpuMHz = 0.0; }, ""},
        {"CPU Speed", [](FakeSystemFacts &f) { f.cpuMHz = 999.5; }, "1.000"},
        {"OS Name ", [](FakeSystemFacts &f) { f.osCaption = "?"; }, "?"},
        {"Computer Name", [](FakeSystemFacts &f) { f.computerName.clear(); }, ""},
        {"User Name", [](FakeSystemFacts &f) { f.userName = "Unknown"; }, "Unknown"},
        {"TempPath Status", [](FakeSystemFacts &f) { f.tempWritable = false; }, "ReaOnly"},
        {"Memory Free", [](FakeSystemFacts &f) { f.memory.memoryLoad = 100; }, "0%"},
        {"Display", [](FakeSystemFacts &f) { f.screen = QSize(1920, 1080); }, "1920 x 1080"},
    };
    // A speed of 0 shows as empty, 999.5 rounds up to "1.000", and a load of 100 leaves "0%" free.
    // "?" and "Unknown" pass through as they are given.
    for (const auto &c : cases) {
        // Each case copies the fixture's facts and builds its own table, checker and refresher, so
        // no change carries over into the next case.
        FakeSystemFacts f = facts;
        c.set(f);
        InfoTable t;
        const auto checker = kiv::test::CheckModel(&t);
        SysInfoRefresher(f, t).SysInfo_Refresh();
        ASSERT_EQ(t.size(), 30) << c.label;
        EXPECT_EQ(valueOf(t, c.label), QString::fromLatin1(c.shown)) << c.label;
    }
}

TEST_F(SysInfoRefresh, UnavailableOsCaptionLeavesOtherRowsAlone)
{
    refresher.SysInfo_Refresh();
    const QVector<InfoRow> before = table.rows();
    facts.osCaption = "?";
    refresher.SysInfo_Refresh();
    ASSERT_EQ(table.size(), before.size());
    EXPECT_EQ(value("OS Name "), "?");
    // Every other row is compared by position with what it held before.
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i).item_nm != "OS Name ") {
            EXPECT_EQ(table.row(i), before.at(i)) << i;
        }
    }
}

TEST_F(SysInfoRefresh, FailingFactKeepsRowsSoFarAndLeavesTableReadOnly)
{
    refresher.SysInfo_Refresh();
    facts.onUserName = [] { throw std::runtime_error("passwd database gone"); };
    // The exception leaves SysInfo_Refresh unchanged.
    EXPECT_THROW(refresher.SysInfo_Refresh(), std::runtime_error);
    // Rows up to "CPU Speed" were added before "User Name" failed.
    EXPECT_EQ(table.size(), 10);
    // Row 9, the tenth, is the last one written before the failure.
    EXPECT_EQ(table.row(9).item_nm, "CPU Speed");
    // The failed refresh still ends its rebuild, so a later SysInfo_Add throws Error instead of
    // adding a row.
    EXPECT_FALSE(table.isWritable());
    EXPECT_THROW(refresher.SysInfo_Add("99", "late", "", ""), Error);
}

} // namespace
