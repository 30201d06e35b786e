#include "automatic/ZoneSequence.h"

#include "automatic/JournalText.h"
#include "base/Clock.h"
#include "base/TimeOfDay.h"
#include "schedule/Milestones.h"
#include "zones/RelayLink.h"

#include <exception>
#include <mutex>

namespace kiv {

namespace {

// How often the zones are compared with the controller's report and the
// missing ones sent again: eight passes, whatever the number of zones.
constexpr int ConfirmPasses = 8;

QString CauseOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const QString what = QString::fromUtf8(e.what());
        return what.isEmpty() ? JournalTokens::UnknownError : what;
    } catch (...) {
        return JournalTokens::UnknownError;
    }
}

} // namespace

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

bool ZoneSequence::wait(qint64 ms)
{
    return m_clock.sleep(ms, m_stop);
}

bool ZoneSequence::waitComTx()
{
    // Read afresh: the operator may change the delay box while we run.
    return wait(std::max(0, m_comTxDelay()));
}

bool ZoneSequence::stopped() const
{
    return m_stop && m_stop->isRaised();
}

void ZoneSequence::closeZones()
{
    send(RelayLink::AllOffCode);
    // The controller gets its time to switch off; a stop does not wait it out.
    wait(400);
}

void ZoneSequence::fail(AnnouncementReport &report, const QString &cause)
{
    report.error = report.error.isEmpty() ? cause : report.error + QStringLiteral("; ") + cause;
    const QString line = TimeOfDay::fromQTime(m_clock.now().time()).longText() +
                         QStringLiteral(" | ") + QString::number(report.index) +
                         QStringLiteral(" | ") + ShownErrorLabel() + QStringLiteral(": ") +
                         ShownJournalText(cause);
    m_log(line);
    if (m_errors)
        m_errors(line);
}

void ZoneSequence::playUnlessStopped(const QStringList &list)
{
    if (!m_stop) {
        m_output.Msg_SoundPlayList(list);
        return;
    }
    struct WakerScope
    {
        Interrupt *stop;
        ~WakerScope() { stop->setWaker(nullptr); }
    } scope{m_stop};
    m_stop->setWaker([this] { m_output.stopPlayback(); });
    // A stop raised before the waker was in place finds no playback to end.
    if (m_stop->isRaised())
        return;
    m_output.Msg_SoundPlayList(list);
}

AnnouncementReport ZoneSequence::Auto_ZoneSequence(int index, const PerZone<GateSlot> &gateSlots,
                                                   Interrupt *stop)
{
    m_stop = stop;
    AnnouncementReport report;
    try {
        report = runStep(index, gateSlots);
    } catch (...) {
        // Whatever failed outside the announcement itself (the link, the
        // clock): the step still ends with the zones closed.
        report.index = index;
        try {
            fail(report, CauseOf(std::current_exception()));
            send(RelayLink::AllOffCode);
        } catch (...) {
        }
    }
    m_stop = nullptr;
    return report;
}

AnnouncementReport ZoneSequence::runStep(int index, const PerZone<GateSlot> &gateSlots)
{
    Interrupt *const stop = m_stop;
    AnnouncementReport report;
    report.index = index;

    QList<int> rooms;
    QString expected(ZoneCount, QLatin1Char('-'));
    for (int j = 1; j <= ZoneCount; ++j) {
        const int n = gateSlots[size_t(j)].room;
        // The controller has zones 1 to 8 only; any other number would be a
        // different command on the wire.
        if (n < 1 || n > ZoneCount)
            continue;
        rooms << n;
        expected[n - 1] = QChar(QLatin1Char('0' + n));
    }
    const ZoneStatus expectedState =
        ZoneStatus::fromText(QLatin1Char('[') + expected + QLatin1Char(']'));
    report.zonesAsked = expectedState.text();

    if (rooms.isEmpty()) {
        // Nothing to announce: close what is open, unless the operator's own
        // announcement plays (or waits to play) into the zones they opened.
        if (!m_link.zoneState().isAllOff()) {
            m_output.announceIfIdle(
                [this](Interrupt *cancel) {
                    const StopScope scope(*this, cancel);
                    send(RelayLink::AllOffCode);
                    wait(300);
                },
                stop);
        }
        report.stopped = stopped();
        return report;
    }

    // The turn comes before any zone opens: an operator's file never plays
    // into rooms that sit an exam, and ours waits for theirs to end.
    const bool ran = m_output.announce(
        [&](Interrupt *cancel) {
            const StopScope scope(*this, cancel);
            announceInTurn(report, index, rooms, expected, expectedState);
        },
        stop);
    if (!ran)
        report.stopped = true;
    return report;
}

