#pragma once

#include "web/StatusSource.h"

class TDM;

namespace kiv {

class SecondTicker;

// The status page's facts, read from the data module's objects (the link,
// the timetable, automatic mode, the journal), never from the window. It
// tells the page of a change on each zone report, link change, timetable
// change and once a second (the clock, the countdowns, new journal lines).
class ProgramStatusSource : public StatusSource
{
    Q_OBJECT
public:
    explicit ProgramStatusSource(TDM &dm, QObject *parent = nullptr);

    StatusSnapshot snapshot() const override;

    void setTimetableSource(const QString &label) { m_source = label; }
    // What the window's red panel says last.
    void setLastError(const QString &text);

private:
    TDM &m_dm;
    SecondTicker *m_ticker = nullptr;
    QString m_portError;
    QString m_source;
    QString m_lastError;
};

} // namespace kiv
