#include "base/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace kiv {

namespace {

ReplaceOutcome failure(int error, bool replaced = false)
{
    ReplaceOutcome outcome;
    outcome.ok = false;
    outcome.error = error;
    outcome.reason = QString::fromLocal8Bit(std::strerror(error));
    outcome.replaced = replaced;
    return outcome;
}

// The new file keeps the old one's permissions; a first file gets the usual
// ones (the umask applies).
mode_t modeFor(const QByteArray &path)
{
    struct stat st = {};
    if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return 0666;
}

} // namespace

int FileReplace::openTemporary(const QString &path, QByteArray *tempName) const
{
    const QByteArray target = QFile::encodeName(path);
    const mode_t mode = modeFor(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Beside the file: a rename works only within one file system.
        *tempName =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd =
            m_calls.open(*tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

ReplaceOutcome FileReplace::replace(const QString &path, const QByteArray &bytes) const
{
    QByteArray tempName;
    const int fd = openTemporary(path, &tempName);
    if (fd < 0)
        return failure(errno);

    auto abandon = [&](int error) {
        m_calls.unlink(tempName);
        return failure(error);
    };

    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t piece = size_t(std::min(BlockSize, bytes.size() - done));
        const ssize_t n = m_calls.write(fd, bytes.constData() + done, piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing is a full disk by another name.
            const int error = n < 0 ? errno : ENOSPC;
            m_calls.close(fd);
            return abandon(error);
        }
        done += n;
    }
    if (m_calls.fsync(fd) != 0) {
        const int error = errno;
        m_calls.close(fd);
        return abandon(error);
    }
    // A network file system may report a lost write only here.
    if (m_calls.close(fd) != 0)
        return abandon(errno);
    if (m_calls.rename(tempName, QFile::encodeName(path)) != 0)
        return abandon(errno);

    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = m_calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return failure(errno, true);
    // Some file systems cannot sync a folder at all (EINVAL): nothing more
    // can be done there, and the rename has been made.
    const bool synced = m_calls.fsync(dir) == 0 || errno == EINVAL;
    const int error = errno;
    m_calls.close(dir);
    if (!synced)
        return failure(error, true);
    return {};
}

} // namespace kiv
