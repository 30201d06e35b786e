/*
 * Checks FileReplace::replace, which puts new bytes at a path and reports the result in a
 * ReplaceOutcome. The outcome says whether the whole replace succeeded (ok), whether the new bytes
 * reached the path (replaced), and the system's reason text. FaultyFileCalls injects an error at
 * the nth call of one file-system step.
 */
#include "base/FileReplace.h"
#include "FaultyFileCalls.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never matches expected
// content.
QByteArray readRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FileReplace, TheNewFileKeepsTheOldOnesPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kiv.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const auto privateToOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, privateToOwner));
    const ReplaceOutcome outcome = FileReplace().replace(path, "new");
    EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
    EXPECT_EQ(readRaw(path), "new");
    // Qt's ReadUser and WriteUser flags depend on who runs the test, so they are masked off. The
    // comparison then sees only the owner-only mode that replace kept.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              privateToOwner);
}

// After the rename the new bytes are in place whatever follows: a failing
// sync of the folder is told, and says so.
TEST(FileReplace, AFailureAfterTheRenameSaysTheNewFileIsInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kiv.ini");
    // The second fsync fails with EIO. The outcome then reports replaced but not ok.
    FaultyFileCalls calls(FaultyFileCalls::Step::Fsync, EIO, 2);
    const ReplaceOutcome outcome = FileReplace(calls).replace(path, "new");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.replaced);
    EXPECT_EQ(outcome.reason, "Input/output error");
    EXPECT_EQ(readRaw(path), "new");

    // Failing the first fsync instead stops the replace before the rename. The file keeps its
    // previous bytes, and no temporary file is left in the folder.
    FaultyFileCalls early(FaultyFileCalls::Step::Fsync, EIO, 1);
    const ReplaceOutcome before = FileReplace(early).replace(path, "newer");
    EXPECT_FALSE(before.ok);
    EXPECT_FALSE(before.replaced);
    EXPECT_EQ(readRaw(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kiv.ini"});
}
