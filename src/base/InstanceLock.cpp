#include "base/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct InstanceLockTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::InstanceLock)
};

} // namespace

InstanceLock::InstanceLock(const QString &settingsPath)
    : m_lockPath(settingsPath + QStringLiteral(".lock")), m_lock(m_lockPath)
{
    // A lock is stale only when its program is gone: a monitor runs for days,
    // and an age limit would let a second one in beside it.
    m_lock.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (m_lock.tryLock(0))
        return Result::Locked;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother
                                                        : Result::NoLockPossible;
}

QString InstanceLock::alreadyRunsText(const QString &settingsPath)
{
    return InstanceLockTexts::tr(
               "Kiv Monitor sudah berjalan pada folder %1 (berkas pengaturan %2).")
        .arg(QDir::toNativeSeparators(QFileInfo(settingsPath).absolutePath()),
             QFileInfo(settingsPath).fileName());
}

QString InstanceLock::holderText() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return {};
    // The command line tells the service from the window: both are the same
    // program file.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> arguments = commandLine.read(64 * 1024).split('\0');
    return arguments.contains("--headless")
               ? InstanceLockTexts::tr("Layanan tanpa jendela (proses %1) memakainya.").arg(pid)
               : InstanceLockTexts::tr("Jendela program (proses %1) memakainya.").arg(pid);
}

} // namespace kiv
