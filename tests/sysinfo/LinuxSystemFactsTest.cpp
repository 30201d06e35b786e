/*
 * Tests the Linux sources of the system facts. Parsers are fed fixed text or files in a
 * QTemporaryDir: os-release, kernel release numbers, meminfo, the process status file and the temp
 * folder probe. LinuxSystemFacts is then read on this machine, once directly and once through a
 * full SysInfoRefresher pass. The real-machine tests check only ranges, and their Options shorten
 * the CPU measurement to 20 ms with no settling sleep.
 */
#include "sysinfo/LinuxSystemFacts.h"
#include "base/Clock.h"
#include "base/Formats.h"
#include "base/ProgramPaths.h"
#include "sysinfo/CpuSpeed.h"
#include "sysinfo/InfoTable.h"
#include "sysinfo/MemoryStatus.h"
#include "sysinfo/OperatingSystem.h"
#include "sysinfo/SysInfoRefresher.h"
#include "sysinfo/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace kiv;

namespace {

// A failed write is reported with ADD_FAILURE, but the path is still returned, so the test goes on
// and fails at its own checks.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

TEST(OsRelease, PrettyNameWithItsQuotingUndone)
{
    const struct
    {
        const char *file;
        const char *name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Ubuntu 22.04.4 LTS'\n", "Ubuntu 22.04.4 LTS"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", "Say \"hi\" \\ $HOME"},
        {"# PRETTY_NAME=\"commented\"\nID=arch\n", "Linux"},
        {"", "Linux"},
    };
    // Double, single or no quotes are undone. Backslash escapes inside double quotes give the
    // escaped character. A commented PRETTY_NAME is ignored, and text without one, empty text
    // included, gives "Linux".
    for (const auto &c : cases)
        EXPECT_EQ(OsPrettyName(c.file), QString::fromLatin1(c.name)) << c.file;
}

TEST(OsRelease, CaptionIsNameAndKernelOrQuestionMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = writeFile(dir, "os-release", "PRETTY_NAME=\"Debian GNU/Linux 12\"\n");
    // The caption is the pretty name, a space and the kernel release. A missing file, an empty
    // release or a folder in place of the file each give "?".
    EXPECT_EQ(OsCaption(file, "6.1.0-18-amd64"), "Debian GNU/Linux 12 6.1.0-18-amd64");
    EXPECT_EQ(OsCaption(dir.filePath("missing"), "6.1.0-18-amd64"), "?");
    EXPECT_EQ(OsCaption(file, ""), "?");
    EXPECT_EQ(OsCaption(dir.path(), "6.1.0-18-amd64"), "?"); // a folder, not a file
}

TEST(KernelRelease, VersionMembersFromTheLeadingNumbers)
{
    const struct
    {
        const char *release;
        int major, minor, build;
    } cases[] = {{"6.1.0-18-amd64", 6, 1, 0},
                 {"6.18.44-fc-v1782", 6, 18, 44},
                 {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
                 {"4.19", 4, 19, 0},
                 {"7", 7, 0, 0},
                 {"weird", 0, 0, 0},
                 {"", 0, 0, 0}};
    for (const auto &c : cases) {
        const TscOperatingSystem os = TscSystemInfo(c.release).OperatingSystem();
        EXPECT_EQ(os.MajorVersion, c.major) << c.release;
        EXPECT_EQ(os.MinorVersion, c.minor) << c.release;
        EXPECT_EQ(os.BuildNumber, c.build) << c.release;
        EXPECT_EQ(os.PlatFormID, 0) << c.release;
        EXPECT_TRUE(os.CSDVersion.isEmpty()) << c.release;
    }
}

TEST(Meminfo, SixtyFourBitFiguresAndTheLoad)
{
    const QByteArray text = "MemTotal:       65838164 kB\n"
                            "MemFree:         1000000 kB\n"
                            "MemAvailable:   36211990 kB\n"
                            "Buffers:          123456 kB\n"
                            "SwapTotal:       8388604 kB\n"
                            "SwapFree:        8388604 kB\n";
    // kB figures are multiplied by 1024 into 64-bit byte counts; 65838164 × 1024 does not fit in
    // 32 bits. The load is rounded, not truncated: 44.99 % must show as 45.
    const MemoryStatus m = ParseMeminfo(text);
    EXPECT_EQ(m.totalPhys, quint64(65838164) * 1024);
    EXPECT_EQ(m.availPhys, quint64(36211990) * 1024);
    EXPECT_EQ(m.totalPageFile, quint64(8388604) * 1024);
    EXPECT_EQ(m.availPageFile, quint64(8388604) * 1024);
    EXPECT_EQ(m.memoryLoad, 45); // 29626174 / 65838164 = 44.99 %
}

TEST(Meminfo, OldKernelsWithoutMemAvailableAndMissingLines)
{
    // Without MemAvailable, MemFree stands in as available, so 250 of 1000 kB gives a load of 75.
    // Without swap lines the page-file figures are 0, and empty text gives zeros with a load of 0.
    const MemoryStatus m = ParseMeminfo("MemTotal: 1000 kB\nMemFree: 250 kB\n");
    EXPECT_EQ(m.availPhys, quint64(250) * 1024);
    EXPECT_EQ(m.memoryLoad, 75);
    EXPECT_EQ(m.totalPageFile, 0u); // no swap: " Kb" on the page
    const MemoryStatus empty = ParseMeminfo("");
    EXPECT_EQ(empty.totalPhys, 0u);
    EXPECT_EQ(empty.memoryLoad, 0);
}

TEST(Meminfo, VirtualFiguresFromTheProcessStatusFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString meminfo = writeFile(dir, "meminfo", "MemTotal: 2000 kB\nMemAvailable: 500 kB\n");
    const QString status = writeFile(dir, "status",
                                     "Name:\tkiv\nVmPeak:\t  999999 kB\n"
                                     "VmSize:\t  262144 kB\n");
    // Only the VmSize line counts; VmPeak in the same file is ignored.
    EXPECT_EQ(ParseVmSize("VmSize:\t  262144 kB\n"), quint64(262144) * 1024);
    const MemoryStatus m = ReadMemoryStatus(meminfo, status);
    EXPECT_EQ(m.totalPhys, quint64(2000) * 1024);
    // Total virtual is the process's address space limit. Available virtual is that limit less
    // VmSize, here 262144 kB.
    EXPECT_EQ(m.totalVirtual, ProcessAddressSpaceLimit());
    EXPECT_EQ(m.availVirtual, m.totalVirtual - quint64(262144) * 1024);

    // Unreadable files give zero physical figures and, with no VmSize to subtract, the whole limit
    // as available.
    const MemoryStatus missing = ReadMemoryStatus(dir.filePath("none"), dir.filePath("none"));
    EXPECT_EQ(missing.totalPhys, 0u);
    EXPECT_EQ(missing.availVirtual, missing.totalVirtual);
}

TEST(TempFolder, WritableOnlyWhereAFileCanBeCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = writeFile(dir, "plain-file", "x");
    EXPECT_TRUE(CanCreateFileIn(dir.path()));
    // The probe file is removed again, so only the fixture's file remains.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"plain-file"})
        << "the probe file must be removed again";
    EXPECT_FALSE(CanCreateFileIn(dir.filePath("does-not-exist")));
    // A plain file, a missing folder and an empty path each count as not writable.
    EXPECT_FALSE(CanCreateFileIn(file));
    EXPECT_FALSE(CanCreateFileIn(""));
    // Nobody, not even root, creates files in /proc.
    EXPECT_FALSE(CanCreateFileIn("/proc"));
}

TEST(TempFolder, SystemTempPathEndsWithASeparator)
{
    EXPECT_TRUE(SystemTempPath().endsWith('/'));
    // The system temp folder gets a trailing separator and, once links are resolved, is the same
    // folder as Qt's.
    EXPECT_EQ(QDir(SystemTempPath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

// The real facts of this machine, within what any Linux machine gives.
TEST(LinuxSystemFacts, RealFactsArePlausible)
{
    SystemClock clock;
    LinuxSystemFacts::Options options;
    options.cpuMeasuringMs = 20; // enough for a plausibility check
    options.cpuSettleMs = 0;
    LinuxSystemFacts facts(clock, options);

    EXPECT_EQ(facts.versionString("FileVersion"), "1.0.0.1");
    EXPECT_EQ(facts.versionString("ProductName"), "Kiv Monitor");
    EXPECT_EQ(facts.versionString("NoSuchEntry"), "");

    EXPECT_FALSE(facts.Sys_ComputerName().isEmpty());
    // The computer name is the host name Qt reports.
    EXPECT_EQ(facts.Sys_ComputerName(), QSysInfo::machineHostName());

    const passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    // The user name belongs to the effective user id, so it is root when the tests run as root.
    EXPECT_EQ(facts.Sys_UserName(), QString::fromLocal8Bit(pw->pw_name));

    const QString release = KernelRelease();
    ASSERT_FALSE(release.isEmpty());
    const QString caption = facts.Sys_OSCaption();
    // Without /etc/os-release the caption is "?" and this check is skipped. With it, the caption
    // is a non-empty name, a space and the release.
    if (QFile::exists("/etc/os-release")) {
        EXPECT_TRUE(caption.endsWith(" " + release)) << caption.toStdString();
        EXPECT_GT(caption.size(), release.size() + 1);
    }
    EXPECT_GT(facts.operatingSystem().MajorVersion, 0);

    const MemoryStatus m = facts.memoryStatus();
    EXPECT_GT(m.totalPhys, 0u);
    EXPECT_GT(m.availPhys, 0u);
    EXPECT_LE(m.availPhys, m.totalPhys);
    EXPECT_LE(m.availPageFile, m.totalPageFile);
    EXPECT_GE(m.memoryLoad, 0);
    EXPECT_LE(m.memoryLoad, 100);
    // Available virtual memory must be positive and below the total.
    EXPECT_GT(m.totalVirtual, m.availVirtual);
    EXPECT_GT(m.availVirtual, 0u);

    EXPECT_TRUE(facts.tempPath().endsWith('/'));
    EXPECT_TRUE(facts.tempPathWritable());

    const double mhz = facts.Sys_CPUSpeed();
    // The expected speed depends on whether this machine has a usable counter; without one the
    // speed is 0.
    if (TimeStampCounter().available()) {
        // Any counter of a machine built this century, with generous margins for
        // a loaded host.
        EXPECT_GT(mhz, 50.0);
        EXPECT_LT(mhz, 20000.0);
    } else {
        EXPECT_EQ(mhz, 0.0);
    }
}

// Refreshing twice from the real facts must still give 30 rows. A missing os-release file shows as
// "?". /proc as temp folder is shown with a slash added and as not writable.
TEST(LinuxSystemFacts, RefreshFromTheRealSource)
{
    App_SetFormats();
    // The Display row shows the size set here.
    SetScreenSize(1366, 768);
    SystemClock clock;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinuxSystemFacts::Options options;
    options.cpuMeasuringMs = 20;
    options.cpuSettleMs = 0;
    options.osReleasePath = dir.filePath("no-os-release");
    options.tempPath = "/proc";
    LinuxSystemFacts facts(clock, options);
    InfoTable table;
    SysInfoRefresher refresher(facts, table);

    refresher.SysInfo_Refresh();
    refresher.SysInfo_Refresh();
    ASSERT_EQ(table.size(), 30);
    QHash<QString, QString> shown;
    for (const InfoRow &r : table.rows())
        shown.insert(r.item_nm, r.item_val);
    EXPECT_EQ(shown.value("Versi "), "1.0.0.1");
    EXPECT_EQ(shown.value("Display"), "1366 x 768");
    EXPECT_EQ(shown.value("OS Name "), "?");
    EXPECT_EQ(shown.value("TempPath Name"), "/proc/");
    EXPECT_EQ(shown.value("TempPath Status"), "ReaOnly");
    EXPECT_TRUE(shown.value("Total Physical").endsWith(" Kb"));
    EXPECT_GT(shown.value("Total Physical").size(), 3);
    EXPECT_TRUE(shown.value("Memory Used").endsWith('%'));
}

} // namespace
