/*
 * Maps the numeric port setting to /dev/ttyS paths and back, port n standing for /dev/ttyS<n-1>.
 */
#include "zones/PortSettings.h"

#include <QRegularExpression>

namespace kiv {

namespace {
const QString TtySPrefix = QStringLiteral("/dev/ttyS");
}

QString DeviceForPortNumber(int portNumber)
{
    return TtySPrefix + QString::number(portNumber - 1);
}

int PortNumberForDevice(const QString &device)
{
    // Leading zeros and more than four digits do not match: /dev/ttyS4 gives 5, /dev/ttyS01 gives
    // 0.
    static const QRegularExpression ttyS(QStringLiteral("^/dev/ttyS(0|[1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch match = ttyS.match(device);
    if (!match.hasMatch())
        return 0;
    const int number = match.captured(1).toInt() + 1;
    // Port numbers are 16-bit.
    return number <= 0xFFFF ? number : 0;
}

} // namespace kiv
