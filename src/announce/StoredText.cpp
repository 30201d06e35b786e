/*
 * Decodes the bytes as UTF-8 and, on any decoding error, decodes them all again as Windows-1252
 * instead.
 */
#include "announce/StoredText.h"

#include "base/Windows1252.h"

#include <QStringDecoder>

namespace kiv {

QString DecodeStoredText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

} // namespace kiv
