// A list open on screen: the rest of its rows can be read whatever the pause of the user
// (under a statement time-out), a read that fails says so at every try and never passes for
// the end of the list, and the list can be read again.
#include "DbFixture.h"

#include "db/Field.h"
#include "db/ForwardRead.h"
#include "report/Report.h"
#include "report/ReportDocument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <libpq-fe.h>

namespace {

using dbtest::DbFixture;

// The user looks at the list without touching it: the event loop runs, nothing else.
void pause(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class OpenList : public DbFixture {};

TEST_F(OpenList, TheRestOfTheRowsDoesNotDependOnThePause)
{
    // More than the socket holds, so that a server left to wait for the reader stops sending.
    constexpr int kRows = 40000;
    constexpr int kStatementMs = 2000;
    database->setStatementLimits({std::nullopt, kStatementMs});
    db::Query list;
    list.sql() << QStringLiteral("SELECT g AS n, repeat('x', 200) AS pad FROM generate_series(1, %1) g").arg(kRows);
    list.open();
    EXPECT_EQ(list.fieldByName(QStringLiteral("n"))->asInteger(), 1);

    pause(2 * kStatementMs);

    try {
        list.last();
    } catch (const db::DatabaseError &e) {
        FAIL() << e.technicalText().toStdString();
    }
    EXPECT_EQ(list.fieldByName(QStringLiteral("n"))->asInteger(), kRows);
    EXPECT_EQ(list.recordCount(), kRows);
    EXPECT_FALSE(list.readFailed());
}

TEST_F(OpenList, AFailedReadSaysSoAtEveryTryAndTheListCanBeReadAgain)
{
    exec(QStringLiteral("CREATE TABLE limite (valor integer)"));
    exec(QStringLiteral("INSERT INTO limite VALUES (3000)"));
    db::Query list;
    // Division by zero at the row numbered as the table says: the rows before it come first.
    list.sql() << QStringLiteral(
        "SELECT g AS n, 100 / (g - (SELECT valor FROM limite)) AS v FROM generate_series(1, 6000) g");
    list.open();
    list.moveBy(10);

    auto failsWithDivision = [](const std::function<void()> &attempt, const char *what) {
        try {
            attempt();
            ADD_FAILURE() << what << " passed a failed read for the end of the list";
        } catch (const db::DatabaseError &e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("22012")) << what;
        }
    };
    failsWithDivision([&] { list.recordCount(); }, "recordCount");
    EXPECT_TRUE(list.readFailed());
    // Views stop asking; every reader that needs the rest hears of the failure again.
    EXPECT_FALSE(list.canFetchMore());
    EXPECT_FALSE(list.allFetched());
    failsWithDivision([&] { list.recordCount(); }, "recordCount, again");
    failsWithDivision([&] { list.fetchMore(100); }, "fetchMore");
    failsWithDivision([&] { list.moveBy(100000); }, "moveBy");
    failsWithDivision(
        [&] {
            db::ForwardRead rows(list);
            while (rows.next()) {
            }
        },
        "a reading to the end (a listing, an export)");
    EXPECT_EQ(list.fetchedCount(), 2999);
    EXPECT_EQ(list.recNo(), 11);

    // Its listing: the pages laid out stay to be looked at, but the document is never
    // complete, and printing or counting its pages raises the failure again.
    report::Report listing;
    listing.setDataSet(&list);
    listing.detail()->height = 5;
    listing.detail()->addField({0, 0, 30, 4}, QStringLiteral("n"));
    failsWithDivision([&] { listing.layoutAll(); }, "the listing laid out whole");
    report::ReportDocument document(listing);
    EXPECT_NE(document.page(0), nullptr);
    failsWithDivision([&] { document.generateAll(); }, "the listing's last page");
    EXPECT_FALSE(document.isComplete());
    failsWithDivision([&] { document.pageCount(); }, "the listing's page count");

    // The statement reads to its end now: the user's next Ctrl+End reads the list again.
    exec(QStringLiteral("UPDATE limite SET valor = 0"));
    list.first();
    list.moveBy(10);
    list.last();
    EXPECT_EQ(list.fieldByName(QStringLiteral("n"))->asInteger(), 6000);
    EXPECT_EQ(list.recordCount(), 6000);
    EXPECT_FALSE(list.readFailed());
    EXPECT_TRUE(list.allFetched());
}

} // namespace
