#pragma once

#include <QString>

namespace kiv {

// The program's version block, compiled in: FileVersion and ProductVersion
// from the project's version, ProductName, OriginalFileName, LegalCopyright,
// FileDescription and CompanyName fixed texts. Unknown names (and
// "LegalTrademarks", which the program does not claim) give an empty text.
QString CompiledVersionString(const QString &name);

} // namespace kiv
