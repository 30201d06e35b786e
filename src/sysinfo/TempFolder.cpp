/*
 * Returns the system temporary folder with a trailing slash added when missing, and decides
 * writability by creating a real probe file there.
 */
#include "sysinfo/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kiv {

QString SystemTempPath()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool CanCreateFileIn(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The XXXXXX becomes a unique suffix, so parallel probes pick different names.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("kiv-probe-XXXXXX")));
    return probe.open(); // removed again when probe goes out of scope
}

} // namespace kiv
