// The session's connection: opening from parameters, adopting, transactions, routines
// through the dialect map, and a connection lost under an open dataset.
#include "DbFixture.h"

#include "db/Field.h"
#include "db/Session.h"
#include "db/UpdateSql.h"

#include <chrono>
#include <thread>
#include <vector>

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

// libpq quotes pieces of a connection string it cannot take, and a malformed server name may
// carry a password in any of its forms: no text of the error shows any piece of it.
TEST_F(Connection, PasswordNeverAppearsInErrors)
{
    const struct {
        const char *server;
        const char *password;         // the PASSWORD parameter
        std::vector<QString> pieces;  // of the password, none of which may show
        const char *technical;        // what the technical text still tells
    } cases[] = {
        {"host=/caminho/que/nao/existe dbname=x", "Segredo#123", {"Segredo#123"}, "/caminho/que/nao/existe"},
        {"host=/caminho/que/nao/existe password=Segredo#123 sslmode=talvez", "", {"Segredo#123"}, "talvez"},
        {"host=/caminho password=Segredo #123", "", {"Segredo", "#123"}, "missing \"=\" after"},
        {"host=/caminho password='Segredo#123", "", {"Segredo#123"}, "unterminated quoted string"},
        {"host=/caminho password=Segredo#123 senha", "", {"Segredo#123"}, "missing \"=\" after"},
        {"postgresql://fulano:Segr%ZZedo@/x", "", {"Segr"}, "invalid percent-encoded token"},
        {"postgresql://fulano:Segredo#123@[::1/x", "", {"Segredo#123"}, "IPv6"},
        {"postgresql://fulano@/x?password=Segredo%00", "", {"Segredo"}, "forbidden value"},
        {"postgresql://fulano:Segredo%23123@/x?host=/caminho/que/nao/existe", "", {"Segredo", "%23123"},
         "/caminho/que/nao/existe"},
        {"fulano:Segredo#123@/caminho/que/nao/existe", "", {"Segredo#123"}, "could not translate host name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server);
        db::Database other(QStringLiteral("Outro"));
        other.setParams({QStringLiteral("SERVER NAME=") + QString::fromUtf8(c.server), QStringLiteral("USER NAME=fulano"),
                         QStringLiteral("PASSWORD=") + QString::fromUtf8(c.password)});
        try {
            other.open();
            ADD_FAILURE() << "connected";
        } catch (const db::DatabaseError &e) {
            for (const QString &text : {QString::fromUtf8(e.what()), e.message(), e.serverMessage(), e.detail(),
                                        e.technicalText()}) {
                for (const QString &piece : c.pieces)
                    EXPECT_FALSE(text.contains(piece)) << text.toStdString();
            }
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível conectar"))
                        || e.message() == QStringLiteral("Parâmetro SERVER NAME inválido."))
                << e.message().toStdString();
            EXPECT_TRUE(e.technicalText().contains(QString::fromUtf8(c.technical))) << e.technicalText().toStdString();
        }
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
            db::Transaction inner(*database); // a savepoint of the outer unit
            EXPECT_FALSE(inner.started());
            exec(QStringLiteral("INSERT INTO t VALUES (3)"));
        } // undone alone
        {
            db::Transaction inner(*database);
            exec(QStringLiteral("INSERT INTO t VALUES (4)"));
            inner.commit();
        }
        EXPECT_TRUE(database->inTransaction());
        tx.commit();
    }
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM t"), "2,4");
}

