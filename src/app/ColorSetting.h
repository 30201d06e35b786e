#pragma once

#include <QColor>

namespace kiv {

// A colour as the settings file stores it: 00BBGGRR, or FF0000nn for the
// system colour with index nn (8 is the window text).
QColor ColorFromSetting(int value);

} // namespace kiv
