#include "base/IniFile.h"
#include "QtPrinters.h"
#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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
            EXPECT_EQ(e.message(), "Unable to write to " + bad);
        }
        return;
    }
    writeRaw("[ComPort]\nPort=1\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(Ini_WriteString("kiv.ini", "ComPort", "Port", "2"), Error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Ini_ReadString("kiv.ini", "ComPort", "Port", ""), "1");
}
