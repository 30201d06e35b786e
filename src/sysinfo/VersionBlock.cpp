/*
 * Looks version entries up by exact, case-sensitive name in one fixed table.
 */
#include "sysinfo/VersionBlock.h"

#include "base/BuildVersion.h"

#include <QHash>

namespace kiv {

QString CompiledVersionString(const QString &name)
{
    // Built once on first call; both version entries share the build's version text.
    static const QHash<QString, QString> block = {
        {QStringLiteral("FileVersion"), QString::fromLatin1(BuildVersion)},
        {QStringLiteral("ProductVersion"), QString::fromLatin1(BuildVersion)},
        {QStringLiteral("ProductName"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("FileDescription"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("CompanyName"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("OriginalFileName"), QStringLiteral("kiv-monitor")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) Kiv Monitor developers")},
    };
    // QHash::value yields an empty QString for a missing key.
    return block.value(name);
}

} // namespace kiv
