/*
 * Checks DecodeStoredText on stored byte arrays: bytes valid as UTF-8 decode as UTF-8, other bytes
 * decode as Windows-1252, and an empty array gives an empty string.
 */
#include "announce/StoredText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    QByteArray bytes;
    QString expected;
};

class DecodeStoredTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DecodeStoredTextTest, Utf8WhenValidElseWindows1252)
{
    EXPECT_EQ(kiv::DecodeStoredText(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeStoredTextTest,
    ::testing::Values(TextCase{"bel.mp3", QStringLiteral("bel.mp3")},
                      TextCase{"bel\xC3\xA9.mp3", QString::fromUtf8("bel\xC3\xA9.mp3")},
                      TextCase{"bel\xE9.mp3", QString::fromUtf8("bel\xC3\xA9.mp3")},
                      TextCase{"\x80 5 \x93ok\x94",
                               QString::fromUtf8("\xE2\x82\xAC 5 \xE2\x80\x9Cok\xE2\x80\x9D")},
                      TextCase{"", QString()}));

} // namespace
