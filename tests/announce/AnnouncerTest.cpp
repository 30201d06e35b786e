/*
 * Tests Announcer: requests run one at a time on its own thread in the order submitted, answers
 * come on that thread or on a given context's thread, and cancel by origin or by id ends only what
 * it names. Failures are answered with their error and exception, OnlyWhenIdle requests are
 * refused while another plays, and close answers every request. The Requests helper keeps all its
 * records under one mutex and one condition variable, so the test can start, hold and release each
 * request's work by name.
 */
#include "announce/Announcer.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kiv::AnnouncementResult;
using kiv::Announcer;
using Origin = kiv::Announcer::Origin;
using Outcome = kiv::AnnouncementResult::Outcome;

namespace {

// Requests whose work plays until the test lets it end or it is cancelled,
// with what happened written down in order. Every wait is bounded, as a
// safety net only.
class Requests
{
public:
    // A request named name; its work ends when release(name) or its cancel.
    Announcer::Work work(const QString &name, bool fail = false)
    {
        // The work blocks until the test releases its name or the announcer raises its Interrupt;
        // the waker wakes this condition variable, without which a raised cancel would sit unseen
        // until the 20 s limits of the test waits.
        return [this, name, fail](kiv::Interrupt &cancel) {
            cancel.setWaker([this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_change.notify_all();
            });
            std::unique_lock<std::mutex> lock(m_mutex);
            m_events << QStringLiteral("start ") + name;
            m_threads.push_back(std::this_thread::get_id());
            m_playing << name;
            // Set for good once two works play at the same time, which the order test checks never
            // happens.
            m_overlap = m_overlap || m_playing.size() > 1;
            m_change.notify_all();
            m_change.wait(lock, [&] { return m_released.contains(name) || cancel.isRaised(); });
            m_playing.removeOne(name);
            m_events << QStringLiteral("end ") + name;
            // The throw comes after the end is recorded, so a failed work still appears as started
            // and ended.
            if (fail)
                throw kiv::Error(QStringLiteral("%1: decoder failed").arg(name));
            // True when released, false when the cancel ended it.
            return m_released.contains(name);
        };
    }
    Announcer::Finished finished(const QString &name)
    {
        return [this, name](const AnnouncementResult &result) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Keyed by name, so a second answer for the same name would replace the first.
            m_results[name] = result;
            m_answerThreads[name] = std::this_thread::get_id();
            m_change.notify_all();
        };
    }
    void release(const QString &name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released << name;
        m_change.notify_all();
    }
    bool awaitPlaying(const QString &name)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Bounded at 20 s; false means the name never started playing.
        return m_change.wait_for(lock, 20s, [&] { return m_playing.contains(name); });
    }
    bool awaitAnswer(const QString &name)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_change.wait_for(lock, 20s, [&] { return m_results.count(name) > 0; });
    }
    AnnouncementResult result(const QString &name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // at throws for a name not yet answered, so callers first await the answer or know it
        // came.
        return m_results.at(name);
    }
    bool answered(const QString &name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results.count(name) > 0;
    }
    std::thread::id answerThread(const QString &name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answerThreads.at(name);
    }
    QStringList events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    bool overlapped()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_overlap;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_change;
    QStringList m_events;
    QStringList m_playing;
    QStringList m_released;
    bool m_overlap = false;
    std::vector<std::thread::id> m_threads;
    std::map<QString, AnnouncementResult> m_results;
    std::map<QString, std::thread::id> m_answerThreads;
};

TEST(AnnouncerTest, RequestsRunOneAtATimeInTheOrderTheyCameOnTheAnnouncersThread)
{
    Announcer announcer;
    Requests r;
    // a is playing before b and c are submitted, so both are surely queued behind it.
    announcer.submit(Origin::Automatic, r.work("a"), r.finished("a"));
    ASSERT_TRUE(r.awaitPlaying("a"));
    announcer.submit(Origin::Operator, r.work("b"), r.finished("b"));
    announcer.submit(Origin::Automatic, r.work("c"), r.finished("c"));
    // Each name is awaited, released and answered in turn, so the next can only start after the
    // one before ended.
    for (const char *name : {"a", "b", "c"}) {
        ASSERT_TRUE(r.awaitPlaying(name)) << name;
        r.release(name);
        ASSERT_TRUE(r.awaitAnswer(name)) << name;
        EXPECT_TRUE(r.result(name).done()) << name;
        EXPECT_TRUE(r.result(name).started) << name;
        // Without a context the answer comes on the announcer's own thread.
        EXPECT_EQ(r.answerThread(name), announcer.threadId()) << name;
    }
    EXPECT_EQ(r.events(),
              (QStringList{"start a", "end a", "start b", "end b", "start c", "end c"}));
    EXPECT_FALSE(r.overlapped());
    for (const std::thread::id id : r.threads())
        EXPECT_EQ(id, announcer.threadId());
    // The works ran on the announcer's thread, not on the test's.
    EXPECT_NE(announcer.threadId(), std::this_thread::get_id());
    EXPECT_TRUE(announcer.isIdle());
}

