#pragma once

#include "sysinfo/SystemFacts.h"

#include <QHash>
#include <functional>

namespace kiv::test {

// Facts with exact values a test sets; counts the CPU measurements so a test
// can see the refresh asks each time.
class FakeSystemFacts : public SystemFacts
{
public:
    QHash<QString, QString> version;
    QString computerName = QStringLiteral("LAB-PC");
    double cpuMHz = 2893.4;
    QString userName = QStringLiteral("operator");
    QSize screen{1366, 768};
    QString osCaption = QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64");
    TscOperatingSystem os;
    MemoryStatus memory;
    QString temp = QStringLiteral("/tmp/");
    bool tempWritable = true;
    int cpuMeasurements = 0;
    std::function<void()> onUserName; // lets a test make a query fail

    QString versionString(const QString &name) const override { return version.value(name); }
    QString Sys_ComputerName() override { return computerName; }
    double Sys_CPUSpeed() override
    {
        ++cpuMeasurements;
        return cpuMHz;
    }
    QString Sys_UserName() override
    {
        if (onUserName)
            onUserName();
        return userName;
    }
    QSize screenSize() const override { return screen; }
    QString Sys_OSCaption() override { return osCaption; }
    TscOperatingSystem operatingSystem() const override { return os; }
    MemoryStatus memoryStatus() override { return memory; }
    QString tempPath() override { return temp; }
    bool tempPathWritable() override { return tempWritable; }
};

} // namespace kiv::test
