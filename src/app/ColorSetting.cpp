/*
 * Turns a colour number read from the settings file into a QColor, either a fixed RGB colour or
 * one of the application palette's colours.
 */
#include "app/ColorSetting.h"

#include <QGuiApplication>
#include <QPalette>

namespace kiv {

namespace {

QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlighted text
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    default:
        return palette.color(QPalette::WindowText);
    }
}

} // namespace

QColor ColorFromSetting(int value)
{
    const quint32 bits = quint32(value);
    // A high byte of 0xFF picks a palette colour by the low byte; an index not listed falls back
    // to the window text colour.
    if ((bits >> 24) == 0xFF)
        return systemColor(int(bits & 0xFF));
    // The low byte is red: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

} // namespace kiv
