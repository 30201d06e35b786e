#pragma once

#include "sysinfo/OperatingSystem.h"
#include "sysinfo/SystemFacts.h"

#include <QString>

#include <memory>

namespace kiv {

class Clock;
class TickCounter;

// The facts of the computer the program runs on, read from Linux: the host
// name, the user's passwd entry, /etc/os-release and uname, the time-stamp
// counter, /proc/meminfo, the temporary folder. The screen size is the one
// recorded at process start (ScreenWidth/ScreenHeight).
class LinuxSystemFacts : public SystemFacts
{
public:
    struct Options
    {
        QString osReleasePath = QStringLiteral("/etc/os-release");
        QString meminfoPath = QStringLiteral("/proc/meminfo");
        QString processStatusPath = QStringLiteral("/proc/self/status");
        QString tempPath;      // empty: the system's temporary folder
        QString kernelRelease; // empty: the running kernel's
        qint64 cpuMeasuringMs = 500;
        qint64 cpuSettleMs = 10;
    };

    // The counter defaults to the processor's time-stamp counter; both it and
    // the clock must outlive this object.
    explicit LinuxSystemFacts(Clock &clock);
    LinuxSystemFacts(Clock &clock, Options options, TickCounter *counter = nullptr);
    ~LinuxSystemFacts() override;

    QString versionString(const QString &name) const override;
    QString Sys_ComputerName() override;
    double Sys_CPUSpeed() override;
    QString Sys_UserName() override;
    QSize screenSize() const override;
    QString Sys_OSCaption() override;
    TscOperatingSystem operatingSystem() const override;
    MemoryStatus memoryStatus() override;
    QString tempPath() override;
    bool tempPathWritable() override;

private:
    Clock &m_clock;
    Options m_options;
    std::unique_ptr<TickCounter> m_ownCounter;
    TickCounter *m_counter;
    QString m_kernelRelease;
    TscSystemInfo m_sysInfo; // version facts fixed at creation
};

} // namespace kiv
