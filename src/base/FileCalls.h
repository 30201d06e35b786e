#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace kiv {

// The system calls a whole-file replace is made of, behind one interface so
// that tests can make any one of them fail as a real disk would. Each call
// behaves as its POSIX namesake: -1 with errno set on failure.
class FileCalls
{
public:
    virtual ~FileCalls() = default;

    virtual int open(const QByteArray &path, int flags, mode_t mode) = 0;
    virtual ssize_t write(int fd, const char *data, size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const QByteArray &from, const QByteArray &to) = 0;
    virtual int unlink(const QByteArray &path) = 0;

    // The calls of the running system.
    static FileCalls &system();
};

} // namespace kiv
