/*
 * Checks whether a folder accepts a new file by actually making one. It creates a hidden file
 * under a random name with O_EXCL, writes one page of zeros, syncs it and removes it. The errno of
 * the first failing call becomes a translated text for the operator.
 */
#include "base/FolderWriteCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace kiv {

namespace {

// One page: a file system with a few bytes left but no free block still says
// it is full.
constexpr int ProbeBytes = 4096;

} // namespace

QString FolderWriteProblem(const QString &folder, const QString &kind, FileCalls &calls)
{
    // The random base-36 suffix, together with O_EXCL below, means an existing file is never
    // opened or truncated.
    const QByteArray name = QFile::encodeName(QDir(folder).filePath(
        QStringLiteral(".kiv-write-check-%1").arg(QRandomGenerator::global()->generate(), 0, 36)));
    int error = 0;
    const int fd = calls.open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        const QByteArray probe(ProbeBytes, '\0');
        const ssize_t n = calls.write(fd, probe.constData(), size_t(probe.size()));
        // A short or empty write sets no errno, so it is reported as ENOSPC.
        if (n != ProbeBytes)
            error = n < 0 ? errno : ENOSPC;
        else if (calls.fsync(fd) != 0)
            error = errno;
        // Close and unlink run on every path after a successful open, and their own results are
        // not checked.
        calls.close(fd);
        calls.unlink(name);
    }
    if (error == 0)
        return {};
    return QCoreApplication::translate(
               "kiv::FolderWriteCheck",
               "%1 %2 tidak dapat ditulis: %3. Program tetap berjalan; yang diubah tidak "
               "tersimpan di sana sampai folder itu dapat ditulis lagi.")
        .arg(kind, QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace kiv
