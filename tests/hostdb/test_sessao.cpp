// The host database kit: what belongs to one connection. The session parameter table,
// the company, the screen restrictions, the server clock and the NLS conventions.
#include "PgSession.h"

#include <cstdlib>

using hostdb::PgSession;
using vorna::test::TestDatabase;

namespace {

std::vector<std::string> sessionRows(const PgSession &s)
{
    std::vector<std::string> rows;
    for (const auto &row : s.ok("SELECT name, c_value FROM vorna.vorna_session WHERE name LIKE '*BDE*%' ORDER BY n_value").rows)
        rows.push_back(row[0].value_or("") + "=" + row[1].value_or(""));
    return rows;
}

void writeSessionRow(const PgSession &s, const std::string &name, const std::string &value, int position)
{
    s.ok("INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ($1, $2, $3::numeric)",
         {"*BDE*" + name, value, std::to_string(position)});
}

} // namespace

TEST(SessionTable, EachConnectionSeesReadsAndDeletesOnlyItsOwnRows)
{
    TestDatabase db;
    PgSession first(db), second(db), third(db);

    writeSessionRow(first, "DEFAULT COMPANY", "2", 2);
    writeSessionRow(first, "LANGUAGE", "3", 1);
    writeSessionRow(second, "LANGUAGE", "1", 1);

    EXPECT_EQ(sessionRows(first), (std::vector<std::string>{"*BDE*LANGUAGE=3", "*BDE*DEFAULT COMPANY=2"}));
    EXPECT_EQ(sessionRows(second), (std::vector<std::string>{"*BDE*LANGUAGE=1"}));
    EXPECT_TRUE(sessionRows(third).empty());

    // The host's own statement: it must not reach the other connection's rows.
    EXPECT_EQ(second.ok("DELETE FROM vorna.vorna_session WHERE name LIKE '*BDE*%'").affected, "1");
    EXPECT_EQ(third.ok("UPDATE vorna.vorna_session SET c_value = 'x'").affected, "0");
    EXPECT_EQ(sessionRows(first).size(), 2u);
    EXPECT_TRUE(sessionRows(second).empty());
}

TEST(SessionTable, RowsLeftByADeadBackendWithTheSamePidStayHidden)
{
    TestDatabase db;
    PgSession session(db), owner(db);
    // What a backend that died without cleaning up left behind, under the pid this
    // connection now has.
    owner.ok("INSERT INTO vorna.vorna_session_dados (sessao, pid, name, c_value, n_value) "
             "VALUES ('morta', $1::integer, '*BDE*USER NAME', 'outro', 1)",
             {std::to_string(PQbackendPID(session.handle()))});

    EXPECT_TRUE(sessionRows(session).empty());
    writeSessionRow(session, "USER NAME", "eu", 1);
    EXPECT_EQ(sessionRows(session), (std::vector<std::string>{"*BDE*USER NAME=eu"}));
    EXPECT_EQ(session.text("SELECT count(*) FROM vorna.vorna_session_dados WHERE sessao = 'morta'"), "0");
}

TEST(SessionTable, RowsOutliveTheTransactionThatWroteThem)
{
    TestDatabase db;
    PgSession session(db);
    session.ok("BEGIN");
    writeSessionRow(session, "LANGUAGE", "2", 1);
    session.ok("COMMIT");
    // A rolled-back transaction takes its rows with it, and nothing else.
    session.ok("BEGIN");
    writeSessionRow(session, "SERVER NAME", "x", 2);
    session.ok("ROLLBACK");
    EXPECT_EQ(sessionRows(session), (std::vector<std::string>{"*BDE*LANGUAGE=2"}));
}

TEST(Company, IsKeptPerConnectionAndIsOneUntilSet)
{
    TestDatabase db;
    PgSession first(db), second(db);
    EXPECT_EQ(first.text("SELECT pkg_vorna.get_empresa()"), "1");

    first.ok("SELECT pkg_vorna.set_empresa($1::numeric)", {"2"});
    second.ok("SELECT pkg_vorna.set_empresa($1::numeric)", {"3"});
    EXPECT_EQ(first.text("SELECT pkg_vorna.get_empresa()"), "2");
    EXPECT_EQ(second.text("SELECT pkg_vorna.get_empresa()"), "3");

    first.ok("SELECT pkg_vorna.set_empresa(NULL)");
    EXPECT_EQ(first.text("SELECT pkg_vorna.get_empresa()"), "1");
}

