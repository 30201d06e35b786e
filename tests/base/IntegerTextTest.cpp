/*
 * Checks StrToInt: decimal text with an optional sign and "$"-prefixed hex both give an int, and
 * every other text raises Error with the settings-file message.
 */
#include "base/IntegerText.h"
#include "QtPrinters.h"
#include "base/Error.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(StrToInt, DecimalAndDollarHex)
{
    struct Case
    {
        const char *text;
        int value;
    };
    // "$FF000008" gives -16777208 because the hex digits fill all 32 bits of the int, so a set top
    // bit reads as negative.
    const Case cases[] = {
        {"10", 10},
        {"-16777208", -16777208},
        {"$00FDFDFF", 0x00FDFDFF},
        {"$0000FF00", 65280},
        {"65280", 65280},
        {"$FF000008", -16777208},
        {"0", 0},
        {"+7", 7},
        {"2147483647", 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsEverythingElseWithTheSettingsMessage)
{
    for (const char *bad :
         {"abc", "", "1.5", "0x10", "$", "$1G", "12 ", "2147483648", "$123456789"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}
