#include "MonitorWindowFixture.h"
#include "ProgramProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// The real program copied into a folder of its own, started and stopped by the
// test as an operator's session would.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        const QString binary = qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-monitor");
        EXPECT_TRUE(QFile::copy(binary, program()));
    }
    QString program() const { return folder.filePath(QStringLiteral("kiv-monitor")); }
    QString ini() const { return folder.filePath(QStringLiteral("kiv-monitor.ini")); }
    QString lock() const { return ini() + QStringLiteral(".lock"); }

    void writeIni(const QByteArray &bytes) const
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void start(QProcess &process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.start(program(), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Name, size, modification time and bytes of every file in the folder.
    QStringList snapshot() const
    {
        QStringList files;
        for (const QFileInfo &info :
             QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(info.filePath());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unread>";
            files << info.fileName() + QLatin1Char(' ') +
                         info.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                         QString::fromLatin1(bytes.toHex());
        }
        return files;
    }

    QTemporaryDir folder;
};

// The program takes its lock before its window exists.
bool holdsLock(const ProgramFolder &f, const QProcess &process)
{
    QFile lock(f.lock());
    return lock.open(QIODevice::ReadOnly) &&
           lock.readLine().trimmed() == QByteArray::number(process.processId());
}

const QByteArray SavedSettings =
    "[ComPort]\r\nPort=2\r\nBaudRate=38400\r\n[Speaker]\r\nVol_4=45\r\n"
    "[Ruang]\r\nRuang1=R101\r\nDrs1=90\r\nAwl1=07:30:00\r\n"
    "Status1=1011111\r\n";

TEST(ShutdownSignal, SecondProgramOnTheSameFolderSaysSoAndTouchesNothing)
{
    ProgramFolder f;
    f.writeIni(SavedSettings);
    QProcess first;
    f.start(first);
    ASSERT_TRUE(waitFor([&] { return holdsLock(f, first); }, 20000));
    ASSERT_TRUE(waitFor([&] { return catchesSigterm(first.processId()); }, 20000));
    const QStringList before = f.snapshot();

    QProcess second;
    f.start(second);
    second.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(waitFor(
        [&] {
            second.waitForReadyRead(100);
            return second.peek(4096).contains("sudah berjalan") ||
                   second.state() == QProcess::NotRunning;
        },
        20000));
    // Qt may say things of its own on the same channel.
    const QStringList said =
        QString::fromUtf8(second.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // It names the window that holds the folder, by its process.
    EXPECT_TRUE(said.contains("Kiv Monitor sudah berjalan pada folder " +
                              QFileInfo(f.folder.path()).absoluteFilePath() +
                              " (berkas pengaturan kiv-monitor.ini). Jendela program (proses " +
                              QString::number(first.processId()) + ") memakainya."))
        << said.join('|').toStdString();
    // The operator's OK, or a signal, ends the box and the second program.
    ASSERT_TRUE(waitFor([&] { return catchesSigterm(second.processId()); }, 20000));
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_TRUE(holdsLock(f, first));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.lock()));
}

// SIGHUP (the terminal closed, the operator logged out) closes like SIGTERM,
// and a lock left by a program that was killed does not keep the next one out.
TEST(ShutdownSignal, SighupClosesAndSavesAndAStaleLockIsTakenOver)
{
    ProgramFolder f;
    f.writeIni(SavedSettings);
    // A lock file of a program that no longer runs.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    {
        QFile lock(f.lock());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(qint64(gone)) + "\nkiv-monitor\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QProcess process;
    f.start(process);
    ASSERT_TRUE(waitFor([&] { return holdsLock(f, process); }, 20000));
    ASSERT_TRUE(waitFor([&] { return catchesSigterm(process.processId()); }, 20000));

    ::kill(pid_t(process.processId()), SIGHUP);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    auto value = [&](const char *section, const char *key) {
        return Ini_ReadString(f.ini(), QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
    };
    // The close wrote the values and the whole timetable back.
    EXPECT_EQ(value("Ruang", "Ruang1"), QStringLiteral("R101"));
    EXPECT_EQ(value("Ruang", "Status8"), QStringLiteral("0000000"));
    EXPECT_EQ(value("Speaker", "Vol_4"), QStringLiteral("45"));
    EXPECT_EQ(value("Delay", "Com_TX"), QStringLiteral("300"));
    EXPECT_FALSE(QFileInfo::exists(f.lock()));
}

// One value that does not convert is told when the window stands, and a
// termination signal still closes the program, whether it comes before that
// box or while it is open. The close keeps the value as the file has it and
// keeps the device in use; the rest is written back.
TEST(ShutdownSignal, ABadSettingIsToldAndTheCloseKeepsItAndTheDeviceInUse)
{
    ProgramFolder f;
    f.writeIni("[ComPort]\r\nPort=3\r\nBaudRate=38400\r\nDevice=/dev/ttyUSB0\r\n"
               "[Speaker]\r\nVol_1=40\r\nVol_3=abc\r\n"
               "[Delay]\r\nCom_TX=25O\r\nMp3=2\r\n"
               "[Ruang]\r\nRuang1=R101\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
    QProcess process;
    f.start(process);
    ASSERT_TRUE(waitFor([&] { return holdsLock(f, process); }, 20000));
    ASSERT_TRUE(waitFor([&] { return catchesSigterm(process.processId()); }, 20000));

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    QFile written(f.ini());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("[ComPort]\r\nPort=3\r\nBaudRate=38400\r\nDevice=/dev/ttyUSB0\r\n"
                                 "[Speaker]\r\nVol_1=40\r\nVol_3=abc\r\nVol_2=10\r\n"))
        << bytes.toStdString();
    auto value = [&](const char *section, const char *key) {
        return Ini_ReadString(f.ini(), QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
    };
    EXPECT_EQ(value("Delay", "Com_TX"), QStringLiteral("25O"));
    EXPECT_EQ(value("Delay", "Mp3"), QStringLiteral("2"));
    EXPECT_EQ(value("Delay", "Browser"), QStringLiteral("0"));
    EXPECT_EQ(value("Speaker", "Vol_8"), QStringLiteral("10"));
    EXPECT_EQ(value("Ruang", "Ruang1"), QStringLiteral("R101"));
    EXPECT_EQ(value("Ruang", "Drs1"), QStringLiteral("90"));
    EXPECT_EQ(value("Ruang", "Status8"), QStringLiteral("0000000"));
    EXPECT_FALSE(QFileInfo::exists(f.lock()));
}

} // namespace
} // namespace kiv::test
