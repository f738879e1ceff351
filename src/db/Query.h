#pragma once
// A dataset over one SQL statement on a database named by databaseName() ("Data_Base").
//
//  - sql(): the statement as lines, editable line by line; any change closes the query and
//    derives the parameters again, keeping the values of those whose names remain.
//  - Named parameters :NAME / :"Quoted Name", typed, bound at every occurrence.
//  - open() sends the statement and shows the first rows at once; the rest are taken as the
//    records are visited (see DataSet) and, whenever the event loop runs, as they come from
//    the server, so that the statement ends when the server has sent its rows and never
//    waits on the user (a statement time-out is for the statement, not for a pause of the
//    user's with a list on screen). Rows are kept compactly and converted when read.
//  - A read that fails (the server's error among the rows, a lost connection) is raised at
//    every later attempt to reach the rows past those read, never taken for the end of the
//    data; readFailed() tells so, and refresh() (or last()) reads the statement again.
//  - Cached updates: with cachedUpdates() on, posts and deletes wait in the dataset until
//    applyUpdates() writes them through updateObject(), all or nothing; commitUpdates() then
//    forgets them, cancelUpdates() brings the records back as they were read. Without cached
//    updates, an attached UpdateSql writes each post and delete at once. A query with neither
//    is read-only. Every update and delete is checked against the record as the database last
//    showed it (db/RecordCheck.h): one that meets a record somebody else changed or deleted
//    meanwhile fails with RecordChangedError, and reloadRecord() reads that record again.
//  - Forward-only reading (setUniDirectional, see DataSet): the statement runs as a server
//    cursor, declared WITH HOLD, and its rows are fetched in runs as the records are visited;
//    the runs already passed are released. Other statements, commits included, may run on
//    the connection between the runs: the cursor stays where it was (a rollback of the
//    transaction in which it was declared ends it, and the next run reports the server's
//    error). Outside a transaction the server works the whole result out when the query
//    opens; an error in any row is raised there. Inside one, errors come with the run that
//    meets them.
#include "db/DataSet.h"
#include "db/Errors.h"
#include "db/Param.h"
#include "db/PgValues.h"
#include "db/RecordCheck.h"
#include "db/RowStore.h"
#include "db/SqlLines.h"

#include <QPointer>

#include <libpq-fe.h>

#include <functional>
#include <optional>
#include <unordered_map>

class QSocketNotifier;

namespace db {

class Database;
class UpdateSql;

class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    const QString &databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    // The database to run on: the one set with setDatabase(), else the one registered under
    // databaseName(). Throws when there is none.
    Database &database() const;
    void setDatabase(Database *database);

    SqlLines &sql() { return m_sql; }
    const SqlLines &sql() const { return m_sql; }
    void setSql(const QString &text) { m_sql.setText(text); }
    void setSql(const QStringList &lines) { m_sql = lines; }
    // The lines joined with line breaks, as sent.
    QString sqlText() const;

    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    int paramCount() const { return m_params.count(); }
    Param &paramByName(const QString &name) const { return m_params.paramByName(name); }

