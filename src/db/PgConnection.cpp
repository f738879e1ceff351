#include "db/PgConnection.h"

namespace db::pg {

QString connectionLostText()
{
    return QStringLiteral("Conexão com o banco de dados perdida.");
}

bool connectionLost(const PGconn *conn)
{
    return !conn || PQstatus(conn) == CONNECTION_BAD;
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

void discardResults(PGconn *conn)
{
    while (PGresult *result = PQgetResult(conn)) {
        PQclear(result);
        if (connectionLost(conn))
            break;
    }
}

void execCommand(PGconn *conn, const char *sql)
{
    if (connectionLost(conn))
        throw connectionError(conn, QString::fromUtf8(sql));
    Result result(PQexec(conn, sql));
    if (!result || !resultOk(result.get()))
        throw result ? resultError(conn, result.get(), QString::fromUtf8(sql))
                     : connectionError(conn, QString::fromUtf8(sql));
}

Result execParams(PGconn *conn, const QString &postgresSql, const BoundParams &params, const QString &sqlForErrors)
{
    if (connectionLost(conn))
        throw connectionError(conn, sqlForErrors);
    const QByteArray text = postgresSql.toUtf8();
    Result result(PQexecParams(conn, text.constData(), params.count(), params.types(), params.values(),
                               params.lengths(), params.formats(), 0));
    if (!result)
        throw connectionError(conn, sqlForErrors);
    if (!resultOk(result.get()))
        throw resultError(conn, result.get(), sqlForErrors);
    return result;
}

} // namespace db::pg
