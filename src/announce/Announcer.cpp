#include "announce/Announcer.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <stdexcept>

namespace kiv {

namespace {

// A context the answer is posted to. destroyed() clears it on the context's
// own thread under the same mutex the poster holds, so an answer is either
// posted while the object lives (and dropped by Qt with it) or not at all.
struct ContextLink
{
    std::mutex mutex;
    QObject *object = nullptr;
    QMetaObject::Connection watch;
};

} // namespace

struct Announcer::Request
{
    RequestId id = 0;
    Origin origin = Origin::Automatic;
    Admission admission = Admission::Queue;
    Work work;
    Finished finished;
    std::shared_ptr<ContextLink> context;
    Interrupt cancel;
    // Set under the announcer's mutex by a cancel that found the request
    // not queued (yet): it is then never queued, or never started.
    bool cancelled = false;
    AnnouncementResult result;
};

Announcer::Announcer() : m_thread([this] { runRequests(); }) {}

Announcer::~Announcer()
{
    close();
}

bool Announcer::busyLocked() const
{
    return m_running || !m_queue.empty();
}

bool Announcer::isIdle() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return !busyLocked();
}

std::shared_ptr<Announcer::Request> Announcer::makeRequest(Origin origin, Work work,
                                                           Finished finished, QObject *context,
                                                           Admission admission)
{
    auto request = std::make_shared<Request>();
    request->origin = origin;
    request->admission = admission;
    request->work = std::move(work);
    request->finished = std::move(finished);
    if (context) {
        auto link = std::make_shared<ContextLink>();
        link->object = context;
        link->watch = QObject::connect(context, &QObject::destroyed, [link] {
            std::lock_guard<std::mutex> guard(link->mutex);
            link->object = nullptr;
        });
        request->context = std::move(link);
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    request->id = m_nextId++;
    return request;
}

void Announcer::enqueue(const std::shared_ptr<Request> &request)
{
    bool refused = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A step that only closes idle zones must not wait behind a file
        // that plays into the zones the operator opened: it is refused.
        refused = m_closing || request->cancelled ||
                  (request->admission == Admission::OnlyWhenIdle && busyLocked());
        if (!refused)
            m_queue.push_back(request);
    }
    if (refused) {
        request->result.outcome = AnnouncementResult::Outcome::Cancelled;
        deliver(request);
    } else {
        m_wake.notify_all();
    }
}

int Announcer::queued() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return int(m_queue.size());
}

Announcer::RequestId Announcer::submit(Origin origin, Work work, Finished finished,
                                       QObject *context, Admission admission)
{
    const std::shared_ptr<Request> request =
        makeRequest(origin, std::move(work), std::move(finished), context, admission);
    enqueue(request);
    return request->id;
}

AnnouncementResult Announcer::runAndWait(Origin origin, Work work, Interrupt *stop,
                                         Admission admission)
{
    if (std::this_thread::get_id() == m_thread.get_id())
        throw std::logic_error("Announcer::runAndWait on the announcer's own thread");

    struct Answer
    {
        std::mutex mutex;
        std::condition_variable arrived;
        bool done = false;
        AnnouncementResult result;
    };
    auto answer = std::make_shared<Answer>();
    const std::shared_ptr<Request> request = makeRequest(
        origin, std::move(work),
        [answer](const AnnouncementResult &result) {
            {
                std::lock_guard<std::mutex> guard(answer->mutex);
                answer->result = result;
                answer->done = true;
            }
            answer->arrived.notify_all();
        },
        nullptr, admission);
    // The waker is in place before the request can run: a stop raised at any
    // moment from here on reaches it, even one that comes while this thread
    // has not been scheduled again since the request began.
    if (stop) {
        stop->setWaker([this, request] { cancelRequest(request); });
        if (stop->isRaised())
            cancelRequest(request);
    }
    enqueue(request);
    std::unique_lock<std::mutex> guard(answer->mutex);
    answer->arrived.wait(guard, [&] { return answer->done; });
    guard.unlock();
    if (stop)
        stop->setWaker(nullptr);
    return answer->result;
}

