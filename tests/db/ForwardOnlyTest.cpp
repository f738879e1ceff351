// Forward-only reading of a query: records in order, rows released as they are passed, going
// back refused, other statements between the records, errors, empty results.
#include "DbFixture.h"

#include "db/Field.h"
#include "db/RowStore.h"

#include <functional>
#include <string>

namespace {

using dbtest::DbFixture;

constexpr int kRows = 20000;

class ForwardOnlyTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE valores (id numeric PRIMARY KEY, texto varchar(200))"));
        q.sql() << QStringLiteral("SELECT g AS n, repeat('x', 100) AS pad FROM generate_series(1, :ULTIMO) g");
        q.paramByName(QStringLiteral("ULTIMO")).setAsInteger(kRows);
        q.setUniDirectional(true);
    }

    qint64 n() const { return q.fieldByName(QStringLiteral("N"))->asInteger(); }

    db::Query q;
};

TEST_F(ForwardOnlyTest, RecordsComeInOrderAndThosePassedAreReleased)
{
    q.open();
    int expected = 0;
    int mostHeld = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++expected;
        ASSERT_EQ(n(), expected);
        ASSERT_EQ(q.recNo(), expected);
        mostHeld = std::max(mostHeld, q.fetchedCount());
    }
    EXPECT_EQ(expected, kRows);
    EXPECT_LT(mostHeld, kRows / 10);
    EXPECT_EQ(n(), kRows);
    EXPECT_EQ(q.recordCount(), kRows);

    // Opened again, it reads from the first record; a two-way query over the same statement
    // keeps every row it has read.
    q.close();
    q.open();
    EXPECT_EQ(n(), 1);
    db::Query twoWay;
    twoWay.sql() = q.sql();
    twoWay.paramByName(QStringLiteral("ULTIMO")).setAsInteger(kRows);
    twoWay.open();
    twoWay.last();
    EXPECT_EQ(twoWay.fetchedCount(), kRows);
}

TEST_F(ForwardOnlyTest, OtherStatementsRunBetweenTheRecords)
{
    q.open();
    q.moveBy(4999);
    ASSERT_EQ(n(), 5000);

    // The connection serves other statements, transactions included, without the rows
    // still to come being read into memory.
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
    database->startTransaction();
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (2)"));
    database->rollback();
    db::Query other;
    other.sql() << QStringLiteral("SELECT count(*) AS c FROM valores");
    other.open();
    EXPECT_EQ(other.fieldByName(QStringLiteral("c"))->asInteger(), 1);
    EXPECT_LT(q.fetchedCount(), kRows / 10);

    int expected = 5000;
    for (q.next(); !q.eof(); q.next())
        ASSERT_EQ(n(), ++expected);
    EXPECT_EQ(expected, kRows);
}

TEST_F(ForwardOnlyTest, GoingBackAndEditingAreRefused)
{
    const QString refused = QStringLiteral("Operação não permitida em um conjunto de dados unidirecional.");
    q.open();
    q.first(); // still on the first record: nothing to go back to
    const db::Bookmark onSecond = (q.next(), q.bookmark());
    q.moveBy(2);
    ASSERT_EQ(n(), 4);

    struct Case {
        const char *name;
        std::function<void()> action;
    };
    const std::vector<Case> cases{
        {"prior", [&] { q.prior(); }},
        {"moveBy back", [&] { q.moveBy(-1); }},
        {"first", [&] { q.first(); }},
        {"earlier recNo", [&] { q.setRecNo(2); }},
        {"earlier bookmark", [&] { q.gotoBookmark(onSecond); }},
        {"locate", [&] { q.locate(QStringLiteral("N"), 10); }},
        {"lookup", [&] { q.lookup(QStringLiteral("N"), 10, QStringLiteral("PAD")); }},
        {"edit", [&] { q.edit(); }},
        {"insert", [&] { q.insert(); }},
        {"append", [&] { q.append(); }},
        {"delete", [&] { q.deleteRecord(); }},
        {"mode while open", [&] { q.setUniDirectional(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const db::DatabaseError &e) {
            if (std::string(c.name) != "mode while open") {
                EXPECT_EQ(e.message(), refused);
            }
        }
        EXPECT_EQ(n(), 4);
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
    }

    // Forward is fine.
    q.setRecNo(10);
    EXPECT_EQ(n(), 10);
    EXPECT_EQ(q.moveBy(5), 5);
    EXPECT_EQ(n(), 15);
    q.last();
    EXPECT_EQ(n(), kRows);
    EXPECT_TRUE(q.eof());
}

TEST_F(ForwardOnlyTest, ServerErrorAmongTheRowsReachesTheReader)
{
    // Outside a transaction the server works the result out as the query opens, so the
    // error may come there; inside one it comes with the rows that meet it. Either way it
    // reaches the reader before the end, and the connection (and the transaction) go on.
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        if (inTransaction) {
            database->startTransaction();
            exec(QStringLiteral("INSERT INTO valores (id) VALUES (7)"));
        }
        db::Query bad;
        bad.setUniDirectional(true);
        bad.sql() << QStringLiteral("SELECT 100 / (3000 - g) AS v FROM generate_series(1, 5000) g");
        int read = 0;
        try {
            for (bad.open(); !bad.eof(); bad.next())
                ++read;
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError &e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("22012"));
        }
        EXPECT_LT(read, 3000);
        if (inTransaction) {
            EXPECT_GT(read, 0);
        }
        bad.close();
        exec(QStringLiteral("INSERT INTO valores (id) VALUES (%1)").arg(inTransaction ? 8 : 9));
        EXPECT_EQ(database->inTransaction(), inTransaction);
    }
    database->commit();
    EXPECT_EQ(scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM valores"), "7,8,9");
}

TEST_F(ForwardOnlyTest, EmptyResult)
{
    q.paramByName(QStringLiteral("ULTIMO")).setAsInteger(0);
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("N"))->isNull());
    q.first();
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 0);
}

// The row store keeps the numbers of the rows it holds when those before them are released.
TEST_F(ForwardOnlyTest, RowStoreReleasesRowsKeepingTheNumbersOfTheOthers)
{
    PGresult *result = PQexec(handle, "SELECT g::text, CASE WHEN g % 3 = 0 THEN NULL ELSE repeat('y', 200 + g % 50) END "
                                      "FROM generate_series(0, 9999) g");
    ASSERT_EQ(PQresultStatus(result), PGRES_TUPLES_OK);
    db::RowStore store;
    store.reset(2);
    for (int r = 0; r < 5000; ++r)
        store.appendRow(result, r);
    const std::size_t full = store.bytesUsed();
    store.dropBefore(4990);
    EXPECT_LT(store.bytesUsed(), full / 4);
    EXPECT_EQ(store.keptRows(), 10u);
    for (int r = 5000; r < 10000; ++r)
        store.appendRow(result, r);
    EXPECT_EQ(store.rowCount(), 10000u);
    for (const quint32 row : {4990u, 4995u, 4999u, 5000u, 9999u}) {
        SCOPED_TRACE(row);
        const db::RowStore::Cell number = store.cell(row, 0);
        EXPECT_EQ(QByteArray(number.data, number.length), QByteArray::number(row));
        const db::RowStore::Cell text = store.cell(row, 1);
        EXPECT_EQ(text.null, row % 3 == 0);
        if (!text.null) {
            EXPECT_EQ(QByteArray(text.data, text.length), QByteArray(int(200 + row % 50), 'y'));
        }
    }
    PQclear(result);
}

} // namespace
