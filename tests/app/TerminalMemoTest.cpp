/*
 * Checks that the terminal memo sends each typed key as terminalKeyTyped with its bytes, Return as
 * a carriage return, while its text stays exactly as appended.
 */
#include "app/TerminalMemo.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TerminalMemo, TypedCharactersAreSentAndNotShown)
{
    TerminalMemo memo;
    memo.appendPlainText(QStringLiteral("[--3-----]"));
    QSignalSpy typed(&memo, &TerminalMemo::terminalKeyTyped);
    QTest::keyClicks(&memo, QStringLiteral("3a"));
    QTest::keyClick(&memo, Qt::Key_Return);

    ASSERT_EQ(typed.size(), 3);
    EXPECT_EQ(typed[0][0].toByteArray(), QByteArray("3"));
    EXPECT_EQ(typed[1][0].toByteArray(), QByteArray("a"));
    EXPECT_EQ(typed[2][0].toByteArray(), QByteArray("\r"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("[--3-----]"));
}

} // namespace
