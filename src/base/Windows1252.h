#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

// The Windows "ANSI" code page of western installations. Settings files and
// message stores made on Windows arrive in it; what is read in it is written
// back in it, so a file keeps its encoding across a save.
QString DecodeWindows1252(const QByteArray &bytes);
// Characters the code page lacks become "?", as Windows' own conversion does.
QByteArray EncodeWindows1252(const QString &text);

// True when the bytes are well-formed UTF-8 (an empty text is).
bool IsValidUtf8(const QByteArray &bytes);

} // namespace kiv
