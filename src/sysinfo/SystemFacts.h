#pragma once

#include "sysinfo/MemoryStatus.h"
#include "sysinfo/OperatingSystem.h"

#include <QSize>
#include <QString>

namespace kiv {

// Everything the information page asks of the computer it runs on. The real
// source is LinuxSystemFacts; unit tests hand in exact values through a fake.
class SystemFacts
{
public:
    virtual ~SystemFacts() = default;

    // A string of the program's version block by its name ("FileVersion",
    // "ProductName", ...); empty when the block has no such entry.
    virtual QString versionString(const QString &name) const = 0;
    // The computer's name; empty when the query fails.
    virtual QString Sys_ComputerName() = 0;
    // The processor clock in MHz; 0 where it cannot be measured.
    virtual double Sys_CPUSpeed() = 0;
    // The user running the program; "Unknown" when the query fails.
    virtual QString Sys_UserName() = 0;
    // The primary screen's size in pixels, as taken at process start.
    virtual QSize screenSize() const = 0;
    // The operating system's caption and version; "?" when the query fails.
    virtual QString Sys_OSCaption() = 0;
    // The version facts, fixed when the source was created.
    virtual TscOperatingSystem operatingSystem() const = 0;
    virtual MemoryStatus memoryStatus() = 0;
    // The temporary folder, ending with a separator.
    virtual QString tempPath() = 0;
    // Whether the program can create a file in that folder.
    virtual bool tempPathWritable() = 0;
};

} // namespace kiv