// The operator's request waits for the automatic one that plays; the window's
// thread never waits, so its timers go on, and may even be what ends the
// automatic announcement. The answer comes on the window's thread.
TEST(AnnouncerTest, AQueuedRequestRunsWhenTheOneBeforeEndsWhileTheWindowGoesOn)
{
    Announcer announcer;
    Requests r;
    announcer.submit(Origin::Automatic, r.work("step"), r.finished("step"));
    ASSERT_TRUE(r.awaitPlaying("step"));

    QObject window;
    bool answeredOnWindow = false;
    AnnouncementResult operatorResult;
    // The operator's request is submitted while step plays, so it must wait behind it.
    announcer.submit(
        Origin::Operator, r.work("file"),
        [&](const AnnouncementResult &result) {
            answeredOnWindow = QThread::currentThread() == window.thread();
            operatorResult = result;
        },
        &window);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            r.release("step");
    });
    timer.start(1);
    // qWaitFor runs this thread's events, so the timer ticks, its third tick releases step, and
    // file can start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.events().contains("start file"); }, 20000));
    r.release("file");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredOnWindow; }, 20000));
    timer.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(operatorResult.done());
    EXPECT_EQ(r.events(), (QStringList{"start step", "end step", "start file", "end file"}));
}

// The worker of automatic mode waits for its own step's result on its own
// thread, behind an operator's file that plays.
TEST(AnnouncerTest, AWorkerWaitingForItsStepGetsTheResultOnceTheFileBeforeItEnded)
{
    Announcer announcer;
    Requests r;
    announcer.submit(Origin::Operator, r.work("file"), r.finished("file"));
    ASSERT_TRUE(r.awaitPlaying("file"));

    std::mutex mutex;
    std::condition_variable change;
    bool workerHasIt = false;
    AnnouncementResult stepResult;
    std::thread worker([&] {
        const AnnouncementResult result =
            announcer.runAndWait(Origin::Automatic, [](kiv::Interrupt &) { return true; });
        std::lock_guard<std::mutex> lock(mutex);
        stepResult = result;
        workerHasIt = true;
        change.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A zero wait: the worker must still be blocked while file plays.
        EXPECT_FALSE(change.wait_for(lock, 0ms, [&] { return workerHasIt; }));
    }
    r.release("file");
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(change.wait_for(lock, 20s, [&] { return workerHasIt; }));
    }
    worker.join();
    EXPECT_TRUE(stepResult.done());
    EXPECT_TRUE(r.result("file").done());
}

// cancel() at each moment of a request's life, by origin and by id: the
// operator's Esc ends only the operator's requests, the Stop of automatic
// mode only automatic ones.
struct CancelCase
{
    const char *name;
    enum Moment { Queued, Playing, AfterTheEnd } moment;
    enum How { ByOrigin, ById, ByOtherOrigin } how;
    // The outcome the target request must be answered with.
    Outcome expected;
    // Whether the target's work must have begun by its answer.
    bool started;
};

class AnnouncerCancel : public ::testing::TestWithParam<CancelCase>
{
};

