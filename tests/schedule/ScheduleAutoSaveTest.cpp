/*
 * Checks that ScheduleAutoSave writes each posted or removed row of a ScheduleTable to the
 * settings file as the change happens, and passes failure messages to a callback that collects
 * them in reports. The fixture points the program folder at a temporary directory. It then writes
 * a settings file with other sections before [Ruang] and loads the table from it, so every test
 * starts from known bytes and a known row 0. Tests read the file back as raw bytes, to see the
 * other sections survive unchanged, or key by key through the program's own INI reader. The fault
 * tests put a folder, a full or read-only mount, or another non-file in the file's place. They
 * expect the failure to be reported, the old contents kept and the next working edit saved.
 */
#include "schedule/ScheduleAutoSave.h"
#include "RealDiskFaults.h"
#include "ScheduleFixtures.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class ScheduleAutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SettingsPath and IniName resolve against this folder, so every file the tests read,
        // remove or replace lies inside the temporary directory.
        SetAppDir(dir.path());
        SetIniName("kiv-monitor.ini");
        // Everything before [Ruang], the comment line and the spaces in "Port = 3" included, is
        // what later checks expect to find first and unchanged after a save.
        write("; operator's notes\r\n[ComPort]\r\nPort = 3\r\n[Speaker]\r\nVol_3=abc\r\n"
              "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
        // Mode 0 loads the file as written, so row 0 is Lab A with Drs 90, the row the tests edit.
        Data_Load(table, 0);
    }
    // Overwrites the whole settings file with exactly these bytes; the tests use it both to seed
    // the file and to put it back after removing or replacing it.
    void write(const QByteArray &bytes)
    {
        QFile f(SettingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(SettingsPath());
        // Returns a marker instead of failing when the file cannot be opened, so a byte comparison
        // fails with a readable value.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QString saved(const char *key) const
    {
        return Ini_ReadString(IniName(), "Ruang", key, "<none>");
    }
    QTemporaryDir dir;
    // Fixed at 07:00 on the fixtures' day; it is declared before table because members are built
    // in declaration order and the table takes it.
    SimulatedClock clock{at(7, 0)};
    ScheduleTable table{clock};
    QStringList reports;
};

} // namespace

TEST_F(ScheduleAutoSaveTest, EveryPostedChangeIsInTheFileAtOnce)
{
    // The saver is made after SetUp's load, so savesWritten counts only the three changes below.
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    // Exactly the bytes SetUp wrote before [Ruang]; each save must leave them at the start of the
    // file.
    const QByteArray untouched = "; operator's notes\r\n[ComPort]\r\nPort = 3\r\n[Speaker]\r\n"
                                 "Vol_3=abc\r\n";

    ScheduleRow r = table.row(0);
    r.drs = 45;
    table.post(0, r);
    EXPECT_EQ(saved("Drs1"), "45");
    EXPECT_TRUE(bytes().startsWith(untouched)) << bytes().toStdString();

    ScheduleRow second = table.row(1);
    second.ruang = "Aula";
    second.sts = true;
    table.post(1, second);
    EXPECT_EQ(saved("Ruang2"), "Aula");
    // Row 2 loaded empty with every flag off, so turning on only sts makes only the first position
    // 1.
    EXPECT_EQ(saved("Status2"), "1000000");

    // A deleted room is an empty room of its number at once.
    table.remove(1);
    // Row 1 holds the second room, and removing it leaves key 2 empty rather than moving later
    // rooms down.
    EXPECT_EQ(saved("Ruang2"), "");
    EXPECT_EQ(saved("Ruang1"), "Lab A");
    // Two posts and one removal make three saves.
    EXPECT_EQ(saver.savesWritten(), 3);
    EXPECT_TRUE(bytes().startsWith(untouched));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ScheduleAutoSaveTest, ReReadsOfUnchangedRowsWriteNothing)
{
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    const QByteArray before = bytes();
    // With the file gone, any save would create it again, so its absence afterwards proves nothing
    // was written.
    QFile::remove(SettingsPath()); // a write would bring it back
    for (int i = 0; i < table.rowCount(); ++i)
        table.touch(i);
    // Posting a row equal to the stored one is not a change and must not save either.
    table.post(0, table.row(0));
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_EQ(saver.savesWritten(), 0);
    write(before);
}

TEST_F(ScheduleAutoSaveTest, AFailingSaveIsReportedOnceUntilOneWorks)
{
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    const QByteArray before = bytes();
    // A folder where the file was: nothing can be written there.
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    // A directory with the file's name makes every attempt to replace the file fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("kiv-monitor.ini"));
    // Three changed values, three failed saves, yet the expectation below is a single report.
    for (int drs : {10, 20, 30}) {
        ScheduleRow r = table.row(0);
        r.drs = drs;
        table.post(0, r);
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("kiv-monitor.ini")) << reports[0].toStdString();

    // Putting the file back lets the next save succeed; it adds no report, and savesWritten counts
    // only that one success.
    ASSERT_TRUE(QDir(dir.path()).rmdir("kiv-monitor.ini"));
    write(before);
    ScheduleRow r = table.row(0);
    r.drs = 40;
    table.post(0, r);
    EXPECT_EQ(saved("Drs1"), "40");
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(saver.savesWritten(), 1);
}

