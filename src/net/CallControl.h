#pragma once
// The time limit and the stop switch of one operation with an outside service.
//
// An operation (a postal-code lookup; a monitoring refresh with its login and its two reads)
// has one deadline for all its calls, counted from its start, so that the setting of the
// service's time limit bounds what the clerk may wait in all. The interface thread may cancel
// it while a worker thread makes its calls (net/CallRunner.h): the transfer in flight, if any,
// ends at once (net/Transfer.h), and the calls after it do not start.
#include <atomic>
#include <chrono>
#include <mutex>

namespace net {

class CallControl {
public:
    using Clock = std::chrono::steady_clock;

    // The deadline is `limit` from now.
    explicit CallControl(std::chrono::milliseconds limit);
    CallControl(const CallControl &) = delete;
    CallControl &operator=(const CallControl &) = delete;

    std::chrono::milliseconds limit() const { return m_limit; }
    // Time left before the deadline; zero once it has passed.
    std::chrono::milliseconds remaining() const;
    bool expired() const { return remaining().count() == 0; }

    // From any thread. Wakes the transfer in flight, which then ends as cancelled.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // The transfer in flight registers its libcurl multi handle here while it runs, so that
    // cancel() can wake it from its wait on the network.
    void attachTransfer(void *multi);
    void detachTransfer();

private:
    const std::chrono::milliseconds m_limit;
    const Clock::time_point m_deadline;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    void *m_multi = nullptr;
};

} // namespace net
