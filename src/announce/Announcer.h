#pragma once

#include "base/Clock.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace kiv {

// How one announcement request ended.
struct AnnouncementResult
{
    enum class Outcome { Done, Cancelled, Failed };
    Outcome outcome = Outcome::Done;
    // False when it was cancelled (or refused) before its turn came.
    bool started = false;
    // Failed: what the request threw, as text and as itself (the window
    // rethrows it into its error report).
    QString error;
    std::exception_ptr exception;

    bool done() const { return outcome == Outcome::Done; }
    bool cancelled() const { return outcome == Outcome::Cancelled; }
    bool failed() const { return outcome == Outcome::Failed; }
};

// The one place announcements happen: an automatic step, the operator's file
// or code, each is a request that runs on the announcer's own thread, one at
// a time, in the order they came. Two announcements therefore never mix and
// never rebuild each other's sound list, and nobody waits for a lock: a
// request that comes while another plays simply waits its turn in the queue.
//
// Every request is answered exactly once with finished(result): on the
// announcer's thread, or posted to a context object's thread (the window's)
// when one is given. Nothing here waits on the caller's thread.
class Announcer
{
public:
    // Who asked: a cancel by origin ends only that origin's requests, so the
    // operator's Esc never cuts an automatic step, and the Stop of automatic
    // mode never cuts the operator's file.
    enum class Origin { Automatic, Operator };
    // The request's own work, on the announcer's thread. Returns false when
    // cancel ended it early; throws on failure. cancel is raised by cancel()
    // and close(); its waker slot is the work's own (to stop a player).
    using Work = std::function<bool(Interrupt &cancel)>;
    using Finished = std::function<void(const AnnouncementResult &)>;
    using RequestId = quint64;
    // Whether a request joins the queue or only runs on an idle announcer.
    enum class Admission { Queue, OnlyWhenIdle };

    Announcer();
    // close().
    ~Announcer();
    Announcer(const Announcer &) = delete;
    Announcer &operator=(const Announcer &) = delete;

    // Queues a request and returns at once. finished runs on the announcer's
    // thread, or, with a context, on the context's thread (never if the
    // context is gone by then). OnlyWhenIdle: while anything runs or waits,
    // the request is refused (finished: cancelled, not started). After
    // close() every request is answered cancelled at once.
    RequestId submit(Origin origin, Work work, Finished finished = {}, QObject *context = nullptr,
                     Admission admission = Admission::Queue);

    // Queues a request and waits for its result on the calling thread (the
    // worker of automatic mode, which needs it for its journal). stop raised
    // cancels the request, waiting or running; the result still comes, once
    // the work has ended. Never call it on the announcer's thread or the
    // window's.
    AnnouncementResult runAndWait(Origin origin, Work work, Interrupt *stop = nullptr,
                                  Admission admission = Admission::Queue);

    // Ends one request: a waiting one never runs, a running one has its
    // cancel raised. Unknown or finished ids are ignored.
    void cancel(RequestId id);
    // Ends every request of one origin, waiting or running.
    void cancel(Origin origin);
    // The close: cancels every request, answers each of them, and returns
    // once the announcer's thread has ended. Later requests are refused.
    void close();

    // Nothing runs and nothing waits.
    bool isIdle() const;
    // Requests waiting for their turn (tests wait for one to queue).
    int queued() const;
    // The thread that runs the requests (tests check where finished came).
    std::thread::id threadId() const { return m_thread.get_id(); }

private:
    struct Request;
    std::shared_ptr<Request> makeRequest(Origin origin, Work work, Finished finished,
                                         QObject *context, Admission admission);
    void enqueue(const std::shared_ptr<Request> &request);
    void cancelRequest(const std::shared_ptr<Request> &request);
    void runRequests();
    void execute(Request &request);
    void deliver(const std::shared_ptr<Request> &request);
    bool busyLocked() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Request>> m_queue;
    std::shared_ptr<Request> m_running;
    RequestId m_nextId = 1;
    bool m_closing = false;
    std::thread m_thread;
};

} // namespace kiv
