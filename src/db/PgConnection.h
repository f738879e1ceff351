#pragma once
// Small helpers over libpq shared by the database and its datasets: results that free
// themselves, errors built from the server's fields, and statements that never hang on a
// lost connection.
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

// True when the connection is gone (closed socket, backend terminated).
bool connectionLost(const PGconn *conn);

// The error of a failed result: the server's primary message (and detail), its SQLSTATE and
// the SQL; a lost connection gets the clear Portuguese text with the technical one after it.
DatabaseError resultError(PGconn *conn, const PGresult *result, const QString &sql);
// The error of the connection itself (a failed send, a lost connection).
DatabaseError connectionError(PGconn *conn, const QString &sql);

// Consumes what is left of the results of the last command. Returns on a lost connection.
void discardResults(PGconn *conn);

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
