/*
 * Tests SoundListBuilder on a temporary message store filled with the Store rows, read through
 * MessageDatabase and dated by a simulated clock. Msg_SoundGetList empties the list and fills it
 * with one code's entries in id order; a greeting token there pulls in the rows of the greeting
 * code chosen from the clock's time. Msg_SoundScript only appends a greeting's rows. GreetingCode
 * maps a time of day to 0 or 201–204, and the parameterized cases pin its boundaries.
 */
#include "AnnounceFixtures.h"

#include "announce/MessageDatabase.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "base/Clock.h"
#include "base/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using kiv::SoundListBuilder;
using kiv::TimeOfDay;

namespace {

// Messages of every kind the builder meets: a milestone code with an empty
// entry and rows out of id order, a greeting token in odd case and blanks,
// the four greetings, code 0, another token, and a greeting that names the
// token again.
const char *const Store = "INSERT INTO msg VALUES (1, 3, 150, '', 'bel.mp3', 1);"
                          "INSERT INTO msg VALUES (2, 1, 150, '', '', 0);"
                          "INSERT INTO msg VALUES (3, 2, 150, '', 'akhir15.mp3', 1);"
                          "INSERT INTO msg VALUES (4, 1, 100, '', ' <sapa_Waktu>  ', 0);"
                          "INSERT INTO msg VALUES (5, 2, 100, '', 'mulai.mp3', 1);"
                          "INSERT INTO msg VALUES (6, 1, 201, '', 'pagi1.mp3', 1);"
                          "INSERT INTO msg VALUES (7, 2, 201, '', 'pagi2.mp3', 1);"
                          "INSERT INTO msg VALUES (8, 1, 202, '', 'siang.mp3', 1);"
                          "INSERT INTO msg VALUES (9, 1, 203, '', 'sore.mp3', 1);"
                          "INSERT INTO msg VALUES (10, 1, 204, '', 'malam.mp3', 1);"
                          "INSERT INTO msg VALUES (11, 2, 204, '', '<SAPA_WAKTU>', 0);"
                          "INSERT INTO msg VALUES (12, 1, 0, '', 'umum.mp3', 1);"
                          "INSERT INTO msg VALUES (13, 1, 120, '', '<JAM>', 0);"
                          "INSERT INTO msg VALUES (14, 2, 120, '', 'bel<2>.mp3', 0);"
                          "INSERT INTO msg VALUES (15, 3, 120, '', 'separuh.mp3 ', 0);";

// Builder is declared last, so it is destroyed first, before the database, list and clock it was
// given in SetUp.
class SoundListBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = kiv::test::CreateMessageStore(dir.path(), Store);
        database = std::make_unique<kiv::MessageDatabase>(file);
        builder = std::make_unique<SoundListBuilder>(*database, list, clock);
    }

    // For example, setTime(8, 15) moves the clock to 7 May 08:15, a full day after its 6 May
    // start.
    void setTime(int h, int m, int s = 0, int ms = 0)
    {
        // The next day, so the simulated clock only moves forward.
        clock.advanceTo(QDateTime(QDate(2024, 5, 7), QTime(h, m, s, ms)));
    }

    QTemporaryDir dir;
    QString file;
    kiv::SimulatedClock clock{QDateTime(QDate(2024, 5, 6), QTime(8, 15))};
    kiv::SoundList list;
    std::unique_ptr<kiv::MessageDatabase> database;
    std::unique_ptr<SoundListBuilder> builder;
};

// In the Store rows the second column is the id. Code 150 has id 1 empty, id 2 akhir15.mp3 and id
// 3 bel.mp3, so the empty entry is dropped and akhir15 comes first. The stale line is gone,
// because this call empties the list first.
TEST_F(SoundListBuilderTest, MilestoneCodeInIdOrderWithoutEmptyEntries)
{
    list.append("stale.mp3");
    builder->Msg_SoundGetList(150, 0);
    EXPECT_EQ(list.lines(), (QStringList{"akhir15.mp3", "bel.mp3"}));
    EXPECT_EQ(builder->myZQ().sql(), "SELECT * FROM msg\r\n WHERE wkt =150\r\n ORDER BY id");
}

// At 08:15 the greeting code is 201. The trimmed, case-insensitive token at id 1 expands to pagi1
// and pagi2 in its place, and mulai.mp3 follows it.
TEST_F(SoundListBuilderTest, GreetingStandsWhereItsTokenStands)
{
    setTime(8, 15);
    builder->Msg_SoundGetList(100, 0);
    EXPECT_EQ(list.lines(), (QStringList{"pagi1.mp3", "pagi2.mp3", "mulai.mp3"}));
    EXPECT_EQ(builder->myZQ2().sql(), "SELECT * FROM msg\r\n WHERE wkt =201\r\n ORDER BY id");
    // myZQ still stands on the outer list's rows.
    EXPECT_EQ(builder->myZQ().sql(), "SELECT * FROM msg\r\n WHERE wkt =100\r\n ORDER BY id");
}

