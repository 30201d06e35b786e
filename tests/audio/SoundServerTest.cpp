/*
 * Checks SoundServerProblem against a private PulseAudio daemon on a socket inside a temporary
 * folder, chosen through PULSE_SERVER. PrivateServer starts the daemon with its runtime and state
 * paths in that folder, a null sink and a native-protocol socket, and then polls pactl info until
 * the daemon answers; stop terminates it. The fixture skips when pulseaudio or pactl is missing
 * and restores PULSE_SERVER after each test. The tests expect an empty string while the chosen
 * server answers, and a message naming the address once it is stopped or another address is
 * chosen.
 */
#include "audio/SoundServer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kiv::SoundServerProblem;

// A PulseAudio server of the test's own on a socket of its own, so it can be
// taken away and brought back without touching the machine's server.
class PrivateServer
{
public:
    explicit PrivateServer(const QString &dir) : m_dir(dir) {}
    ~PrivateServer() { stop(); }

    // This is the same socket path that start passes as socket=, so clients reach exactly this
    // daemon.
    QString address() const { return QStringLiteral("unix:") + m_dir + QStringLiteral("/native"); }

    bool start()
    {
        // Runtime and state paths inside the folder keep this daemon apart from the machine's own.
        QDir().mkpath(m_dir + QStringLiteral("/rt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir + QStringLiteral("/rt"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir + QStringLiteral("/rt"));
        // The tests set PULSE_SERVER in this process before a restart; dropping it keeps the
        // daemon's own environment from pointing it at a server.
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_daemon.setProcessEnvironment(env);
        // --exit-idle-time=-1 and --disallow-exit keep an idle daemon alive, -n skips the default
        // configuration, and no pid file lets it run beside another daemon.
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("-n"), QStringLiteral("--use-pid-file=false"),
                        QStringLiteral("--load=module-null-sink sink_name=testnull"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + m_dir +
                            QStringLiteral("/native")});
        if (!m_daemon.waitForStarted(10000))
            return false;
        // A started process is not yet an answering server, so pactl info is retried against this
        // address for up to 20 seconds.
        return QTest::qWaitFor(
            [&] {
                QProcess info;
                QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
                client.insert(QStringLiteral("PULSE_SERVER"), address());
                info.setProcessEnvironment(client);
                info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
                return info.waitForFinished(5000) && info.exitCode() == 0;
            },
            20000);
    }

    void stop()
    {
        // An explicit stop is followed by the destructor's stop, so an already finished daemon
        // must be a no-op.
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }

private:
    QString m_dir;
    QProcess m_daemon;
};

class SoundServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            GTEST_SKIP() << "pulseaudio and pactl are needed for a server of the test's own";
        // qgetenv gives a null QByteArray when the variable is unset, which TearDown uses to unset
        // it again rather than leave it empty.
        m_saved = qgetenv("PULSE_SERVER");
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_saved);
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
};

TEST_F(SoundServerTest, FollowsTheServerGoingAndComingBack)
{
    PrivateServer server(m_dir.path());
    ASSERT_TRUE(server.start());
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());

    EXPECT_EQ(SoundServerProblem(), QString());
    // Asked again, the kept connection answers.
    EXPECT_EQ(SoundServerProblem(), QString());

    server.stop();
    // The client library learns of the closed connection on its own thread.
    QString problem;
    // The check is polled for up to 10 seconds, because the stop is only noticed asynchronously.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            problem = SoundServerProblem();
            return !problem.isEmpty();
        },
        10000));
    EXPECT_TRUE(problem.contains(server.address())) << problem.toStdString();

    // The restart reuses the same socket path, so an empty answer shows that a new connection is
    // made after the old one was lost.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(SoundServerProblem(), QString());
}

TEST_F(SoundServerTest, AnotherServerAskedForIsAskedAfresh)
{
    PrivateServer server(m_dir.path());
    ASSERT_TRUE(server.start());
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    ASSERT_EQ(SoundServerProblem(), QString());

    // The kept connection to a server that still answers must not speak for
    // another one.
    const QByteArray nowhere = "unix:/nonexistent/kiv-no-sound-server";
    qputenv("PULSE_SERVER", nowhere);
    // The expected text embeds the unreachable address itself, not the one of the still-running
    // server.
    EXPECT_EQ(SoundServerProblem(), QStringLiteral("server suara di ") +
                                        QString::fromLatin1(nowhere) +
                                        QStringLiteral(" tidak menjawab"));

    qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    EXPECT_EQ(SoundServerProblem(), QString());
}

} // namespace
