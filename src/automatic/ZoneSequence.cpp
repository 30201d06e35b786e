#include "automatic/ZoneSequence.h"

#include "base/Clock.h"
#include "base/TimeOfDay.h"
#include "schedule/Milestones.h"

#include <mutex>

namespace kiv {

const QString ZoneSequence::AllOff = QStringLiteral("[--------]");

ZoneSequence::ZoneSequence(Clock &clock, ZoneLink &link, AnnouncementOutput &output,
                           DelaySource comTxDelay, LogSink log)
    : m_clock(clock), m_link(link), m_output(output), m_comTxDelay(std::move(comTxDelay)),
      m_log(std::move(log))
{
}

void ZoneSequence::send(int code)
{
    m_link.Com_SendTag(1, code);
}

void ZoneSequence::waitComTx()
{
    // Read afresh: the operator may change the delay box while we run.
    m_clock.sleep(std::max(0, m_comTxDelay()));
}

AnnouncementReport
ZoneSequence::Auto_ZoneSequence(int index, const std::array<GateSlot, GateSlotCount + 1> &gateSlots)
{
    AnnouncementReport report;
    report.index = index;
    if (m_link.zoneState() != AllOff) {
        send(AllOffCode);
        m_clock.sleep(300);
    }

    int switched = 0;
    QString expected(GateSlotCount, QLatin1Char('-'));
    for (int j = 1; j <= GateSlotCount; ++j) {
        const int n = gateSlots[size_t(j)].room;
        // The controller has zones 1 to 8 only; any other number would be a
        // different command on the wire.
        if (n < 1 || n > GateSlotCount)
            continue;
        send(n);
        waitComTx();
        expected[n - 1] = QChar(QLatin1Char('0' + n));
        ++switched;
    }
    const QString expectedState = QLatin1Char('[') + expected + QLatin1Char(']');
    report.zonesAsked = expectedState;

    QString retryList;
    for (int pass = 1; pass <= 8; ++pass) {
        for (int z = 1; z <= GateSlotCount; ++z) {
            const QChar want = expected[z - 1];
            if (want == QLatin1Char('-'))
                continue;
            const QString state = m_link.zoneState();
            if (z < state.size() && state[z] == want)
                continue;
            send(z);
            waitComTx();
            retryList += want;
            m_log(QString::number(pass) + QLatin1Char(':') + QString::number(z) + QLatin1Char('[') +
                  expected + QStringLiteral("] --> ") + m_link.zoneState() + QStringLiteral("  ") +
                  retryList);
        }
        if (m_link.zoneState() == expectedState)
            break;
    }

    if (switched == 0)
        return report;

    std::unique_lock<AnnouncementOutput> announcing(m_output);
    const QStringList list = m_output.Msg_SoundGetList(Milestones()[index].f_msg);
    if (m_link.zoneState() != expectedState)
        m_clock.sleep(1000);
    m_log(TimeOfDay::fromQTime(m_clock.now().time()).longText() + QStringLiteral(" | ") +
          QString::number(index) + QStringLiteral(" | [") + expected + QStringLiteral("] --> ") +
          m_link.zoneState() + QStringLiteral("  ") + retryList);
    report.announced = true;
    report.zonesConfirmed = m_link.zoneState();
    report.files = list;
    m_output.Msg_SoundPlayList(list);
    announcing.unlock();
    send(AllOffCode);
    m_clock.sleep(400);
    return report;
}

} // namespace kiv
