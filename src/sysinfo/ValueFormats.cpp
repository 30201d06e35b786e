#include "sysinfo/ValueFormats.h"

#include "base/Formats.h"

namespace kiv {

QString FormatGroupedDigits(qint64 value)
{
    return value == 0 ? QString() : FormatThousands(value);
}

QString FormatKilobytes(quint64 bytes)
{
    // bytes / 1024 is below 2^54, well inside qint64.
    return FormatGroupedDigits(qint64(bytes / 1024)) + QStringLiteral(" Kb");
}

} // namespace kiv