void ZoneSequence::announceInTurn(AnnouncementReport &report, int index, const QList<int> &rooms,
                                  const QString &expected, const ZoneStatus &expectedState)
{
    // The list is read and the sound server asked before the zones open, so a
    // store that cannot be read or a missing server leaves every room closed.
    QStringList list;
    QString problem;
    try {
        list = m_output.Msg_SoundGetList(Milestones()[index].f_msg);
        problem = list.isEmpty() ? QString() : m_output.outputProblem();
    } catch (...) {
        problem = CauseOf(std::current_exception());
    }
    report.files = list;
    if (!problem.isEmpty()) {
        fail(report, problem);
        if (!m_link.zoneState().isAllOff())
            closeZones();
        return;
    }

    if (!m_link.zoneState().isAllOff()) {
        send(RelayLink::AllOffCode);
        wait(300);
    }

    // The player starts while the controller switches: readied after the
    // first zone's byte has left (so that byte does not wait for it) and let
    // go when the turn ends without the list.
    struct PreparedPlayback
    {
        AnnouncementOutput &output;
        const bool wanted;
        bool made = false;
        void make()
        {
            if (wanted && !made) {
                made = true;
                output.preparePlayback();
            }
        }
        ~PreparedPlayback()
        {
            if (made)
                output.dropPreparedPlayback();
        }
    } preparedPlayback{m_output, !list.isEmpty()};

    QString retryList;
    try {
        for (const int n : rooms) {
            if (stopped())
                break;
            send(n);
            preparedPlayback.make();
            waitComTx();
        }
        for (int pass = 1; pass <= ConfirmPasses && !stopped(); ++pass) {
            for (int z = 1; z <= ZoneCount && !stopped(); ++z) {
                const QChar want = expected[z - 1];
                if (want == QLatin1Char('-'))
                    continue;
                if (m_link.zoneState().zoneChar(z) == want)
                    continue;
                send(z);
                waitComTx();
                retryList += want;
                m_log(QString::number(pass) + QLatin1Char(':') + QString::number(z) +
                      QLatin1Char('[') + expected + QStringLiteral("] --> ") +
                      m_link.zoneState().text() + QStringLiteral("  ") + retryList);
            }
            if (m_link.zoneState() == expectedState)
                break;
        }

        if (!stopped() && m_link.zoneState() != expectedState)
            wait(1000);
        if (!stopped()) {
            m_log(TimeOfDay::fromQTime(m_clock.now().time()).longText() + QStringLiteral(" | ") +
                  QString::number(index) + QStringLiteral(" | [") + expected +
                  QStringLiteral("] --> ") + m_link.zoneState().text() + QStringLiteral("  ") +
                  retryList);
            report.announced = true;
            report.zonesConfirmed = m_link.zoneState().text();
            const QStringList missing = m_output.missingFiles(list);
            if (!missing.isEmpty())
                fail(report, JournalTokens::fileNotFound(missing.join(QStringLiteral(", "))));
            const QStringList outside = m_output.filesOutsideSoundFolder(list);
            if (!outside.isEmpty())
                fail(report, JournalTokens::outsideSoundFolder(outside.join(QStringLiteral(", "))));
            playUnlessStopped(list);
            // Only a stop that came before the list ended cut anything short.
            report.stopped = stopped();
        }
    } catch (...) {
        fail(report, CauseOf(std::current_exception()));
    }

    if (!report.announced)
        report.stopped = stopped();
    // All-off goes out inside our turn, so an operator's file queued behind
    // us does not start into rooms that are still open.
    closeZones();
}

} // namespace kiv
