#include "schedule/ScheduleFile.h"
#include "ScheduleFixtures.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class ScheduleFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAppDir(dir.path());
        SetIniName("kiv-monitor.ini");
        previousBox = SetErrorBoxHandler([this](const QString &t) { boxes << t; });
    }
    void TearDown() override { SetErrorBoxHandler(previousBox); }
    void writeIni(const QByteArray &bytes)
    {
        QFile f(SettingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    SimulatedClock clock{at(7, 0)};
    ScheduleTable table{clock};
    QStringList boxes;
    MessageHandler previousBox;
};

} // namespace

TEST_F(ScheduleFileTest, MissingFileLoadsEightEmptyRooms)
{
    EXPECT_EQ(Data_Load(table, 0), 0);
    ASSERT_EQ(table.rowCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table.row(i).no, i + 1);
        EXPECT_EQ(table.row(i).ruang, "");
        EXPECT_FALSE(table.row(i).sts);
        EXPECT_FALSE(table.row(i).drs.has_value());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ScheduleFileTest, LoadsWhatAWindowsMachineWrote)
{
    writeIni("[Ruang]\r\n"
             "Ruang1=Lab A\r\nDrs1=90\r\nAwl1=07.30.00\r\nStatus1=1011111\r\n"
             "Ruang2=Lab B\r\nDrs2=60\r\nAwl2=00:00:00\r\nStatus2=10\r\n"
             "Ruang3=Lab C\r\nAwl3=1:15:00 PM\r\n"
             "Ruang4=\r\nDrs4=45\r\nAwl4=08:00:00\r\nStatus4=1111111\r\n"
             "Ruang5=Lab E\r\nDrs5=30\r\nAwl5=9:05:00\r\nStatus5=1111110\r\n");
    Data_Load(table, 0);
    ASSERT_EQ(table.rowCount(), 8);
    const ScheduleRow &a = table.row(0);
    EXPECT_EQ(a.ruang, "Lab A");
    EXPECT_EQ(a.drs, 90);
    EXPECT_EQ(a.w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(StatusText(a), "1011111");
    const ScheduleRow &b = table.row(1);
    EXPECT_FALSE(b.w_awl.isSet());
    EXPECT_EQ(StatusText(b), "1011111"); // "10": the missing positions read as on
    const ScheduleRow &c = table.row(2);
    EXPECT_EQ(c.w_awl, TimeOfDay::fromHms(13, 15));
    EXPECT_FALSE(c.drs.has_value());
    EXPECT_EQ(StatusText(c), "1111111"); // no Status key: active, everything on
    const ScheduleRow &d = table.row(3); // no name: nothing else loads
    EXPECT_FALSE(d.drs.has_value());
    EXPECT_FALSE(d.w_awl.isSet());
    EXPECT_EQ(StatusText(d), "0000000");
    EXPECT_EQ(StatusText(table.row(4)), "1111110");
    EXPECT_EQ(table.row(4).w_awl, TimeOfDay::fromHms(9, 5));
}

TEST_F(ScheduleFileTest, ABadValueCostsOnlyThatValue)
{
    writeIni("[Ruang]\nRuang1=A\nDrs1=abc\nAwl1=07:30:00\nRuang2=B\nDrs2=60\nAwl2=25:99:00\n"
             "Ruang3=C\nDrs3=45\n");
    Data_Load(table, 0);
    ASSERT_EQ(table.rowCount(), 8);
    EXPECT_FALSE(table.row(0).drs.has_value());
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(table.row(1).drs, 60);
    EXPECT_FALSE(table.row(1).w_awl.isSet());
    EXPECT_EQ(table.row(2).drs, 45);
    EXPECT_EQ(boxes, (QStringList{"Ruang 1, Drs1: 'abc' is not a valid integer value",
                                  "Ruang 2, Awl2: '25:99:00' is not a valid time"}));
}

TEST_F(ScheduleFileTest, TestModeGivesEachRoomItsNumberAsDuration)
{
    Data_Load(table, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table.row(i).drs, i + 1);
}

TEST_F(ScheduleFileTest, SaveThenLoadGivesEveryFieldBack)
{
    Data_Load(table, 0);
    ScheduleRow r = room(1, 7, 30, 90);
    r.c_akh = false;
    r.c_pra = false;
    table.post(0, r);
    ScheduleRow late = room(2, 23, 5, 120);
    late.w_awl = TimeOfDay::fromHms(23, 5, 0);
    table.post(1, late);
    EXPECT_EQ(Data_Save(table), 0);
    EXPECT_EQ(Ini_ReadString(IniName(), "ruang", "awl1", ""), "07:30:00");
    EXPECT_EQ(Ini_ReadString(IniName(), "Ruang", "Awl3", ""), "00:00:00");
    EXPECT_EQ(Ini_ReadString(IniName(), "Ruang", "Drs3", "x"), "");

    ScheduleTable loaded(clock);
    Data_Load(loaded, 0);
    EXPECT_EQ(loaded.row(0), r);
    EXPECT_EQ(loaded.row(1), late);
}

TEST_F(ScheduleFileTest, DeletedAndExtraRows)
{
    Data_Load(table, 0);
    for (int i = 0; i < 8; ++i)
        table.post(i, room(i + 1, 8, 0, 60));
    Data_Save(table);
    table.remove(7);
    ScheduleRow renamed = table.row(0);
    renamed.ruang = "Renamed";
    table.post(0, renamed);
    table.append(room(9, 9, 0, 30));
    table.append(room(10, 9, 0, 30));
    Data_Save(table);
    EXPECT_EQ(Ini_ReadString(IniName(), "Ruang", "Ruang9", ""), "Ruang 10");
    ScheduleTable loaded(clock);
    Data_Load(loaded, 0);
    EXPECT_EQ(loaded.rowCount(), 8); // keys 9 and up are ignored
    EXPECT_EQ(loaded.row(0).ruang, "Renamed");
    EXPECT_EQ(loaded.row(7).ruang, "Ruang 9");
    EXPECT_EQ(loaded.row(7).no, 8); // numbered by position
}
