// The core started from a settings file with no window at all: what the
// window and the headless service both stand on.

#include "announce/Delays.h"
#include "audio/AudioEndpoint.h"
#include "audio/VolumeControl.h"
#include "audio/VolumeRows.h"
#include "base/Clock.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "core/ProgramSettings.h"
#include "core/ServiceLog.h"
#include "schedule/ScheduleTable.h"
#include "zones/RelayLink.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kiv::test {
namespace {

class CoreStart : public ::testing::Test
{
protected:
    CoreStart()
    {
        SetAppDir(folder.path());
        SetIniName(QStringLiteral("kiv-monitor.ini"));
    }
    void writeSettings(const QByteArray &bytes)
    {
        QFile file(folder.filePath(QStringLiteral("kiv-monitor.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    SimulatedClock clock{QDateTime(QDate(2026, 12, 16), QTime(7, 0)), false};
    QStringList lines;
    ServiceLog log{[this](const QString &line) { lines << line; }};
};

// Every value reaches its service; numbers a hand-edited file puts outside
// what the Konfigurasi boxes offer are held within the declared range.
TEST_F(CoreStart, TheSettingsReachTheirServicesWithinTheirRanges)
{
    writeSettings("[ComPort]\r\nPort=3\r\nBaudRate=38400\r\nDevice=/dev/ttyKIV\r\n"
                  "[Speaker]\r\nVol_2=45\r\nVol_8=250\r\nAutoVol=1\r\n"
                  "[Delay]\r\nMp3=-3\r\nBrowser=7\r\nCom_TX=5000\r\n"
                  "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=08:00:00\r\nStatus1=1111111\r\n");
    QStringList problems;
    const ProgramSettings settings = ProgramSettings::load(SettingsPath(), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    TDM dm(clock, log, std::make_unique<NoAudioEndpoint>());
    dm.setLocalTtsPort(0);
    dm.start(settings);

    EXPECT_EQ(dm.nrComm1().portNumber(), 3);
    EXPECT_EQ(dm.nrComm1().baudRate(), 38400);
    EXPECT_EQ(dm.comDevice(), QStringLiteral("/dev/ttyKIV"));
    const VolumeRows &rows = dm.volume().volumeRows();
    EXPECT_EQ(rows.value(1), 10); // the default
    EXPECT_EQ(rows.value(2), 45);
    EXPECT_EQ(rows.value(8), ProgramSettingKeys::Volume(8).maximum);
    EXPECT_EQ(dm.delays().Mp3Delay(), 0);
    EXPECT_EQ(dm.delays().BrowserDelay(), 7);
    EXPECT_EQ(dm.delays().ComTxDelay(), ProgramSettingKeys::ComTxDelay.maximum);
    ASSERT_GE(dm.kiv_mt_().rowCount(), 1);
    EXPECT_EQ(dm.kiv_mt_().row(0).ruang, QStringLiteral("Lab A"));
    EXPECT_EQ(dm.statusServer(), nullptr); // off unless the settings switch it on
    EXPECT_FALSE(dm.nrComm1().isOpen());   // opening the port is the front end's choice
}

// The declarations are the defaults: a folder without a settings file
// starts on them.
TEST_F(CoreStart, WithoutASettingsFileEveryKeyHasItsDeclaredDefault)
{
    const ProgramSettings settings = ProgramSettings::load(SettingsPath());
    EXPECT_EQ(settings.port, ProgramSettingKeys::Port.defaultValue);
    EXPECT_EQ(settings.baudRate, ProgramSettingKeys::BaudRate.defaultValue);
    EXPECT_EQ(settings.comTxDelay, ProgramSettingKeys::ComTxDelay.defaultValue);
    EXPECT_EQ(settings.lateLimit, ProgramSettingKeys::LateLimit.defaultValue);
    for (int row = 1; row <= ZoneCount; ++row)
        EXPECT_EQ(settings.volumes[size_t(row)], ProgramSettingKeys::Volume(row).defaultValue);
    TDM dm(clock, log, std::make_unique<NoAudioEndpoint>());
    dm.setLocalTtsPort(0);
    dm.start(settings);
    EXPECT_EQ(dm.delays().ComTxDelay(), 300);
    EXPECT_EQ(dm.nrComm1().baudRate(), 19200);
}

} // namespace
} // namespace kiv::test
