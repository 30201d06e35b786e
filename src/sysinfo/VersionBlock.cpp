#include "sysinfo/VersionBlock.h"

#include <QHash>

#ifndef KIV_FILE_VERSION
#error "KIV_FILE_VERSION must come from the build"
#endif

namespace kiv {

QString CompiledVersionString(const QString &name)
{
    static const QHash<QString, QString> block = {
        {QStringLiteral("FileVersion"), QStringLiteral(KIV_FILE_VERSION)},
        {QStringLiteral("ProductVersion"), QStringLiteral(KIV_FILE_VERSION)},
        {QStringLiteral("ProductName"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("FileDescription"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("CompanyName"), QStringLiteral("Kiv Monitor")},
        {QStringLiteral("OriginalFileName"), QStringLiteral("kiv-monitor")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) Kiv Monitor developers")},
    };
    return block.value(name);
}

} // namespace kiv
