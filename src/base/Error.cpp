/*
 * Keeps the text both for message() and, as UTF-8 from toStdString, for what().
 */
#include "base/Error.h"

namespace kiv {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace kiv
