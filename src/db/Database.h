#pragma once
// The one connection of the session, known by its name ("Data_Base"): every query names it
// and the Session resolves the name without regard to case.
//
//  - A parameter list of "NAME=value" lines. open() connects from SERVER NAME (a host, or a
//    libpq connection string / URI), DATABASE NAME, USER NAME and PASSWORD, then runs the
//    afterConnect hook; a failure of the hook propagates and the connection stays open.
//    Passwords never appear in any error text.
//  - adoptHandle() takes a connection opened by somebody else (the host); it is never closed
//    here, and afterConnect does not run.
//  - Transactions: startTransaction/commit/rollback/inTransaction, and db::Transaction below,
//    the one way the library's own units of work begin and end. Inside a transaction every
//    statement runs under a savepoint, so that a failing statement leaves the transaction
//    usable, as on the host's original database.
//  - One statement at a time: a query still receiving rows is made to fetch the rest before
//    any other statement runs on the connection.
//  - Statement limits (lock and statement timeouts, db/SessionLimits.h): in force for the
//    program's statements only; an adopted connection gets the host's values back whenever the
//    program hands control back.
//  - A statement waited for by the wait observer (db/WaitObserver.h) holds the connection:
//    another statement meanwhile fails with a clear message.
//  - A lost connection gives DatabaseError "Conexão com o banco de dados perdida." on the next
//    statement; datasets stay closable. reconnect() connects the same handle again (the
//    host's stays the host's) and runs the session's set-up again; datasets keep their rows
//    and their changes not yet saved.
#include "db/FieldType.h"
#include "db/PgConnection.h"
#include "db/SessionLimits.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace db {

class DataSet;
class Query;

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString &databaseName = QStringLiteral("Data_Base"), QObject *parent = nullptr);
    ~Database() override;

    const QString &databaseName() const { return m_name; }
    void setDatabaseName(const QString &name);

    // "NAME=value" lines.
    const QStringList &params() const { return m_params; }
    // Only while not connected.
    void setParams(const QStringList &params);
    // The value of a parameter by name (without regard to case); empty when absent.
    QString paramValue(const QString &name) const;

    void adoptHandle(PGconn *handle);
    // Closes every dataset and lets the handle go without closing it; returns it.
    PGconn *detach();
    PGconn *handle() const { return m_conn; }

    void open();
    // Closes every attached dataset, then the connection (an adopted one is only let go).
    void close();
    bool connected() const { return m_conn != nullptr; }
    // Runs after open() has connected by itself.
    std::function<void(Database &)> afterConnect;

    // After the connection was lost: connects the same handle again with its own parameters
    // (PQreset's way, the wait under the wait observer), then the session's set-up: afterConnect
    // for a connection the program opened itself, and afterReconnect for every one. Datasets
    // keep their rows and their pending changes; a read that was under way fails for good
    // (readFailed) and is read again on demand; the statement limits are set again with the
    // next statement. Does nothing while the connection is fine. Throws when the server
    // cannot be reached (the connection stays lost, to be tried again) or when the set-up
    // fails.
    void reconnect();
    std::function<void(Database &)> afterReconnect;
    // The connection was opened here (not adopted).
    bool ownsConnection() const { return m_conn && m_owned; }

    QList<DataSet *> dataSets() const;
    void closeDataSets();

    // Lock and statement timeouts of the program's statements (none by default).
    void setStatementLimits(const StatementLimits &limits) { m_limits->setLimits(limits); }
    const StatementLimits &statementLimits() const { return m_limits->limits(); }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs one statement (or an anonymous block) with named parameters taken from the map
    // (names without regard to case; each value's own type decides how it travels). Returns
    // the rows affected.
    qint64 execSql(const QString &sql, const QVariantMap &params = {});
    // Calls a routine written as the system names it (VORNA.PKG_VORNA.SET_EMPRESA) with the
    // arguments, as "SELECT routine($1, ...)"; returns its result (invalid for a procedure).
    QVariant callProcedure(const QString &name, const QVariantList &args = {});

    // Makes a query that is still receiving rows take them all now. Call it before anybody
    // else runs statements on an adopted handle (the host, when the register is not modal).
    void fetchPendingRows() { drainFetching(nullptr); }

    // ---- for the datasets of this layer ----------------------------------------------------

    // The connection, ready for a statement of `requester`: connected (from the parameters
    // when needed), with every other query's rows fetched.
    PGconn *connection(const QObject *requester = nullptr);
    void attachDataSet(DataSet *dataSet);
    void detachDataSet(DataSet *dataSet);

    // Looks up a named parameter's type and value.
    using ParamSource = std::function<std::pair<FieldType, QVariant>(const QString &name)>;
    // Runs SQL as written by the system (dialect pass, named parameters, anonymous blocks).
    qint64 execute(const QString &sql, const ParamSource &params, const QObject *requester = nullptr);
    // One statement already in PostgreSQL form with $n parameters, under a statement savepoint
    // inside a transaction.
    pg::Result run(const QString &postgresSql, const pg::BoundParams &params, const QString &sqlForErrors,
                   const QObject *requester = nullptr);
    // Runs work all or nothing in a db::Transaction: inside a savepoint when a transaction is
    // active, else in a transaction of its own. `label` names the savepoint.
    void allOrNothing(const std::function<void()> &work, const char *label);

    // A query sends its statement and receives rows over several calls. beginFetch() before
    // the send (it sets the statement savepoint when inside a transaction), endFetch() when
    // the last result has been read (ok: without error).
    void beginFetch(Query *query);
    void endFetch(Query *query, bool ok);
    Query *fetchingQuery() const { return m_fetching; }

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void prepareConnection();
    void drainFetching(const QObject *requester);
    void releaseStatementSavepoint(bool ok);

    QString m_name;
    QStringList m_params;
    PGconn *m_conn = nullptr;
    bool m_owned = false;
    QList<QPointer<DataSet>> m_dataSets;
    Query *m_fetching = nullptr;
    bool m_fetchSavepoint = false;
    bool m_inTransactionBeforeFetch = false;
    SessionLimits *m_limits;
    // Numbers the savepoints of db::Transaction, so that no two open ones share a name.
    quint64 m_savepointSerial = 0;

    friend class Transaction;
};

// One unit of work, all or nothing, that ends only what it began. With no transaction open
// it begins one, and commit() commits it; inside a transaction that is already open (the
// host's, on its adopted connection, or an outer unit's) it works in a savepoint of its own,
// and commit() releases it, leaving the enclosing transaction open to whoever began it.
// rollback(), or leaving the scope without commit(), undoes exactly the unit's work: the
// transaction it began is rolled back, or the enclosing one is rolled back to the savepoint.
class Transaction {
public:
    // Throws when the unit cannot begin (no connection, the enclosing transaction has failed).
    explicit Transaction(Database &database, const char *label = "vorna_unidade");
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Makes the unit's work stay: commits the transaction it began or releases its savepoint.
    // When the transaction has failed meanwhile, undoes the unit and throws.
    void commit();
    // Undoes the unit's work. Does nothing once the unit has ended or its connection is gone.
    void rollback();
    // True when the unit began a transaction of its own; false when it works in a savepoint.
    bool started() const { return m_savepoint.isEmpty(); }

private:
    Database &m_database;
    QByteArray m_savepoint;
    bool m_done = false;
};

} // namespace db
