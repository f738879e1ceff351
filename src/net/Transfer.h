#pragma once
// One HTTP exchange with an outside service, over libcurl, made on the calling thread (a
// worker thread: net/CallRunner.h) within what its operation allows (net/CallControl.h).
//
// Every call to an outside service has the same ground rules:
//  - only http and https addresses, no redirection followed, certificates of https addresses
//    verified (libcurl's defaults), no proxy from the environment (http_proxy, https_proxy,
//    all_proxy): the service is reached directly or not at all;
//  - the reply is read up to a size limit;
//  - the whole exchange, connection included, ends by the operation's deadline, and a cancel
//    ends it at once: perform() waits on the network in libcurl's multi interface, which
//    CallControl::cancel() wakes.
// The caller adds what its service needs (method, body, headers, form) on handle().
#include "net/CallControl.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <curl/curl.h>

namespace net {

class Transfer {
public:
    Transfer(const QByteArray &url, qint64 maxReply);
    ~Transfer();
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // Null when libcurl could not make a handle; perform() then fails.
    CURL *handle() const { return m_curl; }
    // Extra header lines ("Name: value"), kept until the transfer goes.
    void setHeaders(const QList<QByteArray> &lines);

    struct Result {
        enum class Outcome {
            Answered,  // a reply came, whatever its HTTP status
            Cancelled, // the operation was cancelled
            TimedOut,  // the operation's deadline passed
            TooLarge,  // the reply passed the size limit
            Failed,    // no exchange (no connection, TLS, a reply that is no HTTP...): see error
        };
        Outcome outcome = Outcome::Failed;
        long status = 0;
        QByteArray body;
        // libcurl's words for a failed exchange.
        QString error;
    };
    // Never throws.
    Result perform(CallControl &control);

private:
    CURL *m_curl = nullptr;
    struct curl_slist *m_headers = nullptr;
    QByteArray m_url;
    qint64 m_maxReply;
    QByteArray m_body;
    bool m_tooLarge = false;

    static size_t receive(char *data, size_t, size_t size, void *self);
};

// The scheme and host of an address as libcurl reads it ("http", "127.0.0.1", "[::1]"); both
// empty when it cannot be read.
struct Address {
    QString scheme;
    QString host;
};
Address addressOf(const QByteArray &url);

// Whether a host is this computer: an IPv4 address of 127.0.0.0/8, ::1 (also in its IPv4
// mapped form) or the name localhost.
bool isLoopback(const QString &host);

} // namespace net
