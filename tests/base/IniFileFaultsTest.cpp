// The settings file on a disk that refuses: whatever step of a save fails, the
// file afterwards is the old one or the new one, the failure names the file
// and the system's reason, and the next save works once the fault is gone.
#include "FaultyFileCalls.h"
#include "QtPrinters.h"
#include "RealDiskFaults.h"
#include "base/Error.h"
#include "base/FolderWriteCheck.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kiv;
using Step = FaultyFileCalls::Step;

namespace {

// The old settings text, with CRLF ends and a comment line. A failed save must leave exactly these
// bytes, and a save that succeeds must keep the comment line.
const QByteArray OldText = "; kept\r\n[ComPort]\r\nPort=1\r\n[Ruang]\r\nRuang1=Lab A\r\n";

// Returns a marker that differs from any content when the file cannot be opened, so an unreadable
// place never equals the expected text.
QByteArray readRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Enough values that the new file takes several blocks: a write that fails
// after the first one leaves a real half file in the temporary.
void changeEverything(IniFileEdit &edit)
{
    // 4000 lines of up to 20 bytes each, such as Key4000=value-4000 plus CRLF, so the file runs to
    // tens of kilobytes.
    for (int i = 1; i <= 4000; ++i)
        edit.write("Load", QStringLiteral("Key%1").arg(i), QStringLiteral("value-%1").arg(i));
    edit.write("ComPort", "Port", "4");
}

// Builds the expected reason from strerror in the local encoding, matching the system's wording
// whatever the locale.
QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class IniFileFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Points the program's settings lookups at the temporary folder, so the name kiv.ini
        // resolves to path().
        SetAppDir(dir.path());
    }
    QString path() const { return dir.filePath("kiv.ini"); }
    QStringList filesInFolder() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file whose name starts
        // with a dot would show up.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileFaultsTest, AFailedSaveLeavesTheOldFileAndTheNextSaveWorks)
{
    struct Case
    {
        const char *name;
        Step step;
        int error;
        int nth;
        bool newBytesInPlace; // only a fault after the rename leaves them
    };
    // nth counts the calls of that step. The second Write lets one block through. The first fsync
    // is the temporary file's, and the second is the folder's after the rename, as the last two
    // rows show.
    const Case cases[] = {
        {"the temporary file cannot be made", Step::Open, EROFS, 1, false},
        {"the disk is full at the first block", Step::Write, ENOSPC, 1, false},
        {"an I/O error after the first block", Step::Write, EIO, 2, false},
        {"the file's fsync fails", Step::Fsync, EIO, 1, false},
        {"the close reports a lost write", Step::Close, EIO, 1, false},
        {"the rename is refused", Step::Rename, EACCES, 1, false},
        {"the folder's fsync fails after the rename", Step::Fsync, EIO, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeRaw(path(), OldText));
        // The edit keeps using calls, so heal() below affects this same edit.
        FaultyFileCalls calls(c.step, c.error, c.nth);
        // The edit reads kiv.ini when it is built. changeEverything changes it only in memory
        // until commit.
        IniFileEdit edit("kiv.ini", calls);
        changeEverything(edit);
        QString message;
        try {
            edit.commit();
        } catch (const Error &e) {
            message = e.message();
        }
        // For faults before and after the rename alike, the message names the full path and the
        // strerror text of the injected error.
        EXPECT_EQ(message, "Unable to write to " + path() + ": " + reasonOf(c.error));
        const QByteArray after = readRaw(path());
        if (c.newBytesInPlace)
            EXPECT_TRUE(after.contains("Key4000=value-4000") && after.startsWith("; kept"));
        else
            EXPECT_EQ(after, OldText);
        // No temporary file is left behind.
        EXPECT_EQ(filesInFolder(), QStringList{"kiv.ini"});

        // The fault goes away: the same edit saves at its next commit.
        calls.heal();
        // The failed commit left the pending changes in the edit, so committing again writes them.
        EXPECT_NO_THROW(edit.commit());
        const QByteArray saved = readRaw(path());
        EXPECT_TRUE(saved.contains("Port=4\r\n")) << saved.left(80).toStdString();
        EXPECT_TRUE(saved.endsWith("Key4000=value-4000\r\n"));
        // A fresh edit reads the file back from disk, which shows the saved text parses.
        EXPECT_EQ(IniFileEdit("kiv.ini").read("Load", "Key7", ""), "value-7");
        EXPECT_EQ(filesInFolder(), QStringList{"kiv.ini"});
    }
}

