#include "base/IniFile.h"
#include "QtPrinters.h"
#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

using namespace kiv;

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppDir(dir.path());
    }
    QString path() const { return dir.filePath("kiv.ini"); }
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, MissingFileSectionOrKeyGiveTheDefault)
{
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Delay", "Com_TX", "300"), "300");
    writeRaw("[Delay]\nMp3=2\n");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Speaker", "Vol_1", "10"), "10");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Delay", "Com_TX", "300"), "300");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Delay", "Mp3", "0"), "2");
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseAndValuesAreTrimmed)
{
    writeRaw("[ComPort]\nBaudRate =  38400  \n[Speaker]\nAutoVol=1\n");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "comport", "BAUDRATE", ""), "38400");
    Ini_WriteString("kiv.ini", "COMPORT", "baudrate", "19200");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "BaudRate", ""), "19200");
    EXPECT_EQ(readRaw(), "[ComPort]\nBaudRate=19200\n[Speaker]\nAutoVol=1\n");
}

TEST_F(IniFileTest, WriteCreatesFileSectionAndKeyInPlace)
{
    Ini_WriteString("kiv.ini", "ComPort", "Port", "1");
    Ini_WriteString("kiv.ini", "ComPort", "BaudRate", "19200");
    Ini_WriteString("kiv.ini", "Terminal", "BG Colour", "0");
    Ini_WriteString("kiv.ini", "ComPort", "Font Colour", "-16777208");
    EXPECT_EQ(readRaw(), "[ComPort]\nPort=1\nBaudRate=19200\nFont Colour=-16777208\n"
                         "[Terminal]\nBG Colour=0\n");
}

TEST_F(IniFileTest, KeepsCrlfCommentsAndOrder)
{
    writeRaw("; written on Windows\r\n[Ruang]\r\nRuang1=Lab A\r\n; keep me\r\nDrs1=90\r\n\r\n"
             "[Delay]\r\nMp3=0\r\n");
    Ini_WriteString("kiv.ini", "Ruang", "Drs1", "120");
    Ini_WriteString("kiv.ini", "Ruang", "Awl1", "07:30:00");
    EXPECT_EQ(readRaw(),
              "; written on Windows\r\n[Ruang]\r\nRuang1=Lab A\r\n; keep me\r\nDrs1=120\r\n"
              "Awl1=07:30:00\r\n\r\n[Delay]\r\nMp3=0\r\n");
}

TEST_F(IniFileTest, CommentedKeyIsNotAValue)
{
    writeRaw("[Delay]\n;Mp3=5\n");
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Delay", "Mp3", "0"), "0");
}

TEST_F(IniFileTest, LongValuesAreCutAt2047Characters)
{
    Ini_WriteString("kiv.ini", "Ruang", "Ruang1", QString(3000, 'x'));
    EXPECT_EQ(Ini_ReadString("kiv.ini", "Ruang", "Ruang1", "").size(), 2047);
}

TEST_F(IniFileTest, ReplaceIsAtomic)
{
    writeRaw("[Ruang]\nRuang1=A\n");
    Ini_WriteString("kiv.ini", "Ruang", "Ruang1", "B");
    // No temporary file is left beside the settings, and the content is whole.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kiv.ini"});
    EXPECT_EQ(readRaw(), "[Ruang]\nRuang1=B\n");
}

TEST_F(IniFileTest, UnwritableFileRaisesWithTheFullPath)
{
    if (geteuid() == 0) {
        // root ignores permission bits: a path under a missing folder fails for everyone
        const QString bad = dir.filePath("missing/kiv.ini");
        try {
            Ini_WriteString(bad, "ComPort", "Port", "1");
            FAIL() << "write succeeded";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), "Unable to write to " + bad + ": No such file or directory");
        }
        return;
    }
    writeRaw("[ComPort]\nPort=1\n");
    // Neither the folder nor the file takes a write.
    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(Ini_WriteString("kiv.ini", "ComPort", "Port", "2"), Error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "Port", ""), "1");
}

TEST_F(IniFileTest, AnEditIsReadOnceAndWrittenOnceAtCommit)
{
    const QByteArray before = "; keep\r\n[Speaker]\r\nVol_1=10\r\n[Delay]\nCom_TX=300\n";
    writeRaw(before);
    IniFileEdit edit("kiv.ini");
    for (int k = 1; k <= 8; ++k)
        edit.write("Speaker", QStringLiteral("Vol_%1").arg(k), QString::number(20 + k));
    edit.write("Delay", "Com_TX", "250");
    EXPECT_EQ(edit.read("speaker", "vol_3", ""), "23");
    // Nothing reaches the disk before the commit.
    EXPECT_EQ(readRaw(), before);
    edit.commit();
    EXPECT_EQ(readRaw(), "; keep\r\n[Speaker]\r\nVol_1=21\r\nVol_2=22\r\nVol_3=23\r\nVol_4=24\r\n"
                         "Vol_5=25\r\nVol_6=26\r\nVol_7=27\r\nVol_8=28\r\n[Delay]\nCom_TX=250\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kiv.ini"});
}

