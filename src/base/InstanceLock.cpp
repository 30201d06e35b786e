#include "base/InstanceLock.h"

#include <QDir>
#include <QFileInfo>

namespace kiv {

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
    return QStringLiteral("Kiv Monitor already runs on the folder %1 (settings file %2).")
        .arg(QDir::toNativeSeparators(QFileInfo(settingsPath).absolutePath()),
             QFileInfo(settingsPath).fileName());
}

} // namespace kiv
