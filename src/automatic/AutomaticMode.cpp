#include "automatic/AutomaticMode.h"

#include "automatic/AutomaticModeView.h"
#include "schedule/MilestoneScan.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>

namespace kiv {

// One run of the worker. A run that was asked to stop never starts another
// step and never waits for the main thread again, so joining it from the main
// thread cannot deadlock.
struct AutomaticMode::Run
{
    Interrupt stop;
    std::atomic<bool> finished{false};
    QString failure; // written by the worker before finished is set
};

namespace {

// The state of one hand-over to the main thread, shared so that a call the
// worker gave up on can still run safely later.
struct MainCall
{
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    std::exception_ptr error;
};

} // namespace

AutomaticMode::AutomaticMode(Clock &clock, MilestoneScan &scan, ZoneLink &link,
                             AnnouncementOutput &output, ZoneSequence::DelaySource comTxDelay,
                             AutomaticModeView &view, QObject *parent)
    : QObject(parent), m_clock(clock), m_scan(scan), m_link(link), m_output(output), m_view(view),
      m_sequence(clock, link, output, std::move(comTxDelay),
                 [this](const QString &line) { post([this, line] { m_view.appendLog(line); }); })
{
    m_sequence.setErrorSink(
        [this](const QString &line) { post([this, line] { m_view.showError(line); }); });
}

AutomaticMode::~AutomaticMode()
{
    m_scan.Auto_Run = false;
    requestStop();
    waitForWorker();
}

void AutomaticMode::Auto_spB_StartClick(bool down)
{
    m_scan.Auto_Run = down;
    if (m_link.zoneState() != ZoneSequence::AllOff)
        m_link.Com_SendTag(1, ZoneSequence::AllOffCode);
    if (!down) {
        m_view.setToggle(false, QStringLiteral("Start"));
        requestStop();
        m_view.setRenumberEnabled(true);
        return;
    }
    m_view.setToggle(true, QStringLiteral("Stop"));
    m_scan.Auto_FindNextTime();
    m_view.clearLog();
    if (m_scan.nothingPending()) {
        m_view.setToggle(false, QStringLiteral("Start"));
        m_scan.Auto_Run = false;
        return;
    }
    m_view.showNextTime(m_scan.nextTime().hhmm());
    m_view.setRenumberEnabled(false);
    startWorker();
}

void AutomaticMode::requestStop()
{
    if (m_run)
        m_run->stop.raise();
}

void AutomaticMode::waitForWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool AutomaticMode::workerRunning() const
{
    return m_run && !m_run->finished;
}

void AutomaticMode::startWorker()
{
    if (m_run && !m_run->stop.isRaised() && !m_run->finished)
        return; // the component never runs two workers
    auto run = std::make_shared<Run>();
    m_run = run;
    // The previous worker may still be finishing its step. The new one waits
    // for it on its own thread, so the window stays free and the toggle is
    // never "Stop" without a worker.
    std::thread previous = std::move(m_worker);
    m_worker = std::thread([this, run, previous = std::move(previous)]() mutable {
        if (previous.joinable())
            previous.join();
        Auto_Thread1Execute(run);
        m_output.releaseThreadResources();
        run->finished = true;
        post([this, run] { onWorkerEnded(run); });
    });
}

void AutomaticMode::onWorkerEnded(const std::shared_ptr<Run> &run)
{
    if (run == m_run && m_scan.Auto_Run) {
        // Neither the operator nor the end of the day switched off: the toggle
        // must not keep saying "Stop" for a worker that is gone.
        const QString line = TimeOfDay::fromQTime(m_clock.now().time()).longText() +
                             QStringLiteral(" | Error: automatic mode stopped: ") +
                             (run->failure.isEmpty() ? QStringLiteral("the worker ended")
                                                     : run->failure);
        m_view.appendLog(line);
        m_view.showError(line);
        Auto_spB_StartClick(false);
    }
    emit workerFinished();
}

void AutomaticMode::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

bool AutomaticMode::runOnMain(const std::shared_ptr<Run> &run, std::function<void()> f)
{
    auto call = std::make_shared<MainCall>();
    post([call, f = std::move(f), run] {
        {
            // Deciding under the lock keeps the worker from walking away
            // while f still uses its stack.
            std::lock_guard<std::mutex> lock(call->mutex);
            if (run->stop.isRaised()) {
                call->done.notify_all();
                return;
            }
            call->started = true;
        }
        std::exception_ptr error;
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(call->mutex);
        call->finished = true;
        call->error = error;
        call->done.notify_all();
    });
    // The stop request wakes this wait too, so a window that is closing and
    // waits for the worker is never itself waited for.
    run->stop.setWaker([call] {
        std::lock_guard<std::mutex> lock(call->mutex);
        call->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(call->mutex);
    call->done.wait(lock,
                    [&] { return call->finished || (run->stop.isRaised() && !call->started); });
    lock.unlock();
    run->stop.setWaker(nullptr);
    if (!call->finished)
        return false;
    if (call->error)
        std::rethrow_exception(call->error);
    return true;
}

void AutomaticMode::Auto_Thread1Execute(const std::shared_ptr<Run> &run)
{
    QDateTime lastMinuteDone;
    try {
        while (m_scan.Auto_Run && !run->stop.isRaised()) {
            const QDateTime now = m_clock.now();
            const QTime t = now.time();
            post([this, text = TimeOfDay::fromQTime(t).longText(), second = t.second()] {
                m_view.showClock(text, second);
            });
            const QDateTime minute(now.date(), QTime(t.hour(), t.minute()));
            if (t.second() == 0 && minute != lastMinuteDone) {
                lastMinuteDone = minute;
                if (!minuteWork(run))
                    return;
                continue;
            }
            const QDateTime nextSecond =
                QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second())).addSecs(1);
            m_clock.waitUntil(nextSecond, &run->stop);
        }
    } catch (const std::exception &e) {
        // The window is told once the worker has ended (onWorkerEnded).
        run->failure = QString::fromUtf8(e.what());
    } catch (...) {
        run->failure = QStringLiteral("unknown error");
    }
}

bool AutomaticMode::minuteWork(const std::shared_ptr<Run> &run)
{
    post([this] { m_view.refreshStatusBar(); });
    const QDateTime scanTime = m_clock.now();
    m_scan.setNextTime(MilestoneScan::noNextTime());
    for (int index = 1; index <= 6; ++index) {
        if (!m_scan.Auto_Run || run->stop.isRaised())
            return false;
        std::array<GateSlot, GateSlotCount + 1> gateSlots;
        const bool scanned = runOnMain(run, [&, index] {
            m_scan.ScanIndex = index;
            m_scan.ScanTime = scanTime;
            m_scan.SynchroEvent1();
            gateSlots = m_scan.GateSlots;
        });
        if (!scanned)
            return false;
        m_sequence.Auto_ZoneSequence(index, gateSlots, &run->stop);
    }
    const QString next = m_scan.nextTime().hhmm();
    post([this, next] { m_view.showNextTime(next); });
    if (m_scan.ActiveRoomCount == 0 || m_scan.nothingPending()) {
        runOnMain(run, [this] { Auto_spB_StartClick(false); });
        return false;
    }
    return true;
}

} // namespace kiv
