#include "net/CallRunner.h"

#include "ui/ActionGuard.h"
#include "ui/Progress.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace net {

namespace detail {

// A task that a worker hands to the interface thread, on the worker's stack until answered.
struct Request {
    const std::function<void()> *task;
    CallControl *control;
    std::exception_ptr failure;
    bool answered = false;
};

struct Job {
    std::shared_ptr<CallControl> control;
    CallRunner::Work work;
    CallRunner::Done done;
    std::exception_ptr failure;
    std::thread thread;
};

// What a runner and its workers share. Everything in it is guarded by the mutex; the event file
// descriptor wakes the interface thread's event loop, the condition variables the threads that
// wait on the mutex.
struct Channel {
    std::mutex mutex;
    std::condition_variable answered; // a request was answered
    std::condition_variable arrived;  // a request or a finished job came
    std::deque<Request *> requests;
    std::deque<Job *> finished;
    int wakeFd = -1;

    void post(Request *request)
    {
        {
            const std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        arrived.notify_all();
        wake();
    }
    void post(Job *job)
    {
        {
            const std::lock_guard lock(mutex);
            finished.push_back(job);
        }
        arrived.notify_all();
        wake();
    }
    void wake() const { eventfd_write(wakeFd, 1); }
};

} // namespace detail

using detail::Channel;
using detail::Job;
using detail::Request;

namespace {

struct WorkerContext {
    Channel *channel = nullptr;
    CallControl *control = nullptr;
};
thread_local WorkerContext t_worker;

std::exception_ptr cancelled()
{
    return std::make_exception_ptr(ui::Cancelled());
}

} // namespace

bool isInterfaceThread()
{
    if (t_worker.channel)
        return false;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

CallControl *currentCall()
{
    return t_worker.control;
}

void detail::runOnInterfaceThread(const std::function<void()> &task)
{
    Channel *channel = t_worker.channel;
    if (!channel) {
        task();
        return;
    }
    if (t_worker.control->cancelled())
        throw ui::Cancelled();
    Request request{&task, t_worker.control, {}};
    channel->post(&request);
    {
        std::unique_lock lock(channel->mutex);
        channel->answered.wait(lock, [&] { return request.answered; });
    }
    if (request.failure)
        std::rethrow_exception(request.failure);
}

CallRunner::CallRunner(int maxInFlight)
    : m_max(std::max(1, maxInFlight))
    , m_channel(std::make_unique<Channel>())
{
    Q_ASSERT(isInterfaceThread());
    m_channel->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_channel->wakeFd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_channel->wakeFd), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { serve(); });
}

CallRunner::~CallRunner()
{
    m_notifier.reset();
    for (const auto &job : m_jobs)
        job->control->cancel();
    m_queued.clear();

    // The running workers end soon; meanwhile whatever they ask of the interface thread is
    // refused, so that none of them waits for an answer that would never come.
    std::unique_lock lock(m_channel->mutex);
    while (!m_jobs.empty()) {
        m_channel->arrived.wait(lock, [this] { return !m_channel->requests.empty() || !m_channel->finished.empty(); });
        while (!m_channel->requests.empty()) {
            Request *request = m_channel->requests.front();
            m_channel->requests.pop_front();
            request->failure = cancelled();
            request->answered = true;
        }
        m_channel->answered.notify_all();
        std::deque<Job *> finished;
        finished.swap(m_channel->finished);
        lock.unlock();
        for (Job *job : finished) {
            if (job->thread.joinable())
                job->thread.join();
            m_jobs.remove_if([job](const std::unique_ptr<Job> &j) { return j.get() == job; });
        }
        lock.lock();
    }
    lock.unlock();
    ::close(m_channel->wakeFd);
}

void CallRunner::start(std::shared_ptr<CallControl> control, Work work, Done done)
{
    auto job = std::make_unique<Job>();
    job->control = std::move(control);
    job->work = std::move(work);
    job->done = std::move(done);
    if (m_runningCount >= m_max) {
        m_queued.push_back(std::move(job));
        return;
    }
    launch(std::move(job));
}

void CallRunner::launch(std::unique_ptr<Job> job)
{
    Job *started = job.get();
    m_jobs.push_back(std::move(job));
    ++m_runningCount;
    // A job cancelled before its turn ends without a thread.
    if (started->control->cancelled()) {
        m_channel->post(started);
        return;
    }
    Channel *channel = m_channel.get();
    try {
        started->thread = std::thread([channel, started] {
            t_worker = {channel, started->control.get()};
            try {
                started->work();
            } catch (...) {
                started->failure = std::current_exception();
            }
            t_worker = {};
            channel->post(started);
        });
    } catch (...) {
        started->failure = std::current_exception();
        m_channel->post(started);
    }
}

void CallRunner::startQueued()
{
    while (m_runningCount < m_max && !m_queued.empty()) {
        std::unique_ptr<Job> next = std::move(m_queued.front());
        m_queued.pop_front();
        launch(std::move(next));
    }
}

void CallRunner::cancelAll()
{
    for (const auto &job : m_jobs)
        job->control->cancel();
    for (const auto &job : m_queued)
        job->control->cancel();
    // The ones waiting their turn end now, through their `done`.
    while (!m_queued.empty()) {
        std::unique_ptr<Job> next = std::move(m_queued.front());
        m_queued.pop_front();
        m_jobs.push_back(std::move(next));
        ++m_runningCount;
        m_channel->post(m_jobs.back().get());
    }
}

void CallRunner::serve()
{
    eventfd_t count = 0;
    eventfd_read(m_channel->wakeFd, &count);
    // A task that waits in an event loop of its own (a slow statement's wait dialog) must not
    // see the next task start on the connection it holds: the outer call serves what came.
    if (m_serving)
        return;
    m_serving = true;
    const auto done = qScopeGuard([this] { m_serving = false; });
    for (;;) {
        Request *request = nullptr;
        Job *job = nullptr;
        {
            const std::lock_guard lock(m_channel->mutex);
            if (!m_channel->requests.empty()) {
                request = m_channel->requests.front();
                m_channel->requests.pop_front();
            } else if (!m_channel->finished.empty()) {
                job = m_channel->finished.front();
                m_channel->finished.pop_front();
            }
        }
        if (request) {
            std::exception_ptr failure;
            if (request->control->cancelled()) {
                failure = cancelled();
            } else {
                try {
                    (*request->task)();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            {
                const std::lock_guard lock(m_channel->mutex);
                request->failure = failure;
                request->answered = true;
            }
            m_channel->answered.notify_all();
        } else if (job) {
            finish(job);
        } else {
            return;
        }
    }
}

void CallRunner::finish(Job *job)
{
    if (job->thread.joinable())
        job->thread.join();
    std::unique_ptr<Job> owned;
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
        if (it->get() == job) {
            owned = std::move(*it);
            m_jobs.erase(it);
            break;
        }
    }
    --m_runningCount;
    startQueued();
    // Called from the event loop: nothing may escape into it.
    if (owned && owned->done)
        ui::guarded([&] { owned->done(owned->control->cancelled() ? cancelled() : owned->failure); });
}

} // namespace net
