#pragma once

#include <QString>

#include <mutex>

namespace kiv {

// The zone status last reported by the controller ("[12------]"), empty until
// the first status line. Written on the main thread, read by the worker of
// automatic mode: every read sees one whole value, old or new.
class ZoneState
{
public:
    QString text() const;
    void set(const QString &text);

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

} // namespace kiv
