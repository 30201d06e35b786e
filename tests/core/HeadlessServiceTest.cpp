// The headless program as a service manager runs it: no display, no window
// system named, the relay controller kiv-relay-sim on a pseudo-terminal and
// real playback into the sound server. A run that ended without its "off"
// line (a power cut) is picked up: the start of an exam a minute ago is
// announced late, the journal says so, and SIGTERM ends the program cleanly
// with every zone off.

#include "../integration/zones/RelaySimProcess.h"
#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kiv::test {
namespace {

constexpr int AllOff = 17;

// The controller's bytes for one announcement in zone 1: all-off, zone 1,
// all-off after it. Until the program has read the controller's answer to an
// all-off it cannot know the zones are off, so each step it begins meanwhile
// starts with another all-off; a pass that finds zone 1 not yet confirmed
// sends it again. How soon the answers are read is the machine's business,
// so repeats are allowed there and only there; zoneSends tells how often
// zone 1 went out.
::testing::AssertionResult OneAnnouncementInZone1(const QList<int> &bytes, int *zoneSends)
{
    int i = 0;
    while (i < bytes.size() && bytes[i] == AllOff)
        ++i;
    const int allOffs = i;
    while (i < bytes.size() && bytes[i] == 1)
        ++i;
    *zoneSends = i - allOffs;
    if (allOffs == 0 || *zoneSends == 0 || bytes.mid(i) != QList<int>{AllOff}) {
        QStringList shown;
        for (int b : bytes)
            shown << QString::number(b);
        return ::testing::AssertionFailure()
               << "not all-off, zone 1, all-off: " << shown.join(QLatin1Char(' ')).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The bytes the simulator has read up to a byte the controller ignores,
// written to the link here after the program has closed it: the terminal
// passes bytes in order, so nothing the program sent is still on its way.
QList<int> AllBytesOnTheLink(RelaySimProcess &sim)
{
    constexpr int Marker = 200;
    const int fd = ::open(sim.linkPath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return {};
    const unsigned char byte = Marker;
    const bool written = ::write(fd, &byte, 1) == 1;
    ::close(fd);
    if (!written || !sim.waitForLog(QStringLiteral(" RX %1 ").arg(Marker)))
        return {};
    QList<int> bytes = sim.receivedBytes();
    bytes.removeLast();
    return bytes;
}

class HeadlessService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
    }
    static QString program()
    {
        return qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-monitor");
    }
    QString at(const QString &relative) const { return folder.filePath(relative); }

    // What a service manager gives: no display and no window system. The
    // user's home stays: the sound server's client finds its cookie there.
    static QProcessEnvironment serviceEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        return env;
    }
    void startService(QProcess &process) const
    {
        process.setProcessEnvironment(serviceEnvironment());
        process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--data"),
                                  at(QStringLiteral("data"))});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        ASSERT_TRUE(QFileInfo(at(relative)).dir().mkpath(QStringLiteral(".")));
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString read(const QString &relative) const
    {
        QFile file(at(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
};

TEST_F(HeadlessService, PicksUpAfterAPowerCutAnnouncesAndEndsOnSigterm)
{
    KIV_REQUIRE_PULSEAUDIO();
    const QDateTime now = QDateTime::currentDateTime();
    // The catch-up looks back into today only.
    if (now.time() < QTime(0, 3) || now.time() > QTime(23, 58))
        GTEST_SKIP() << "too close to midnight for a minute in the past of today";
    const QDateTime cut = now.addSecs(-90);
    const QTime start = QTime(now.addSecs(-30).time().hour(), now.addSecs(-30).time().minute());

    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    const QString data = at(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Sound")));
    CreateMessageStore(data, QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                            "VALUES (1, 100, 'Mulai', 'mulai.mp3', 1);"));
    MakeToneMp3(data + QStringLiteral("/Sound/mulai.mp3"), 0.5);
    // The first minute is not announced before the start.
    write(QStringLiteral("data/kiv-monitor.ini"),
          QStringLiteral("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\nDevice=%1\r\n"
                         "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=%2\r\nStatus1=1011111\r\n")
              .arg(sim.linkPath(), start.toString(QStringLiteral("HH:mm:ss")))
              .toUtf8());
    const QString journalFile =
        QStringLiteral("data/Journal/") + now.date().toString(Qt::ISODate) + QStringLiteral(".log");
    write(journalFile,
          cut.time().toString(QStringLiteral("HH:mm:ss")).toUtf8() + " | automatic mode on\n");

    QProcess service;
    startService(service);
    const QString due = QStringLiteral("| ") + start.toString(QStringLiteral("HH:mm")) +
                        QStringLiteral(" | 100 | rooms 1 |");
    // The same line as the log tells it, in the program's language.
    const QString dueTold = QStringLiteral("| ") + start.toString(QStringLiteral("HH:mm")) +
                            QStringLiteral(" Mulai | ruang 1 Lab A |");
    const auto announced = [&] {
        for (const QString &line : read(journalFile).split(QLatin1Char('\n')))
            if (line.contains(due) && line.contains(QStringLiteral("mulai.mp3")) &&
                (line.endsWith(QStringLiteral("done")) || line.contains(QStringLiteral("| late "))))
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(announced, 60000))
        << read(journalFile).toStdString() << service.readAllStandardError().toStdString()
        << sim.log().toStdString();
    // All off when the mode starts, zone 1 for the start, all off after it:
    // the journal's line comes after the last all-off went out, the
    // simulator's log of it may still be on its way.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<int> bytes = sim.receivedBytes();
            return bytes.contains(1) && bytes.lastIndexOf(AllOff) > bytes.lastIndexOf(1);
        },
        RelaySimProcess::WaitMs))
        << sim.log().toStdString();
    const QList<int> announcedBytes = sim.receivedBytes();
    int zoneSends = 0;
    EXPECT_TRUE(OneAnnouncementInZone1(announcedBytes, &zoneSends)) << sim.log().toStdString();

