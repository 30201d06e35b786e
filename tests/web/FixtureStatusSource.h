#pragma once

#include "web/StatusSource.h"

// A status source that shows what the test sets: an exam morning with three
// rooms, a journal with each kind of line, and zones the test switches.
class FixtureStatusSource : public kiv::StatusSource
{
public:
    FixtureStatusSource();

    kiv::StatusSnapshot snapshot() const override { return m_snapshot; }
    // Changes the status and tells the server, as the program does.
    void set(const kiv::StatusSnapshot &snapshot);
    void setZones(const QString &zones);
    kiv::StatusSnapshot &edit() { return m_snapshot; }

    static kiv::StatusSnapshot examMorning();
    static void setZonesOf(kiv::StatusSnapshot &snapshot, const QString &zones);

private:
    kiv::StatusSnapshot m_snapshot;
};