void Announcer::cancelRequest(const std::shared_ptr<Request> &request)
{
    bool waiting = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = std::find(m_queue.begin(), m_queue.end(), request);
        if (it != m_queue.end()) {
            m_queue.erase(it);
            waiting = true;
        } else {
            request->cancelled = true;
        }
    }
    if (waiting) {
        request->result.outcome = AnnouncementResult::Outcome::Cancelled;
        deliver(request);
        return;
    }
    // Running, or not queued yet (it will then never start), or answered
    // already (nothing listens any more). Raised outside our mutex: the
    // work's waker stops a player, which takes locks of its own.
    request->cancel.raise();
}

void Announcer::cancel(RequestId id)
{
    std::shared_ptr<Request> request;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_running && m_running->id == id) {
            request = m_running;
        } else {
            auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                   [id](const auto &r) { return r->id == id; });
            if (it != m_queue.end())
                request = *it;
        }
    }
    if (request)
        cancelRequest(request);
}

void Announcer::cancel(Origin origin)
{
    std::shared_ptr<Request> running;
    std::deque<std::shared_ptr<Request>> waiting;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_running && m_running->origin == origin)
            running = m_running;
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if ((*it)->origin == origin) {
                waiting.push_back(*it);
                it = m_queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (running)
        running->cancel.raise();
    for (const auto &request : waiting) {
        request->result.outcome = AnnouncementResult::Outcome::Cancelled;
        deliver(request);
    }
}

void Announcer::close()
{
    std::shared_ptr<Request> running;
    std::deque<std::shared_ptr<Request>> waiting;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_closing = true;
        running = m_running;
        waiting.swap(m_queue);
    }
    m_wake.notify_all();
    if (running)
        running->cancel.raise();
    for (const auto &request : waiting) {
        request->result.outcome = AnnouncementResult::Outcome::Cancelled;
        deliver(request);
    }
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

void Announcer::runRequests()
{
    for (;;) {
        std::shared_ptr<Request> request;
        bool cancelled = false;
        {
            std::unique_lock<std::mutex> guard(m_mutex);
            m_wake.wait(guard, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return; // closing, and every request answered
            request = m_queue.front();
            m_queue.pop_front();
            m_running = request;
            cancelled = request->cancelled;
        }
        if (cancelled)
            request->result.outcome = AnnouncementResult::Outcome::Cancelled;
        else
            execute(*request);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_running.reset();
        }
        deliver(request);
    }
}

void Announcer::execute(Request &request)
{
    AnnouncementResult &result = request.result;
    if (request.cancel.isRaised()) {
        result.outcome = AnnouncementResult::Outcome::Cancelled;
        return;
    }
    result.started = true;
    try {
        const bool completed = request.work(request.cancel);
        result.outcome =
            completed ? AnnouncementResult::Outcome::Done : AnnouncementResult::Outcome::Cancelled;
    } catch (const std::exception &e) {
        result.outcome = AnnouncementResult::Outcome::Failed;
        result.error = QString::fromUtf8(e.what());
        result.exception = std::current_exception();
    } catch (...) {
        result.outcome = AnnouncementResult::Outcome::Failed;
        result.exception = std::current_exception();
    }
    request.cancel.setWaker(nullptr);
}

void Announcer::deliver(const std::shared_ptr<Request> &request)
{
    Finished finished = std::move(request->finished);
    // The work may hold what the caller lent it; it goes with the request.
    request->work = nullptr;
    if (!request->context) {
        if (finished)
            finished(request->result);
        return;
    }
    ContextLink &link = *request->context;
    {
        std::lock_guard<std::mutex> guard(link.mutex);
        if (link.object && finished)
            QMetaObject::invokeMethod(
                link.object,
                [finished = std::move(finished), result = request->result] { finished(result); },
                Qt::QueuedConnection);
    }
    QObject::disconnect(link.watch);
}

} // namespace kiv
