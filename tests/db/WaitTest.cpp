// Statements that wait: lock and statement timeouts that end a wait on another session's
// locks, the host's own settings given back, and the wait observer that is told of a long wait
// and may cancel it.
#include "DbFixture.h"

#include "db/WaitObserver.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace {

using dbtest::DbFixture;
using namespace std::chrono_literals;

// Lets the event loop run, as it does between two actions of the user.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A wait observer that counts what it is told and asks to cancel on its n-th poll (never when
// 0); `duringWait` runs on its first poll.
struct CountingObserver : db::WaitObserver {
    std::chrono::milliseconds threshold() const override { return 100ms; }
    void waitStarted() override { ++started; }
    bool waitGoesOn() override
    {
        ++polls;
        if (polls == 1 && duringWait)
            duringWait();
        return cancelAt == 0 || polls < cancelAt;
    }
    void waitEnded() override { ++ended; }

    int cancelAt = 0;
    std::function<void()> duringWait;
    int started = 0, polls = 0, ended = 0;
};

class Waits : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE t_espera (id integer PRIMARY KEY, v text)"));
        exec(QStringLiteral("INSERT INTO t_espera SELECT g, 'v' || g FROM generate_series(1, 500) g"));
        other = testDb->connect();
        previousObserver = db::setWaitObserver(&observer);
    }
    void TearDown() override
    {
        db::setWaitObserver(previousObserver);
        PQfinish(other);
        DbFixture::TearDown();
    }

    // A statement on the other session (or the host's own handle), to its end.
    static std::string raw(PGconn *conn, const char *sql)
    {
        PGresult *result = PQexec(conn, sql);
        const ExecStatusType status = PQresultStatus(result);
        std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
        PQclear(result);
        return value;
    }
    // The two settings as the host's handle has them, read without the layer.
    std::string hostSettings() const
    {
        return raw(handle, "SELECT current_setting('lock_timeout') || ' ' || current_setting('statement_timeout')");
    }
    // The same, through the layer (the program's view).
    std::string layerSettings()
    {
        db::Query q;
        q.sql() << QStringLiteral("SELECT current_setting('lock_timeout') || ' ' || current_setting('statement_timeout') AS s");
        q.open();
        return q.fieldByName(QStringLiteral("s"))->asString().toStdString();
    }

    // Runs `statement`; returns the SQLSTATE and server message it failed with (empty when it
    // did not fail).
    static std::pair<QString, QString> failure(const std::function<void()> &statement)
    {
        try {
            statement();
        } catch (const db::DatabaseError &e) {
            return {e.sqlState(), e.serverMessage()};
        }
        return {};
    }

    PGconn *other = nullptr;
    CountingObserver observer;
    db::WaitObserver *previousObserver = nullptr;
};

