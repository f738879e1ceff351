// The session's connection: opening from parameters, adopting, transactions, routines
// through the dialect map, and a connection lost under an open dataset.
#include "DbFixture.h"

#include "db/Session.h"

#include <chrono>
#include <thread>

namespace {

using dbtest::DbFixture;

class Connection : public DbFixture {
protected:
    // Ends the server process behind the session's connection, as an administrator would,
    // and waits until it is gone.
    void terminateBackend()
    {
        const std::string pid = std::to_string(PQbackendPID(handle));
        testDb->exec("SELECT pg_terminate_backend(" + pid + ")");
        for (int i = 0; i < 500 && scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) != "0"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

TEST_F(Connection, QueriesFindTheDatabaseByNameWithoutRegardToCase)
{
    db::Query q;
    q.setDatabaseName(QStringLiteral("DATA_BASE"));
    q.sql() << QStringLiteral("SELECT 1 AS um");
    q.open();
    EXPECT_EQ(&q.database(), database.get());
    EXPECT_EQ(database->dataSets(), QList<db::DataSet *>{&q});

    db::Query lost;
    lost.setDatabaseName(QStringLiteral("Outro_Banco"));
    lost.sql() << QStringLiteral("SELECT 1");
    try {
        lost.open();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Outro_Banco")));
    }
}

TEST_F(Connection, OpensFromParametersAndRunsAfterConnect)
{
    database.reset();
    db::Database own(QStringLiteral("Data_Base"));
    own.setParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(testDb->conninfo()),
                   QStringLiteral("LANGUAGE=1"), QStringLiteral("DEFAULT COMPANY=7")});
    EXPECT_EQ(own.paramValue(QStringLiteral("default company")), QStringLiteral("7"));
    int connects = 0;
    own.afterConnect = [&connects](db::Database &d) {
        ++connects;
        d.execSql(QStringLiteral("SELECT set_config('vorna.empresa', :e, false)"),
                  {{QStringLiteral("E"), d.paramValue(QStringLiteral("DEFAULT COMPANY"))}});
    };
    // A query on a database that is not connected connects it.
    db::Query q;
    q.sql() << QStringLiteral("SELECT current_setting('vorna.empresa', true) AS empresa");
    q.open();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA"))->asString(), QStringLiteral("7"));
    EXPECT_THROW(own.setParams({}), db::DatabaseError);

    // Closing the database closes its datasets.
    own.close();
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(own.connected());

    // Adopting a handle does not run the hook and never closes the handle.
    PGconn *host = testDb->connect();
    own.adoptHandle(host);
    q.open();
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("EMPRESA"))->isNull());
    own.close();
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    PQfinish(host);
}

TEST_F(Connection, PasswordNeverAppearsInErrors)
{
    db::Database other(QStringLiteral("Outro"));
    other.setParams({QStringLiteral("SERVER NAME=host=/caminho/que/nao/existe dbname=x"),
                     QStringLiteral("USER NAME=fulano"), QStringLiteral("PASSWORD=Segredo#123")});
    try {
        other.open();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_FALSE(e.technicalText().contains(QStringLiteral("Segredo#123")));
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("Segredo#123")));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar")));
    }
    other.setParams({QStringLiteral("SERVER NAME=host=/tmp password=Segredo#123 port=1")});
    try {
        other.open();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_FALSE(e.technicalText().contains(QStringLiteral("Segredo#123")));
    }
}

TEST_F(Connection, DetachLeavesTheHandleOpen)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT 1 AS n");
    q.open();
    PGconn *back = database->detach();
    EXPECT_EQ(back, handle);
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(database->connected());
    EXPECT_EQ(PQstatus(handle), CONNECTION_OK);
    database->adoptHandle(handle);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("n"))->asInteger(), 1);
}

TEST_F(Connection, TransactionsAndTheGuard)
{
    exec(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY)"));
    EXPECT_FALSE(database->inTransaction());
    database->startTransaction();
    EXPECT_TRUE(database->inTransaction());
    EXPECT_THROW(database->startTransaction(), db::DatabaseError);
    exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    database->rollback();
    EXPECT_EQ(scalar("SELECT count(*) FROM t"), "0");

    {
        db::Transaction tx(*database);
        EXPECT_TRUE(tx.started());
        exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    } // not committed: rolled back
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(scalar("SELECT count(*) FROM t"), "0");

    {
        db::Transaction tx(*database);
        exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        {
            db::Transaction inner(*database); // the caller's transaction is left to the caller
            EXPECT_FALSE(inner.started());
            inner.commit();
        }
        EXPECT_TRUE(database->inTransaction());
        tx.commit();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM t"), "1");
}

TEST_F(Connection, RoutinesThroughTheDialectMap)
{
    // The host database kit provides DUAL and the company routines (company 1 until set).
    db::Query q;
    q.sql() << QStringLiteral("select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual");
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA"))->asInteger(), 1);
    q.close();

    db::Query block;
    block.sql() << QStringLiteral("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;");
    block.paramByName(QStringLiteral("empresa")).setAsFloat(7);
    block.execSql();
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("empresa"))->asInteger(), 7);
    q.close();

    EXPECT_FALSE(database->callProcedure(QStringLiteral("VORNA.PKG_VORNA.SET_EMPRESA"), {12.0}).isValid());
    EXPECT_EQ(database->callProcedure(QStringLiteral("vorna.pkg_vorna.get_empresa")).toDouble(), 12.0);
}

TEST_F(Connection, LostConnectionUnderAnOpenDataSetGivesAClearError)
{
    db::Query big;
    big.sql() << QStringLiteral("SELECT g, repeat('x', 100) AS pad FROM generate_series(1, 2000000) g");
    big.open();
    db::Query small;
    small.sql() << QStringLiteral("SELECT 1 AS n");

    terminateBackend();

    // Reading on: what the socket held comes first, then the clear error.
    try {
        big.last();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Conexão com o banco de dados perdida.")))
            << e.message().toStdString();
    }
    EXPECT_GT(big.recordCount(), 0);
    EXPECT_FALSE(database->inTransaction());
    // Every later statement says the same, at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            small.open();
            FAIL();
        } catch (const db::DatabaseError &e) {
            EXPECT_TRUE(e.connectionLost());
        }
        EXPECT_THROW(database->startTransaction(), db::DatabaseError);
        EXPECT_THROW(database->execSql(QStringLiteral("SELECT 1")), db::DatabaseError);
    }
    big.close();
    database->close();
}

TEST_F(Connection, LostConnectionWhileIdle)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT g FROM generate_series(1, 10) g");
    q.open();
    EXPECT_EQ(q.recordCount(), 10);
    terminateBackend();
    // The rows already read stay readable; the next statement fails clearly.
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("g"))->asInteger(), 10);
    try {
        db::Transaction tx(*database);
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.technicalText().toStdString();
    }
    EXPECT_FALSE(database->inTransaction());
    q.close();
}

} // namespace
