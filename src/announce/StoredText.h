#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

// Text as stored in Kiv.db3: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252, which is what a store kept on a Windows machine holds.
QString DecodeStoredText(const QByteArray &bytes);

// True when the text carries the replacement character that a UTF-8 reader
// puts in place of bytes it could not decode.
bool HasUndecodableText(const QString &text);

} // namespace kiv
