/*
 * Derives the operating system's version facts and display caption from uname and an os-release
 * file. The kernel release is parsed for its leading numbers, and the os-release PRETTY_NAME is
 * unquoted and joined with that release for the caption.
 */
#include "sysinfo/OperatingSystem.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <sys/utsname.h>

namespace kiv {
namespace {

// Undoes the quoting os-release allows: "…" with \" \\ \$ \` escapes, '…', or bare.
QString unquote(const QByteArray &raw)
{
    const QString v = QString::fromUtf8(raw.trimmed());
    // Single quotes allow no escapes, so the inner text is returned as it stands.
    if (v.size() >= 2 && v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))
        return v.mid(1, v.size() - 2);
    if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) {
        QString out;
        const QString inner = v.mid(1, v.size() - 2);
        for (int i = 0; i < inner.size(); ++i) {
            // A backslash drops itself and keeps the next character as is, so \" yields a quote; a
            // backslash at the very end is kept.
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return v;
}

} // namespace

TscOperatingSystem TscOperatingSystem::fromKernelRelease(const QString &release)
{
    // Anchored at the start and needing at least one digit: "5.15" gives 5, 15 and 0, while a
    // release not starting with a digit leaves all three 0.
    static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    TscOperatingSystem os;
    const QRegularExpressionMatch m = leading.match(release.trimmed());
    if (m.hasMatch()) {
        // toInt yields 0 for an absent group or a number beyond 32 bits.
        os.MajorVersion = m.captured(1).toInt();
        os.MinorVersion = m.captured(2).toInt();
        os.BuildNumber = m.captured(3).toInt();
    }
    return os;
}

TscSystemInfo::TscSystemInfo() : TscSystemInfo(KernelRelease()) {}

TscSystemInfo::TscSystemInfo(const QString &kernelRelease)
    : m_operatingSystem(TscOperatingSystem::fromKernelRelease(kernelRelease))
{
}

QString KernelRelease()
{
    utsname u{};
    if (uname(&u) != 0)
        return {};
    return QString::fromUtf8(u.release);
}

QString OsPrettyName(const QByteArray &osRelease)
{
    const QList<QByteArray> lines = osRelease.split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        // The first PRETTY_NAME line wins; sizeof minus 1 skips the key without counting its
        // terminating null.
        if (trimmed.startsWith("PRETTY_NAME="))
            return unquote(trimmed.mid(int(sizeof("PRETTY_NAME=") - 1)));
    }
    return QStringLiteral("Linux");
}

QString OsCaption(const QString &osReleasePath, const QString &kernelRelease)
{
    QFile file(osReleasePath);
    // An unknown kernel release is tested first, so the file is not even opened then.
    if (kernelRelease.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return OsPrettyName(file.readAll()) + QLatin1Char(' ') + kernelRelease;
}

} // namespace kiv