    // Runs the statement (or anonymous block) without opening; returns the rows affected.
    qint64 execSql();
    qint64 rowsAffected() const { return m_rowsAffected; }

    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool cached);
    UpdateSql *updateObject() const { return m_updateObject; }
    void setUpdateObject(UpdateSql *updateObject) { m_updateObject = updateObject; }
    // Writes every pending insert, change and delete, in the order they were made, all or
    // nothing: inside a savepoint of the caller's transaction, or in a transaction of its own.
    // On failure nothing is written, the server's error is thrown (RecordChangedError, naming
    // the record, for one that somebody else changed or deleted), and every change stays
    // pending so that the user can correct it and apply again.
    void applyUpdates();

    // One record written by applyUpdates (or at once, without cached updates).
    struct AppliedRecord {
        UpdateKind kind;
        const std::vector<QVariant> &newValues; // by column; empty for a delete
        const std::vector<QVariant> &oldValues; // as read, by column; empty for an insert
    };
    // Runs right after each record's statement, inside the same unit of work, in the order the
    // changes were made; a failure undoes the whole apply. The place for what must be written
    // together with a change and never without it (a change history).
    std::function<void(Query &, const AppliedRecord &)> afterApplyRecord;

    // Reads the record again through the query's own statement, found by the values as read
    // of the update object's key fields: it takes the database's values, and its pending
    // change (and its edit, when it is the record being edited) is dropped. A record the
    // statement no longer returns leaves the dataset. Returns whether it is still there.
    bool reloadRecord(const Bookmark &record);
    // The applied changes become the records as read.
    void commitUpdates();
    // Every pending change is undone in the dataset.
    void cancelUpdates();
    bool updatesPending() const { return hasPendingUpdates(); }

    bool canModify() const override;

    // Values of the record being written, by field name or OLD_ field name (for UpdateSql).
    std::pair<FieldType, QVariant> updateParam(const QString &name, const std::vector<QVariant> &newValues,
                                               const std::vector<QVariant> &oldValues) const;

    // For the Database: fetch every remaining row now, because another statement needs the
    // connection. An error met on the way is raised when the rows run out.
    void drainForOtherStatement();

    bool readFailed() const override { return m_readError.has_value(); }

    // For the Database: the session was lost and is being made again. A read under way (rows
    // still to come, an open cursor) has failed for good; the rows held stay.
    void sessionLost();

protected:
    void internalOpen() override;
    void internalClose() override;
    void internalRefresh() override;
    int fetchRows(int rows) override;
    bool fetchedAll() const override { return !m_fetching && !m_readError && m_cursor.isEmpty(); }
    void releaseRowsBefore(RecId id) override { m_store.dropBefore(id); }
    QVariant baseValue(RecId row, int column) const override;
    bool baseIsNull(RecId row, int column) const override;
    bool cachedMode() const override { return m_cachedUpdates; }
    void writeRecord(UpdateKind kind, const Values &newValues, const Values &oldValues) override;

private:
    struct ColumnInfo {
        Oid oid;
        FieldType type;
    };

    void sqlChanged();
    pg::BoundParams bind(const QStringList &names) const;
    void setUpColumns(const PGresult *result);
    void finishFetch(bool ok);
    void discardFetch();
    // One result of the statement being read: a row, the last rows, or the failure (kept in
    // m_readError). Rows go to the store; the caller tells the dataset.
    void takeResult(PGresult *result);
    // Takes the rows that have come, without waiting (the socket has something to read).
    void receiveArrived();
    void watchSocket(bool watch);
    // A column of the record as the database last showed it (read, written or read again).
    std::optional<ServerText> lastSeen(RecId id, int column) const;
    // Writes one record through the update object, with the check and the hook.
    void applyRecord(RecId id, UpdateKind kind, const Values &newValues, const Values &oldValues,
                     ServerTexts *written);

    // Forward-only reading through a cursor.
    void openCursor(Database &db, const QString &postgresSql, const pg::BoundParams &bound);
    int fetchFromCursor(int wanted);
    void closeCursor() noexcept;

    QString m_databaseName = QStringLiteral("Data_Base");
    QPointer<Database> m_database;
    SqlLines m_sql;
    Params m_params;
    qint64 m_rowsAffected = 0;
    bool m_cachedUpdates = false;
    UpdateSql *m_updateObject = nullptr;

    // While open.
    Database *m_openDb = nullptr;
    std::vector<ColumnInfo> m_columns;
    RowStore m_store;
    QString m_sentSql;
    PGconn *m_conn = nullptr;
    bool m_fetching = false;
    bool m_receiving = false;
    QSocketNotifier *m_socketWatch = nullptr; // while rows arrive: takes them as they come
    std::optional<DatabaseError> m_readError;
    QByteArray m_cursor; // the cursor's name while it is open on the server

    // Columns of records as this program wrote or read them again, in the server's text form:
    // what the check compares with instead of the rows as first read. Those written by an
    // apply wait in m_seenPending until commitUpdates.
    std::unordered_map<RecId, ServerTexts> m_seen;
    std::unordered_map<RecId, ServerTexts> m_seenPending;
};

} // namespace db
