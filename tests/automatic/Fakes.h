#pragma once

#include <map>

#include "QtPrinters.h"
#include "announce/Announcer.h"
#include "automatic/AnnouncementPorts.h"
#include "automatic/AutomaticModeView.h"
#include "base/Clock.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kiv::test {

// A relay controller on the simulated clock: each byte changes the zones and,
// unless silent, the status line follows replyDelayMs later (or after a number
// of reads, for a controller that answers "just too late").
class FakeController : public ZoneLink
{
public:
    struct Sent
    {
        QDateTime at;
        int code;
        qint64 elapsed; // on the clock that is never stepped
    };

    explicit FakeController(Clock &clock, QString initialState = {})
        : m_clock(clock), m_state(std::move(initialState))
    {
    }

    void Com_SendTag(int comNo, int tag) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (comNo != 1)
            return;
        m_sent.push_back({m_clock.now(), tag & 0xFF, m_clock.elapsedMs()});
        m_sentChanged.notify_all();
        if (tag == 17)
            m_zones.fill(false);
        else if (tag >= 1 && tag <= 8 && tag != stuckZone)
            m_zones[size_t(tag - 1)] = true;
        if (!silent)
            // The reply comes after a time that passes, whatever the wall
            // clock is stepped to meanwhile.
            m_pending.push_back(
                {m_clock.elapsedMs() + replyDelayMs, replyAfterReads, statusLine()});
    }

    ZoneStatus zoneState() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 now = m_clock.elapsedMs();
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->readsLeft <= 0 && it->due <= now) {
                m_state = it->line;
                it = m_pending.erase(it);
            } else {
                --it->readsLeft;
                ++it;
            }
        }
        return ZoneStatus::fromText(m_state);
    }

    // What the controller reported last, as if a line had just arrived.
    void setState(const QString &line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = line;
    }

    std::vector<Sent> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    // Blocks the calling thread, without an event loop, until `code` has been
    // sent; false when it was not within guardMs of real time.
    bool waitForCode(int code, int guardMs) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_sentChanged.wait_for(lock, std::chrono::milliseconds(guardMs), [&] {
            return std::any_of(m_sent.begin(), m_sent.end(),
                               [&](const Sent &s) { return s.code == code; });
        });
    }
    QList<int> codes() const
    {
        QList<int> out;
        for (const Sent &s : sent())
            out << s.code;
        return out;
    }

    bool silent = false;
    int replyDelayMs = 50;
    int replyAfterReads = 0;
    int stuckZone = 0;

private:
    QString statusLine() const
    {
        QString line = QStringLiteral("[");
        for (int z = 0; z < 8; ++z)
            line += m_zones[size_t(z)] ? QChar(QLatin1Char('1' + z)) : QLatin1Char('-');
        return line + QLatin1Char(']');
    }
    struct Pending
    {
        qint64 due;
        int readsLeft;
        QString line;
    };
    Clock &m_clock;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_sentChanged;
    mutable QString m_state;
    mutable std::vector<Pending> m_pending;
    std::array<bool, 8> m_zones{};
    std::vector<Sent> m_sent;
};

// Records every announcement; "playing" takes playMs on the clock.
class FakeOutput : public AnnouncementOutput
{
public:
    struct Played
    {
        QDateTime at;
        int code;
        QStringList list;
        qint64 elapsed;
    };
    explicit FakeOutput(Clock &clock) : m_clock(clock) {}

    // Every turn goes through a real Announcer, as the program's do.
    bool announce(const Turn &turn, Interrupt *stop) override
    {
        return takeTurn(turn, stop, Announcer::Admission::Queue);
    }
    bool announceIfIdle(const Turn &turn, Interrupt *stop) override
    {
        return takeTurn(turn, stop, Announcer::Admission::OnlyWhenIdle);
    }
    // Blocks until some thread asked for a queued turn (at most a few
    // seconds, as a test's bounded wait).
    bool awaitTurnWanted()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_turnWantedChange.wait_for(lock, std::chrono::seconds(10),
                                           [this] { return m_turnWanted; });
    }

    // An operator's file: a request of the operator that plays until
    // endOperatorFile() or its cancel. Returns once it plays.
    void startOperatorFile()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_operator = OperatorFile::Queued;
        }
        submitOperatorFile();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_operatorChange.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return m_operator != OperatorFile::Queued; });
    }
    // Asks for an operator's file and returns at once: it plays when its
    // turn comes.
    void submitOperatorFile()
    {
        m_announcer.submit(
            Announcer::Origin::Operator,
            [this](Interrupt &cancel) {
                cancel.setWaker([this] {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_operatorChange.notify_all();
                });
                if (++m_playing > 1)
                    overlapped = true;
                std::unique_lock<std::mutex> lock(m_mutex);
                m_operator = OperatorFile::Playing;
                m_operatorChange.notify_all();
                m_operatorChange.wait(
                    lock, [&] { return m_operator == OperatorFile::Ending || cancel.isRaised(); });
                --m_playing;
                return m_operator == OperatorFile::Ending;
            },
            [this](const AnnouncementResult &result) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_operator = OperatorFile::Ended;
                operatorResults.push_back(result);
                m_operatorChange.notify_all();
            });
    }
    bool operatorFilePlaying() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_operator == OperatorFile::Playing;
    }
    // Lets the operator's file end and waits until the announcer has
    // answered it (so it is idle again unless something else waits).
    void endOperatorFile()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_operator == OperatorFile::Playing)
            m_operator = OperatorFile::Ending;
        m_operatorChange.notify_all();
        m_operatorChange.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return m_operator == OperatorFile::Ended; });
    }
    Announcer &announcer() { return m_announcer; }

    QStringList Msg_SoundGetList(int code) override
    {
        m_lastCode = code;
        if (failList)
            throw std::runtime_error("Kiv.db3: database is locked");
        return {QStringLiteral("msg%1.mp3").arg(code)};
    }
    void preparePlayback() override
    {
        ++prepared;
        if (onPrepare)
            onPrepare();
    }
    void dropPreparedPlayback() override { ++dropped; }
    void Msg_SoundPlayList(const QStringList &list) override
    {
        if (++m_playing > 1)
            overlapped = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_played.push_back({m_clock.now(), m_lastCode, list, m_clock.elapsedMs()});
        }
        if (onPlay)
            onPlay();
        m_clock.sleep(playMs, &m_stopPlaying);
        m_stopPlaying.clear();
        --m_playing;
        if (failPlayback)
            throw std::runtime_error("msg100.mp3: decoder failed");
    }
    void stopPlayback() override
    {
        ++stopRequests;
        m_stopPlaying.raise();
    }
    QString outputProblem() const override { return noOutput; }
    QStringList missingFiles(const QStringList &list) const override
    {
        QStringList out;
        for (const QString &line : list)
            if (missing.contains(line))
                out << line;
        return out;
    }
    std::vector<Played> played() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_played;
    }

    int playMs = 5000;
    bool failPlayback = false;
    bool failList = false;
    QStringList missing;
    QString noOutput; // what outputProblem says
    std::atomic<int> stopRequests{0};
    std::atomic<int> turnWaiters{0};                 // threads waiting for a queued turn to end
    std::vector<AnnouncementResult> operatorResults; // under m_mutex
    std::atomic<bool> overlapped{false};
    std::function<void()> onPlay;
    std::atomic<int> prepared{0}; // preparePlayback calls
    std::atomic<int> dropped{0};  // dropPreparedPlayback calls
    std::function<void()> onPrepare;