TEST_F(IniFileFaultsTest, TheKernelsNoSpaceLeftFromDevFullLeavesTheOldFile)
{
    ASSERT_TRUE(writeRaw(path(), OldText));
    // Per the test's name, the writes here meet the kernel's own no-space error from /dev/full
    // rather than an injected one.
    DevFullFileCalls calls;
    IniFileEdit edit("kiv.ini", calls);
    edit.write("ComPort", "Port", "4");
    try {
        edit.commit();
        // Reaching this line means the commit did not throw.
        FAIL() << "a save onto /dev/full succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path() + ": No space left on device");
    }
    EXPECT_EQ(readRaw(path()), OldText);
    EXPECT_EQ(filesInFolder(), QStringList{"kiv.ini"});
}

TEST_F(IniFileFaultsTest, WhatStandsInTheSettingsFilesPlaceIsNeitherReadNorWrittenOver)
{
    struct Case
    {
        const char *name;
        // Builds the object that occupies the settings path. The second function checks that the
        // object was left as it was.
        std::function<bool(const QString &)> make;
        // What the place is afterwards: untouched.
        std::function<bool(const QString &)> unchanged;
    };
    const Case cases[] = {
        {"a symlink to /dev/zero", [](const QString &p) { return QFile::link("/dev/zero", p); },
         [](const QString &p) { return QFileInfo(p).symLinkTarget() == "/dev/zero"; }},
        {"a symlink to /dev/full", [](const QString &p) { return QFile::link("/dev/full", p); },
         [](const QString &p) { return QFileInfo(p).symLinkTarget() == "/dev/full"; }},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); },
         [](const QString &p) { return QFileInfo(p).isDir(); }},
        {"a 2 GB file",
         [](const QString &p) { return writeRaw(p, OldText) && QFile::resize(p, 2LL << 30); },
         [](const QString &p) {
             QFile f(p);
             // Both the size and the first bytes must be unchanged.
             return QFileInfo(p).size() == (2LL << 30) && f.open(QIODevice::ReadOnly) &&
                    f.read(OldText.size()) == OldText;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so the object one case puts at the path does not meet the
        // next case.
        QTemporaryDir place;
        SetAppDir(place.path());
        const QString settings = place.filePath("kiv.ini");
        ASSERT_TRUE(c.make(settings));

        // Read as a missing file: the caller's defaults.
        EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "Port", "9"), "9");
        // Named, with the reason: for the start-up, and for a save.
        const QString problem = IniReadProblem("kiv.ini");
        // Only the prefix is checked: the program text followed by the path. The reason after it
        // varies from case to case.
        EXPECT_TRUE(problem.startsWith("Berkas pengaturan " + settings + " tidak dibaca: "))
            << problem.toStdString();
        QString refusal;
        try {
            // Building the edit already fails: a place that cannot be read is not opened for a
            // save.
            IniFileEdit edit("kiv.ini");
        } catch (const Error &e) {
            refusal = e.message();
        }
        EXPECT_TRUE(refusal.startsWith("Unable to write to " + settings + ": "))
            << refusal.toStdString();
        // This phrase is part of the refusal's program text and is checked as it stands.
        EXPECT_TRUE(refusal.contains("dibiarkan apa adanya")) << refusal.toStdString();

        // What a reader uses in its place refuses the close's save...
        IniFileEdit unread = IniFileEdit::unreadable("kiv.ini", refusal);
        // unreadable() builds an edit that holds the refusal. Its commit throws that same message
        // instead of writing.
        unread.write("ComPort", "Port", "4");
        try {
            unread.commit();
            ADD_FAILURE() << "wrote over it";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), refusal);
        }
        // ...and so does a single write.
        EXPECT_THROW(Ini_WriteString("kiv.ini", "ComPort", "Port", "4"), Error);
        EXPECT_TRUE(c.unchanged(settings));
        // A folder at the path is not a file entry, so the count is 0 then. Otherwise the symlink
        // or the big file is the one entry, with no temporary file beside it.
        EXPECT_EQ(QDir(place.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                  QFileInfo(settings).isDir() ? 0 : 1);
    }
}

