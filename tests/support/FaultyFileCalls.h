#pragma once

#include "base/FileCalls.h"

#include <cerrno>
#include <fcntl.h>

// The system's file calls, except one chosen call that fails as a failing disk
// would: the nth write (so the blocks before it are on disk), the nth fsync,
// the rename, a close, or an open. Everything else really happens, so the
// state left on disk is the real one.
class FaultyFileCalls : public kiv::FileCalls
{
public:
    enum class Step { None, Open, Write, Fsync, Close, Rename };

    FaultyFileCalls(Step step, int error, int nth = 1) : m_step(step), m_error(error), m_nth(nth) {}

    // From now on every call goes through.
    void heal() { m_step = Step::None; }

    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        if (hits(Step::Open, m_opens))
            return fail();
        return real().open(path, flags, mode);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (hits(Step::Write, m_writes))
            return fail();
        return real().write(fd, data, size);
    }
    int fsync(int fd) override
    {
        if (hits(Step::Fsync, m_fsyncs))
            return fail();
        return real().fsync(fd);
    }
    int close(int fd) override
    {
        if (hits(Step::Close, m_closes)) {
            real().close(fd); // the descriptor is gone all the same
            return fail();
        }
        return real().close(fd);
    }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        if (hits(Step::Rename, m_renames))
            return fail();
        return real().rename(from, to);
    }
    int unlink(const QByteArray &path) override { return real().unlink(path); }

private:
    static kiv::FileCalls &real() { return kiv::FileCalls::system(); }
    bool hits(Step step, int &count)
    {
        if (m_step != step)
            return false;
        return ++count == m_nth;
    }
    int fail()
    {
        errno = m_error;
        return -1;
    }

    Step m_step;
    int m_error;
    int m_nth;
    int m_opens = 0;
    int m_writes = 0;
    int m_fsyncs = 0;
    int m_closes = 0;
    int m_renames = 0;
};

// The system's file calls, but the temporary file of a replace is opened on
// /dev/full: every write of it meets the kernel's own "No space left on
// device". The file named is still made, so the replace has it to remove.
class DevFullFileCalls : public kiv::FileCalls
{
public:
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        if (flags & O_DIRECTORY)
            return real().open(path, flags, mode);
        const int made = real().open(path, flags, mode);
        if (made < 0)
            return made;
        real().close(made);
        return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        return real().write(fd, data, size);
    }
    int fsync(int fd) override { return real().fsync(fd); }
    int close(int fd) override { return real().close(fd); }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return real().rename(from, to);
    }
    int unlink(const QByteArray &path) override { return real().unlink(path); }

private:
    static kiv::FileCalls &real() { return kiv::FileCalls::system(); }
};
