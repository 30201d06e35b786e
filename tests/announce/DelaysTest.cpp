/*
 * Checks that Delays::set writes only the value its tag picks (0 Mp3, 1 Browser, 2 ComTx), while
 * tags 3 and -1 change none of them.
 */
#include "announce/Delays.h"

#include <gtest/gtest.h>

namespace {

TEST(DelaysTest, EachTagSetsItsOwnValueAndOthersDoNothing)
{
    kiv::Delays d;
    EXPECT_EQ(d.ComTxDelay(), 300);
    d.set(0, 7);
    d.set(1, 40);
    d.set(2, 500);
    d.set(3, 99);
    d.set(-1, 98);
    EXPECT_EQ(d.Mp3Delay(), 7);
    EXPECT_EQ(d.BrowserDelay(), 40);
    EXPECT_EQ(d.ComTxDelay(), 500);
    d.set(1, 41);
    EXPECT_EQ(d.BrowserDelay(), 41);
    EXPECT_EQ(d.Mp3Delay(), 7);
}

} // namespace
