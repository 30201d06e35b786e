#pragma once

#include "web/StatusSnapshot.h"

#include <QByteArray>
#include <QString>

namespace kiv {

// The status page as the server renders it: complete without a script (a
// browser without one reloads it every 10 s), with the texts the page's
// script needs for its live updates in a data block (no inline script).
class StatusPage
{
public:
    static QByteArray render(const StatusSnapshot &snapshot);
    // The 401 page: says only that a token is needed.
    static QByteArray tokenNeeded();

    // The window's name for a milestone's message code (the timetable's
    // column titles), or the code itself.
    static QString milestoneName(const QString &code);
    // "mm:ss lagi" (or "h:mm:ss lagi") from now until the milestone; "" once
    // it passed.
    static QString countdown(const QDateTime &now, const QTime &at);
};

} // namespace kiv
