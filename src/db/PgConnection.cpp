#include "db/PgConnection.h"

#include "db/WaitObserver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <utility>

#include <poll.h>

namespace db {

namespace {

WaitObserver *g_observer = nullptr;

} // namespace

WaitObserver *setWaitObserver(WaitObserver *observer)
{
    return std::exchange(g_observer, observer);
}

WaitObserver *waitObserver()
{
    return g_observer;
}

} // namespace db

namespace db::pg {

QString connectionLostText()
{
    return QStringLiteral("Conexão com o banco de dados perdida.");
}

bool connectionLost(const PGconn *conn)
{
    // Anything but a made connection: also one whose reset was given up half way.
    return !conn || PQstatus(conn) != CONNECTION_OK;
}

namespace {

QString field(const PGresult *result, int code)
{
    const char *text = result ? PQresultErrorField(result, code) : nullptr;
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

bool lostState(const QString &state)
{
    // 08: connection exceptions; 57P01..57P03: the server shut the session down.
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

DatabaseError lostError(const QString &technical, const QString &sql)
{
    QString message = connectionLostText();
    if (!technical.isEmpty())
        message += QLatin1Char('\n') + technical;
    return DatabaseError(message, technical, QLatin1String(kConnectionLostState), sql);
}

} // namespace

DatabaseError resultError(PGconn *conn, const PGresult *result, const QString &sql)
{
    const QString state = field(result, PG_DIAG_SQLSTATE);
    QString primary = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (primary.isEmpty() && result)
        primary = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (primary.isEmpty() && conn)
        primary = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (connectionLost(conn) || lostState(state))
        return lostError(primary, sql);
    const QString detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    QString message = primary;
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    return DatabaseError(message, primary, state, sql, detail);
}

DatabaseError connectionError(PGconn *conn, const QString &sql)
{
    const QString technical = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
    if (connectionLost(conn))
        return lostError(technical, sql);
    return DatabaseError(technical, technical, QString(), sql);
}

namespace {

// How often the observer runs while a statement is being waited for.
constexpr int kObserverIntervalMs = 40;

// The connection whose statement is being waited for (there is one interface thread).
const PGconn *g_waitingOn = nullptr;

// Waits up to `ms` milliseconds (-1: without end) for the socket to have something to read.
bool readable(int socket, int ms)
{
    pollfd fd{socket, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&fd, 1, ms);
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true; // libpq finds the trouble when it reads
    }
}

void sendCancel(PGconn *conn)
{
    if (PGcancel *cancel = PQgetCancel(conn)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
}

// Returns when PQgetResult would not block, or when the connection failed (PQgetResult then
// reports it).
void awaitResult(PGconn *conn)
{
    if (!PQisBusy(conn))
        return;
    const int socket = PQsocket(conn);
    if (socket < 0)
        return;
    WaitObserver *observer = g_observer;
    if (!observer) {
        while (PQisBusy(conn)) {
            if (readable(socket, -1) && !PQconsumeInput(conn))
                return;
        }
        return;
    }

    // Quietly up to the threshold: a quick statement never hears of the observer.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point quietUntil = Clock::now() + observer->threshold();
    while (PQisBusy(conn)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - Clock::now()).count();
        if (left <= 0)
            break;
        if (readable(socket, int(std::min<long long>(left, INT_MAX))) && !PQconsumeInput(conn))
            return;
    }
    if (!PQisBusy(conn))
        return;

    struct Waiting {
        PGconn *conn;
        WaitObserver *observer;
        const PGconn *previous = g_waitingOn;
        Waiting(PGconn *c, WaitObserver *o) : conn(c), observer(o)
        {
            g_waitingOn = conn;
            observer->waitStarted();
        }
        ~Waiting()
        {
            g_waitingOn = previous;
            observer->waitEnded();
        }
    } waiting(conn, observer);
    bool cancelSent = false;
    while (PQisBusy(conn)) {
        if (readable(socket, kObserverIntervalMs) && !PQconsumeInput(conn))
            return;
        if (PQisBusy(conn) && !observer->waitGoesOn() && !cancelSent) {
            // The server answers a cancelled statement with its error, which ends the wait.
            sendCancel(conn);
            cancelSent = true;
        }
    }
}

// What is left of an earlier command that nobody read is dropped before a new one, as
// PQexec does.
void dropPending(PGconn *conn)
{
    while (PGresult *result = getResult(conn)) {
        PQclear(result);
        if (connectionLost(conn))
            break;
    }
}

// The results of the command just sent, to its end: the first failure, else the last result.
Result collect(PGconn *conn)
{
    Result kept;
    while (PGresult *next = getResult(conn)) {
        Result result(next);
        if (kept && !resultOk(kept.get()))
            continue;
        kept = std::move(result);
        if (connectionLost(conn))
            break;
    }
    return kept;
}

} // namespace

void reset(PGconn *conn)
{
    using Clock = std::chrono::steady_clock;
    // As long as a connection of the program's own may take to be made.
    constexpr std::chrono::seconds kResetLimit(15);
    auto failure = [conn](const QString &why) {
        const QString technical = why.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : why;
        return DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados.\n") + technical, technical,
                             QStringLiteral("08001"));
    };
    if (!conn || !PQresetStart(conn))
        throw failure(QString());
    WaitObserver *observer = g_observer;
    const Clock::time_point start = Clock::now();
    bool told = false;
    struct Ending {
        WaitObserver *observer;
        bool &told;
        const PGconn *previous = g_waitingOn;
        ~Ending()
        {
            g_waitingOn = previous;
            if (told)
                observer->waitEnded();
        }
    } ending{observer, told};
    g_waitingOn = conn;
    for (PostgresPollingStatusType status = PGRES_POLLING_WRITING;;) {
        status = PQresetPoll(conn);
        if (status == PGRES_POLLING_OK)
            return;
        if (status == PGRES_POLLING_FAILED)
            throw failure(QString());
        const auto elapsed = Clock::now() - start;
        if (elapsed > kResetLimit)
            throw failure(QStringLiteral("O servidor não respondeu a tempo."));
        if (observer && !told && elapsed >= observer->threshold()) {
            observer->waitStarted();
            told = true;
        }
        if (told && !observer->waitGoesOn())
            throw failure(QStringLiteral("Conexão cancelada pelo usuário."));
        pollfd fd{PQsocket(conn), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (fd.fd >= 0)
            ::poll(&fd, 1, kObserverIntervalMs);
    }
}

PGresult *getResult(PGconn *conn)
{
    awaitResult(conn);
    return PQgetResult(conn);
}

bool waiting(const PGconn *conn)
{
    return conn && g_waitingOn == conn;
}

void discardResults(PGconn *conn)
{
    while (PGresult *result = getResult(conn)) {
        PQclear(result);
        if (connectionLost(conn))
            break;
    }
}

void execCommand(PGconn *conn, const char *sql)
{
    if (connectionLost(conn))
        throw connectionError(conn, QString::fromUtf8(sql));
    dropPending(conn);
    if (!PQsendQuery(conn, sql))
        throw connectionError(conn, QString::fromUtf8(sql));
    const Result result = collect(conn);
    if (!result || !resultOk(result.get()))
        throw result ? resultError(conn, result.get(), QString::fromUtf8(sql))
                     : connectionError(conn, QString::fromUtf8(sql));
}

Result execParams(PGconn *conn, const QString &postgresSql, const BoundParams &params, const QString &sqlForErrors)
{
    if (connectionLost(conn))
        throw connectionError(conn, sqlForErrors);
    const QByteArray text = postgresSql.toUtf8();
    dropPending(conn);
    if (!PQsendQueryParams(conn, text.constData(), params.count(), params.types(), params.values(), params.lengths(),
                           params.formats(), 0))
        throw connectionError(conn, sqlForErrors);
    Result result = collect(conn);
    if (!result)
        throw connectionError(conn, sqlForErrors);
    if (!resultOk(result.get()))
        throw resultError(conn, result.get(), sqlForErrors);
    return result;
}

} // namespace db::pg