TEST_P(AnnouncerCancel, EndsOnlyWhatItNames)
{
    const CancelCase &c = GetParam();
    Announcer announcer;
    Requests r;
    // "first" plays throughout, so "target" can be caught while queued.
    announcer.submit(Origin::Automatic, r.work("first"), r.finished("first"));
    ASSERT_TRUE(r.awaitPlaying("first"));
    // target is an operator request, queued behind the automatic first.
    const Announcer::RequestId id =
        announcer.submit(Origin::Operator, r.work("target"), r.finished("target"));
    // For Playing and AfterTheEnd, first is released so that target starts.
    if (c.moment != CancelCase::Queued) {
        r.release("first");
        ASSERT_TRUE(r.awaitPlaying("target"));
    }
    if (c.moment == CancelCase::AfterTheEnd) {
        r.release("target");
        ASSERT_TRUE(r.awaitAnswer("target"));
    }

    switch (c.how) {
    case CancelCase::ByOrigin:
        announcer.cancel(Origin::Operator);
        break;
    case CancelCase::ById:
        announcer.cancel(id);
        break;
    case CancelCase::ByOtherOrigin:
        announcer.cancel(Origin::Automatic);
        break;
    }
    // Cancelling automatic requests leaves target alone; when target was still queued, that cancel
    // ends first instead, so target then starts and must be released by the test.
    if (c.how == CancelCase::ByOtherOrigin && c.moment != CancelCase::AfterTheEnd) {
        // Not ours to end: it goes on until it ends by itself.
        if (c.moment == CancelCase::Queued) {
            ASSERT_TRUE(r.awaitAnswer("first")); // the automatic one was cancelled
        }
        ASSERT_TRUE(r.awaitPlaying("target"));
        EXPECT_FALSE(r.answered("target"));
        r.release("target");
    }
    ASSERT_TRUE(r.awaitAnswer("target"));
    EXPECT_EQ(r.result("target").outcome, c.expected);
    EXPECT_EQ(r.result("target").started, c.started);
    // Only a cancel that names target while it waits in the queue leaves first playing.
    if (c.moment == CancelCase::Queued && c.how != CancelCase::ByOtherOrigin) {
        // The one that plays was not touched, and the cancelled one never ran.
        EXPECT_FALSE(r.answered("first"));
        r.release("first");
        ASSERT_TRUE(r.awaitAnswer("first"));
        EXPECT_TRUE(r.result("first").done());
        EXPECT_FALSE(r.events().contains("start target"));
    }
    // The announcer takes the next request as ever.
    announcer.submit(Origin::Operator, r.work("next"), r.finished("next"));
    ASSERT_TRUE(r.awaitPlaying("next"));
    r.release("next");
    ASSERT_TRUE(r.awaitAnswer("next"));
    EXPECT_TRUE(r.result("next").done());
}

// Each case names the moment, how the cancel names the request, and the expected answer;
// cancelling after the end finds Done already given. The last lambda turns each case's name into
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Moments, AnnouncerCancel,
    ::testing::Values(
        CancelCase{"QueuedByOrigin", CancelCase::Queued, CancelCase::ByOrigin, Outcome::Cancelled,
                   false},
        CancelCase{"QueuedById", CancelCase::Queued, CancelCase::ById, Outcome::Cancelled, false},
        CancelCase{"QueuedByTheOtherOrigin", CancelCase::Queued, CancelCase::ByOtherOrigin,
                   Outcome::Done, true},
        CancelCase{"PlayingByOrigin", CancelCase::Playing, CancelCase::ByOrigin, Outcome::Cancelled,
                   true},
        CancelCase{"PlayingById", CancelCase::Playing, CancelCase::ById, Outcome::Cancelled, true},
        CancelCase{"PlayingByTheOtherOrigin", CancelCase::Playing, CancelCase::ByOtherOrigin,
                   Outcome::Done, true},
        CancelCase{"AfterTheEndByOrigin", CancelCase::AfterTheEnd, CancelCase::ByOrigin,
                   Outcome::Done, true},
        CancelCase{"AfterTheEndById", CancelCase::AfterTheEnd, CancelCase::ById, Outcome::Done,
                   true}),
    [](const ::testing::TestParamInfo<CancelCase> &info) { return std::string(info.param.name); });

TEST(AnnouncerTest, AFailedRequestIsAnsweredWithItsErrorAndTheNextStillRuns)
{
    Announcer announcer;
    Requests r;
    announcer.submit(Origin::Operator, r.work("broken", true), r.finished("broken"));
    // next is queued before broken fails, to show a throwing work does not stop the queue.
    announcer.submit(Origin::Automatic, r.work("next"), r.finished("next"));
    ASSERT_TRUE(r.awaitPlaying("broken"));
    r.release("broken");
    ASSERT_TRUE(r.awaitAnswer("broken"));
    const AnnouncementResult failed = r.result("broken");
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.started);
    // The error text is the exception's message, and the exception itself is kept so it can be
    // rethrown.
    EXPECT_EQ(failed.error, QStringLiteral("broken: decoder failed"));
    ASSERT_TRUE(failed.exception);
    EXPECT_THROW(std::rethrow_exception(failed.exception), kiv::Error);
    ASSERT_TRUE(r.awaitPlaying("next"));
    r.release("next");
    ASSERT_TRUE(r.awaitAnswer("next"));
    EXPECT_TRUE(r.result("next").done());
}

