/*
 * Checks WindowSettings, which reads the serial port, terminal colours, speaker volumes and delays
 * from an INI file as plain texts and writes a subset of them back. Each test uses a file in its
 * own temporary folder. load with no file gives the defaults and creates nothing. save updates
 * existing keys in place and appends missing keys and sections. writeFirstRunValues writes a fixed
 * starting file.
 */
#include "app/WindowSettings.h"
#include "base/Error.h"
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kiv {
namespace {

class WindowSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("kiv.ini")); }

    // Replaces the file with the given bytes, since WriteOnly truncates; a failed ASSERT returns
    // only from this helper, not from the test.
    void write(const QByteArray &text)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray contents() const
    {
        QFile file(path());
        // An unreadable file gives a marker text, so the comparison fails by showing it rather
        // than empty contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir folder;
};

TEST_F(WindowSettingsTest, AMissingFileGivesTheDefaults)
{
    const WindowSettings s = WindowSettings::load(path());
    EXPECT_EQ(s.port, QStringLiteral("1"));
    EXPECT_EQ(s.baudRate, QStringLiteral("19200"));
    EXPECT_EQ(s.device, QString());
    EXPECT_EQ(s.backgroundColour, QStringLiteral("0"));
    EXPECT_EQ(s.fontColour, QStringLiteral("$00FDFDFF"));
    // Volumes are indexed from 1 to VolumeRowCount, and each defaults to "10".
    for (int row = 1; row <= WindowSettings::VolumeRowCount; ++row)
        EXPECT_EQ(s.volumes[size_t(row)], QStringLiteral("10")) << row;
    EXPECT_FALSE(s.autoVolumeOn());
    EXPECT_EQ(s.mp3Delay, QStringLiteral("0"));
    EXPECT_EQ(s.browserDelay, QStringLiteral("0"));
    EXPECT_EQ(s.comTxDelay, QStringLiteral("300"));
    EXPECT_FALSE(QFile::exists(path())); // reading creates nothing
}

TEST_F(WindowSettingsTest, ReadsEveryKeyWhateverTheCaseAndKeepsTextsAsWritten)
{
    // Section and key names match regardless of case, and CRLF line endings are read like plain
    // newlines.
    write("[comport]\r\nPORT=3\r\nBaudRate=38400\r\nDevice=/dev/ttyUSB0\r\n"
          "[Terminal]\r\nBG Colour=255\r\nFont Colour=-16777208\r\n"
          "[Speaker]\r\nVol_1=15\r\nvol_8=abc\r\nAutoVol=1\r\n"
          "[Delay]\r\nMp3=2\r\nBrowser=40\r\nCom_TX=500\r\n");
    const WindowSettings s = WindowSettings::load(path());
    EXPECT_EQ(s.port, QStringLiteral("3"));
    EXPECT_EQ(s.baudRate, QStringLiteral("38400"));
    EXPECT_EQ(s.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.backgroundColour, QStringLiteral("255"));
    EXPECT_EQ(s.fontColour, QStringLiteral("-16777208"));
    EXPECT_EQ(s.volumes[1], QStringLiteral("15"));
    EXPECT_EQ(s.volumes[2], QStringLiteral("10"));
    // Not a number: the start-up reports it at the step that converts it.
    EXPECT_EQ(s.volumes[8], QStringLiteral("abc"));
    EXPECT_TRUE(s.autoVolumeOn());
    EXPECT_EQ(s.mp3Delay, QStringLiteral("2"));
    EXPECT_EQ(s.browserDelay, QStringLiteral("40"));
    EXPECT_EQ(s.comTxDelay, QStringLiteral("500"));
}

TEST_F(WindowSettingsTest, AutoVolumeIsOnForExactlyOne)
{
    const struct
    {
        const char *text;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"2", false}, {"true", false}};
    for (const auto &c : cases) {
        write(QByteArray("[Speaker]\nAutoVol=") + c.text + "\n");
        EXPECT_EQ(WindowSettings::load(path()).autoVolumeOn(), c.on) << c.text;
    }
}

TEST_F(WindowSettingsTest, SaveWritesTheCloseKeysInOrderAndKeepsEverythingElse)
{
    // The file holds a comment, an unrelated section, and a ComPort section whose Device differs
    // from the settings; save must keep all of them.
    write("; operator's note\n[Ruang]\nRuang1=R101\n[ComPort]\nDevice=/dev/pts/7\nPort=1\n"
          "[Terminal]\nBG Colour=255\n");
    WindowSettings s;
    s.port = QStringLiteral("4");
    s.baudRate = QStringLiteral("9600");
    s.device = QStringLiteral("/dev/ignored");
    s.backgroundColour = QStringLiteral("7");
    s.mp3Delay = QStringLiteral("3");
    s.browserDelay = QStringLiteral("41");
    s.comTxDelay = QStringLiteral("600");
    for (int row = 1; row <= WindowSettings::VolumeRowCount; ++row)
        s.volumes[size_t(row)] = QString::number(row * 5);
    s.autoVolume = QStringLiteral("1");
    s.save(path());

    // Port is updated in place and BaudRate is added at the end of ComPort. BG Colour stays 255
    // although the settings hold 7. Delay and then Speaker are appended as new sections, with
    // Vol_1 to Vol_8 followed by AutoVol.
    EXPECT_EQ(contents(), QByteArray("; operator's note\n[Ruang]\nRuang1=R101\n"
                                     "[ComPort]\nDevice=/dev/pts/7\nPort=4\nBaudRate=9600\n"
                                     "[Terminal]\nBG Colour=255\n"
                                     "[Delay]\nMp3=3\nBrowser=41\nCom_TX=600\n"
                                     "[Speaker]\nVol_1=5\nVol_2=10\nVol_3=15\nVol_4=20\n"
                                     "Vol_5=25\nVol_6=30\nVol_7=35\nVol_8=40\nAutoVol=1\n"));
    const WindowSettings back = WindowSettings::load(path());
    EXPECT_EQ(back.port, QStringLiteral("4"));
    EXPECT_EQ(back.volumes[8], QStringLiteral("40"));
    EXPECT_EQ(back.device, QStringLiteral("/dev/pts/7")); // the close never writes the device
}

TEST_F(WindowSettingsTest, FirstRunValuesGiveANearWhiteOnBlackTerminal)
{
    WindowSettings::writeFirstRunValues(path());
    // The first-run file has only these two sections, and Font Colour sits under ComPort.
    EXPECT_EQ(contents(), QByteArray("[ComPort]\nPort=1\nBaudRate=19200\nFont Colour=-16777208\n"
                                     "[Terminal]\nBG Colour=0\n"));
    const WindowSettings s = WindowSettings::load(path());
    EXPECT_EQ(s.backgroundColour, QStringLiteral("0"));
    EXPECT_EQ(s.fontColour, QStringLiteral("$00FDFDFF")); // "Terminal" has none
}

TEST_F(WindowSettingsTest, AFileThatCannotBeWrittenThrows)
{
    const QString inMissingFolder = folder.filePath(QStringLiteral("gone/kiv.ini"));
    // save throws Error when the file cannot be created, here because its folder does not exist.
    EXPECT_THROW(WindowSettings().save(inMissingFolder), Error);
}

} // namespace
} // namespace kiv
