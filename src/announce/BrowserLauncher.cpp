#include "announce/BrowserLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace kiv {

void DesktopBrowserLauncher::openUrl(const QString &target)
{
    // The address is already fully percent-encoded; strict parsing keeps it
    // byte for byte.
    QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode));
}

void DesktopBrowserLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    QProcess::startDetached(program, arguments);
}

} // namespace kiv