    ::kill(pid_t(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
    const QString err = QString::fromUtf8(service.readAllStandardError());
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_TRUE(line.size() > 3 && line[0] == QLatin1Char('<') && line[2] == QLatin1Char('>'))
            << "a line without a priority: " << line.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("<3>"))) << err.toStdString();
    // The announcement as the journal has it; the cut run's line, read back
    // at the start, is not told again.
    EXPECT_TRUE(err.contains(QStringLiteral("<6>")) && err.contains(dueTold)) << err.toStdString();
    // Every time zone 1 went out again the log says so, pass by pass.
    static const QRegularExpression resent(QStringLiteral("^<6>\\d+:1\\[1-------\\] --> "),
                                           QRegularExpression::MultilineOption);
    int resends = 0;
    for (auto it = resent.globalMatch(err); it.hasNext(); it.next())
        ++resends;
    EXPECT_EQ(resends, zoneSends - 1) << err.toStdString();
    EXPECT_FALSE(err.contains(cut.time().toString(QStringLiteral("HH:mm:ss"))))
        << err.toStdString();
    EXPECT_TRUE(read(journalFile).contains(QStringLiteral("automatic mode off")))
        << read(journalFile).toStdString();
    // The zones were off already: the close adds no byte, and the settings
    // file is as the service found it.
    EXPECT_EQ(AllBytesOnTheLink(sim), announcedBytes) << sim.log().toStdString();
    EXPECT_FALSE(
        read(QStringLiteral("data/kiv-monitor.ini")).contains(QStringLiteral("[Speaker]")));
}

// The window and the service never run on the same folders at once; the
// second one names the first.
TEST_F(HeadlessService, ASecondProgramOnTheFoldersNamesTheServiceThatHoldsThem)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    write(QStringLiteral("data/kiv-monitor.ini"),
          QStringLiteral("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\nDevice=%1\r\n")
              .arg(sim.linkPath())
              .toUtf8());
    QProcess service;
    startService(service);
    const QString lockFile = at(QStringLiteral("data/kiv-monitor.ini.lock"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile lock(lockFile);
            return lock.open(QIODevice::ReadOnly) &&
                   lock.readLine().trimmed() == QByteArray::number(service.processId());
        },
        20000))
        << service.readAllStandardError().toStdString();

    QProcess second;
    startService(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 3);
    const QString told = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(
        told.contains(QStringLiteral("Layanan tanpa jendela (proses %1)").arg(service.processId())))
        << told.toStdString();

    ::kill(pid_t(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardError().toStdString();
}

// Without a relay controller the service cannot announce: it says so and
// ends with a failure, so the service manager starts it again later.
TEST_F(HeadlessService, WithoutItsControllerItSaysSoAndEndsWithAFailure)
{
    write(QStringLiteral("data/kiv-monitor.ini"),
          QStringLiteral("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\nDevice=%1\r\n")
              .arg(at(QStringLiteral("no-such-tty")))
              .toUtf8());
    QProcess service;
    startService(service);
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 1);
    const QString err = QString::fromUtf8(service.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("<3>"))) << err.toStdString();
}

} // namespace
} // namespace kiv::test
