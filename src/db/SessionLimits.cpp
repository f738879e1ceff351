#include "db/SessionLimits.h"

#include "db/Database.h"
#include "db/PgConnection.h"

#include <QCoreApplication>

#include <utility>

namespace db {

namespace {

// While a statement is being waited for, the restore is tried again this often.
constexpr int kRetryMs = 100;

QVariant setting(const std::optional<int> &ms)
{
    return ms ? QVariant(QString::number(*ms) + QStringLiteral("ms")) : QVariant();
}

} // namespace

SessionLimits::SessionLimits(Database &database) : QObject(&database), m_database(database)
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &SessionLimits::restoreWhenIdle);
}

void SessionLimits::setLimits(const StatementLimits &limits)
{
    release();
    m_limits = limits;
}

void SessionLimits::ensure(PGconn *conn, bool borrowed)
{
    if (!conn || !m_limits.any())
        return;
    if (m_conn == conn) {
        statementEnded();
        return;
    }
    m_conn = nullptr;
    // A failed transaction takes no settings (the statement itself reports the failure), and a
    // connection that is still busy takes none either.
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS)
        return;
    // The connection's values are read before the program's are set, in one round trip; an
    // unset limit keeps the connection's value.
    static const QString sql = QStringLiteral(
        "SELECT c.lock_timeout, c.statement_timeout,"
        " set_config('lock_timeout', coalesce($1, c.lock_timeout), false),"
        " set_config('statement_timeout', coalesce($2, c.statement_timeout), false)"
        " FROM (SELECT current_setting('lock_timeout') AS lock_timeout,"
        " current_setting('statement_timeout') AS statement_timeout OFFSET 0) c");
    pg::BoundParams params;
    params.add(FieldType::String, setting(m_limits.lockTimeoutMs));
    params.add(FieldType::String, setting(m_limits.statementTimeoutMs));
    const pg::Result result = pg::execParams(conn, sql, params, sql);
    m_hostLockTimeout = PQgetvalue(result.get(), 0, 0);
    m_hostStatementTimeout = PQgetvalue(result.get(), 0, 1);
    m_conn = conn;
    m_borrowed = borrowed;
    statementEnded();
}

void SessionLimits::statementEnded()
{
    if (m_conn && m_borrowed && !m_idle.isActive() && QCoreApplication::instance())
        m_idle.start(0);
}

void SessionLimits::restoreWhenIdle()
{
    if (!m_conn)
        return;
    if (m_database.handle() != m_conn) {
        m_conn = nullptr;
        return;
    }
    // A query still receiving rows holds the connection; statementEnded() comes when it is done.
    if (m_database.fetchingQuery())
        return;
    // A statement being waited for (the wait dialog runs the event loop): once it has ended.
    if (pg::waiting(m_conn) || PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) {
        m_idle.start(kRetryMs);
        return;
    }
    restore();
}

void SessionLimits::release()
{
    if (m_conn && m_database.handle() == m_conn && !m_database.fetchingQuery() && !pg::waiting(m_conn)
        && PQtransactionStatus(m_conn) != PQTRANS_ACTIVE)
        restore();
    m_conn = nullptr;
    m_idle.stop();
}

void SessionLimits::forget()
{
    m_conn = nullptr;
    m_idle.stop();
}

void SessionLimits::restore()
{
    PGconn *conn = std::exchange(m_conn, nullptr);
    m_idle.stop();
    if (!m_borrowed || pg::connectionLost(conn))
        return;
    static const QString sql = QStringLiteral(
        "SELECT set_config('lock_timeout', $1, false), set_config('statement_timeout', $2, false)");
    pg::BoundParams params;
    params.add(FieldType::String, QString::fromUtf8(m_hostLockTimeout));
    params.add(FieldType::String, QString::fromUtf8(m_hostStatementTimeout));
    try {
        pg::execParams(conn, sql, params, sql);
    } catch (const DatabaseError &) {
        // A failed transaction takes no settings; its rollback brings back the values it began
        // with.
    }
}

} // namespace db
