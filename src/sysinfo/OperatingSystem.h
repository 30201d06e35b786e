#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

// The operating system's version facts as the information page shows them.
// On Linux they come from the kernel release ("6.1.0-18-amd64" gives 6, 1
// and 0); there is no platform family number and no service pack, so those
// stay 0 and empty, as they do when the version query fails.
struct TscOperatingSystem
{
    qint32 MajorVersion = 0;
    qint32 MinorVersion = 0;
    qint32 BuildNumber = 0;
    qint32 PlatFormID = 0;
    QString CSDVersion;

    // The leading "major.minor.patch" of a kernel release; missing or
    // unreadable numbers are 0.
    static TscOperatingSystem fromKernelRelease(const QString &release);
};

// Owns the version facts, read once when it is created and never refreshed.
class TscSystemInfo
{
public:
    TscSystemInfo();
    explicit TscSystemInfo(const QString &kernelRelease);

    const TscOperatingSystem &OperatingSystem() const { return m_operatingSystem; }

private:
    TscOperatingSystem m_operatingSystem;
};

// The running kernel's release (uname -r); empty when uname fails.
QString KernelRelease();

// The distribution's display name from the text of an os-release file:
// PRETTY_NAME, or "Linux" when the file has none (the default os-release
// itself documents). Shell-style quoting and escapes are undone.
QString OsPrettyName(const QByteArray &osRelease);

// The caption and version of the operating system: the os-release display name
// and the kernel release joined by one blank; "?" when the file cannot be read
// or the kernel release is unknown.
QString OsCaption(const QString &osReleasePath, const QString &kernelRelease);

} // namespace kiv
