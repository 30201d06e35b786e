#pragma once

#include <QString>

namespace kiv {

constexpr int IniValueMaxLength = 2047;

// Private-profile style access to AppDir() + fileName (an absolute fileName is
// used as it stands). Section and key names match without regard to case; a
// missing file, section or key reads as def; values lose surrounding blanks.
// Every call opens and closes the file: there is no cache.
QString Ini_ReadString(const QString &fileName, const QString &section, const QString &key,
                       const QString &def);

// Writes one value, creating file, section and key as needed. The file is
// replaced atomically (a temporary beside it, then rename) and keeps its other
// lines, comments, order and line endings. Throws Error "Unable to write to %s".
void Ini_WriteString(const QString &fileName, const QString &section, const QString &key,
                     const QString &value);

} // namespace kiv
