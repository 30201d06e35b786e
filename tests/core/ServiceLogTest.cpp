#include "core/ServiceLog.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kiv::test {
namespace {

using Problem = AutomaticModeView::Problem;

class ServiceLogTest : public ::testing::Test
{
protected:
    QStringList lines;
    ServiceLog log{[this](const QString &line) { lines << line; }};
};

// Each kind of event keeps the priority systemd's journal files it under.
TEST_F(ServiceLogTest, EachEventIsOneLineWithItsPriority)
{
    log.beginRun();
    log.appendLog(QStringLiteral("09:00:00 | 2 | [1-------] --> [1-------]"));
    log.showError(QStringLiteral("09:00:01 | The port cannot be opened"));
    log.showProblem(Problem::Controller, QStringLiteral("09:00:02 | unconfirmed"));
    log.clearProblem(Problem::Controller);
    log.write(ServiceLog::Warning, QStringLiteral("first line\nsecond line"));
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("<6>09:00:00 | 2 | [1-------] --> [1-------]"));
    EXPECT_EQ(lines[1], QStringLiteral("<3>09:00:01 | The port cannot be opened"));
    EXPECT_EQ(lines[2], QStringLiteral("<3>09:00:02 | unconfirmed"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("<5>"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("pengendali relai"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("<4>first line second line"));
}

// The day's earlier lines, read back at the start and again at each start of
// automatic mode, are in the journal already; errors are told whenever they
// come.
TEST_F(ServiceLogTest, LinesReadBackAreNotRepeatedButErrorsAre)
{
    log.appendLog(QStringLiteral("07:00:05 | automatic mode on"));
    log.showError(QStringLiteral("07:00:06 | broken"));
    log.beginRun();
    log.appendLog(QStringLiteral("09:00:00 | automatic mode on"));
    // Automatic mode started again shows the day once more.
    log.clearLog();
    log.appendLog(QStringLiteral("07:00:05 | automatic mode on"));
    log.appendLog(QStringLiteral("09:00:00 | automatic mode on"));
    log.appendLog(QStringLiteral("09:30:00 | automatic mode on"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<3>07:00:06 | broken"),
                                  QStringLiteral("<6>09:00:00 | automatic mode on"),
                                  QStringLiteral("<6>09:30:00 | automatic mode on")}));
}

// A clear is told only for a problem that was told: every confirmed
// announcement clears, and most had nothing to clear.
TEST_F(ServiceLogTest, AClearIsToldOnceAndOnlyAfterItsProblem)
{
    log.beginRun();
    log.clearProblem(Problem::Announcement);
    EXPECT_TRUE(lines.isEmpty());
    log.showProblem(Problem::Journal, QStringLiteral("disk full"));
    log.clearProblem(Problem::Announcement);
    log.clearProblem(Problem::Journal);
    log.clearProblem(Problem::Journal);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("<5>")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("jurnal"))) << lines[1].toStdString();
}

} // namespace
} // namespace kiv::test
