#pragma once
// The host's side of a session: its own database connection and the session rows it leaves
// for the plug-in before calling DBSync.
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

struct HostOptions {
    std::string conninfo;
    int language = 1;
    int company = 1;
    std::string program = "3397";
};

class HostSession {
public:
    explicit HostSession(const HostOptions &options);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    PGconn *connection() const { return m_conn; }
    // Writes the "*BDE*" parameter rows the plug-in reads (never a password).
    void writeSessionRows();
    // The time zone in which the server tells its local time (SYSDATE).
    std::string serverTimeZone();

private:
    void exec(const char *sql, std::initializer_list<std::string> params);
    std::string scalar(const char *sql);

    HostOptions m_options;
    PGconn *m_conn = nullptr;
};
