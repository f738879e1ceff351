#pragma once
// How long a statement of the program may wait for a lock, and run, before the server cancels
// it (lock_timeout and statement_timeout): a row or table held by another session ends in a
// clear error instead of a wait without end.
//
// On a connection the program opened itself the limits are set once and stay. On a connection
// adopted from the host they are the program's only while it uses it: they are set before the
// program's first statement (the host's own values are read in the same round trip), and the
// host's values are put back as soon as control returns to the event loop with the connection
// free (a query still receiving its rows holds it; the values come back once it is done), and
// when the connection is let go. A host therefore never runs a statement of its own under the
// program's limits, and a burst of statements of one user action pays a single extra round
// trip to set them and one to restore them.
//
// The settings are session settings (set_config(..., false)); inside a transaction the server
// undoes them with a rollback, which leaves whichever values were in force before it: the
// host's or the program's, both of which are then put right by the next set or restore.
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <libpq-fe.h>

#include <optional>

namespace db {

class Database;

struct StatementLimits {
    // Milliseconds; 0 is "no limit". Unset: the connection's own value is left alone.
    std::optional<int> lockTimeoutMs;
    std::optional<int> statementTimeoutMs;

    bool any() const { return lockTimeoutMs || statementTimeoutMs; }
};

class SessionLimits : public QObject {
    Q_OBJECT
public:
    explicit SessionLimits(Database &database);

    const StatementLimits &limits() const { return m_limits; }
    // Takes effect with the next statement.
    void setLimits(const StatementLimits &limits);

    // Before a statement on `conn`: the limits are in force. `borrowed`: the host's connection.
    void ensure(PGconn *conn, bool borrowed);
    // A statement (or a query's rows) has ended: the host's values come back once the event
    // loop runs again.
    void statementEnded();
    // The connection is let go: the host's values come back now, when they can.
    void release();
    // The session was lost: nothing is in force any more, nothing is to be given back.
    void forget();

private:
    void restore();
    void restoreWhenIdle();

    Database &m_database;
    StatementLimits m_limits;
    PGconn *m_conn = nullptr; // the connection that has the limits set
    bool m_borrowed = false;
    QByteArray m_hostLockTimeout;
    QByteArray m_hostStatementTimeout;
    QTimer m_idle;
};

} // namespace db
