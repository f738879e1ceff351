#pragma once
// Calls to outside services, run on worker threads while the interface thread goes on.
//
// A runner lives on the interface thread. start() runs a job's work on a thread of its own,
// at most maxInFlight jobs at a time (the others wait their turn, in order), and once the work
// has ended (its thread joined) runs the job's `done` on the interface thread, from its event
// loop, with what the work threw, if anything. A job whose control was cancelled ends with
// ui::Cancelled, whatever its work did: what it brought back is not used. What `done` throws goes
// to the action guard (ui/ActionGuard.h), as any action's failure.
//
// The database connection and the widgets belong to the interface thread. Work never touches
// them: what it must read or write on the way it hands to the interface thread with
// onInterfaceThread(), which runs it there (one task at a time, while that thread waits in any
// event loop) and waits for it; what it writes at the end is better written by `done`.
//
//     net::CallRunner runner(3);   // a batch: three calls in flight at most
//     for (const Item &item : items)
//         runner.start(std::make_shared<net::CallControl>(limit),
//                      [&client = clientOf(item)] { client.call(); },          // worker thread
//                      [&](std::exception_ptr failure) { store(item, failure); }); // interface
//
// A form's single call waits for its job behind the wait dialog: net/WaitForCall.h.
#include "net/CallControl.h"

#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QSocketNotifier;

namespace net {

namespace detail {
struct Job;
struct Channel;
void runOnInterfaceThread(const std::function<void()> &task);
} // namespace detail

class CallRunner {
public:
    using Work = std::function<void()>;
    using Done = std::function<void(std::exception_ptr failure)>;

    // On the interface thread only.
    explicit CallRunner(int maxInFlight = 1);
    // Cancels every job and waits for the running ones to let go (a cancelled transfer ends at
    // once); their `done` does not run.
    ~CallRunner();
    CallRunner(const CallRunner &) = delete;
    CallRunner &operator=(const CallRunner &) = delete;

    void start(std::shared_ptr<CallControl> control, Work work, Done done);
    // Cancels the running jobs and those waiting their turn; each still ends through its `done`.
    void cancelAll();

    int running() const { return m_runningCount; }
    int queued() const { return int(m_queued.size()); }
    bool idle() const { return m_runningCount == 0 && m_queued.empty(); }

private:
    void launch(std::unique_ptr<detail::Job> job);
    void startQueued();
    void serve();
    void finish(detail::Job *job);

    int m_max;
    int m_runningCount = 0;
    std::unique_ptr<detail::Channel> m_channel;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::list<std::unique_ptr<detail::Job>> m_jobs;   // started, not yet finished
    std::list<std::unique_ptr<detail::Job>> m_queued; // waiting their turn
    bool m_serving = false;
};

// Whether this is the interface thread (the thread of the application object).
bool isInterfaceThread();

// The control of the job running on this thread; null on any thread that is not a runner's
// worker.
CallControl *currentCall();

// On a runner's worker: runs `task` on the interface thread, waits for it and gives back what
// it returns or throws; when the job was cancelled the task does not run and this throws
// ui::Cancelled. On any other thread: runs `task` here and now.
template <class F>
auto onInterfaceThread(F &&task) -> std::invoke_result_t<F &>
{
    using R = std::invoke_result_t<F &>;
    if constexpr (std::is_void_v<R>) {
        detail::runOnInterfaceThread(std::function<void()>(std::forward<F>(task)));
    } else {
        std::optional<R> result;
        detail::runOnInterfaceThread([&] { result.emplace(task()); });
        return std::move(*result);
    }
}

} // namespace net