// Code 120 expands <JAM> to code 0's umum.mp3 and drops bel<2>.mp3. Its last entry is kept with
// its trailing blank.
TEST_F(SoundListBuilderTest, OtherTokensTakeCodeZeroAndEntriesWithAngleBracketsAddNothing)
{
    builder->Msg_SoundGetList(120, 0);
    EXPECT_EQ(list.lines(), (QStringList{"umum.mp3", "separuh.mp3 "}));
}

// At 19:00 the code is 204. Its second row is the token itself, and it is added as plain text.
TEST_F(SoundListBuilderTest, TokenInsideAGreetingIsNotExpandedAgain)
{
    setTime(19, 0);
    builder->Msg_SoundScript("<SAPA_WAKTU>");
    EXPECT_EQ(list.lines(), (QStringList{"malam.mp3", "<SAPA_WAKTU>"}));
}

// At 13:00 the code is 202. Text after the token is ignored, a script with no token adds nothing,
// and awal.mp3 stays.
TEST_F(SoundListBuilderTest, ScriptAppendsAndNeverClears)
{
    list.append("awal.mp3");
    setTime(13, 0);
    builder->Msg_SoundScript("  <sapa_waktu> sisa diabaikan");
    builder->Msg_SoundScript("tanpa-token.mp3");
    EXPECT_EQ(list.lines(), (QStringList{"awal.mp3", "siang.mp3"}));
}

// The second argument picks id 3 among code 150's rows.
TEST_F(SoundListBuilderTest, OneMessageById)
{
    builder->Msg_SoundGetList(150, 3);
    EXPECT_EQ(list.lines(), QStringList{"bel.mp3"});
}

TEST_F(SoundListBuilderTest, CodeWithoutMessagesGivesAnEmptyList)
{
    list.append("stale.mp3");
    builder->Msg_SoundGetList(777, 0);
    EXPECT_TRUE(list.lines().isEmpty());
}

// The table is dropped as soon as the cursor goes busy, so a later query fails. The cursor must
// still be reset, giving exactly true then false.
TEST_F(SoundListBuilderTest, BusyCursorIsRestoredAlsoWhenTheScriptQueryFails)
{
    QList<bool> cursor;
    builder->setBusyCursor([&](bool busy) {
        cursor << busy;
        // The table disappears while the rows are read: the greeting's query fails.
        if (busy)
            kiv::test::RunSqlite(file, "DROP TABLE msg;");
    });
    EXPECT_THROW(builder->Msg_SoundGetList(100, 0), kiv::Error);
    EXPECT_EQ(cursor, (QList<bool>{true, false}));
}

// A store that cannot be opened throws, and the list is emptied before that happens.
TEST_F(SoundListBuilderTest, MissingStoreIsReportedAndTheListStaysEmpty)
{
    kiv::MessageDatabase missing(dir.path() + "/nothing/Kiv.db3");
    SoundListBuilder b(missing, list, clock);
    list.append("stale.mp3");
    EXPECT_THROW(b.Msg_SoundGetList(150, 0), kiv::Error);
    EXPECT_TRUE(list.lines().isEmpty());
}

struct GreetingCase
{
    int h, m, s, ms;
    int code;
    const char *line; // what "<SAPA_WAKTU>" adds at that time
};

class GreetingBoundaryTest : public SoundListBuilderTest,
                             public ::testing::WithParamInterface<GreetingCase>
{
};

// The same time is checked twice: directly through GreetingCode, and through the first line a
// script appends to the still-empty list.
TEST_P(GreetingBoundaryTest, CodeAndListAtTheBoundaries)
{
    const GreetingCase c = GetParam();
    EXPECT_EQ(SoundListBuilder::GreetingCode(TimeOfDay::fromHms(c.h, c.m, c.s, c.ms)), c.code);
    setTime(c.h, c.m, c.s, c.ms);
    builder->Msg_SoundScript("<SAPA_WAKTU>");
    EXPECT_EQ(list.line(0).toStdString(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Times, GreetingBoundaryTest,
                         ::testing::Values(GreetingCase{0, 0, 0, 0, 0, "umum.mp3"},
                                           GreetingCase{0, 0, 0, 1, 201, "pagi1.mp3"},
                                           GreetingCase{11, 50, 0, 0, 201, "pagi1.mp3"},
                                           GreetingCase{11, 50, 0, 1, 202, "siang.mp3"},
                                           GreetingCase{11, 50, 1, 0, 202, "siang.mp3"},
                                           GreetingCase{14, 50, 0, 0, 202, "siang.mp3"},
                                           GreetingCase{14, 50, 0, 1, 203, "sore.mp3"},
                                           GreetingCase{18, 0, 0, 0, 203, "sore.mp3"},
                                           GreetingCase{18, 0, 30, 0, 204, "malam.mp3"},
                                           GreetingCase{23, 59, 59, 999, 204, "malam.mp3"}));

} // namespace
