#include "MonitorWindowFixture.h"
#include "ProgramProcess.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace kiv::test {
namespace {

// The real program in a folder of its own: SIGTERM closes it as closing the
// window does, so the timetable and the settings are written back.
TEST(ShutdownSignal, SigtermClosesTheProgramLikeClosingTheWindow)
{
    QTemporaryDir folder;
    const QString binary = qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-monitor");
    ASSERT_TRUE(QFileInfo::exists(binary)) << binary.toStdString();
    const QString program = folder.filePath(QStringLiteral("kiv-monitor"));
    ASSERT_TRUE(QFile::copy(binary, program));
    const QString ini = folder.filePath(QStringLiteral("kiv-monitor.ini"));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ComPort]\nPort=2\nBaudRate=38400\n[Speaker]\nVol_4=45\n"
                   "[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=07:30:00\nStatus1=1011111\n");
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path());
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return catchesSigterm(process.processId()); }, 20000));

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);

    auto value = [&](const char *section, const char *key) {
        return Ini_ReadString(ini, QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
    };
    EXPECT_EQ(value("Ruang", "Ruang1"), QStringLiteral("R101"));
    EXPECT_EQ(value("Ruang", "Drs1"), QStringLiteral("90"));
    EXPECT_EQ(value("Ruang", "Awl1"), QStringLiteral("07:30:00"));
    EXPECT_EQ(value("Ruang", "Status1"), QStringLiteral("1011111"));
    EXPECT_EQ(value("Ruang", "Ruang8"), QString());
    EXPECT_EQ(value("ComPort", "Port"), QStringLiteral("2"));
    EXPECT_EQ(value("ComPort", "BaudRate"), QStringLiteral("38400"));
    EXPECT_EQ(value("Speaker", "Vol_4"), QStringLiteral("45"));
    EXPECT_EQ(value("Speaker", "Vol_1"), QStringLiteral("10"));
    EXPECT_EQ(value("Speaker", "AutoVol"), QStringLiteral("0"));
    EXPECT_EQ(value("Delay", "Com_TX"), QStringLiteral("300"));
    EXPECT_EQ(value("ComPort", "Font Colour"), QStringLiteral("<none>")); // not a first run
}

} // namespace
} // namespace kiv::test
