#include "sysinfo/MemoryStatus.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>

namespace kiv {
namespace {

// "MemTotal:       16314052 kB" -> bytes; -1 when the key is absent.
qint64 kilobyteField(const QByteArray &text, const QByteArray &key)
{
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != key)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        const bool inKilobytes = parts.size() > 1 && parts.at(1).toLower() == "kb";
        return inKilobytes ? value * 1024 : value;
    }
    return -1;
}

quint64 orZero(qint64 v)
{
    return v < 0 ? 0 : quint64(v);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Files under /proc report size 0, so read until the end rather than by size.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

MemoryStatus ParseMeminfo(const QByteArray &meminfo)
{
    MemoryStatus m;
    m.totalPhys = orZero(kilobyteField(meminfo, "MemTotal"));
    qint64 avail = kilobyteField(meminfo, "MemAvailable");
    if (avail < 0)
        avail = kilobyteField(meminfo, "MemFree");
    m.availPhys = qMin(orZero(avail), m.totalPhys);
    m.totalPageFile = orZero(kilobyteField(meminfo, "SwapTotal"));
    m.availPageFile = qMin(orZero(kilobyteField(meminfo, "SwapFree")), m.totalPageFile);
    if (m.totalPhys > 0) {
        const quint64 used = m.totalPhys - m.availPhys;
        // Rounded to the nearest percent; computed in floating point because
        // used * 100 could overflow on a machine with exabytes, however unlikely.
        m.memoryLoad = int(double(used) * 100.0 / double(m.totalPhys) + 0.5);
    }
    return m;
}

quint64 ParseVmSize(const QByteArray &status)
{
    return orZero(kilobyteField(status, "VmSize"));
}

quint64 ProcessAddressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return quint64(limit.rlim_cur);
    if (sizeof(void *) >= 8)
        return quint64(1) << 47; // 128 TiB: the user half of a 48-bit address space
    return quint64(3) << 30;     // 3 GiB: the usual user split on 32-bit kernels
}

MemoryStatus ReadMemoryStatus(const QString &meminfoPath, const QString &statusPath)
{
    MemoryStatus m = ParseMeminfo(readAll(meminfoPath));
    m.totalVirtual = ProcessAddressSpaceLimit();
    const quint64 mapped = ParseVmSize(readAll(statusPath));
    m.availVirtual = mapped < m.totalVirtual ? m.totalVirtual - mapped : 0;
    return m;
}

} // namespace kiv
