/*
 * Keeps one operation's fixed deadline and a cancel flag. cancel() wakes the registered libcurl
 * multi handle under the same mutex that attach and detach use.
 */
#include "net/CallControl.h"

#include <curl/curl.h>

#include <algorithm>

namespace net {

CallControl::CallControl(std::chrono::milliseconds limit)
    : m_limit(std::max(limit, std::chrono::milliseconds(0)))
    , m_deadline(Clock::now() + m_limit)
{
}

std::chrono::milliseconds CallControl::remaining() const
{
    // Rounding up keeps 0.3 ms left from reading as zero.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

void CallControl::cancel()
{
    m_cancelled.store(true);
    const std::lock_guard lock(m_mutex);
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM *>(m_multi));
}

void CallControl::attachTransfer(void *multi)
{
    const std::lock_guard lock(m_mutex);
    m_multi = multi;
}

void CallControl::detachTransfer()
{
    const std::lock_guard lock(m_mutex);
    m_multi = nullptr;
}

} // namespace net
