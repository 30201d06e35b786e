#pragma once

#include "automatic/ZoneSequence.h"
#include "base/Clock.h"

#include <QObject>

#include <memory>
#include <thread>

namespace kiv {

class AutomaticModeView;
class MilestoneScan;

// Automatic mode: the Start/Stop toggle and the worker Auto_Thread1 that wakes
// at every second, does each minute's six scan-and-announce steps and ends the
// mode when nothing is left. Lives on the main thread; the worker hands
// everything that touches the timetable or the window back to it.
class AutomaticMode : public QObject
{
    Q_OBJECT
public:
    AutomaticMode(Clock &clock, MilestoneScan &scan, ZoneLink &link, AnnouncementOutput &output,
                  ZoneSequence::DelaySource comTxDelay, AutomaticModeView &view,
                  QObject *parent = nullptr);
    ~AutomaticMode() override;

    // The toggle's handler: down is the toggle's state after the click.
    void Auto_spB_StartClick(bool down);
    // Asks the worker to stop without waiting (the close handler's first step).
    void requestStop();
    // Blocks until no worker runs any more: before the link, the message
    // store and the player are closed.
    void waitForWorker();
    bool workerRunning() const;

signals:
    // A worker ended, by itself, by a stop request or by an error.
    void workerFinished();

private:
    struct Run;
    void startWorker();
    // On the main thread once a worker has ended: a worker that ended while
    // automatic mode is still on failed, and the mode is switched off.
    void onWorkerEnded(const std::shared_ptr<Run> &run);
    void Auto_Thread1Execute(const std::shared_ptr<Run> &run);
    bool minuteWork(const std::shared_ptr<Run> &run);
    // Runs f on the main thread and waits for it, unless the run is asked to
    // stop first; rethrows what f threw. Returns false when skipped.
    bool runOnMain(const std::shared_ptr<Run> &run, std::function<void()> f);
    void post(std::function<void()> f);

    Clock &m_clock;
    MilestoneScan &m_scan;
    ZoneLink &m_link;
    AnnouncementOutput &m_output;
    AutomaticModeView &m_view;
    ZoneSequence m_sequence;
    std::shared_ptr<Run> m_run;
    std::thread m_worker;
};

} // namespace kiv
