#pragma once
// Small helpers over libpq shared by the database and its datasets: results that free
// themselves, errors built from the server's fields, and statements that never hang on a
// lost connection. Statements are sent without blocking and their answers awaited on the
// socket, so that a long wait is shown to the user and can be cancelled (db/WaitObserver.h).
#include "db/Errors.h"
#include "db/PgValues.h"

#include <QString>

#include <libpq-fe.h>

#include <memory>

namespace db::pg {

struct ResultDeleter {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The user text for a lost connection.
QString connectionLostText();

// True when the connection is gone (closed socket, backend terminated, a reset that did not
// end in a connection).
bool connectionLost(const PGconn *conn);

// The error of a failed result: the server's primary message (and detail), its SQLSTATE and
// the SQL; a lost connection gets the clear Portuguese text with the technical one after it.
DatabaseError resultError(PGconn *conn, const PGresult *result, const QString &sql);
// The error of the connection itself (a failed send, a lost connection).
DatabaseError connectionError(PGconn *conn, const QString &sql);

// The next result of the command in progress, as PQgetResult gives it (null when the command
// has no more), after waiting for it on the socket under the program's wait observer.
PGresult *getResult(PGconn *conn);
// True while a statement on the connection is being waited for: the wait observer is running
// the interface's events, and nothing else may use the connection until the answer comes.
bool waiting(const PGconn *conn);

// Consumes what is left of the results of the last command. Returns on a lost connection.
void discardResults(PGconn *conn);

// Connects the handle again with the parameters it was opened with, as PQreset does, without
// blocking the interface: the wait goes through the wait observer, which may give it up. The
// handle stays the same object. Throws a DatabaseError (SQLSTATE 08001) when the server
// cannot be reached; the handle then stays lost and may be reset again.
void reset(PGconn *conn);

// A command without parameters (transaction control, savepoints). Throws on failure.
void execCommand(PGconn *conn, const char *sql);
// A statement with parameters, to its end. Throws on failure.
Result execParams(PGconn *conn, const QString &postgresSql, const BoundParams &params, const QString &sqlForErrors);

// Whether a result status means success.
inline bool resultOk(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE
        || status == PGRES_EMPTY_QUERY;
}

} // namespace db::pg