// A real disk that refuses, for a test run as root: the settings folder on a
// tmpfs filled to its last block, then on a read-only bind mount, in a mount
// namespace of the test's own. Each time: the old file stays, the operator is
// told once with the file and the system's reason, and the first edit after
// the fault is saved.
TEST_F(ScheduleAutoSaveTest, AFullOrReadOnlyDiskKeepsTheOldFileAndTheNextEditSaves)
{
    // The mount point lies inside the temporary directory, so the fixture's cleanup removes it.
    const QString mount = dir.filePath("mnt");
    ASSERT_TRUE(QDir().mkdir(mount));
    const QByteArray before = bytes();
    // An empty optional means no private mount namespace could be made, and the test is skipped.
    // Otherwise the lambda's string lists each failed check, and an empty string means all passed.
    const std::optional<std::string> outcome = RunInMountNamespace([&]() -> std::string {
        // A 256 KiB tmpfs is small enough to fill completely.
        if (!MountTmpfs(mount, 256 * 1024))
            return "no tmpfs";
        // From here SettingsPath lies on the tmpfs; the folder is set back after the namespace
        // ends, skipped or not.
        SetAppDir(mount);
        write(before);
        ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
        std::string failures;
        // Gathers failed conditions into one string for the lambda to return, which is compared
        // with an empty string once the namespace ends.
        auto check = [&](bool ok, const std::string &what) {
            if (!ok)
                failures += what + "; ";
        };
        auto edit = [&](int drs) {
            ScheduleRow r = table.row(0);
            r.drs = drs;
            table.post(0, r);
        };
        // reason is the system's error text that the report must end with; make brings the fault
        // about and mend undoes it.
        struct Fault
        {
            const char *reason;
            std::function<bool()> make;
            std::function<bool()> mend;
        };
        // The faults run in this order: filling the disk, then, after the tmpfs has been grown to
        // 1 MiB, a read-only bind mount.
        const Fault faults[] = {
            {"No space left on device", [&] { return FillToLastBlock(mount); },
             [&] { return ResizeTmpfs(mount, 1024 * 1024); }},
            {"Read-only file system", [&] { return MakeReadOnly(mount); },
             [&] {
                 // Remounting the bind without a read-only flag makes the mount writable again.
                 return ::mount(nullptr, mount.toLocal8Bit().constData(), nullptr,
                                MS_REMOUNT | MS_BIND, nullptr) == 0;
             }},
        };
        // Each edit raises drs by one, so every post is a real change and never skipped as
        // unchanged: the first fault gets 101 to 103 and then 104 saves, the second 105 to 107 and
        // then 108.
        int drs = 100;
        for (const Fault &fault : faults) {
            // The file as it stood before the fault, which the failed edits must leave byte for
            // byte.
            const QByteArray old = bytes();
            const int reported = int(reports.size());
            if (!fault.make())
                return std::string("cannot make: ") + fault.reason;
            for (int i = 0; i < 3; ++i)
                edit(++drs);
            check(bytes() == old, std::string(fault.reason) + ": the file changed");
            check(reports.size() == reported + 1, std::string(fault.reason) + ": told " +
                                                      std::to_string(reports.size() - reported));
            // value() gives an empty string when no new report came, instead of indexing past the
            // end.
            const QString told = reports.value(reported);
            check(told == "Unable to write to " + SettingsPath() + ": " + fault.reason,
                  "told: " + told.toStdString());
            if (!fault.mend())
                return std::string("cannot mend: ") + fault.reason;
            edit(++drs);
            check(saved("Drs1") == QString::number(drs),
                  std::string(fault.reason) + ": not saved after the fault");
            // A save that works after the fault must not add a second report.
            check(reports.size() == reported + 1, "told again after it worked");
        }
        return failures;
    });
    SetAppDir(dir.path());
    if (!outcome)
        GTEST_SKIP() << "no mount namespace here (not root, or not permitted)";
    EXPECT_EQ(*outcome, "");
}

// What stands in the settings file's place is neither read nor written over:
// the timetable loads as eight empty rooms, and saving it is refused.
TEST_F(ScheduleAutoSaveTest, ASettingsFileThatIsNoneLoadsEmptyRoomsAndIsNeverWritten)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> make;
    };
    // The sparse 2 GiB file still begins with the seeded [Ruang] text, yet the load must not take
    // Lab A from it.
    const Case cases[] = {
        {"a symlink to /dev/zero",
         [](const QString &p) { return QFile::remove(p) && QFile::link("/dev/zero", p); }},
        {"a folder", [](const QString &p) { return QFile::remove(p) && QDir().mkdir(p); }},
        {"a 2 GB file", [](const QString &p) { return QFile::resize(p, 2LL << 30); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so no case sees what an earlier case left in the file's
        // place.
        QTemporaryDir place;
        SetAppDir(place.path());
        const QString path = SettingsPath();
        write("[Ruang]\r\nRuang1=Lab A\r\n");
        ASSERT_TRUE(c.make(path));
        const QFileInfo before(path);

        ScheduleTable loaded{clock};
        // Every case must still give ZoneCount rows, all with empty names.
        Data_Load(loaded, 0);
        ASSERT_EQ(loaded.rowCount(), ZoneCount);
        for (int i = 0; i < loaded.rowCount(); ++i)
            EXPECT_TRUE(loaded.row(i).ruang.isEmpty());

        ScheduleAutoSave saver(loaded, [this](const QString &m) { reports << m; });
        ScheduleRow r = loaded.row(0);
        r.ruang = "Lab B";
        // The automatic save that this post triggers fails and is reported through the callback.
        loaded.post(0, r);
        // A direct save is refused with an Error as well.
        EXPECT_THROW(Data_Save(loaded), Error);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_TRUE(reports.last().contains(path)) << reports.last().toStdString();
        const QFileInfo after(path);
        // Type and size unchanged show that nothing replaced or wrote into what stands at the
        // path.
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        // Cleared so the next case's report check looks only at its own reports.
        reports.clear();
    }
    SetAppDir(dir.path());
}