// The host began a transaction on the connection it lent and wrote a row: a unit of the
// library works inside it and never ends it, whichever way the unit ends.
TEST_F(Connection, AUnitInsideTheHostsTransactionLeavesItToTheHost)
{
    testDb->exec("CREATE TABLE public.t (id integer PRIMARY KEY, CONSTRAINT ck_t CHECK (id < 100))");
    const auto host = [this](const char *sql) {
        PGresult *result = PQexec(handle, sql);
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQresultErrorMessage(result);
        PQclear(result);
    };
    const auto hostSees = [this] {
        PGresult *result = PQexec(handle, "SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM public.t");
        const std::string rows = PQresultStatus(result) == PGRES_TUPLES_OK ? PQgetvalue(result, 0, 0) : "(erro)";
        PQclear(result);
        return rows;
    };
    enum class End { Commit, Rollback, Failure, LeaveScope };
    const struct {
        const char *name;
        End end;
        const char *hostSees;    // inside the host's transaction, after the unit
        const char *hostEnds;    // the host's own end of its transaction
        const char *saved;       // what is in the table afterwards
    } cases[] = {
        {"committed unit, host rolls back", End::Commit, "1,2", "ROLLBACK", ""},
        {"committed unit, host commits", End::Commit, "1,2", "COMMIT", "1,2"},
        {"rolled back unit, host commits", End::Rollback, "1", "COMMIT", "1"},
        {"refused by the server, host commits", End::Failure, "1", "COMMIT", "1"},
        {"unit left without commit, host commits", End::LeaveScope, "1", "COMMIT", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testDb->exec("TRUNCATE public.t");
        host("BEGIN");
        host("INSERT INTO public.t VALUES (1)");
        try {
            db::Transaction unit(*database);
            EXPECT_FALSE(unit.started());
            exec(QStringLiteral("INSERT INTO public.t VALUES (2)"));
            if (c.end == End::Failure)
                database->execSql(QStringLiteral("INSERT INTO public.t VALUES (200)"));
            if (c.end == End::Commit)
                unit.commit();
            else if (c.end == End::Rollback)
                unit.rollback();
        } catch (const db::DatabaseError &e) {
            EXPECT_EQ(c.end, End::Failure) << e.technicalText().toStdString();
        }
        EXPECT_EQ(PQtransactionStatus(handle), PQTRANS_INTRANS);
        EXPECT_EQ(hostSees(), c.hostSees);
        host(c.hostEnds);
        EXPECT_EQ(scalar("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM public.t"), c.saved);
    }

    // A host transaction that has already failed is not the library's to end either.
    host("BEGIN");
    PQclear(PQexec(handle, "SELECT 1/0"));
    EXPECT_THROW(db::Transaction unit(*database), db::DatabaseError);
    EXPECT_EQ(PQtransactionStatus(handle), PQTRANS_INERROR);
    host("ROLLBACK");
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
    EXPECT_GT(big.fetchedCount(), 0);
    EXPECT_TRUE(big.readFailed());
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

// Connecting again after the loss: the same handle (the host's stays the host's), the
// session's set-up run again, the rows held and the changes not yet saved kept, and a list
// whose read the loss cut short read again on demand.
TEST_F(Connection, ReconnectKeepsTheHandleTheRowsAndThePendingChanges)
{
    exec(QStringLiteral("CREATE TABLE registro (id integer PRIMARY KEY, nome text)"));
    exec(QStringLiteral("INSERT INTO registro VALUES (1, 'UM'), (2, 'DOIS')"));
    database->setStatementLimits({std::nullopt, 4000});
    int setUps = 0;
    database->afterReconnect = [&setUps](db::Database &) { ++setUps; };

    db::UpdateSql update;
    update.modifySql() << QStringLiteral("UPDATE registro SET nome = :nome WHERE id = :OLD_id");
    db::Query edited;
    edited.setCachedUpdates(true);
    edited.setUpdateObject(&update);
    edited.sql() << QStringLiteral("SELECT id, nome FROM registro ORDER BY id");
    edited.open();
    edited.edit();
    edited.fieldByName(QStringLiteral("nome"))->setAsString(QStringLiteral("UM EDITADO"));
    edited.post();
    constexpr int kRows = 300000;
    db::Query big;
    big.sql() << QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(kRows);
    big.open();

    terminateBackend();
    try {
        database->execSql(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost());
    }
    database->reconnect();
    EXPECT_EQ(database->handle(), handle);
    EXPECT_EQ(PQstatus(handle), CONNECTION_OK);
    EXPECT_EQ(setUps, 1);

    EXPECT_TRUE(big.readFailed());
    big.last();
    EXPECT_EQ(big.recordCount(), kRows);
    EXPECT_TRUE(edited.updatesPending());
    edited.applyUpdates();
    edited.commitUpdates();
    EXPECT_EQ(scalar("SELECT nome FROM registro WHERE id = 1"), "UM EDITADO");
    db::Query limits;
    limits.sql() << QStringLiteral("SELECT current_setting('statement_timeout') AS t");
    limits.open();
    EXPECT_EQ(limits.fieldByName(QStringLiteral("t"))->asString(), QStringLiteral("4s"));

    // A connection that is fine is left alone.
    database->reconnect();
    EXPECT_EQ(setUps, 1);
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

TEST_F(Connection, AStatementFromAnotherThreadIsRefused)
{
    // Work off the interface thread hands its statements over instead (src/net).
    QString refused;
    std::thread worker([&] {
        try {
            db::Query q;
            q.setSql(QStringLiteral("SELECT 1 FROM dual"));
            q.open();
        } catch (const db::DatabaseError &e) {
            refused = e.message();
        }
    });
    worker.join();
    EXPECT_EQ(refused, QStringLiteral("Comando ao banco de dados fora da linha de execução da conexão."));

    // The connection is as it was for its own thread.
    db::Query q;
    q.setSql(QStringLiteral("SELECT 1 FROM dual"));
    q.open();
    EXPECT_EQ(q.fields().at(0)->asInteger(), 1);
}
