#pragma once

#include <QString>

namespace kiv {

// Port number n is the device /dev/ttyS<n-1>, so the numeric port setting of
// the settings file keeps its meaning; other devices (USB adapters, the relay
// simulator's pseudo-terminal) are named by their path.
QString DeviceForPortNumber(int portNumber);
// The port number of a /dev/ttyS<k> path, 0 for any other device.
int PortNumberForDevice(const QString &device);

// What the port settings dialog edits.
struct PortSettings
{
    QString device;
    qint32 baudRate = 0;
};

} // namespace kiv
