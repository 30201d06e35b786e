/*
 * Tests BoundedFile::read and BoundedFile::inspect, which return a BoundedRead with a status
 * (Read, Refused or Absent), the bytes, and a problem text. One table of cases builds something at
 * a path (a symlink to a device, a pipe, a folder, a sparse or sized file, or nothing) and gives
 * the expected status and a word a refusal must carry; both tests walk it. The last test removes
 * read permission and uses RunAsNobody to get a refusal carrying the system's own reason.
 */
#include "base/BoundedFile.h"
#include "QtPrinters.h"
#include "RealDiskFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kiv;
using Status = BoundedRead::Status;

namespace {

// With a limit of 1024, the 1025-byte case is one byte over and the 1024-byte case sits exactly at
// it.
constexpr qint64 Limit = 1024;

struct Case
{
    const char *name;
    // Puts the thing at path; false when it could not be made here.
    std::function<bool(const QString &path)> make;
    Status status;
    const char *says; // a word the refusal carries
};

bool writeBytes(const QString &path, qint64 size)
{
    QFile f(path);
    // The size is passed to QByteArray as an int, so writeBytes only serves sizes that fit; the 2
    // GB case writes zero bytes and grows the file with resize.
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(int(size), 'k')) == size;
}

const Case Cases[] = {
    {"a symlink to a device", [](const QString &p) { return QFile::link("/dev/zero", p); },
     Status::Refused, "perangkat"},
    {"a pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
     Status::Refused, "pipa"},
    {"a folder", [](const QString &p) { return QDir().mkdir(p); }, Status::Refused, "folder"},
    // Sparse: the size is there, the disk blocks are not.
    {"a 2 GB file",
     [](const QString &p) { return writeBytes(p, 0) && QFile::resize(p, 2LL << 30); },
     Status::Refused, "2147483648"},
    {"a file one byte over its limit", [](const QString &p) { return writeBytes(p, Limit + 1); },
     Status::Refused, "1025"},
    {"a file of exactly its limit", [](const QString &p) { return writeBytes(p, Limit); },
     Status::Read, ""},
    {"an empty file", [](const QString &p) { return writeBytes(p, 0); }, Status::Read, ""},
    {"nothing", [](const QString &) { return true; }, Status::Absent, ""},
    {"a missing folder on the way", [](const QString &) { return true; }, Status::Absent, ""},
};

// The missing-folder case is found by its name and given a path under a folder that is never made;
// every other case uses kiv.ini in the scratch folder.
QString placeFor(const QTemporaryDir &dir, const Case &c)
{
    return QString::fromLatin1(c.name) == QLatin1String("a missing folder on the way")
               ? dir.filePath("gone/kiv.ini")
               : dir.filePath("kiv.ini");
}

} // namespace

TEST(BoundedFile, OnlyARegularFileWithinItsLimitIsRead)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = placeFor(dir, c);
        ASSERT_TRUE(c.make(path));
        const BoundedRead r = BoundedFile::read(path, Limit, "Berkas uji");
        EXPECT_EQ(r.status, c.status);
        if (c.status == Status::Refused) {
            // A refused read carries no bytes at all.
            EXPECT_TRUE(r.bytes.isEmpty());
            // Named, with the kind and the reason.
            EXPECT_TRUE(r.problem.contains(path)) << r.problem.toStdString();
            // The problem begins with the label passed in, followed by a space.
            EXPECT_TRUE(r.problem.startsWith("Berkas uji ")) << r.problem.toStdString();
            EXPECT_TRUE(r.problem.contains(QLatin1String(c.says))) << r.problem.toStdString();
        } else {
            EXPECT_TRUE(r.problem.isEmpty());
        }
        if (c.status == Status::Read) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(r.bytes, f.readAll());
        }
    }
}

TEST(BoundedFile, InspectTellsARegularFileFromWhatStandsInItsPlace)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = placeFor(dir, c);
        ASSERT_TRUE(c.make(path));
        const BoundedRead r = BoundedFile::inspect(path, "Berkas uji");
        // inspect knows no limit: a big regular file is a regular file.
        const Status expected =
            c.status == Status::Refused && QFileInfo(path).isFile() ? Status::Read : c.status;
        EXPECT_EQ(r.status, expected);
        // inspect never returns content, whatever the status.
        EXPECT_TRUE(r.bytes.isEmpty());
        if (expected == Status::Refused) {
            EXPECT_TRUE(r.problem.contains(path)) << r.problem.toStdString();
        }
    }
}

// Run as an unprivileged user, so that the permission bits bite when the
// tests run as root too.
TEST(BoundedFile, AFileThatCannotBeOpenedIsRefusedWithTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kiv.ini");
    ASSERT_TRUE(writeBytes(path, 10));
    // Others may pass through the folder but not write to it, and the file is write-only for its
    // owner, so opening it for reading is denied to the unprivileged user.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const std::optional<std::string> outcome = RunAsNobody([&]() -> std::string {
        const BoundedRead r = BoundedFile::read(path, Limit, "Berkas uji");
        if (r.status != Status::Refused)
            return "not refused";
        // The whole message must match: the label, the path, the fixed text, then the system's
        // reason ending in a full stop.
        return r.problem == "Berkas uji " + path + " tidak dibaca: Permission denied."
                   ? ""
                   : r.problem.toStdString();
    });
    // An empty optional means the process could not switch to the unprivileged user, so the test
    // is skipped rather than failed.
    if (!outcome)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*outcome, "");
}
