#pragma once

#include <QString>

namespace kiv {

// The settings' integer reader: decimal with an optional sign, or hexadecimal
// after "$" (32 bits, so "$FF000008" is -16777208). Throws Error
// "'%s' is not a valid integer value" for anything else.
int StrToInt(const QString &text);

} // namespace kiv
