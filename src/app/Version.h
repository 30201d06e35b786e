#pragma once

#include <QString>

namespace kiv {

// The program file's "FileVersion", compiled in from the project version.
QString FileVersion();

} // namespace kiv
