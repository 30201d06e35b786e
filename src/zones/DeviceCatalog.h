#pragma once

#include <QSerialPortInfo>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// The facts the port page shows about one serial device. A fact the platform
// does not know stays empty (and its row is left out).
struct DeviceRecord
{
    QString NameDeviceDos; // the device path on this system
    QString NameFriendly;
    QString Description;
    QString Service; // the kernel driver
    QString Manufacturer;
};

// The serial devices of the computer.
class DeviceCatalog
{
public:
    virtual ~DeviceCatalog() = default;
    // Paths of the serial devices present, in display order.
    virtual QStringList presentDevices() const = 0;
    // The record of a device, none when the device does not exist.
    virtual std::optional<DeviceRecord> deviceRecord(const QString &device) const = 0;
};

// The catalog of this machine, from QSerialPortInfo and sysfs.
class SystemDeviceCatalog : public DeviceCatalog
{
public:
    QStringList presentDevices() const override;
    // From the last reading of the devices when it lists the device: each
    // reading walks every tty of the machine in sysfs.
    std::optional<DeviceRecord> deviceRecord(const QString &device) const override;

private:
    mutable QList<QSerialPortInfo> m_lastReading;
};

} // namespace kiv
