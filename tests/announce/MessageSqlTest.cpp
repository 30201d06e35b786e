/*
 * Checks Msg_BuildSql's text for a code and an optional id, case by case, through a parameterised
 * test.
 */
#include "announce/MessageSql.h"

#include <gtest/gtest.h>

namespace {

struct SqlCase
{
    int code;
    int id;
    const char *expected;
};

class MsgBuildSqlTest : public ::testing::TestWithParam<SqlCase>
{
};

TEST_P(MsgBuildSqlTest, ThreeLinesWithTheCodeAndTheOptionalId)
{
    const SqlCase c = GetParam();
    EXPECT_EQ(kiv::Msg_BuildSql(c.code, c.id).toStdString(), c.expected);
}

// Ids of 3 add "AND id=3", while 0 and -2 leave it out. The code is written as given, negative or
// zero.
INSTANTIATE_TEST_SUITE_P(
    Codes, MsgBuildSqlTest,
    ::testing::Values(SqlCase{99, 0, "SELECT * FROM msg\r\n WHERE wkt =99\r\n ORDER BY id"},
                      SqlCase{99, 3,
                              "SELECT * FROM msg\r\n WHERE wkt =99\r\n AND id=3 ORDER BY id"},
                      SqlCase{-5, 0, "SELECT * FROM msg\r\n WHERE wkt =-5\r\n ORDER BY id"},
                      SqlCase{150, -2, "SELECT * FROM msg\r\n WHERE wkt =150\r\n ORDER BY id"},
                      SqlCase{0, 0, "SELECT * FROM msg\r\n WHERE wkt =0\r\n ORDER BY id"}));

} // namespace
