#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Real kernel errors for tests, also when they run as root, where permission
// bits do not bite: full and read-only file systems (RunInMountNamespace) and
// an unprivileged user (RunAsNobody).

namespace realdisk {

// Runs body in a forked child once enter() has put the child where the test
// needs it; what the body returns comes back through a pipe. nullopt when
// enter() fails (the place cannot be made here).
inline std::optional<std::string> RunInChild(const std::function<bool()> &enter,
                                             const std::function<std::string()> &body)
{
    constexpr int Unavailable = 77;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::string("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        return std::string("no fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        if (!enter())
            ::_exit(Unavailable);
        std::string result;
        try {
            result = body();
        } catch (...) {
            result = "the body threw";
        }
        ssize_t ignored = ::write(pipeFds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == Unavailable)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string("the child did not end normally");
    return result;
}

} // namespace realdisk

// RunInMountNamespace: the body runs in a child process with a mount
// namespace of its own, so a tmpfs or a read-only bind mount it makes is seen
// by nobody else and goes away with the child.
//
// Returns nullopt when no such namespace can be made here (not root, or a
// container that forbids it); otherwise what the body returned: empty for
// success, or what went wrong.
inline std::optional<std::string> RunInMountNamespace(const std::function<std::string()> &body)
{
    if (::geteuid() != 0)
        return std::nullopt;
    return realdisk::RunInChild(
        [] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        },
        body);
}

// Inside RunInMountNamespace: a tmpfs of sizeBytes at folder.
inline bool MountTmpfs(const QString &folder, qint64 sizeBytes)
{
    const QByteArray options = "size=" + QByteArray::number(sizeBytes);
    return ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0;
}

// Inside RunInMountNamespace: gives the tmpfs at folder sizeBytes.
inline bool ResizeTmpfs(const QString &folder, qint64 sizeBytes)
{
    const QByteArray options = "size=" + QByteArray::number(sizeBytes);
    return ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT,
                   options.constData()) == 0;
}

// Fills the file system of folder to its last block with a file "filler".
inline bool FillToLastBlock(const QString &folder)
{
    const int fd = ::open((folder + QStringLiteral("/filler")).toLocal8Bit().constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    // A partial write may leave a few bytes: one at a time up to the end.
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}

// Inside RunInMountNamespace: makes folder read-only (a bind mount of itself).
inline bool MakeReadOnly(const QString &folder)
{
    const QByteArray path = folder.toLocal8Bit();
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
}

// Runs body in a child process as the unprivileged user "nobody", where
// permission bits bite as they do for an operator, also when the tests run
// as root. Returns nullopt when the child cannot become that user.
inline std::optional<std::string> RunAsNobody(const std::function<std::string()> &body)
{
    return realdisk::RunInChild(
        [] {
            const uid_t nobody = 65534;
            return ::getuid() != 0 ||
                   (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
        },
        body);
}
