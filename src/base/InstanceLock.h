#pragma once

#include <QLockFile>
#include <QString>

namespace kiv {

// One program per settings file: a lock file beside it, held while the
// program runs. A lock left by a program that crashed (its process is gone)
// is taken over. When the folder does not allow a lock file at all, the
// program runs without one rather than not at all.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &settingsPath);

    enum class Result { Locked, HeldByAnother, NoLockPossible };
    // Takes the lock without waiting. Touches no file when another program
    // holds it.
    Result tryLock();

    QString lockPath() const { return m_lockPath; }
    // What the second program tells the operator before it ends.
    static QString alreadyRunsText(const QString &settingsPath);
    // Which program holds the lock: the window or the headless service, with
    // its process number; empty when the lock names no running process.
    QString holderText() const;

private:
    QString m_lockPath;
    QLockFile m_lock;
};

} // namespace kiv
