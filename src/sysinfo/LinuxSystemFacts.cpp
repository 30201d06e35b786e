/*
 * Answers the program's system questions on Linux by handing each to a small reader: gethostname,
 * getpwuid_r, os-release and uname, the tick counter, the /proc memory files and the temporary
 * folder. The kernel release is fixed when the object is built and feeds both the version facts
 * and the caption. Options lets every path, the release and the timing be replaced.
 */
#include "sysinfo/LinuxSystemFacts.h"

#include "base/ProgramPaths.h"
#include "sysinfo/CpuSpeed.h"
#include "sysinfo/TempFolder.h"
#include "sysinfo/VersionBlock.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kiv {
namespace {

constexpr int MaxComputerName = 256;
constexpr int MaxUserName = 254;

} // namespace

LinuxSystemFacts::LinuxSystemFacts(Clock &clock) : LinuxSystemFacts(clock, Options()) {}

// Member order matters: m_ownCounter is created before m_counter reads it, and m_kernelRelease
// before m_sysInfo is built from it. A counter passed in is borrowed; otherwise a TimeStampCounter
// is owned here.
LinuxSystemFacts::LinuxSystemFacts(Clock &clock, Options options, TickCounter *counter)
    : m_clock(clock), m_options(std::move(options)),
      m_ownCounter(counter ? nullptr : std::make_unique<TimeStampCounter>()),
      m_counter(counter ? counter : m_ownCounter.get()),
      m_kernelRelease(m_options.kernelRelease.isEmpty() ? KernelRelease()
                                                        : m_options.kernelRelease),
      m_sysInfo(m_kernelRelease)
{
}

LinuxSystemFacts::~LinuxSystemFacts() = default;

QString LinuxSystemFacts::versionString(const QString &name) const
{
    return CompiledVersionString(name);
}

QString LinuxSystemFacts::Sys_ComputerName()
{
    char name[MaxComputerName + 1] = {};
    if (gethostname(name, MaxComputerName) != 0)
        return {};
    name[MaxComputerName] = '\0'; // a truncated name need not be terminated
    return QString::fromLocal8Bit(name);
}

double LinuxSystemFacts::Sys_CPUSpeed()
{
    // A new meter per call, so each call measures again and blocks for about settle plus period:
    // 10 + 500 ms with the default options.
    CpuSpeedMeter meter(*m_counter, m_clock, m_options.cpuMeasuringMs, m_options.cpuSettleMs);
    return meter.measureMHz();
}

QString LinuxSystemFacts::Sys_UserName()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when it has no suggestion; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // Any failure, no entry for the effective user, or an empty name gives "Unknown".
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || !*found->pw_name)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(found->pw_name).left(MaxUserName);
}

QSize LinuxSystemFacts::screenSize() const
{
    return QSize(ScreenWidth(), ScreenHeight());
}

QString LinuxSystemFacts::Sys_OSCaption()
{
    return OsCaption(m_options.osReleasePath, m_kernelRelease);
}

TscOperatingSystem LinuxSystemFacts::operatingSystem() const
{
    return m_sysInfo.OperatingSystem();
}

MemoryStatus LinuxSystemFacts::memoryStatus()
{
    return ReadMemoryStatus(m_options.meminfoPath, m_options.processStatusPath);
}

QString LinuxSystemFacts::tempPath()
{
    if (m_options.tempPath.isEmpty())
        return SystemTempPath();
    QString path = m_options.tempPath;
    // "/tmp/x" becomes "/tmp/x/"; a path already ending in a slash is kept as is.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool LinuxSystemFacts::tempPathWritable()
{
    return CanCreateFileIn(tempPath());
}

} // namespace kiv