TEST(Permissions, AnswerFromTheRestrictionsOfTheUserOnTheSessionsProgram)
{
    TestDatabase db;
    PgSession session(db);
    session.ok("INSERT INTO vorna.restricao_programa (usuario, programa, no_insert, no_update, no_delete) "
               "VALUES (session_user, '3397', 1, 0, 1), ('outro_usuario', '3398', 1, 1, 1)");

    struct Case {
        const char *programa; // nullptr: the host never set one
        const char *expected; // no_insert, no_update, no_delete
    } cases[] = {
        {nullptr, "0,0,0"},
        {"3397", "1,0,1"},
        {"3398", "0,0,0"}, // another user's restriction
        {"9999", "0,0,0"}, // no row, no restriction
        {"", "0,0,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.programa ? c.programa : "(unset)");
        PgSession fresh(db);
        if (c.programa)
            fresh.ok("SELECT set_config('vorna.programa', $1, false)", {std::string(c.programa)});
        EXPECT_EQ(fresh.text("SELECT pkg_vorna.get_no_insert() || ',' || pkg_vorna.get_no_update() || ',' "
                             "|| pkg_vorna.get_no_delete()"),
                  c.expected);
    }
}

TEST(ServerClock, IsTheServersTimeToTheSecondMovedByTheSessionsOffset)
{
    TestDatabase db;
    struct Case {
        const char *offset;
        long seconds;
    } cases[] = {
        {nullptr, 0}, {"", 0}, {"4 hours", 4 * 3600}, {"-3 hours", -3 * 3600}, {"1 day 30 minutes", 86400 + 1800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset ? c.offset : "(unset)");
        PgSession session(db);
        if (c.offset)
            session.ok("SELECT set_config('vorna.clock_offset', $1, false)", {std::string(c.offset)});
        // Against the server's own clock, in the same statement.
        const auto row = session.ok("SELECT extract(epoch FROM vorna.sysdate() - clock_timestamp()::timestamp)::float8, "
                                    "extract(microseconds FROM vorna.sysdate())::bigint % 1000000")
                             .rows.at(0);
        const double difference = std::stod(row[0].value());
        EXPECT_GE(difference, c.seconds - 2.0);
        EXPECT_LE(difference, c.seconds + 0.5);
        EXPECT_EQ(row[1].value(), "0") << "whole seconds";
    }
    // The offset of one session moves no other session's clock.
    PgSession moved(db), other(db);
    moved.ok("SELECT set_config('vorna.clock_offset', '4 hours', false)");
    const double otherDifference = std::stod(
        other.text("SELECT extract(epoch FROM vorna.sysdate() - clock_timestamp()::timestamp)::float8"));
    EXPECT_LT(otherDifference, 1.0);
}

TEST(NlsParameters, DatesAreReadDayFirstAndWrittenIso)
{
    TestDatabase db;
    PgSession session(db);
    session.ok("SELECT vorna.set_nls_parameters()");
    EXPECT_EQ(session.text("SELECT current_setting('DateStyle')"), "ISO, DMY");
    EXPECT_EQ(session.text("SELECT '05/03/2024'::date::text"), "2024-03-05");
}

TEST(SysContext, AnswersTheUserenvValuesTheRegisterReads)
{
    TestDatabase db;
    PgSession session(db);
    EXPECT_EQ(session.text("SELECT vorna.sys_context('USERENV', 'DB_NAME')"), db.name());
    EXPECT_EQ(session.text("SELECT vorna.sys_context('userenv', 'session_user')"), session.text("SELECT session_user"));
    for (const char *name : {"SERVER_HOST", "HOST", "OS_USER"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(session.text("SELECT vorna.sys_context('USERENV', $1)", {std::string(name)}).empty());
    }
    EXPECT_FALSE(session.value("SELECT vorna.sys_context('OUTRO', 'DB_NAME')").has_value());
    EXPECT_EQ(session.fails("SELECT vorna.sys_context('USERENV', 'NAO_EXISTE')").sqlstate, "22023");
    EXPECT_EQ(session.text("SELECT count(*) || dummy FROM dual GROUP BY dummy"), "1X");
}
