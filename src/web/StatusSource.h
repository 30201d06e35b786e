#pragma once

#include "web/StatusSnapshot.h"

#include <QObject>

namespace kiv {

// Where the status page's facts come from: the program's core implements it
// (never its widgets). snapshot() and changed() belong to the thread the
// source lives in; the server calls snapshot() there, after changed().
class StatusSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual StatusSnapshot snapshot() const = 0;

signals:
    // Something shown may be different now: the clock's second, a zone
    // report, a journal line, the port, the mode, the timetable, an error.
    void changed();
};

} // namespace kiv
