#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kiv {

// The memory figures of the information page, in bytes. 64-bit throughout:
// machines with more than 4 GiB are the rule, not the exception.
struct MemoryStatus
{
    int memoryLoad = 0; // percent of physical memory in use, 0..100
    quint64 totalPhys = 0;
    quint64 availPhys = 0;
    quint64 totalPageFile = 0;
    quint64 availPageFile = 0;
    quint64 totalVirtual = 0;
    quint64 availVirtual = 0;
};

// Physical memory and swap from the text of /proc/meminfo (MemTotal,
// MemAvailable or MemFree when the kernel is too old for it, SwapTotal,
// SwapFree); the load is derived from the physical figures. Missing lines
// leave their figures 0.
MemoryStatus ParseMeminfo(const QByteArray &meminfo);

// The process's mapped address space in bytes (VmSize) from the text of
// /proc/self/status; 0 when the line is missing.
quint64 ParseVmSize(const QByteArray &status);

// The size of the address space a process may use: its RLIMIT_AS when that is
// finite, otherwise the user half of the usual virtual address space.
quint64 ProcessAddressSpaceLimit();

// Reads the memory figures from the given files; an unreadable file leaves
// its figures 0.
MemoryStatus ReadMemoryStatus(const QString &meminfoPath = QStringLiteral("/proc/meminfo"),
                              const QString &statusPath = QStringLiteral("/proc/self/status"));

} // namespace kiv
