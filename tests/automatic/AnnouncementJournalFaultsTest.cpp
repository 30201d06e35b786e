// The journal on a disk that refuses: a line that cannot be written is kept
// and written later, in order and once; the operator is told once when
// writing stops and once when it works again; a day's file that is not one
// is read as absent and named once.
#include "FaultyFileCalls.h"
#include "QtPrinters.h"
#include "RealDiskFaults.h"
#include "automatic/AnnouncementJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kiv;
using Kind = JournalEntry::Kind;

namespace {

const QDate day(2026, 12, 15);

JournalEntry line(int minute, int code = 100, Kind kind = Kind::Done)
{
    JournalEntry e;
    e.date = day;
    e.due = QTime(9, minute);
    e.written = e.due.addSecs(1);
    e.code = code;
    e.rooms = {1, 2};
    e.kind = kind;
    return e;
}

QByteArray readRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileOf(const QList<JournalEntry> &entries)
{
    QByteArray bytes;
    for (const JournalEntry &e : entries)
        bytes += (e.line() + '\n').toUtf8();
    return bytes;
}

struct Told
{
    QStringList problems;
    QStringList recoveries;
    void attach(AnnouncementJournal &journal)
    {
        journal.setProblemSink([this](const QString &m) { problems << m; });
        journal.setRecoverySink([this](const QString &m) { recoveries << m; });
    }
};

} // namespace

