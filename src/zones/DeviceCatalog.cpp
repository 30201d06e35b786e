/*
 * Lists the machine's serial devices and builds a record for one of them. presentDevices
 * enumerates ports through QSerialPortInfo, keeps that enumeration in m_lastReading and returns
 * the paths in natural order without duplicates. deviceRecord reuses that reading when it holds
 * the device and enumerates again otherwise, then fills description, manufacturer and the kernel
 * driver name read from sysfs.
 */
#include "zones/DeviceCatalog.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace kiv {
namespace {

// Orders runs of digits by their value, so ttyS2 comes before ttyS10.
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Two digit runs are compared as numbers: for ttyS2 against ttyS10 the runs are "2" and
        // "10", and the shorter run sorts first.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            const QString na = a.mid(i, ei - i);
            const QString nb = b.mid(j, ej - j);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            // Runs of equal length compare digit by digit, which for digits is numeric order.
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a.at(i) != b.at(j))
                return a.at(i) < b.at(j);
            ++i;
            ++j;
        }
    }
    // One string ran out: the one with fewer characters left comes first, and equal leftovers give
    // false so a string is never less than itself.
    return a.size() - i < b.size() - j;
}

} // namespace

QStringList SystemDeviceCatalog::presentDevices() const
{
    QStringList devices;
    m_lastReading = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : std::as_const(m_lastReading))
        devices.append(info.systemLocation());
    std::sort(devices.begin(), devices.end(), naturalLess);
    // The sort puts equal paths next to each other, and only the first of each is kept.
    devices.removeDuplicates();
    return devices;
}

std::optional<DeviceRecord> SystemDeviceCatalog::deviceRecord(const QString &device) const
{
    const QFileInfo file(device);
    if (!file.exists())
        return std::nullopt;

    DeviceRecord record;
    // NameFriendly is never filled here, so its row is left out of the page.
    record.NameDeviceDos = device;
    // Symlinks (/dev/serial/by-id/..., the simulator's link) are matched by
    // the device they point to.
    const QString canonical = file.canonicalFilePath();
    const auto isTheDevice = [&](const QSerialPortInfo &info) {
        return info.systemLocation() == device || info.systemLocation() == canonical;
    };
    // A device missing from the last reading, such as one plugged in since, triggers a fresh
    // enumeration.
    QList<QSerialPortInfo> ports = m_lastReading;
    if (std::none_of(ports.cbegin(), ports.cend(), isTheDevice))
        ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : std::as_const(ports)) {
        if (!isTheDevice(info))
            continue;
        record.Description = info.description();
        record.Manufacturer = info.manufacturer();
        // The sysfs driver entry is a symlink whose last path component is the driver's name; no
        // link leaves Service empty.
        const QFileInfo driver(
            QStringLiteral("/sys/class/tty/%1/device/driver").arg(info.portName()));
        if (driver.isSymLink())
            record.Service = QFileInfo(driver.symLinkTarget()).fileName();
        break;
    }
    return record;
}

} // namespace kiv