TEST(AnnouncerTest, AStopRaisedWhileTheWorkerWaitsCancelsItsStepQueuedOrPlaying)
{
    // Once with the step still queued behind file, once with file ended and the step playing.
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "queued");
        Announcer announcer;
        Requests r;
        announcer.submit(Origin::Operator, r.work("file"), r.finished("file"));
        ASSERT_TRUE(r.awaitPlaying("file"));
        if (playing)
            r.release("file");
        kiv::Interrupt stop;
        AnnouncementResult step;
        // The step watches stop, so raising it from this thread cancels the step wherever it is.
        std::thread worker(
            [&] { step = announcer.runAndWait(Origin::Automatic, r.work("step"), &stop); });
        if (playing) {
            ASSERT_TRUE(r.awaitPlaying("step"));
        }
        stop.raise();
        worker.join();
        EXPECT_TRUE(step.cancelled());
        // started is false when the step was cancelled before its work began.
        EXPECT_EQ(step.started, playing);
        // The stop of automatic mode never cuts the operator's file.
        if (!playing) {
            EXPECT_FALSE(r.answered("file"));
            r.release("file");
        }
        ASSERT_TRUE(r.awaitAnswer("file"));
        EXPECT_TRUE(r.result("file").done());
    }
}

TEST(AnnouncerTest, AnIdleOnlyRequestIsRefusedAtOnceWhileAnotherPlays)
{
    Announcer announcer;
    Requests r;
    // While nothing plays, an OnlyWhenIdle request runs as usual.
    EXPECT_TRUE(announcer
                    .runAndWait(
                        Origin::Automatic, [](kiv::Interrupt &) { return true; }, nullptr,
                        Announcer::Admission::OnlyWhenIdle)
                    .done());
    announcer.submit(Origin::Operator, r.work("file"), r.finished("file"));
    ASSERT_TRUE(r.awaitPlaying("file"));
    bool ran = false;
    // With file playing it is answered cancelled at once, without waiting in the queue and without
    // running.
    const AnnouncementResult refused = announcer.runAndWait(
        Origin::Automatic,
        [&](kiv::Interrupt &) {
            ran = true;
            return true;
        },
        nullptr, Announcer::Admission::OnlyWhenIdle);
    EXPECT_TRUE(refused.cancelled());
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(ran);
    r.release("file");
    ASSERT_TRUE(r.awaitAnswer("file"));
}

TEST(AnnouncerTest, TheCloseCancelsEverythingAnswersEachAndReturns)
{
    auto announcer = std::make_unique<Announcer>();
    Requests r;
    announcer->submit(Origin::Automatic, r.work("playing"), r.finished("playing"));
    ASSERT_TRUE(r.awaitPlaying("playing"));
    announcer->submit(Origin::Operator, r.work("queued"), r.finished("queued"));
    // close returns only after both are answered, since the results are read right after with no
    // wait.
    announcer->close();
    EXPECT_TRUE(r.result("playing").cancelled());
    EXPECT_TRUE(r.result("playing").started);
    EXPECT_TRUE(r.result("queued").cancelled());
    EXPECT_FALSE(r.result("queued").started);
    EXPECT_FALSE(r.events().contains("start queued"));
    // A request after the close is refused, never run.
    announcer->submit(Origin::Operator, r.work("late"), r.finished("late"));
    EXPECT_TRUE(r.result("late").cancelled());
    EXPECT_FALSE(r.events().contains("start late"));
    announcer.reset();
}

TEST(AnnouncerTest, NoAnswerReachesAContextThatIsGone)
{
    Announcer announcer;
    Requests r;
    bool called = false;
    {
        // The context is destroyed while file still plays, before any answer for it exists.
        QObject context;
        announcer.submit(
            Origin::Operator, r.work("file"), [&](const AnnouncementResult &) { called = true; },
            &context);
        ASSERT_TRUE(r.awaitPlaying("file"));
    }
    r.release("file");
    announcer.close();
    // Any queued answer is delivered now; none may reach the destroyed context.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
