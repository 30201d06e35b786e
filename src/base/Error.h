#pragma once

#include <QString>
#include <stdexcept>

namespace kiv {

// The one exception type of the system: it carries the operator-facing text
// (Indonesian or English, exactly as it is to be shown).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kiv