private:
    Clock &m_clock;
    bool takeTurn(const Turn &turn, Interrupt *stop, Announcer::Admission admission)
    {
        if (admission == Announcer::Admission::Queue) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_turnWanted = true;
            }
            m_turnWantedChange.notify_all();
        }
        ++turnWaiters;
        const AnnouncementResult result = m_announcer.runAndWait(
            Announcer::Origin::Automatic,
            [&turn](Interrupt &cancel) {
                turn(&cancel);
                return !cancel.isRaised();
            },
            stop, admission);
        --turnWaiters;
        if (result.failed())
            std::rethrow_exception(result.exception);
        return result.started;
    }

    enum class OperatorFile { None, Queued, Playing, Ending, Ended };

    Interrupt m_stopPlaying;
    bool m_turnWanted = false;
    std::condition_variable m_turnWantedChange;
    OperatorFile m_operator = OperatorFile::None;
    std::condition_variable m_operatorChange;
    mutable std::mutex m_mutex;
    std::vector<Played> m_played;
    std::atomic<int> m_lastCode{0};
    std::atomic<int> m_playing{0};
    // Last, so it ends (and nothing of it runs) before the rest goes.
    Announcer m_announcer;
};

// The window's side of automatic mode, checking that every call comes on the
// main thread.
class RecordingView : public AutomaticModeView
{
public:
    void showNextTime(const QString &hhmm) override
    {
        check();
        nextTimes << hhmm;
    }
    void refreshStatusBar() override
    {
        check();
        ++statusRefreshes;
    }
    void appendLog(const QString &line) override
    {
        check();
        log << line;
    }
    void clearLog() override
    {
        check();
        log.clear();
    }
    void setToggle(bool d, const QString &caption) override
    {
        check();
        down = d;
        toggles << caption;
    }
    void setRenumberEnabled(bool enabled) override
    {
        check();
        renumberEnabled = enabled;
    }
    void showError(const QString &line) override
    {
        check();
        errors << line;
    }
    void showProblem(Problem problem, const QString &line) override
    {
        check();
        problems << QStringLiteral("show %1: %2").arg(int(problem)).arg(line);
        shownProblems[problem] = line;
    }
    void clearProblem(Problem problem) override
    {
        check();
        problems << QStringLiteral("clear %1").arg(int(problem));
        shownProblems.erase(problem);
    }

    int statusRefreshes = 0;
    QStringList nextTimes;
    QStringList log;
    QStringList toggles;
    QStringList errors;
    QStringList problems;                     // every show and clear, in order
    std::map<Problem, QString> shownProblems; // what the panel would hold now
    bool down = false;
    bool renumberEnabled = true;
    bool offMainThread = false;

private:
    void check()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMainThread = true;
    }
};

// Blocks the calling (the window's) thread, without running its event loop,
// until `waitForWorker` has returned, as a window busy for the whole run
// would. False when it had not within guardMs of real time: the worker waited
// for this thread; `requestStop` is then called so the test goes on.
inline bool WorkerEndsWhileTheWindowIsBusy(const std::function<void()> &waitForWorker,
                                           const std::function<void()> &requestStop, int guardMs)
{
    std::mutex mutex;
    std::condition_variable change;
    bool ended = false;
    std::thread joiner([&] {
        waitForWorker();
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        change.notify_all();
    });
    bool inTime = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        inTime = change.wait_for(lock, std::chrono::milliseconds(guardMs), [&] { return ended; });
    }
    if (!inTime)
        requestStop();
    joiner.join();
    return inTime;
}

} // namespace kiv::test
