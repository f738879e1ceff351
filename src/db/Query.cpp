/*
 * Runs a query's statement and feeds its rows into the row store, either streamed over the
 * connection in single-row mode or, for forward-only reading, through a held server cursor fetched
 * in runs. internalOpen binds the parameters, sends the statement and reads the first result to
 * set up the columns. After that, fetchRows, receiveArrived (driven by a socket notifier while an
 * event loop runs) and drainForOtherStatement pull further results through takeResult, until
 * finishFetch hands the connection back to the Database. m_fetching, m_conn, m_cursor and
 * m_readError are the shared state: a read error is kept and raised when rows are later asked for.
 * sessionLost and internalClose reset that state.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/PgConnection.h"
#include "db/Session.h"
#include "db/SqlParams.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <limits>
#include <utility>

namespace db {

namespace {

// Rows shown at once when a query opens; further rows come in batches as records are visited.
constexpr int kFirstRows = 64;

// Names the cursors of forward-only readings, so that no two on a connection share one.
quint64 g_cursorSerial = 0;

} // namespace

Query::Query(QObject *parent) : DataSet(parent)
{
    m_sql.setOnChange([this] { sqlChanged(); });
}

Query::~Query()
{
    closeQuietly();
}

void Query::setDatabaseName(const QString &name)
{
    close();
    m_databaseName = name;
}

Database &Query::database() const
{
    // m_database is a QPointer, so a database deleted after setDatabase turns it null and the
    // lookup falls back to the name.
    if (m_database)
        return *m_database.data();
    return Session::instance().database(m_databaseName);
}

void Query::setDatabase(Database *database)
{
    close();
    m_database = database;
}

QString Query::sqlText() const
{
    return m_sql.lines().join(QLatin1Char('\n'));
}

void Query::sqlChanged()
{
    close();
    m_params.setNames(paramNames(sqlText()));
}

void Query::setCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // The mode cannot change while changes are pending; the call throws and the mode stays as it
    // was.
    if (hasPendingUpdates())
        throw DatabaseError(QStringLiteral("Há alterações pendentes; aplique-as ou cancele-as antes."));
    m_cachedUpdates = cached;
}

bool Query::canModify() const
{
    return m_cachedUpdates || m_updateObject;
}

pg::BoundParams Query::bind(const QStringList &names) const
{
    pg::BoundParams bound;
    // One bound value per entry of names, in that order, each with its Param's declared data type
    // and current value.
    for (const QString &name : names) {
        const Param &param = m_params.paramByName(name);
        bound.add(param.dataType(), param.value());
    }
    return bound;
}

// ---- opening and fetching ------------------------------------------------------------------

void Query::internalOpen()
{
    const QString text = sqlText();
    if (dialect::isAnonymousBlock(text))
        throw DatabaseError(QStringLiteral("Um bloco BEGIN ... END não retorna registros; use execSql."),
                            QString(), QString(), text);
    Database &db = database();
    PGconn *conn = db.connection(this);
    const ParsedSql parsed = parseParams(dialect::toPostgres(text));
    const pg::BoundParams bound = bind(parsed.names);
    // Forward-only reading declares a cursor through db.run instead of streaming, so the
    // connection is not held between runs.
    if (uniDirectional()) {
        m_sentSql = text;
        openCursor(db, parsed.text, bound);
        return;
    }

    // From here the Database counts the connection as held by this query; every failure path below
    // ends the hold through finishFetch.
    db.beginFetch(this);
    m_openDb = &db;
    m_conn = conn;
    m_sentSql = text;
    const QByteArray utf8 = parsed.text.toUtf8();
    // The final 0 asks for results in text format, which is what pg::decode reads.
    if (!PQsendQueryParams(conn, utf8.constData(), bound.count(), bound.types(), bound.values(), bound.lengths(),
                           bound.formats(), 0)) {
        const DatabaseError error = pg::connectionError(conn, text);
        finishFetch(false);
        throw error;
    }
    // Single-row mode must be set right after sending and before any result is read; each row then
    // arrives as its own PGRES_SINGLE_TUPLE result.
    PQsetSingleRowMode(conn);
    m_fetching = true;
    db.attachDataSet(this);

    // The first result describes the columns.
    pg::Result first(pg::getResult(conn));
    if (!first) {
        finishFetch(false);
        throw pg::connectionError(conn, text);
    }
    const ExecStatusType status = PQresultStatus(first.get());
    // Anything but rows is either an error or a statement without rows; only the error marks the
    // connection's hold as failed.
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        const bool failed = !pg::resultOk(first.get());
        const DatabaseError error = failed
            ? pg::resultError(conn, first.get(), text)
            : DatabaseError(QStringLiteral("A instrução não retorna registros; use execSql."), QString(), QString(),
                            text);
        first.reset();
        // Remaining results are read and dropped so the connection is idle before it is handed
        // back.
        pg::discardResults(conn);
        finishFetch(!failed);
        throw error;
    }
    setUpColumns(first.get());
    m_store.reset(int(m_columns.size()));
    const int rows = PQntuples(first.get());
    for (int r = 0; r < rows; ++r)
        m_store.appendRow(first.get(), r);
    appendFetched(0, rows);
    // PGRES_TUPLES_OK is the last result of the statement, so nothing is left to stream.
    if (status == PGRES_TUPLES_OK) {
        first.reset();
        pg::discardResults(conn);
        finishFetch(true);
    } else {
        first.reset();
        // The first single-row result carries one row, so fetchRows(63) tops the store up to
        // kFirstRows before anything is shown. The socket is watched only if the statement is
        // still running after that.
        fetchRows(kFirstRows - rows);
        watchSocket(m_fetching);
    }
}

void Query::setUpColumns(const PGresult *result)
{
    const int count = PQnfields(result);
    m_columns.clear();
    std::vector<ColumnDef> defs;
    defs.reserve(std::size_t(count));
    for (int c = 0; c < count; ++c) {
        const Oid oid = PQftype(result, c);
        int size = 0;
        const FieldType type = pg::fieldTypeOf(oid, PQfmod(result, c), &size);
        // m_columns stays parallel to the column definitions by index; baseValue uses its oid and
        // type to decode each cell.
        m_columns.push_back({oid, type});
        defs.push_back({QString::fromUtf8(PQfname(result, c)), type, size});
    }
    setColumns(defs);
}

void Query::openCursor(Database &db, const QString &postgresSql, const pg::BoundParams &bound)
{
    // The serial is incremented before use and is never reset, so each cursor this process
    // declares gets a distinct name.
    const QByteArray name = "vorna_leitura_" + QByteArray::number(++g_cursorSerial);
    db.run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR\n").arg(QLatin1String(name)) + postgresSql, bound,
           m_sentSql, this);
    m_openDb = &db;
    m_cursor = name;
    db.attachDataSet(this);
    // The first run describes the columns.
    pg::Result first;
    // If the first run fails, the declared cursor is closed at once so that it does not linger on
    // the connection.
    try {
        first = db.run(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kFirstRows).arg(QLatin1String(name)),
                       pg::BoundParams(), m_sentSql, this);
    } catch (...) {
        closeCursor();
        throw;
    }
    setUpColumns(first.get());
    m_store.reset(int(m_columns.size()));
    const int rows = PQntuples(first.get());
    for (int r = 0; r < rows; ++r)
        m_store.appendRow(first.get(), r);
    // A short first run means the cursor is exhausted. For example, 10 rows closes it now, while
    // exactly 64 leaves it open until a later run comes back short.
    if (rows < kFirstRows)
        closeCursor();
    appendFetched(0, rows);
}

int Query::fetchFromCursor(int wanted)
{
    // No rows are taken while the connection is waiting on another statement; the view gets none
    // yet and asks again later.
    if (m_cursor.isEmpty() || wanted <= 0 || !m_openDb || pg::waiting(m_openDb->handle()))
        return 0;
    // Asking for the int maximum means every remaining row, sent as FETCH FORWARD ALL.
    const QString count = wanted == std::numeric_limits<int>::max() ? QStringLiteral("ALL") : QString::number(wanted);
    pg::Result result;
    try {
        result = m_openDb->run(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count, QLatin1String(m_cursor)),
                               pg::BoundParams(), m_sentSql, this);
    } catch (const DatabaseError &error) {
        // The cursor is of no more use; the error goes to whoever asks for the rows.
        m_readError = error;
        // After this, fetchedAll is false and fetchRows rethrows m_readError, because no cursor or
        // stream is left to end the data.
        closeCursor();
        throw;
    }
    // The new rows' ids start at the store's count before they are appended.
    const RecId firstId = m_store.rowCount();
    const int rows = PQntuples(result.get());
    for (int r = 0; r < rows; ++r)
        m_store.appendRow(result.get(), r);
    if (rows < wanted)
        closeCursor();
    result.reset();
    appendFetched(firstId, rows);
    return rows;
}

void Query::closeCursor() noexcept
{
    if (m_cursor.isEmpty())
        return;
    // The name is cleared first, so every later path sees the cursor as closed even when no CLOSE
    // is sent.
    const QByteArray name = std::exchange(m_cursor, QByteArray());
    PGconn *conn = m_openDb ? m_openDb->handle() : nullptr;
    // On a lost or busy connection no CLOSE is sent.
    if (!conn || pg::connectionLost(conn) || pg::waiting(conn))
        return;
    try {
        m_openDb->run(QStringLiteral("CLOSE %1").arg(QLatin1String(name)), pg::BoundParams(), QString(), this);
    } catch (...) {
        // A transaction that failed meanwhile, or a lost connection: the server drops the
        // cursor with the transaction or the session.
    }
}

int Query::fetchRows(int wanted)
{
    if (!m_cursor.isEmpty())
        return fetchFromCursor(wanted);
    // While this query's statement is being waited for, the wait dialog runs the interface's
    // events: a view asking for rows then gets none yet.
    if (m_fetching && wanted > 0 && !pg::waiting(m_conn)) {
        const RecId firstId = m_store.rowCount();
        // This blocks on getResult until the wanted number of rows has arrived or the statement
        // has ended.
        while (m_fetching && qint64(m_store.rowCount() - firstId) < wanted)
            takeResult(pg::getResult(m_conn));
        const int got = int(m_store.rowCount() - firstId);
        appendFetched(firstId, got);
        // Rows already taken are returned even when an error followed them; the error is raised by
        // the next call that gets none.
        if (got > 0)
            return got;
    }
    // A failed read is never the end of the data.
    if (m_readError && !m_fetching)
        throw *m_readError;
    return 0;
}

void Query::takeResult(PGresult *next)
{
    // Wrapped so that the result is freed on every path below.
    pg::Result result(next);
    if (!result) {
        finishFetch(true);
        return;
    }
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_SINGLE_TUPLE) {
        m_store.appendRow(result.get(), 0);
        return;
    }
    if (status == PGRES_TUPLES_OK) {
        const int rows = PQntuples(result.get());
        for (int r = 0; r < rows; ++r)
            m_store.appendRow(result.get(), r);
        result.reset();
        pg::discardResults(m_conn);
        finishFetch(true);
        return;
    }
    // An error in the middle of the rows (or a lost connection).
    m_readError = pg::resultError(m_conn, result.get(), m_sentSql);
    result.reset();
    pg::discardResults(m_conn);
    finishFetch(false);
}

void Query::receiveArrived()
{
    // m_receiving keeps a nested call from reading the connection while this one is at work.
    if (!m_fetching || m_receiving || pg::waiting(m_conn))
        return;
    m_receiving = true;
    const RecId firstId = m_store.rowCount();
    try {
        // A connection that broke reports it through the next result, at once.
        if (PQconsumeInput(m_conn) || pg::connectionLost(m_conn)) {
            // A result is taken only when PQisBusy says it can be had without blocking, or when
            // the connection is lost and libpq returns at once.
            while (m_fetching && (!PQisBusy(m_conn) || pg::connectionLost(m_conn)))
                takeResult(PQgetResult(m_conn));
        }
    } catch (...) {
        // Out of memory for the rows: the read stops here, and says so when reached.
        m_readError = DatabaseError(QStringLiteral("Não foi possível ler todos os registros da consulta."),
                                    QString(), QString(), m_sentSql);
        discardFetch();
    }
    m_receiving = false;
    // The rows taken before a failure still reach the dataset.
    appendFetched(firstId, int(m_store.rowCount() - firstId));
}

void Query::watchSocket(bool watch)
{
    if (!watch) {
        if (m_socketWatch) {
            m_socketWatch->setEnabled(false);
            // deleteLater is used because this runs from within the notifier's own activated
            // signal, through receiveArrived, takeResult and finishFetch.
            m_socketWatch->deleteLater();
            m_socketWatch = nullptr;
        }
        return;
    }
    // Without an event loop the rows are taken as the records are visited.
    const int socket = PQsocket(m_conn);
    // Without an event dispatcher, no notifier is created, and rows come only through fetchRows.
    if (m_socketWatch || socket < 0 || !QAbstractEventDispatcher::instance())
        return;
    m_socketWatch = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_socketWatch, &QSocketNotifier::activated, this, &Query::receiveArrived);
}

void Query::finishFetch(bool ok)
{
    // The watch is stopped and the state cleared before endFetch returns the connection, with ok
    // telling whether the statement ended well.
    watchSocket(false);
    m_fetching = false;
    m_conn = nullptr;
    if (m_openDb)
        m_openDb->endFetch(this, ok);
}

void Query::drainForOtherStatement()
{
    const RecId firstId = m_store.rowCount();
    // Errors end up in m_readError through takeResult rather than being thrown, so the other
    // statement can go ahead.
    while (m_fetching)
        takeResult(pg::getResult(m_conn));
    appendFetched(firstId, int(m_store.rowCount() - firstId));
}

void Query::sessionLost()
{
    if (!m_fetching && m_cursor.isEmpty())
        return;
    // An earlier read error is kept rather than replaced.
    if (!m_readError)
        m_readError = DatabaseError(pg::connectionLostText(), QString(), QLatin1String(kConnectionLostState), m_sentSql);
    // Nothing more is asked of the old session: its statement and cursor are gone.
    watchSocket(false);
    // finishFetch is not used here: endFetch and CLOSE would address a session that no longer
    // exists.
    m_fetching = false;
    m_conn = nullptr;
    m_cursor.clear();
}

void Query::discardFetch()
{
    PGconn *conn = m_conn;
    bool ok = true;
    if (!pg::connectionLost(conn)) {
        // Ask the server to stop sending; whatever already came is read and dropped.
        if (PGcancel *cancel = PQgetCancel(conn)) {
            char error[256];
            // The cancel's own error text is ignored; the results are drained below whatever it
            // did.
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        while (PGresult *result = PQgetResult(conn)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
                ok = false;
            PQclear(result);
            // Stops on a lost connection so the loop does not keep reading from a dead socket.
            if (pg::connectionLost(conn))
                break;
        }
    }
    finishFetch(ok);
}

void Query::internalClose()
{
    // The stream is discarded and the cursor closed while m_openDb is still set, because both need
    // it; only after that is the query detached.
    if (m_fetching)
        discardFetch();
    closeCursor();
    m_store.reset(0);
    m_readError.reset();
    m_seen.clear();
    m_seenPending.clear();
    if (m_openDb) {
        m_openDb->detachDataSet(this);
        m_openDb = nullptr;
    }
}

void Query::internalRefresh()
{
    if (hasPendingUpdates())
        throw DatabaseError(QStringLiteral("Há alterações pendentes; aplique-as ou cancele-as antes de atualizar."));
    // The old rows are dropped before reopening. If reopening fails, the query is closed rather
    // than left half-open.
    internalClose();
    clearRecords();
    try {
        internalOpen();
    } catch (...) {
        closeQuietly();
        throw;
    }
}

QVariant Query::baseValue(RecId row, int column) const
{
    // Cells are stored as the server's text and converted on every read.
    const RowStore::Cell cell = m_store.cell(row, column);
    if (cell.null)
        return QVariant();
    const ColumnInfo &info = m_columns[std::size_t(column)];
    return pg::decode(info.type, info.oid, cell.data, cell.length);
}

bool Query::baseIsNull(RecId row, int column) const
{
    return m_store.cell(row, column).null;
}

// ---- executing -----------------------------------------------------------------------------

qint64 Query::execSql()
{
    if (active())
        throw DatabaseError(QStringLiteral("Operação não permitida em um conjunto de dados aberto."));
    // execute looks up each parameter by name through the callback; its result becomes
    // rowsAffected().
    m_rowsAffected = database().execute(
        sqlText(),
        [this](const QString &name) -> std::pair<FieldType, QVariant> {
            const Param &param = m_params.paramByName(name);
            return {param.dataType(), param.value()};
        },
        this);
    return m_rowsAffected;
}

} // namespace db
