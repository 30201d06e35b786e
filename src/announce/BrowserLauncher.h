#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// How an address reaches a web browser. Neither call goes through a shell,
// and neither waits for the browser; both tell whether anything was started.
class BrowserLauncher
{
public:
    virtual ~BrowserLauncher() = default;

    // The desktop's handler for the target's scheme (https:, microsoft-edge:).
    virtual bool openUrl(const QString &target) = 0;
    // A browser program with its arguments, started detached.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};

// QDesktopServices for addresses, QProcess::startDetached for programs.
class DesktopBrowserLauncher : public BrowserLauncher
{
public:
    bool openUrl(const QString &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace kiv