TEST_F(Waits, AnotherSessionsLockOrASlowStatementEndsInTheServersError)
{
    exec(QStringLiteral("CREATE TABLE t_travada (id integer)"));
    database->setStatementLimits({300, 1500});
    raw(other, "BEGIN");
    raw(other, "SELECT v FROM t_espera WHERE id = 1 FOR UPDATE");
    struct Case {
        const char *name;
        std::function<void()> statement;
        const char *sqlState;
        const char *serverText;
    } cases[] = {
        {"row locked", [this] { database->execSql(QStringLiteral("UPDATE t_espera SET v = 'x' WHERE id = 1")); },
         "55P03", "lock timeout"},
        {"row locked, inside the program's transaction",
         [this] {
             db::Transaction transaction(*database);
             database->execSql(QStringLiteral("UPDATE t_espera SET v = 'x' WHERE id = 2"));
             database->execSql(QStringLiteral("UPDATE t_espera SET v = 'x' WHERE id = 1"));
             transaction.commit();
         },
         "55P03", "lock timeout"},
        {"table locked, a query opening",
         [this] {
             raw(other, "LOCK TABLE t_travada IN ACCESS EXCLUSIVE MODE");
             db::Query q;
             q.sql() << QStringLiteral("SELECT * FROM t_travada");
             q.open();
         },
         "55P03", "lock timeout"},
        {"slow statement", [this] { database->execSql(QStringLiteral("SELECT pg_sleep(10)")); }, "57014",
         "statement timeout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [state, text] = failure(c.statement);
        EXPECT_EQ(state, QLatin1String(c.sqlState));
        EXPECT_TRUE(text.contains(QLatin1String(c.serverText))) << text.toStdString();
        // The connection is usable and nothing was written.
        EXPECT_EQ(layerSettings(), "300ms 1500ms");
        EXPECT_EQ(scalar("SELECT count(*) FROM t_espera WHERE v = 'x'"), "0");
        EXPECT_FALSE(database->inTransaction());
    }
    raw(other, "ROLLBACK");
    exec(QStringLiteral("UPDATE t_espera SET v = 'x' WHERE id = 1"));
    EXPECT_EQ(scalar("SELECT v FROM t_espera WHERE id = 1"), "x");
}

TEST_F(Waits, TheHostsOwnSettingsComeBackWhenTheProgramHandsControlBack)
{
    raw(handle, "SET statement_timeout = '77s'");
    database->setStatementLimits({2000, 9000});
    EXPECT_EQ(layerSettings(), "2s 9s");
    settle();
    EXPECT_EQ(hostSettings(), "0 77s");

    // A query still receiving its rows holds the connection across the event loop; its rows
    // keep coming, and the host's values are back once they are all in.
    db::Query rows;
    rows.sql() << QStringLiteral("SELECT id FROM t_espera ORDER BY id");
    rows.open();
    settle();
    int count = 0;
    for (; !rows.eof(); rows.next())
        ++count;
    EXPECT_EQ(count, 500);
    settle();
    EXPECT_EQ(hostSettings(), "0 77s");

    // Inside the host's transaction, whichever way it ends.
    for (const char *end : {"COMMIT", "ROLLBACK"}) {
        SCOPED_TRACE(end);
        raw(handle, "BEGIN");
        EXPECT_EQ(layerSettings(), "2s 9s");
        settle();
        EXPECT_EQ(hostSettings(), "0 77s");
        raw(handle, end);
        EXPECT_EQ(hostSettings(), "0 77s");
    }

    // Let go without the event loop running.
    EXPECT_EQ(layerSettings(), "2s 9s");
    database->detach();
    EXPECT_EQ(hostSettings(), "0 77s");
}

TEST_F(Waits, AConnectionOfTheProgramsOwnKeepsTheLimits)
{
    database.reset();
    db::Database own(QStringLiteral("Data_Base"));
    own.setParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(testDb->conninfo())});
    own.setStatementLimits({std::nullopt, 4000});
    EXPECT_EQ(layerSettings(), "0 4s");
    settle();
    EXPECT_EQ(layerSettings(), "0 4s");
}

TEST_F(Waits, TheObserverHearsOfALongWaitOnlyAndMayCancelIt)
{
    raw(other, "BEGIN");
    raw(other, "LOCK TABLE t_espera IN ACCESS EXCLUSIVE MODE");
    QString nested;
    struct Case {
        const char *name;
        int cancelAt;
        std::function<void()> statement;
        const char *sqlState; // empty: succeeds
        bool heard;
    } cases[] = {
        {"quick statement", 0, [this] { exec(QStringLiteral("SELECT 1")); }, "", false},
        {"slow statement, waited for", 0, [this] { exec(QStringLiteral("SELECT pg_sleep(0.4)")); }, "", true},
        {"slow statement, cancelled", 3, [this] { database->execSql(QStringLiteral("SELECT pg_sleep(30)")); }, "57014",
         true},
        {"query on a locked table, cancelled", 3,
         [this] {
             db::Query q;
             q.sql() << QStringLiteral("SELECT * FROM t_espera");
             q.open();
         },
         "57014", true},
        {"update of a locked table, cancelled, with another statement tried meanwhile", 3,
         [this, &nested] {
             observer.duringWait = [this, &nested] {
                 try {
                     database->execSql(QStringLiteral("SELECT 1"));
                 } catch (const db::DatabaseError &e) {
                     nested = e.message();
                 }
             };
             database->execSql(QStringLiteral("UPDATE t_espera SET v = 'x'"));
         },
         "57014", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        observer = CountingObserver();
        observer.cancelAt = c.cancelAt;
        const auto [state, text] = failure(c.statement);
        EXPECT_EQ(state, QLatin1String(c.sqlState)) << text.toStdString();
        if (*c.sqlState) {
            EXPECT_TRUE(text.contains(QLatin1String("user request"))) << text.toStdString();
        }
        EXPECT_EQ(observer.started, c.heard ? 1 : 0);
        EXPECT_EQ(observer.ended, observer.started);
        EXPECT_EQ(observer.polls > 0, c.heard);
        exec(QStringLiteral("SELECT 1"));
    }
    EXPECT_EQ(nested, QStringLiteral("O banco de dados ainda está respondendo a outra operação."));
    raw(other, "ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM t_espera WHERE v = 'x'"), "0");
}

} // namespace
