#include "automatic/ZoneSequence.h"
#include "Fakes.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

const QDateTime quarterPast(QDate(2026, 12, 15), QTime(9, 15, 0));

class ZoneSequenceTest : public ::testing::Test
{
protected:
    void run(int index, std::initializer_list<int> rooms)
    {
        std::array<GateSlot, GateSlotCount + 1> gateSlots{};
        int j = 1;
        for (int room : rooms)
            gateSlots[size_t(j++)] = {room, index};
        ZoneSequence sequence(
            clock, controller, output, [this] { return comTx; },
            [this](const QString &line) { log << line; });
        sequence.Auto_ZoneSequence(index, gateSlots);
    }
    qint64 msSinceStart(const QDateTime &t) const { return quarterPast.msecsTo(t); }

    SimulatedClock clock{quarterPast};
    FakeController controller{clock, ZoneSequence::AllOff};
    FakeOutput output{clock};
    int comTx = 300;
    QStringList log;
};

} // namespace

TEST_F(ZoneSequenceTest, OneRoomAtItsFifteenMinuteMark)
{
    controller.setState(QString()); // nothing reported yet
    run(4, {3});
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    EXPECT_EQ(log, QStringList{"09:15:00 | 4 | [--3-----] --> [--3-----]  "});
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].code, 150);
    // 300 ms after the opening all-off, the Com-TX delay after the zone, no 1000 ms wait.
    EXPECT_EQ(msSinceStart(output.played()[0].at), 600);
    EXPECT_EQ(msSinceStart(controller.sent()[2].at), 600 + output.playMs);
    EXPECT_EQ(msSinceStart(clock.now()), 600 + output.playMs + 400);
}

TEST_F(ZoneSequenceTest, RoomsGoOutInSlotOrder)
{
    run(2, {5, 2});
    EXPECT_EQ(controller.codes(), (QList<int>{5, 2, 17}));
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
    EXPECT_EQ(log, QStringList{"09:15:00 | 2 | [-2--5---] --> [-2--5---]  "});
    EXPECT_EQ(output.played()[0].code, 100);
}

TEST_F(ZoneSequenceTest, AZoneLeftOnIsSwitchedOffFirst)
{
    controller.setState("[1-------]");
    run(2, {3});
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 17}));
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
}

TEST_F(ZoneSequenceTest, SilentControllerGetsEightPassesThenTheAnnouncementAnyway)
{
    controller.setState(QString());
    controller.silent = true;
    run(2, {3});
    ASSERT_EQ(log.size(), 9);
    QString retry;
    for (int pass = 1; pass <= 8; ++pass) {
        retry += '3';
        EXPECT_EQ(log[pass - 1], QStringLiteral("%1:3[--3-----] -->   ").arg(pass) + retry);
    }
    EXPECT_EQ(log[8], "09:15:04 | 2 | [--3-----] -->   33333333");
    EXPECT_EQ(controller.codes(), (QList<int>{17, 3, 3, 3, 3, 3, 3, 3, 3, 3, 17}));
    // 300 + 300 + 8 re-sends of 300, then the 1000 ms wait before playback.
    EXPECT_EQ(msSinceStart(output.played()[0].at), 300 + 300 + 8 * 300 + 1000);
}

TEST_F(ZoneSequenceTest, StuckZoneKeepsBeingRetriedButOthersAreNot)
{
    controller.stuckZone = 5;
    run(3, {2, 5});
    EXPECT_EQ(log.size(), 9);
    EXPECT_EQ(log[0], "1:5[-2--5---] --> [-2------]  5");
    EXPECT_EQ(controller.codes().count(2), 1);
    EXPECT_EQ(controller.codes().count(5), 9);
}

TEST_F(ZoneSequenceTest, LateReportWithNoComTxDelayCostsOneResend)
{
    comTx = 0;
    controller.replyDelayMs = 0;
    controller.replyAfterReads = 1;
    run(2, {3});
    EXPECT_EQ(controller.codes(), (QList<int>{3, 3, 17}));
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("1:3[--3-----] --> ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("  3"));
}

TEST_F(ZoneSequenceTest, NoRoomMeansNoSoundNoLogAndNoFinalAllOff)
{
    run(1, {});
    EXPECT_TRUE(controller.codes().isEmpty());
    controller.setState(QString());
    run(1, {});
    EXPECT_EQ(controller.codes(), QList<int>{17});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(output.played().empty());
}

TEST_F(ZoneSequenceTest, RoomNumbersOutsideTheEightZonesAreNeverSent)
{
    run(2, {9, 0, 300});
    EXPECT_TRUE(controller.codes().isEmpty());
    EXPECT_TRUE(output.played().empty());
}

TEST_F(ZoneSequenceTest, TheSameRoomTwiceIsSentTwice)
{
    run(2, {4, 4});
    EXPECT_EQ(controller.codes(), (QList<int>{4, 4, 17}));
}

TEST_F(ZoneSequenceTest, ComTxDelayIsReadBeforeEveryWait)
{
    int reads = 0;
    ZoneSequence sequence(
        clock, controller, output, [&] { return ++reads == 1 ? 300 : 100; },
        [](const QString &) {});
    std::array<GateSlot, GateSlotCount + 1> gateSlots{};
    gateSlots[1] = {1, 2};
    gateSlots[2] = {2, 2};
    sequence.Auto_ZoneSequence(2, gateSlots);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(msSinceStart(controller.sent()[1].at), 300);
    EXPECT_EQ(msSinceStart(output.played()[0].at), 400);
}

TEST_F(ZoneSequenceTest, PlaybackErrorLeavesWithoutTheFinalAllOff)
{
    output.failPlayback = true;
    EXPECT_THROW(run(2, {3}), std::runtime_error);
    EXPECT_EQ(controller.codes(), QList<int>{3});
}
