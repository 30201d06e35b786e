#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

// Text as stored in Kiv.db3: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252, which is what a store kept on a Windows machine holds.
QString DecodeStoredText(const QByteArray &bytes);

} // namespace kiv