// Real file systems that refuse, for a test run as root: a tmpfs filled to
// its last block, and a read-only bind mount, each in a mount namespace of
// the test's own.
TEST_F(IniFileFaultsTest, AFullOrReadOnlyFileSystemKeepsTheOldFileAndSaysWhy)
{
    const QString folder = dir.filePath("mnt");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The lambda returns its failed checks as text, empty when all pass. RunInMountNamespace
    // returns no value when it cannot make the namespace, and the test is then skipped.
    const std::optional<std::string> outcome = RunInMountNamespace([&]() -> std::string {
        // A 256 KB tmpfs, small enough to fill.
        if (!MountTmpfs(folder, 256 * 1024))
            return "no tmpfs";
        SetAppDir(folder);
        const QString file = folder + "/kiv.ini";
        // Filling the folder leaves no room for a save. It also adds the filler file that the
        // listing at the end expects.
        if (!writeRaw(file, OldText) || !FillToLastBlock(folder))
            return "cannot fill the tmpfs";
        std::string failures;
        // Collects each failure as text. The caller then reports them all with one comparison
        // against the empty string.
        auto check = [&](bool ok, const std::string &what) {
            if (!ok)
                failures += what + "; ";
        };
        // Returns the error message, or an empty string when the save succeeded.
        auto saveOnce = [&](const QString &value) -> QString {
            try {
                Ini_WriteString("kiv.ini", "ComPort", "Port", value);
            } catch (const Error &e) {
                return e.message();
            }
            return QString();
        };

        // Full.
        QString message = saveOnce("4");
        check(message == "Unable to write to " + file + ": No space left on device",
              "full: " + message.toStdString());
        check(readRaw(file) == OldText, "full: the old file changed");
        // The folder check must see the same full disk that a save meets.
        check(FolderWriteProblem(folder, "Folder pengaturan").contains("No space left on device"),
              "full: the folder check did not see it");
        // Room again: the next save works.
        if (!ResizeTmpfs(folder, 1024 * 1024))
            return "cannot grow the tmpfs";
        message = saveOnce("5");
        check(message.isEmpty(), "after growing: " + message.toStdString());
        check(Ini_ReadString("kiv.ini", "ComPort", "Port", "") == "5", "after growing: not saved");
        // With room again, the folder check reports nothing.
        check(FolderWriteProblem(folder, "Folder pengaturan").isEmpty(), "grown: still refused");

        // Read-only.
        const QByteArray before = readRaw(file);
        // The reason expected below is the file system's read-only error, not a permission error.
        if (!MakeReadOnly(folder))
            return "cannot make the folder read-only";
        message = saveOnce("6");
        check(message == "Unable to write to " + file + ": Read-only file system",
              "read-only: " + message.toStdString());
        check(readRaw(file) == before, "read-only: the file changed");
        // Reads still work on the read-only mount and return the value saved before.
        check(Ini_ReadString("kiv.ini", "ComPort", "Port", "") == "5", "read-only: not read");
        const QString problem = FolderWriteProblem(folder, "Folder pengaturan");
        check(problem.contains(folder) && problem.contains("Read-only file system"),
              "read-only: folder check said " + problem.toStdString());
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Only the filler from the full-disk step and the settings file remain: no failed save
        // left a temporary file behind.
        check(left == QStringList({"filler", "kiv.ini"}),
              "left behind: " + left.join(',').toStdString());
        return failures;
    });
    if (!outcome)
        GTEST_SKIP() << "no mount namespace here (not root, or not permitted)";
    EXPECT_EQ(*outcome, "");
}

// Run as an unprivileged user, so that the permission bits bite when the
// tests run as root too.
TEST_F(IniFileFaultsTest, AFolderWithoutWritePermissionIsTold)
{
    ASSERT_TRUE(writeRaw(path(), OldText));
    // Read and search for everyone, write for no one. The owner's write bit is added to the file
    // alone, so only the folder refuses new files.
    const auto everyoneReads = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther |
                               QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(path(), everyoneReads | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyoneReads));
    const QString file = path();
    const QString folder = dir.path();
    // RunAsNobody returns no value when it cannot switch to an unprivileged user, and the test is
    // then skipped.
    const std::optional<std::string> outcome = RunAsNobody([&]() -> std::string {
        std::string failures;
        try {
            Ini_WriteString("kiv.ini", "ComPort", "Port", "4");
            // Reaching this line means the save did not throw.
            failures += "the save succeeded; ";
        } catch (const Error &e) {
            if (e.message() != "Unable to write to " + file + ": Permission denied")
                failures += "told: " + e.message().toStdString() + "; ";
        }
        const QString problem = FolderWriteProblem(folder, "Folder pengaturan");
        if (!problem.contains(folder) || !problem.contains("Permission denied"))
            failures += "folder check: " + problem.toStdString();
        return failures;
    });
    // Gives the owner write access to the folder again before the skip or any check, so the
    // temporary folder's contents can be removed afterwards.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyoneReads | QFileDevice::WriteOwner));
    if (!outcome)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*outcome, "");
    // The refused save left the old bytes.
    EXPECT_EQ(readRaw(path()), OldText);
}
