// The allocator's arenas stay at two however many threads allocate at once.
// The count is taken in a program of its own (kiv-arena-probe): this one's
// threads have long fixed the limit by the time a test runs.

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace {

int ArenasOfProbe(const QStringList &args)
{
    QProcess probe;
    probe.start(qEnvironmentVariable("KIV_BIN_DIR") + QStringLiteral("/kiv-arena-probe"), args);
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        ADD_FAILURE() << "kiv-arena-probe did not run: " << probe.errorString().toStdString();
        return -1;
    }
    bool ok = false;
    const int arenas = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    EXPECT_TRUE(ok);
    return arenas;
}

TEST(AllocatorArenasTest, EightThreadsAllocatingAtOnceShareTwoArenas)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's, whose arenas these are";
#endif
    const int capped = ArenasOfProbe({});
    EXPECT_GE(capped, 1);
    EXPECT_LE(capped, 2);
    // The count itself sees arenas: without the cap the threads get their own.
    EXPECT_GT(ArenasOfProbe({QStringLiteral("uncapped")}), 2);
}

} // namespace
