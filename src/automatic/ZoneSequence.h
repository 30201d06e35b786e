#pragma once

#include "automatic/AnnouncementPorts.h"
#include "automatic/AnnouncementReport.h"
#include "schedule/MilestoneScan.h"

#include <functional>

namespace kiv {

class Clock;

// Opens the zones of the rooms one scan handed over, checks that the
// controller reports them, plays the milestone's announcements and closes all
// zones again. Runs on the worker thread; every wait is on the injected clock.
class ZoneSequence
{
public:
    using LogSink = std::function<void(const QString &line)>;
    using DelaySource = std::function<int()>;

    static const QString AllOff; // "[--------]"
    static constexpr int AllOffCode = 17;

    ZoneSequence(Clock &clock, ZoneLink &link, AnnouncementOutput &output, DelaySource comTxDelay,
                 LogSink log);

    AnnouncementReport Auto_ZoneSequence(int index,
                                         const std::array<GateSlot, GateSlotCount + 1> &gateSlots);

private:
    void send(int code);
    void waitComTx();

    Clock &m_clock;
    ZoneLink &m_link;
    AnnouncementOutput &m_output;
    DelaySource m_comTxDelay;
    LogSink m_log;
};

} // namespace kiv