TEST_F(IniFileTest, AnEditThatChangesNothingLeavesTheFileAlone)
{
    writeRaw("[Delay]\nMp3 = 0\n");
    const QDateTime written = QFileInfo(path()).lastModified();
    QFile::setPermissions(path(), QFileDevice::ReadOwner); // a write would fail unless root
    IniFileEdit edit("kiv.ini");
    edit.write("Delay", "Mp3", "0");
    EXPECT_NO_THROW(edit.commit());
    EXPECT_EQ(readRaw(), "[Delay]\nMp3 = 0\n");
    EXPECT_EQ(QFileInfo(path()).lastModified(), written);
}

namespace {

// The save child runs the program's own save routine, as an unprivileged user
// when the tests run as root (root reads and writes whatever the permission
// bits say), so that folders and files without permissions mean what they
// mean to an operator.
struct ChildResult
{
    int exitCode = -1;
    QString error;
};

ChildResult runSaveChild(const QStringList &args)
{
    // A copy the unprivileged user can reach, wherever the build folder lies.
    QTemporaryDir programDir;
    const QString program = programDir.filePath(QStringLiteral("kiv-ini-save-child"));
    if (!QFile::copy(qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-ini-save-child"),
                     program) ||
        !QFile::setPermissions(programDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther))
        return {-1, QStringLiteral("cannot place the save child")};
    QProcess child;
    child.start(program, QStringList{QStringLiteral("--drop-root")} + args);
    if (!child.waitForFinished(30000))
        return {};
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAllStandardError()).trimmed()};
}

void openTo(const QString &path, QFileDevice::Permissions permissions)
{
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

constexpr auto Everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// Writing in place could leave half a file: a folder that takes no new file
// refuses the save, and the file stays as it was. The save child runs as an
// unprivileged user, so this holds when the tests run as root too.
TEST_F(IniFileTest, WritableFileInReadOnlyFolderIsLeftAsItWas)
{
    writeRaw("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\n");
    openTo(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                       QFileDevice::WriteOther);
    openTo(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                           QFileDevice::ExeOther);
    const ChildResult r = runSaveChild({"write", path(), "ComPort", "Port", "4"});
    openTo(dir.path(), Everyone);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.error, "Unable to write to " + path() + ": Permission denied");
    EXPECT_EQ(readRaw(), "[ComPort]\r\nPort=1\r\nBaudRate=38400\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kiv.ini"});
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverWritten)
{
    const QByteArray before = "[ComPort]\nPort=1\n[Ruang]\nRuang1=Lab A\n";
    writeRaw(before);
    openTo(dir.path(), Everyone);
    openTo(path(), QFileDevice::WriteOwner | QFileDevice::WriteOther); // write-only
    const ChildResult r = runSaveChild({"write", path(), "ComPort", "Port", "4"});
    openTo(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.error.startsWith("Unable to write to " + path() + ": "))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("Permission denied")) << r.error.toStdString();
    EXPECT_EQ(readRaw(), before);
}

TEST_F(IniFileTest, UnreadableFileReadsAsTheDefault)
{
    writeRaw("[ComPort]\nPort=7\n");
    // Reading as the operator would: root reads anything, so only check the
    // routine's answer when the bits bite.
    if (geteuid() != 0) {
        openTo(path(), QFileDevice::WriteOwner);
        EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "Port", "1"), "1");
        EXPECT_THROW(IniFileEdit("kiv.ini"), Error);
        openTo(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "Port", "1"), "7");
}

// SIGKILL at random moments of a stream of saves: whatever moment the kill
// hits, the settings file is the whole old text or the whole new one.
TEST_F(IniFileTest, KilledDuringSavesLeavesTheOldOrTheNewFile)
{
    constexpr int Keys = 3000; // about 50 KB: a save takes long enough to be hit inside
    auto fileWith = [](const char *prefix) {
        QByteArray bytes = "; load test\r\n[Load]\r\n";
        for (int i = 1; i <= Keys; ++i)
            bytes += "Key" + QByteArray::number(i) + "=" + prefix + QByteArray::number(i) + "\r\n";
        return bytes;
    };
    const QByteArray oldText = fileWith("old-");
    const QByteArray newText = fileWith("new-");
    writeRaw(oldText);
    int sawOld = 0;
    int sawNew = 0;
    QRandomGenerator random(20261215);
    for (int i = 0; i < 200; ++i) {
        // Anywhere within the next three saves after the first.
        const int killAfterPermille = int(random.bounded(3000));
        QProcess child;
        child.start(qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-ini-save-child"),
                    {"loop", path(), QString::number(Keys), QString::number(killAfterPermille)});
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "iteration " << i;
        const QByteArray now = readRaw();
        ASSERT_TRUE(now == oldText || now == newText)
            << "iteration " << i << " at " << killAfterPermille << "/1000 of a save: " << now.size()
            << " bytes";
        (now == oldText ? sawOld : sawNew)++;
        // A killed save may leave its temporary beside the file; it is never read.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            if (name != "kiv.ini")
                QFile::remove(dir.filePath(name));
    }
    std::cout << "kills that left the old file: " << sawOld << ", the new file: " << sawNew << "\n";
    // The kills fell both before and after completed saves.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}
