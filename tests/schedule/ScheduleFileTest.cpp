/*
 * Tests Data_Load and Data_Save, which move a ScheduleTable to and from the [Ruang] section of the
 * settings file as keys RuangN, DrsN, AwlN and StatusN for N from 1 to 8. The fixture points the
 * program folder at a temporary directory and catches error boxes in boxes, since a bad value is
 * reported by box while the load goes on. Each tested load yields eight rows. The tests expect
 * saving to write all eight by room number and keep other sections' bytes. When the path cannot be
 * replaced, saving must throw an Error that names it.
 */
#include "schedule/ScheduleFile.h"
#include "ScheduleFixtures.h"
#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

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
    // A missing file is not an error: it returns 0, shows no box and gives eight empty numbered
    // rooms.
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
    // CRLF endings, dots as time separators, a 12-hour time with PM, a short status, missing keys
    // and an empty name: the loader must accept each.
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
    // 00:00:00 loads as no start time.
    EXPECT_FALSE(b.w_awl.isSet());
    EXPECT_EQ(StatusText(b), "1011111"); // "10": the missing positions read as on
    const ScheduleRow &c = table.row(2);
    EXPECT_EQ(c.w_awl, TimeOfDay::fromHms(13, 15));
    EXPECT_FALSE(c.drs.has_value());
    EXPECT_EQ(StatusText(c), "1111111"); // no Status key: active, everything on
    // With an empty name the loader keeps no other value of that room, even a valid Drs, Awl and
    // Status.
    const ScheduleRow &d = table.row(3); // no name: nothing else loads
    EXPECT_FALSE(d.drs.has_value());
    EXPECT_FALSE(d.w_awl.isSet());
    EXPECT_EQ(StatusText(d), "0000000");
    EXPECT_EQ(StatusText(table.row(4)), "1111110");
    // An hour without a leading zero still loads.
    EXPECT_EQ(table.row(4).w_awl, TimeOfDay::fromHms(9, 5));
}