TEST(AnnouncementJournalFaults, ADayFileThatIsNoneIsReadAsAbsentAndNamedOnce)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> make;
        const char *says;
        bool appendWorks; // a regular file, only too big to read
    };
    const Case cases[] = {
        {"a symlink to /dev/zero", [](const QString &p) { return QFile::link("/dev/zero", p); },
         "perangkat", false},
        {"a pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         "pipa", false},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, "folder", false},
        {"a 2 GB file",
         [](const QString &p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(2LL << 30);
         },
         "2147483648", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        AnnouncementJournal journal(folder.path());
        Told told;
        told.attach(journal);
        const QString path = journal.pathFor(day);
        ASSERT_TRUE(c.make(path));

        EXPECT_TRUE(journal.lines(day).isEmpty());
        EXPECT_TRUE(journal.entries(day).isEmpty());
        EXPECT_TRUE(journal.lines(day).isEmpty());
        ASSERT_EQ(told.problems.size(), 1) << told.problems.join('\n').toStdString();
        EXPECT_TRUE(told.problems[0].contains(path)) << told.problems[0].toStdString();
        EXPECT_TRUE(told.problems[0].contains(QLatin1String(c.says)))
            << told.problems[0].toStdString();

        // The program goes on: a line is kept (or written, to a regular file),
        // and counts at once.
        const JournalEntry a = line(15);
        EXPECT_EQ(journal.append(a), c.appendWorks);
        EXPECT_EQ(journal.unsavedCount(), c.appendWorks ? 0 : 1);
        if (!c.appendWorks) {
            EXPECT_EQ(journal.lines(day), QStringList{a.line()});
            ASSERT_EQ(told.problems.size(), 2);
            EXPECT_TRUE(told.problems[1].contains(path)) << told.problems[1].toStdString();
        }
    }
}

TEST(AnnouncementJournalFaults, LinesKeptWhileTheDiskRefusesAreWrittenInOrderOnce)
{
    // A file where the folder should be: refused for root too.
    QTemporaryDir parent;
    const QString folder = parent.path() + "/Journal";
    AnnouncementJournal journal(folder);
    Told told;
    told.attach(journal);
    const QList<JournalEntry> all = {line(15), line(16, 120), line(17, 150), line(18, 160),
                                     line(19, 190)};
    ASSERT_TRUE(journal.append(all[0]));
    ASSERT_TRUE(QFile::rename(folder, parent.path() + "/moved"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(journal.append(all[1]));
    EXPECT_FALSE(journal.append(all[2]));
    EXPECT_FALSE(journal.flush());
    ASSERT_EQ(told.problems.size(), 1);
    EXPECT_TRUE(told.problems[0].contains(folder + "/2026-12-15.log"))
        << told.problems[0].toStdString();
    EXPECT_TRUE(told.recoveries.isEmpty());
    EXPECT_EQ(journal.unsavedCount(), 2);

    // The folder comes back with the first line in it: the kept lines go
    // before the new one.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QFile::rename(parent.path() + "/moved", folder));
    EXPECT_TRUE(journal.append(all[3]));
    EXPECT_EQ(readRaw(journal.pathFor(day)), fileOf(all.mid(0, 4)));
    ASSERT_EQ(told.recoveries.size(), 1);
    EXPECT_TRUE(told.recoveries[0].contains("2 baris")) << told.recoveries[0].toStdString();
    EXPECT_EQ(journal.unsavedCount(), 0);
    // Once: not again at the next line, nor in what is read back.
    EXPECT_TRUE(journal.append(all[4]));
    EXPECT_EQ(readRaw(journal.pathFor(day)), fileOf(all));
    EXPECT_EQ(journal.entries(day).size(), all.size());
    EXPECT_EQ(told.problems.size(), 1);
    EXPECT_EQ(told.recoveries.size(), 1);
}

// Each step of writing a line failing as a disk fails: the line is kept, the
// message names the file and the system's reason, nothing broken stays on
// disk, and once the fault is gone the kept line is written before the next.
TEST(AnnouncementJournalFaults, AFailingWriteKeepsTheLineUntilTheDiskTakesItAgain)
{
    using Step = FaultyFileCalls::Step;
    struct Case
    {
        const char *name;
        Step step;
        int error;
        int nth;
        const char *reason;
    };
    const Case cases[] = {
        {"the file cannot be opened", Step::Open, EACCES, 1, "Permission denied"},
        {"a read-only file system", Step::Open, EROFS, 1, "Read-only file system"},
        {"the disk is full", Step::Write, ENOSPC, 1, "No space left on device"},
        {"an I/O error after the first block", Step::Write, EIO, 2, "Input/output error"},
        {"the fsync fails", Step::Fsync, EIO, 1, "Input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        FaultyFileCalls calls(Step::None, 0);
        AnnouncementJournal journal(folder.path(), calls);
        Told told;
        told.attach(journal);
        const JournalEntry first = line(14);
        ASSERT_TRUE(journal.append(first));
        const QByteArray before = readRaw(journal.pathFor(day));

        calls = FaultyFileCalls(c.step, c.error, c.nth);
        // Longer than one block, so that a fault after the first block
        // leaves a real part-line behind to take back.
        JournalEntry big = line(15, 100, Kind::Error);
        big.text = QString(100 * 1024, QLatin1Char('x'));
        EXPECT_FALSE(journal.append(big));
        EXPECT_EQ(readRaw(journal.pathFor(day)), before);
        ASSERT_EQ(told.problems.size(), 1);
        EXPECT_TRUE(told.problems[0].contains(journal.pathFor(day)))
            << told.problems[0].toStdString();
        EXPECT_TRUE(told.problems[0].contains(QLatin1String(c.reason)))
            << told.problems[0].toStdString();
        EXPECT_EQ(journal.entries(day).size(), 2);

        calls.heal();
        const JournalEntry next = line(16, 120);
        EXPECT_TRUE(journal.append(next));
        EXPECT_EQ(readRaw(journal.pathFor(day)), fileOf({first, big, next}));
        EXPECT_EQ(told.recoveries.size(), 1);
        EXPECT_EQ(told.problems.size(), 1);
    }
}

// A folder without write permission, as the system says it: run as an
// unprivileged user, so that it holds when the tests run as root.
TEST(AnnouncementJournalFaults, AFolderWithoutWritePermissionIsToldWithTheSystemsReason)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("Journal");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Open to all for reading and passing through; written by nobody, not
    // even its owner (for a run that is not root).
    const auto traversable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(scratch.path(), traversable));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    const std::optional<std::string> outcome = RunAsNobody([&]() -> std::string {
        AnnouncementJournal journal(folder);
        Told told;
        told.attach(journal);
        if (journal.append(line(15)))
            return "the line was written";
        if (told.problems.size() != 1 || !told.problems[0].contains(journal.pathFor(day)) ||
            !told.problems[0].contains("Permission denied"))
            return "told: " + told.problems.join('|').toStdString();
        return journal.unsavedCount() == 1 ? "" : "the line was not kept";
    });
    ASSERT_TRUE(QFile::setPermissions(folder, traversable));
    if (!outcome)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*outcome, "");
}

TEST(AnnouncementJournalFaults, ALineCutShortByAPowerCutDoesNotSwallowTheNext)
{
    QTemporaryDir folder;
    AnnouncementJournal journal(folder.path());
    const JournalEntry a = line(15);
    {
        QFile f(journal.pathFor(day));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((a.line() + '\n').toUtf8() + "09:16:01 | 120 | 1,2 | don");
    }
    const JournalEntry b = line(17, 150);
    ASSERT_TRUE(journal.append(b));
    const QList<JournalEntry> read = journal.entries(day);
    ASSERT_EQ(read.size(), 2) << readRaw(journal.pathFor(day)).toStdString();
    EXPECT_EQ(read[0].line(), a.line());
    EXPECT_EQ(read[1].line(), b.line());
}

// Real refusing file systems, for a test run as root: a tmpfs filled to its
// last block (the kernel's "No space left on device", including a write that
// gets only part of its bytes in) and a read-only bind mount ("Read-only file
// system"), in a mount namespace of the test's own.
TEST(AnnouncementJournalFaults, AFullOrReadOnlyFileSystemDelaysLinesButLosesNone)
{
    QTemporaryDir scratch;
    const QString mount = scratch.filePath("mnt");
    ASSERT_TRUE(QDir().mkdir(mount));
    const std::optional<std::string> outcome = RunInMountNamespace([&]() -> std::string {
        if (!MountTmpfs(mount, 128 * 1024))
            return "no tmpfs";
        const QString folder = mount + "/Journal";
        AnnouncementJournal journal(folder);
        Told told;
        told.attach(journal);
        std::string failures;
        auto check = [&](bool ok, const std::string &what) {
            if (!ok)
                failures += what + "; ";
        };
        QList<JournalEntry> all;
        for (int i = 0; i < 120; ++i) {
            JournalEntry e = line(i % 60, 100);
            e.text = QString(60, QLatin1Char('a' + i % 26)); // longer lines, fewer per page
            e.kind = Kind::Error;
            all << e;
        }
        if (!journal.append(all[0]) || !FillToLastBlock(mount))
            return "cannot fill the tmpfs";
        int refused = 0;
        for (int i = 1; i < 80; ++i)
            refused += journal.append(all[i]) ? 0 : 1;
        check(refused > 0, "the full disk took every line");
        check(told.problems.size() == 1, "problems told: " + std::to_string(told.problems.size()));
        check(!told.problems.isEmpty() && told.problems[0].contains(journal.pathFor(day)) &&
                  told.problems[0].contains("No space left on device"),
              "full: " + told.problems.value(0).toStdString());
        check(journal.entries(day).size() == 80, "not every line counts");
        // What is on disk is whole lines only, each once.
        const QByteArray partial = readRaw(journal.pathFor(day));
        check(fileOf(all.mid(0, int(partial.count('\n')))) == partial, "a broken line on disk");

        if (!ResizeTmpfs(mount, 1024 * 1024))
            return "cannot grow the tmpfs";
        check(journal.append(all[80]), "grown: the line was refused");
        check(told.recoveries.size() == 1, "recovery not told once");

        // Read-only.
        if (!MakeReadOnly(mount))
            return "cannot make it read-only";
        for (int i = 81; i < 100; ++i)
            check(!journal.append(all[i]), "read-only took a line");
        check(told.problems.size() == 2 && told.problems[1].contains("Read-only file system"),
              "read-only: " + told.problems.value(1).toStdString());
        if (::mount(nullptr, mount.toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_BIND,
                    nullptr) != 0)
            return "cannot make it writable again";
        for (int i = 100; i < 120; ++i)
            check(journal.append(all[i]), "writable again: a line was refused");
        check(told.recoveries.size() == 2, "second recovery not told");
        check(readRaw(journal.pathFor(day)) == fileOf(all), "the file is not every line once");
        check(journal.unsavedCount() == 0, "lines left in memory");
        return failures;
    });
    if (!outcome)
        GTEST_SKIP() << "no mount namespace here (not root, or not permitted)";
    EXPECT_EQ(*outcome, "");
}
