/*
 * Tests the simulator program itself. While it runs, its link must be a symlink to a
 * pseudo-terminal, removed when it stops. It must replace a stale link but refuse a regular file,
 * and it must reject bad options with exit code 2. simProgram finds the binary the same way
 * RelaySimProcess::start does, for runs that bypass that wrapper.
 */
#include "RelaySimProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kiv::test::RelaySimProcess;

namespace {

QString simProgram()
{
    const QString binDir = qEnvironmentVariable("KIV_BIN_DIR");
    return (binDir.isEmpty() ? QCoreApplication::applicationDirPath() : binDir) +
           QStringLiteral("/kiv-relay-sim");
}

TEST(RelaySim, ItsLinkPointsAtTheTerminalUntilItIsStopped)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    const QFileInfo link(sim.linkPath());
    ASSERT_TRUE(link.isSymLink());
    // The link must point at a pseudo-terminal under /dev/pts, and the log must name that same
    // device.
    EXPECT_TRUE(link.symLinkTarget().startsWith(QStringLiteral("/dev/pts/")));
    EXPECT_TRUE(sim.log().contains(link.symLinkTarget()));
    EXPECT_TRUE(sim.terminate());
    EXPECT_FALSE(QFileInfo(sim.linkPath()).isSymLink());
    EXPECT_TRUE(sim.log().contains(QStringLiteral(" EXIT")));
}

TEST(RelaySim, AStaleLinkIsReplacedButAFileIsNeverTouched)
{
    QTemporaryDir dir;
    const QString stale = dir.filePath(QStringLiteral("stale"));
    // A dangling link, like one left behind by a simulator that did not clean up.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/nonexistent"), stale));
    RelaySimProcess sim({QStringLiteral("--link"), stale});
    // The fixture's own --link comes first; the later one wins.
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    EXPECT_TRUE(QFileInfo(stale).symLinkTarget().startsWith(QStringLiteral("/dev/pts/")));
    EXPECT_TRUE(sim.terminate());
    // Stopping the simulator also removes the link it took over.
    EXPECT_FALSE(QFileInfo(stale).isSymLink());

    const QString file = dir.filePath(QStringLiteral("file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    QProcess refused;
    refused.start(simProgram(), {QStringLiteral("--link"), file});
    ASSERT_TRUE(refused.waitForFinished(RelaySimProcess::WaitMs));
    // A regular file at the link path makes the simulator exit with 1 and leave the file's
    // contents as they were.
    EXPECT_EQ(refused.exitCode(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

TEST(RelaySim, BadOptionsAreRefused)
{
    // Each list is a whole command line: a stuck zone of 9 or 0, a negative or non-numeric delay,
    // --link with no value, and an unknown option.
    const QList<QStringList> cases = {
        {QStringLiteral("--stuck"), QStringLiteral("9")},
        {QStringLiteral("--stuck"), QStringLiteral("0")},
        {QStringLiteral("--delay"), QStringLiteral("-1")},
        {QStringLiteral("--delay"), QStringLiteral("fast")},
        {QStringLiteral("--link")},
        {QStringLiteral("--verbose")},
    };
    for (const QStringList &args : cases) {
        QProcess sim;
        sim.start(simProgram(), args);
        ASSERT_TRUE(sim.waitForFinished(RelaySimProcess::WaitMs)) << args.join(' ').toStdString();
        // Exit code 2 marks a bad command line, as distinct from the 1 given for a refused link
        // path.
        EXPECT_EQ(sim.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace
