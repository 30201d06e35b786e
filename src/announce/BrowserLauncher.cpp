#include "announce/BrowserLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace kiv {

bool DesktopBrowserLauncher::openUrl(const QString &target)
{
    // The address is already fully percent-encoded; strict parsing keeps it
    // byte for byte.
    return QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode));
}

bool DesktopBrowserLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace kiv
