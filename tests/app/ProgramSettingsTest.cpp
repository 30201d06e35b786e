/*
 * Checks how ProgramSettings loads and saves the program's INI file. load reads section and key
 * names without regard to case, falls back to a default for each value, and reports each value or
 * file it cannot read through an optional problems list and the unconverted member. save stages
 * into an IniFileEdit that reaches the disk only on commit: it updates keys in place, appends the
 * keys and sections that are missing, and leaves an unconverted value as the file has it unless it
 * was changed. saveUnattended writes only the Auto section. The fixture gives each test a fresh
 * temporary folder and helpers to write and read the file's raw bytes.
 */
#include "core/ProgramSettings.h"
#include "base/Error.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kiv {
namespace {

class ProgramSettingsTest : public ::testing::Test
{
protected:
    // All tests use this one path inside their own fresh folder.
    QString path() const { return folder.filePath(QStringLiteral("kiv.ini")); }

    void write(const QByteArray &text)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A file that cannot be opened reads as the marker "<unreadable>", so a failure shows it as
    // text.
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir folder;
};

TEST_F(ProgramSettingsTest, AMissingFileGivesTheDefaults)
{
    // The problems list is optional and is left out here.
    const ProgramSettings s = ProgramSettings::load(path());
    EXPECT_EQ(s.port, QStringLiteral("1"));
    EXPECT_EQ(s.baudRate, QStringLiteral("19200"));
    EXPECT_EQ(s.device, QString());
    EXPECT_EQ(s.backgroundColour, QStringLiteral("0"));
    EXPECT_EQ(s.fontColour, QStringLiteral("$00FDFDFF"));
    // Volumes are indexed from 1 to ZoneCount, matching the keys Vol_1 onward.
    for (int row = 1; row <= ZoneCount; ++row)
        EXPECT_EQ(s.volumes[size_t(row)], QStringLiteral("10")) << row;
    EXPECT_FALSE(s.autoVolumeOn());
    EXPECT_EQ(s.mp3Delay, QStringLiteral("0"));
    EXPECT_EQ(s.browserDelay, QStringLiteral("0"));
    EXPECT_EQ(s.comTxDelay, QStringLiteral("300"));
    // The unattended start is off unless the operator switched it on.
    EXPECT_FALSE(s.autoOpenPortOn());
    EXPECT_FALSE(s.autoStartOn());
    EXPECT_FALSE(QFile::exists(path())); // reading creates nothing
}

TEST_F(ProgramSettingsTest, ReadsEveryKeyWhateverTheCase)
{
    // Names are written in mixed case and with CRLF line ends, and every key must still be found.
    write("[comport]\r\nPORT=3\r\nBaudRate=38400\r\nDevice=/dev/ttyUSB0\r\n"
          "[Terminal]\r\nBG Colour=255\r\nFont Colour=-16777208\r\n"
          "[Speaker]\r\nVol_1=15\r\nvol_8=35\r\nAutoVol=1\r\n"
          "[Delay]\r\nMp3=2\r\nBrowser=40\r\nCom_TX=500\r\n"
          "[auto]\r\nopenport=1\r\nStart=1\r\n");
    QStringList problems;
    const ProgramSettings s = ProgramSettings::load(path(), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
    EXPECT_TRUE(s.unconverted.isEmpty());
    EXPECT_EQ(s.port, QStringLiteral("3"));
    EXPECT_EQ(s.baudRate, QStringLiteral("38400"));
    EXPECT_EQ(s.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.backgroundColour, QStringLiteral("255"));
    EXPECT_EQ(s.fontColour, QStringLiteral("-16777208"));
    EXPECT_EQ(s.volumes[1], QStringLiteral("15"));
    // Vol_2 is absent, so it keeps the default while its neighbours Vol_1 and Vol_8 load.
    EXPECT_EQ(s.volumes[2], QStringLiteral("10"));
    EXPECT_EQ(s.volumes[8], QStringLiteral("35"));
    EXPECT_TRUE(s.autoVolumeOn());
    EXPECT_EQ(s.mp3Delay, QStringLiteral("2"));
    EXPECT_EQ(s.browserDelay, QStringLiteral("40"));
    EXPECT_EQ(s.comTxDelay, QStringLiteral("500"));
    EXPECT_TRUE(s.autoOpenPortOn());
    EXPECT_TRUE(s.autoStartOn());
}

// One value that does not convert costs that value only: it is told once with
// the file, the section and the key, and takes its default; the others load.
TEST_F(ProgramSettingsTest, AValueThatDoesNotConvertIsToldAndTakesItsDefaultAlone)
{
    // Each case names its field through a member pointer, so one loop can check that exactly that
    // field fell back to its default.
    const struct
    {
        const char *section;
        const char *key;
        const char *text;
        QString ProgramSettings::*field;
        const char *fallback;
    } cases[] = {
        {"ComPort", "Port", "COM3", &ProgramSettings::port, "1"},
        {"ComPort", "BaudRate", "", &ProgramSettings::baudRate, "19200"},
        {"Terminal", "BG Colour", "black", &ProgramSettings::backgroundColour, "0"},
        {"Terminal", "Font Colour", "$00FDFDFG", &ProgramSettings::fontColour, "$00FDFDFF"},
        {"Delay", "Mp3", "2s", &ProgramSettings::mp3Delay, "0"},
        {"Delay", "Browser", "4 0", &ProgramSettings::browserDelay, "0"},
        {"Delay", "Com_TX", "25O", &ProgramSettings::comTxDelay, "300"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Every file holds the bad key plus a bad Vol_2 and a good Vol_3. Each case therefore
        // expects two problems, and checks that the good neighbour still loads.
        write(QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.text +
              "\r\n[Speaker]\r\nVol_2=abc\r\nVol_3=55\r\n");
        QStringList problems;
        const ProgramSettings s = ProgramSettings::load(path(), &problems);
        const QString file = QDir::toNativeSeparators(path());
        const QString bad = QStringLiteral("%1, [%2] %3: '%4' is not a valid integer value")
                                .arg(file, QString::fromLatin1(c.section),
                                     QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        // Vol_2's message has the same shape as the others: the file, then the section and key,
        // then the rejected text in quotes.
        const QString volume = file + ", [Speaker] Vol_2: 'abc' is not a valid integer value";
        // In the order the keys are read: ComPort, Terminal, Speaker, Delay.
        EXPECT_EQ(problems, qstrcmp(c.section, "Delay") == 0 ? (QStringList{volume, bad})
                                                             : (QStringList{bad, volume}));
        EXPECT_EQ(s.*c.field, QString::fromLatin1(c.fallback));
        EXPECT_EQ(s.volumes[2], QStringLiteral("10"));
        EXPECT_EQ(s.volumes[3], QStringLiteral("55"));
        EXPECT_EQ(s.unconverted.size(), 2);
    }
}

TEST_F(ProgramSettingsTest, SwitchesAreOnForExactlyOne)
{
    const struct
    {
        const char *text;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"2", false}, {"true", false}};
    // Only the exact text 1 switches a value on; empty, 0, 2 and true all read as off.
    for (const auto &c : cases) {
        write(QByteArray("[Speaker]\nAutoVol=") + c.text + "\n[Auto]\nOpenPort=" + c.text +
              "\nStart=" + c.text + "\n");
        const ProgramSettings s = ProgramSettings::load(path());
        EXPECT_EQ(s.autoVolumeOn(), c.on) << c.text;
        EXPECT_EQ(s.autoOpenPortOn(), c.on) << c.text;
        EXPECT_EQ(s.autoStartOn(), c.on) << c.text;
    }
}

// Ticking a box writes the unattended start at once, beside what is there.
TEST_F(ProgramSettingsTest, TheUnattendedStartIsWrittenOnItsOwn)
{
    // This ComPort section must come through each save below untouched.
    write("[ComPort]\nPort=2\n");
    const struct
    {
        bool openPort;
        bool start;
        const char *written;
    } cases[] = {{true, true, "[Auto]\nOpenPort=1\nStart=1\n"},
                 {true, false, "[Auto]\nOpenPort=1\nStart=0\n"},
                 {false, false, "[Auto]\nOpenPort=0\nStart=0\n"}};
    // Each case runs on the file the previous one left, so the unchanged expected text shows that
    // the Auto keys are replaced in place, not appended again.
    for (const auto &c : cases) {
        ProgramSettings s;
        // saveUnattended writes only the Auto keys, so this port never reaches the file.
        s.port = QStringLiteral("9"); // not part of it
        s.setUnattended(c.openPort, c.start);
        s.saveUnattended(path());
        EXPECT_EQ(contents(), QByteArray("[ComPort]\nPort=2\n") + c.written);
        const ProgramSettings back = ProgramSettings::load(path());
        EXPECT_EQ(back.autoOpenPortOn(), c.openPort);
        EXPECT_EQ(back.autoStartOn(), c.start);
    }
}

TEST_F(ProgramSettingsTest, SaveWritesTheCloseKeysInOrderAndKeepsEverythingElse)
{
    write("; operator's note\n[Ruang]\nRuang1=R101\n[ComPort]\nDevice=/dev/pts/7\nPort=1\n"
          "[Terminal]\nBG Colour=255\n");
    ProgramSettings s;
    s.port = QStringLiteral("4");
    s.baudRate = QStringLiteral("9600");
    s.device = QStringLiteral("/dev/ttyUSB0");
    s.backgroundColour = QStringLiteral("7");
    s.mp3Delay = QStringLiteral("3");
    s.browserDelay = QStringLiteral("41");
    s.comTxDelay = QStringLiteral("600");
    for (int row = 1; row <= ZoneCount; ++row)
        s.volumes[size_t(row)] = QString::number(row * 5);
    s.autoVolume = QStringLiteral("1");
    s.setUnattended(true, false);
    IniFileEdit file(path());
    // save only stages the changes; the comparison that follows shows the file unchanged until
    // commit.
    s.save(file);
    EXPECT_EQ(contents(), QByteArray("; operator's note\n[Ruang]\nRuang1=R101\n[ComPort]\n"
                                     "Device=/dev/pts/7\nPort=1\n[Terminal]\nBG Colour=255\n"))
        << "nothing is written before the commit";
    file.commit();

    // Existing keys keep their place and take the new values (Device before Port, as in the file),
    // and BaudRate is appended to its section. The missing sections follow in the order Delay,
    // Speaker, Auto, each volume is five times its row, and the comment and the Ruang section are
    // untouched.
    EXPECT_EQ(contents(), QByteArray("; operator's note\n[Ruang]\nRuang1=R101\n"
                                     "[ComPort]\nDevice=/dev/ttyUSB0\nPort=4\nBaudRate=9600\n"
                                     "[Terminal]\nBG Colour=255\n"
                                     "[Delay]\nMp3=3\nBrowser=41\nCom_TX=600\n"
                                     "[Speaker]\nVol_1=5\nVol_2=10\nVol_3=15\nVol_4=20\n"
                                     "Vol_5=25\nVol_6=30\nVol_7=35\nVol_8=40\nAutoVol=1\n"
                                     "[Auto]\nOpenPort=1\nStart=0\n"));
    const ProgramSettings back = ProgramSettings::load(path());
    EXPECT_EQ(back.port, QStringLiteral("4"));
    EXPECT_EQ(back.volumes[8], QStringLiteral("40"));
    EXPECT_EQ(back.device, QStringLiteral("/dev/ttyUSB0")); // the device in use comes back
}

// The device in use must come back at the next start, and a path left from
// before must not win over a port number chosen since.
TEST_F(ProgramSettingsTest, TheDeviceInUseIsWrittenAndAnOldOneCleared)
{
    const struct
    {
        const char *before;
        const char *device;
        const char *after;
    } cases[] = {
        {"[ComPort]\nPort=1\n", "/dev/ttyUSB0", "[ComPort]\nPort=2\nDevice=/dev/ttyUSB0\n"},
        {"[ComPort]\nDevice=/dev/ttyUSB0\nPort=1\n", "/dev/ttyACM1",
         "[ComPort]\nDevice=/dev/ttyACM1\nPort=2\n"},
        {"[ComPort]\nDevice=/dev/ttyUSB0\nPort=1\n", "", "[ComPort]\nDevice=\nPort=2\n"},
        {"[ComPort]\nPort=1\n", "", "[ComPort]\nPort=2\n"},
        {"[ComPort]\nDevice=\nPort=1\n", "", "[ComPort]\nDevice=\nPort=2\n"},
    };
    // An empty device turns an existing Device key into "Device=" but adds no key where there was
    // none. Either way it reads back as empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- '" + c.device + "'");
        write(c.before);
        ProgramSettings s = ProgramSettings::load(path());
        s.port = QStringLiteral("2");
        s.device = QString::fromLatin1(c.device);
        IniFileEdit file(path());
        s.save(file);
        file.commit();
        // Only the start of the file is compared, since save appends its other sections after
        // ComPort.
        EXPECT_TRUE(contents().startsWith(c.after)) << contents().toStdString();
        EXPECT_EQ(ProgramSettings::load(path()).device, QString::fromLatin1(c.device));
    }
}

// What the start-up could not read is not written over unless the operator
// changed it; everything else is written as before.
TEST_F(ProgramSettingsTest, AValueThatDidNotConvertIsLeftAsTheFileHasItUnlessChanged)
{
    const QByteArray before = "[Speaker]\r\nVol_1=40\r\nVol_2=abc\r\nVol_3=x\r\n"
                              "[Delay]\r\nCom_TX=25O\r\nMp3=2\r\n";
    write(before);
    // Vol_2 and Com_TX fail to convert, so in memory they take their defaults, but they are
    // remembered as unconverted.
    ProgramSettings s = ProgramSettings::load(path());
    EXPECT_EQ(s.volumes[2], QStringLiteral("10"));
    EXPECT_EQ(s.comTxDelay, QStringLiteral("300"));
    s.volumes[3] = QStringLiteral("25"); // the operator moved row 3
    IniFileEdit file(path());
    s.save(file);
    file.commit();
    // The unconverted Vol_2 and Com_TX are written back as the file had them, while Vol_3, which
    // changed, is written. The new keys and sections follow with the file's CRLF line ends.
    EXPECT_EQ(contents(), QByteArray("[Speaker]\r\nVol_1=40\r\nVol_2=abc\r\nVol_3=25\r\n"
                                     "Vol_4=10\r\nVol_5=10\r\nVol_6=10\r\nVol_7=10\r\n"
                                     "Vol_8=10\r\nAutoVol=0\r\n"
                                     "[Delay]\r\nCom_TX=25O\r\nMp3=2\r\nBrowser=0\r\n"
                                     "[ComPort]\r\nPort=1\r\nBaudRate=19200\r\n"
                                     "[Auto]\r\nOpenPort=0\r\nStart=0\r\n"));
}

TEST_F(ProgramSettingsTest, FirstRunValuesGiveANearWhiteOnBlackTerminal)
{
    IniFileEdit file(path());
    // The first-run values are staged into the edit and reach the file only through the commit
    // below.
    ProgramSettings::writeFirstRunValues(file);
    file.commit();
    EXPECT_EQ(contents(), QByteArray("[ComPort]\nPort=1\nBaudRate=19200\nFont Colour=-16777208\n"
                                     "[Terminal]\nBG Colour=0\n"));
    const ProgramSettings s = ProgramSettings::load(path());
    EXPECT_EQ(s.backgroundColour, QStringLiteral("0"));
    EXPECT_EQ(s.fontColour, QStringLiteral("$00FDFDFF")); // "Terminal" has none
}

TEST_F(ProgramSettingsTest, AFileThatCannotBeWrittenThrows)
{
    // The folder gone does not exist. Building the edit succeeds, and only the commit fails.
    IniFileEdit file(folder.filePath(QStringLiteral("gone/kiv.ini")));
    // save only stages, so it does not throw here.
    ProgramSettings().save(file);
    EXPECT_THROW(file.commit(), Error);
}

// A folder where the file should be stands for a file that cannot be read:
// the defaults load, the reason is told, and nothing can be written over it.
TEST_F(ProgramSettingsTest, AFileThatCannotBeReadGivesTheDefaultsAndIsTold)
{
    // A folder with the file's name stands at the path.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("kiv.ini")));
    QStringList problems;
    const ProgramSettings s = ProgramSettings::load(path(), &problems);
    // The reason comes with the file's name.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QDir::toNativeSeparators(path())))
        << problems[0].toStdString();
    // The problem is the same text that IniReadProblem gives for this path.
    EXPECT_EQ(problems[0], IniReadProblem(path()));
    EXPECT_FALSE(problems[0].isEmpty());
    EXPECT_EQ(s.comTxDelay, QStringLiteral("300"));
    // No edit can even be built on an unreadable file, so the folder can never be written over.
    EXPECT_THROW(IniFileEdit{path()}, Error);
}

} // namespace
} // namespace kiv
