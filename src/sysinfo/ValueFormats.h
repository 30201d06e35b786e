#pragma once

#include <QString>

namespace kiv {

// A whole number written with the pattern "###,###,###,###,###,###": digits
// grouped by threes with the thousands separator of the format settings, and
// nothing at all for 0.
QString FormatGroupedDigits(qint64 value);

// A byte count as kilobytes: divided by 1024 with the remainder dropped,
// written as above and followed by " Kb" (so 0 bytes reads " Kb").
QString FormatKilobytes(quint64 bytes);

} // namespace kiv
