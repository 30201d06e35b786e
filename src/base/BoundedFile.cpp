/*
 * Reads or inspects a file only when it is a regular file, and turns every outcome into a
 * BoundedRead: Absent when the file, or a folder on its path, is missing, and Refused with an
 * operator text for anything else that goes wrong. read() opens first and checks type and size on
 * the descriptor. It then reads to end of file into a buffer one byte past the expected size, so
 * growth after the check is caught. inspect() makes the same type check by path with stat and
 * reads nothing. Every refusal goes through refused(), which builds both the full problem text and
 * the bare reason.
 */
#include "base/BoundedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::BoundedFile)
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString whatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return Texts::tr("sebuah folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Texts::tr("sebuah perangkat");
    if (S_ISFIFO(mode))
        return Texts::tr("sebuah pipa");
    if (S_ISSOCK(mode))
        return Texts::tr("sebuah soket");
    return Texts::tr("bukan berkas biasa");
}

// "<kind> <file> tidak dibaca: <reason>."
BoundedRead refused(const QString &path, const QString &kind, const QString &reason)
{
    BoundedRead r;
    r.status = BoundedRead::Status::Refused;
    r.reason = reason;
    // The multi-argument arg() fills all three markers in one pass, so a percent sign inside the
    // path or the reason is not taken as a marker.
    r.problem =
        Texts::tr("%1 %2 tidak dibaca: %3.").arg(kind, QDir::toNativeSeparators(path), reason);
    return r;
}

BoundedRead notRegular(const QString &path, const QString &kind, mode_t mode)
{
    return refused(path, kind,
                   Texts::tr("di tempatnya ada %1, bukan berkas biasa").arg(whatItIs(mode)));
}

// size is either the size fstat gave, or, when the file grew while being read, the count read so
// far, which is then limitBytes + 1.
BoundedRead tooLarge(const QString &path, const QString &kind, qint64 size, qint64 limit)
{
    return refused(path, kind,
                   Texts::tr("besarnya %1 bita, lebih dari %2 bita yang mungkin untuk berkas ini")
                       .arg(size)
                       .arg(limit));
}

BoundedRead failed(const QString &path, const QString &kind, int error)
{
    return refused(path, kind, systemReason(error));
}

bool isAbsence(int error)
{
    // A missing file, or a missing folder on its way.
    return error == ENOENT || error == ENOTDIR;
}

// Owns the descriptor of one read() and closes it on every return, refusals included; a negative
// value from a failed open is held but not closed. Copying is deleted so the descriptor is closed
// once.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

BoundedRead BoundedFile::read(const QString &path, qint64 limitBytes, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a pipe without a writer would otherwise wait for
    // one; it changes nothing for a regular file.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        // Absence gives the default BoundedRead, whose status is Absent and which has no text.
        if (isAbsence(errno))
            return {};
        return failed(path, kind, errno);
    }
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        return failed(path, kind, errno);
    if (!S_ISREG(st.st_mode))
        return notRegular(path, kind, st.st_mode);
    // A file exactly limitBytes long passes; one byte more is refused before any byte is read.
    if (st.st_size > limitBytes)
        return tooLarge(path, kind, st.st_size, limitBytes);

    BoundedRead r;
    r.status = BoundedRead::Status::Read;
    // One byte beyond the limit tells a file that grew since fstat.
    r.bytes.resize(qsizetype(st.st_size) + 1);
    qint64 done = 0;
    for (;;) {
        // The buffer is full. With the first buffer of size + 1 this means the file grew past its
        // fstat size. If more than the limit has come it is refused; otherwise the buffer grows to
        // twice plus 4096, capped at limitBytes + 1. Example: size 10, limit 100, buffer 11; if 11
        // bytes arrive, done is 11 ≤ 100, and the buffer becomes min(101, 4118) = 101.
        if (done == r.bytes.size()) {
            if (done > limitBytes)
                return tooLarge(path, kind, done, limitBytes);
            r.bytes.resize(qsizetype(std::min<qint64>(limitBytes + 1, done * 2 + 4096)));
        }
        const ssize_t n =
            ::read(fd.get(), r.bytes.data() + done, size_t(r.bytes.size() - qsizetype(done)));
        // A signal interrupted the read before any byte came; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(path, kind, errno);
        // End of file.
        if (n == 0)
            break;
        done += n;
    }
    if (done > limitBytes)
        return tooLarge(path, kind, done, limitBytes);
    // Drops the unused tail of the buffer, including the spare byte when the file did not grow.
    r.bytes.truncate(qsizetype(done));
    return r;
}

// Checks by path without opening, so a pipe is refused without any wait and nothing is read. A
// later open by another reader sees whatever is at path by then.
BoundedRead BoundedFile::inspect(const QString &path, const QString &kind)
{
    struct stat st = {};
    // stat follows symbolic links, so a link to a regular file counts as Read.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (isAbsence(errno))
            return {};
        return failed(path, kind, errno);
    }
    if (!S_ISREG(st.st_mode))
        return notRegular(path, kind, st.st_mode);
    BoundedRead r;
    // Read with empty bytes, since nothing is read here.
    r.status = BoundedRead::Status::Read;
    return r;
}

} // namespace kiv