TEST_F(ScheduleFileTest, ABadValueCostsOnlyThatValue)
{
    // Bare LF endings; Drs1 and Awl2 are invalid, and only those two values are lost.
    writeIni("[Ruang]\nRuang1=A\nDrs1=abc\nAwl1=07:30:00\nRuang2=B\nDrs2=60\nAwl2=25:99:00\n"
             "Ruang3=C\nDrs3=45\n");
    Data_Load(table, 0);
    ASSERT_EQ(table.rowCount(), 8);
    EXPECT_FALSE(table.row(0).drs.has_value());
    EXPECT_EQ(table.row(0).w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(table.row(1).drs, 60);
    EXPECT_FALSE(table.row(1).w_awl.isSet());
    EXPECT_EQ(table.row(2).drs, 45);
    // Once each, naming the file, the section and the key.
    EXPECT_EQ(boxes,
              (QStringList{SettingsPath() + ", [Ruang] Drs1: 'abc' is not a valid integer value",
                           SettingsPath() + ", [Ruang] Awl2: '25:99:00' is not a valid time"}));
}

TEST_F(ScheduleFileTest, TestModeGivesEachRoomItsNumberAsDuration)
{
    // Mode 1 ignores stored durations and gives room n a duration of n minutes.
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
    // Starts at 23:05 and runs 120 minutes, past midnight, and must still come back unchanged.
    ScheduleRow late = room(2, 23, 5, 120);
    late.w_awl = TimeOfDay::fromHms(23, 5, 0);
    table.post(1, late);
    EXPECT_EQ(Data_Save(table), 0);
    // The key lookup here is in lower case, so it checks that the saved keys are found regardless
    // of case.
    EXPECT_EQ(Ini_ReadString(IniName(), "ruang", "awl1", ""), "07:30:00");
    // Room 3 was never edited, so it is written as an empty room with start 00:00:00 and an empty
    // Drs.
    EXPECT_EQ(Ini_ReadString(IniName(), "Ruang", "Awl3", ""), "00:00:00");
    EXPECT_EQ(Ini_ReadString(IniName(), "Ruang", "Drs3", "x"), "");

    ScheduleTable loaded(clock);
    Data_Load(loaded, 0);
    // Whole-row equality, so the two check flags switched off must come back off.
    EXPECT_EQ(loaded.row(0), r);
    EXPECT_EQ(loaded.row(1), late);
}

namespace {

// Eight named rooms 1..8, each starting at 8:00 plus its number in minutes.
void fillEightRooms(ScheduleTable &table)
{
    // Room n starts at 08:00 plus n minutes, so room 5 starts at 08:05, and the start identifies
    // the room after a reload.
    for (int i = 0; i < 8; ++i)
        table.post(i, room(i + 1, 8, i + 1, 60));
}

QStringList savedNames()
{
    QStringList names;
    // Reading key 9 as well shows that nothing is written beyond room 8.
    for (int n = 1; n <= 9; ++n)
        names << Ini_ReadString(IniName(), "Ruang", QStringLiteral("Ruang%1").arg(n), "<none>");
    return names;
}

} // namespace

TEST_F(ScheduleFileTest, RoomsAreSavedByTheirNumber)
{
    struct Case
    {
        const char *name;
        std::function<void(ScheduleTable &)> edit;
        QStringList names; // Ruang1..Ruang9 after the save
    };
    const QStringList all{"Ruang 1", "Ruang 2", "Ruang 3", "Ruang 4",
                          "Ruang 5", "Ruang 6", "Ruang 7", "Ruang 8"};
    const std::vector<Case> cases{
        {"deleted third room saves as an empty room 3",
         [](ScheduleTable &t) { t.remove(2); },
         {"Ruang 1", "Ruang 2", "", "Ruang 4", "Ruang 5", "Ruang 6", "Ruang 7", "Ruang 8",
          "<none>"}},
        {"deleted last room saves as an empty room 8",
         [](ScheduleTable &t) { t.remove(7); },
         {"Ruang 1", "Ruang 2", "Ruang 3", "Ruang 4", "Ruang 5", "Ruang 6", "Ruang 7", "",
          "<none>"}},
        {"row order does not matter, the number does",
         [](ScheduleTable &t) {
             const ScheduleRow first = t.row(0);
             t.remove(0);
             t.append(first);
         },
         all + QStringList{"<none>"}},
        {"a row without a number takes the free number",
         [](ScheduleTable &t) {
             t.remove(4);
             ScheduleRow fresh = room(5, 9, 0, 30);
             // Without a number, the row takes number 5, the one left free by the removal.
             fresh.no.reset();
             fresh.ruang = "Baru";
             t.append(fresh);
         },
         {"Ruang 1", "Ruang 2", "Ruang 3", "Ruang 4", "Baru", "Ruang 6", "Ruang 7", "Ruang 8",
          "<none>"}},
        {"a number taken twice: the later row takes the free number",
         [](ScheduleTable &t) {
             t.remove(1);
             // A copy of row 0 keeps number 1; as the later row it must take free number 2.
             ScheduleRow twin = t.row(0);
             twin.ruang = "Kembar";
             t.append(twin);
         },
         {"Ruang 1", "Kembar", "Ruang 3", "Ruang 4", "Ruang 5", "Ruang 6", "Ruang 7", "Ruang 8",
          "<none>"}},
        {"a ninth row is never written", [](ScheduleTable &t) { t.append(room(9, 9, 0, 30)); },
         all + QStringList{"<none>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, saves all eight rooms once, edits, then saves again.
        QFile::remove(SettingsPath());
        ScheduleTable edited(clock);
        Data_Load(edited, 0);
        fillEightRooms(edited);
        Data_Save(edited);
        c.edit(edited);
        Data_Save(edited);
        EXPECT_EQ(savedNames(), c.names);

        // Every room that is left comes back with its own zone and start.
        ScheduleTable loaded(clock);
        Data_Load(loaded, 0);
        ASSERT_EQ(loaded.rowCount(), 8);
        for (int n = 1; n <= 8; ++n) {
            const ScheduleRow &r = loaded.row(n - 1);
            EXPECT_EQ(r.no, n);
            EXPECT_EQ(r.ruang, c.names[n - 1]);
            if (r.ruang.startsWith("Ruang ")) {
                // Named rooms must keep their start: "Ruang 5" must start at 08:05; the renamed
                // rows are skipped.
                EXPECT_EQ(r.w_awl, TimeOfDay::fromHms(8, r.ruang.mid(6).toInt()));
            }
        }
    }
}

TEST_F(ScheduleFileTest, SaveIsOneReplaceThatKeepsTheOtherKeysBytes)
{
    // Mixed line endings and a trailing space in "Port = 3 " must survive the save byte for byte.
    const QByteArray others = "; Windows\r\n[ComPort]\r\nPort = 3 \nBaudRate=38400\r\n"
                              "[Speaker]\r\nVol_3=abc\r\n";
    writeIni(others + "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
    Data_Load(table, 0);
    ScheduleRow r = table.row(0);
    r.drs = 45;
    table.post(0, r);
    Data_Save(table);
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected = others + "[Ruang]\r\nRuang1=Lab A\r\nDrs1=45\r\nAwl1=07:30:00\r\n"
                                   "Status1=1111111\r\n";
    // Rooms 2 to 8 are written as empty rooms, each with start 00:00:00 and status 0000000.
    for (int n = 2; n <= 8; ++n)
        expected += "Ruang" + QByteArray::number(n) + "=\r\nDrs" + QByteArray::number(n) +
                    "=\r\nAwl" + QByteArray::number(n) + "=00:00:00\r\nStatus" +
                    QByteArray::number(n) + "=0000000\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // Only the settings file is left in the folder, so the replace leaves no temporary or backup
    // file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kiv-monitor.ini"});
}

// What stands in the settings file's place is neither read nor written over:
// the timetable loads as eight empty rooms, and saving it is refused.
TEST_F(ScheduleFileTest, ASettingsFileThatIsNoneLoadsEmptyRoomsAndIsNeverWritten)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> make;
    };
    const Case cases[] = {
        {"a symlink to /dev/zero",
         [](const QString &p) { return QFile::remove(p) && QFile::link("/dev/zero", p); }},
        {"a folder", [](const QString &p) { return QFile::remove(p) && QDir().mkdir(p); }},
        {"a 2 GB file", [](const QString &p) { return QFile::resize(p, 2LL << 30); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so what an earlier case left at the path does not carry
        // over.
        QTemporaryDir place;
        SetAppDir(place.path());
        const QString path = SettingsPath();
        writeIni("[Ruang]\r\nRuang1=Lab A\r\n");
        ASSERT_TRUE(c.make(path));
        const QFileInfo before(path);

        ScheduleTable loaded{clock};
        // Each case must still load ZoneCount rows, none with a name.
        Data_Load(loaded, 0);
        ASSERT_EQ(loaded.rowCount(), ZoneCount);
        for (int i = 0; i < loaded.rowCount(); ++i)
            EXPECT_TRUE(loaded.row(i).ruang.isEmpty());

        ScheduleRow r = loaded.row(0);
        r.ruang = "Lab B";
        loaded.post(0, r);
        try {
            // The save must throw; reaching the next line means it did not, and the case fails.
            Data_Save(loaded);
            ADD_FAILURE() << "saved";
        } catch (const Error &e) {
            // The error message must name the path it refused to write.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        const QFileInfo after(path);
        // Type and size unchanged show that what stands at the path was not replaced or written
        // into.
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
    }
    SetAppDir(dir.path());
}
