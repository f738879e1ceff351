/*
 * Wraps one libcurl easy handle for a single HTTP or HTTPS request, with no redirects and no
 * proxy, and keeps the reply body up to a byte cap. perform() drives the handle through a multi
 * handle of its own. It waits at most a second at a time, so that between waits it can check the
 * CallControl's cancel flag and shared deadline. The multi handle is registered with the control,
 * so cancel() can wake the wait. addressOf and isLoopback take a URL's scheme and host and tell
 * whether the host is the local machine.
 */
#include "net/Transfer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace net {

namespace {

void initCurl()
{
    // call_once runs the global init only once, even when several threads build transfers.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The longest wait on the network between two looks at the clock.
constexpr int kPollMs = 1000;

} // namespace

Transfer::Transfer(const QByteArray &url, qint64 maxReply)
    : m_url(url)
    , m_maxReply(maxReply)
{
    initCurl();
    m_curl = curl_easy_init();
    // Without a handle, setHeaders sets nothing and perform returns an error result.
    if (!m_curl)
        return;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx reply comes back as Answered with that status.
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy: none, whatever the environment says.
    curl_easy_setopt(m_curl, CURLOPT_PROXY, "");
    // libcurl can refuse a reply that announces a larger size. receive() enforces the cap on the
    // bytes that actually arrive.
    curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxReply));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A cancelled transfer still resolving its host name leaves the resolver behind instead
    // of waiting for it.
    curl_easy_setopt(m_curl, CURLOPT_QUICK_EXIT, 1L);
#endif
}

Transfer::~Transfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
}

void Transfer::setHeaders(const QList<QByteArray> &lines)
{
    // Each call replaces every header line. An empty list leaves a null list, which means no
    // custom headers.
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    for (const QByteArray &line : lines)
        m_headers = curl_slist_append(m_headers, line.constData());
    if (m_curl)
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
}

// libcurl passes 1 as the item size, so `size` is the byte count. Returning 0 aborts the transfer
// with a write error. For example, with a cap of 1000, a body of 900 and a chunk of 200, 1100
// exceeds the cap and the transfer stops.
size_t Transfer::receive(char *data, size_t, size_t size, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    if (transfer->m_body.size() + qint64(size) > transfer->m_maxReply) {
        transfer->m_tooLarge = true;
        return 0;
    }
    transfer->m_body.append(data, qsizetype(size));
    return size;
}

Transfer::Result Transfer::perform(CallControl &control)
{
    using Outcome = Result::Outcome;
    Result result;
    // Cleared at each call, so a Transfer used again does not carry an earlier body or an earlier
    // overflow.
    m_body.clear();
    m_tooLarge = false;
    if (control.cancelled()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    // The deadline is shared by the whole operation. If the limit is 10 s and the login took 7 s,
    // this call gets 3 s.
    const std::chrono::milliseconds left = control.remaining();
    if (left.count() == 0) {
        result.outcome = Outcome::TimedOut;
        return result;
    }
    CURLM *multi = m_curl ? curl_multi_init() : nullptr;
    if (!multi) {
        result.error = QStringLiteral("não foi possível preparar a conexão");
        return result;
    }
    // libcurl's own limits too, so that it reports the time-out in its own terms.
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, long(left.count()));
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, long(left.count()));
    curl_multi_add_handle(multi, m_curl);
    // Registered after the handle is added, so a wakeup from cancel() reaches the poll below.
    control.attachTransfer(multi);

    CURLcode code = CURLE_OK;
    bool finished = false;
    Outcome stopped = Outcome::Failed;
    for (;;) {
        if (control.cancelled()) {
            stopped = Outcome::Cancelled;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            finished = true;
            break;
        }
        if (running == 0) {
            int queued = 0;
            // Every message is drained. Only the message for this easy handle sets the code.
            while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
                    code = message->data.result;
            }
            finished = true;
            break;
        }
        const std::chrono::milliseconds wait = control.remaining();
        if (wait.count() == 0) {
            stopped = Outcome::TimedOut;
            break;
        }
        // The wait is min(remaining, 1000 ms), so with 2500 ms left it waits 1000 ms. A wakeup
        // from cancel() returns sooner.
        curl_multi_poll(multi, nullptr, 0, int(std::min<long long>(wait.count(), kPollMs)), nullptr);
    }

    // Detached before cleanup, so cancel() cannot wake a multi handle that has been freed.
    control.detachTransfer();
    curl_multi_remove_handle(multi, m_curl);
    curl_multi_cleanup(multi);

    if (!finished) {
        result.outcome = stopped;
        return result;
    }
    // Checked before the other codes, because an overflow caught in receive() ends as a write
    // error, not as a size error.
    if (m_tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        result.outcome = Outcome::TimedOut;
        return result;
    }
    if (code != CURLE_OK) {
        result.error = QString::fromUtf8(curl_easy_strerror(code));
        return result;
    }
    result.outcome = Outcome::Answered;
    // The body is moved out and cleared, which leaves m_body empty.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(m_body);
    m_body.clear();
    return result;
}

Address addressOf(const QByteArray &url)
{
    Address address;
    CURLU *parsed = curl_url();
    if (!parsed)
        return address;
    // The flags accept a URL without a scheme and schemes libcurl does not handle. If parsing
    // fails, both parts stay empty.
    if (curl_url_set(parsed, CURLUPART_URL, url.constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME)
        == CURLUE_OK) {
        char *part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
            address.scheme = QString::fromUtf8(part).toLower();
            curl_free(part);
        }
        part = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
            address.host = QString::fromUtf8(part);
            curl_free(part);
        }
    }
    curl_url_cleanup(parsed);
    return address;
}

bool isLoopback(const QString &host)
{
    // "localhost" matches in any case. The brackets are removed so that "[::1]" parses.
    QString name = host.trimmed();
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    const QByteArray text = name.toLatin1();
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.constData(), v4) == 1)
        return v4[0] == 127;
    unsigned char v6[16];
    if (inet_pton(AF_INET6, text.constData(), v6) == 1) {
        static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        // Matches ::1, or an IPv4-mapped address (::ffff:) whose IPv4 part starts with 127.
        return std::memcmp(v6, loopback, 16) == 0 || (std::memcmp(v6, mapped, 12) == 0 && v6[12] == 127);
    }
    // Any other host name is false. No lookup is made.
    return false;
}

} // namespace net
