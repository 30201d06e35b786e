// The running timetable's edits reach their file at once (the settings'
// "Ruang" here, the general timetable): only what changed is written, the
// rest of the file stays, and a file that cannot be written is told once
// until a save works again, on a real full or read-only disk too.

#include "RealDiskFaults.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "calendar/DayTimetableSwitch.h"
#include "calendar/TimetableCalendar.h"
#include "schedule/ScheduleTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace kiv;

namespace {

const QByteArray Untouched = "; operator's notes\r\n[ComPort]\r\nPort = 3\r\n[Speaker]\r\n"
                             "Vol_3=abc\r\n";
const QByteArray Settings =
    Untouched + "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n";

class DayTimetableSaveTest : public ::testing::Test
{
protected:
    // The switch of a program whose settings file is in folder, started.
    void startIn(const QString &folder)
    {
        settings = folder + QStringLiteral("/kiv-monitor.ini");
        write(Settings);
        days.reset();
        days = std::make_unique<DayTimetableSwitch>(
            TimetableCalendar(folder + QStringLiteral("/Timetables"), settings), table, clock);
        QObject::connect(days.get(), &DayTimetableSwitch::saveFailed,
                         [this](const QString &m) { reports << m; });
        days->start();
    }
    void write(const QByteArray &bytes) const
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QString saved(const char *key) const
    {
        return Ini_ReadString(settings, QStringLiteral("Ruang"), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
    }
    void editDuration(int drs)
    {
        ScheduleRow r = table.row(0);
        r.drs = drs;
        table.post(0, r);
    }

    QTemporaryDir dir;
    QString settings;
    SimulatedClock clock{QDateTime(QDate(2026, 12, 17), QTime(7, 0))};
    ScheduleTable table{clock};
    std::unique_ptr<DayTimetableSwitch> days;
    QStringList reports;
};

} // namespace

TEST_F(DayTimetableSaveTest, EveryPostedChangeIsInTheFileAtOnceAndTheRestStays)
{
    startIn(dir.path());
    ASSERT_EQ(table.row(0).ruang, QStringLiteral("Lab A"));

    editDuration(45);
    EXPECT_EQ(saved("Drs1"), "45");
    EXPECT_TRUE(bytes().startsWith(Untouched)) << bytes().toStdString();

    ScheduleRow second = table.row(1);
    second.ruang = QStringLiteral("Aula");
    second.sts = true;
    table.post(1, second);
    EXPECT_EQ(saved("Ruang2"), "Aula");
    EXPECT_EQ(saved("Status2"), "1000000");

    // A deleted room is an empty room of its number at once.
    table.remove(1);
    EXPECT_EQ(saved("Ruang2"), "");
    EXPECT_EQ(saved("Ruang1"), "Lab A");
    EXPECT_TRUE(bytes().startsWith(Untouched));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DayTimetableSaveTest, ReReadsOfUnchangedRowsWriteNothing)
{
    startIn(dir.path());
    QFile::remove(settings); // a write would bring it back
    for (int i = 0; i < table.rowCount(); ++i)
        table.touch(i);
    table.post(0, table.row(0));
    EXPECT_FALSE(QFile::exists(settings));
}

TEST_F(DayTimetableSaveTest, AFailingSaveIsToldOnceUntilOneWorks)
{
    startIn(dir.path());
    // A folder where the file was: nothing can be written there.
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkdir(settings));
    for (int drs : {10, 20, 30})
        editDuration(drs);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("kiv-monitor.ini"))) << reports[0].toStdString();

    ASSERT_TRUE(QDir().rmdir(settings));
    write(Settings);
    editDuration(40);
    EXPECT_EQ(saved("Drs1"), "40");
    EXPECT_EQ(reports.size(), 1);

    // Failing again after a save that worked is told again.
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkdir(settings));
    editDuration(50);
    EXPECT_EQ(reports.size(), 2);
}

// A real disk that refuses, for a test run as root: the settings folder on a
// tmpfs filled to its last block, then on a read-only bind mount, in a mount
// namespace of the test's own. Each time: the old file stays, the operator is
// told once with the file and the system's reason, and the first edit after
// the fault is saved.
TEST_F(DayTimetableSaveTest, AFullOrReadOnlyDiskKeepsTheOldFileAndTheNextEditSaves)
{
    const QString mount = dir.filePath(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkdir(mount));
    const std::optional<std::string> outcome = RunInMountNamespace([&]() -> std::string {
        if (!MountTmpfs(mount, 256 * 1024))
            return "no tmpfs";
        startIn(mount);
        std::string failures;
        auto check = [&](bool ok, const std::string &what) {
            if (!ok)
                failures += what + "; ";
        };
        struct Fault
        {
            const char *reason;
            std::function<bool()> make;
            std::function<bool()> mend;
        };
        const Fault faults[] = {
            {"No space left on device", [&] { return FillToLastBlock(mount); },
             [&] { return ResizeTmpfs(mount, 1024 * 1024); }},
            {"Read-only file system", [&] { return MakeReadOnly(mount); },
             [&] {
                 return ::mount(nullptr, mount.toLocal8Bit().constData(), nullptr,
                                MS_REMOUNT | MS_BIND, nullptr) == 0;
             }},
        };
        int drs = 100;
        for (const Fault &fault : faults) {
            const QByteArray old = bytes();
            const int reported = int(reports.size());
            if (!fault.make())
                return std::string("cannot make: ") + fault.reason;
            for (int i = 0; i < 3; ++i)
                editDuration(++drs);
            check(bytes() == old, std::string(fault.reason) + ": the file changed");
            check(reports.size() == reported + 1, std::string(fault.reason) + ": told " +
                                                      std::to_string(reports.size() - reported));
            const QString told = reports.value(reported);
            check(told.contains(settings) && told.contains(QLatin1String(fault.reason)),
                  "told: " + told.toStdString());
            if (!fault.mend())
                return std::string("cannot mend: ") + fault.reason;
            editDuration(++drs);
            check(saved("Drs1") == QString::number(drs),
                  std::string(fault.reason) + ": not saved after the fault");
            check(reports.size() == reported + 1, "told again after it worked");
        }
        days.reset();
        return failures;
    });
    if (!outcome)
        GTEST_SKIP() << "no mount namespace here (not root, or not permitted)";
    EXPECT_EQ(*outcome, "");
}
