/*
 * Checks that ColorFromSetting reads the setting's bytes, from high to low, as blue, green and
 * red, and maps the system text value to the palette's text colour.
 */
#include "app/ColorSetting.h"
#include "base/IntegerText.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(ColorSetting, ReadsBlueGreenRedFromTheHighByteDown)
{
    EXPECT_EQ(kiv::ColorFromSetting(0), QColor(0, 0, 0));
    EXPECT_EQ(kiv::ColorFromSetting(kiv::StrToInt(QStringLiteral("$00FDFDFF"))),
              QColor(255, 253, 253));
    EXPECT_EQ(kiv::ColorFromSetting(kiv::StrToInt(QStringLiteral("$0000FF00"))), QColor(0, 255, 0));
    // 65280 is 0x0000FF00 written in decimal, so it gives the same green.
    EXPECT_EQ(kiv::ColorFromSetting(65280), QColor(0, 255, 0));
    EXPECT_EQ(kiv::ColorFromSetting(0x00FF0000), QColor(0, 0, 255));
}

TEST(ColorSetting, SystemWindowTextIsThePalettesText)
{
    EXPECT_EQ(kiv::ColorFromSetting(-16777208), QGuiApplication::palette().color(QPalette::Text));
}

} // namespace
