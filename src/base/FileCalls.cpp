/*
 * Supplies the real system calls behind FileCalls. Each passes its arguments straight through and
 * returns the call's own result, with errno as the call leaves it. system() returns one instance
 * shared by the whole process. rename goes through the C library's std::rename.
 */
#include "base/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kiv {

namespace {

class SystemFileCalls final : public FileCalls
{
public:
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        return ::open(path.constData(), flags, mode);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        return ::write(fd, data, size);
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return std::rename(from.constData(), to.constData());
    }
    int unlink(const QByteArray &path) override { return ::unlink(path.constData()); }
};

} // namespace

FileCalls &FileCalls::system()
{
    static SystemFileCalls calls;
    return calls;
}

} // namespace kiv
