#include "TestDatabase.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace vorna::test {

namespace {

std::string env(const char *name, const char *fallback = "")
{
    const char *value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string quoteConnValue(const std::string &value)
{
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string quoteIdent(const std::string &name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

PGconn *connectOrThrow(const std::string &conninfo)
{
    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect (" + conninfo + "): " + message);
    }
    return conn;
}

void execOn(PGconn *conn, const std::string &sql)
{
    PGresult *result = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    std::string message = ok ? "" : PQresultErrorMessage(result);
    PQclear(result);
    if (!ok)
        throw std::runtime_error(sql + ": " + message);
}

} // namespace

bool TestDatabase::available()
{
    return !env("VORNA_TEST_PGHOST").empty();
}

std::string TestDatabase::clusterConninfo(const std::string &dbname)
{
    std::string info = "host=" + quoteConnValue(env("VORNA_TEST_PGHOST")) + " dbname=" + quoteConnValue(dbname);
    const std::string user = env("VORNA_TEST_PGUSER");
    if (!user.empty())
        info += " user=" + quoteConnValue(user);
    return info;
}

TestDatabase::TestDatabase()
{
    if (!available()) {
        ADD_FAILURE() << "VORNA_TEST_PGHOST is not set: run the tests through scripts/run-tests.sh";
        throw std::runtime_error("no test cluster");
    }
    static std::atomic<int> counter{0};
    m_name = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    PGconn *admin = connectOrThrow(clusterConninfo());
    try {
        execOn(admin, "CREATE DATABASE " + quoteIdent(m_name) + " TEMPLATE "
                          + quoteIdent(env("VORNA_TEST_TEMPLATE", "vorna_template")) + " STRATEGY FILE_COPY");
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
}

TestDatabase::~TestDatabase()
{
    if (m_name.empty())
        return;
    try {
        PGconn *admin = connectOrThrow(clusterConninfo());
        execOn(admin, "DROP DATABASE IF EXISTS " + quoteIdent(m_name) + " WITH (FORCE)");
        PQfinish(admin);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "could not drop " << m_name << ": " << e.what();
    }
}

std::string TestDatabase::conninfo() const
{
    return clusterConninfo(m_name);
}

PGconn *TestDatabase::connect() const
{
    return connectOrThrow(conninfo());
}

void TestDatabase::exec(const std::string &sql) const
{
    PGconn *conn = connect();
    try {
        execOn(conn, sql);
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    PQfinish(conn);
}

std::string TestDatabase::scalar(const std::string &sql) const
{
    PGconn *conn = connect();
    PGresult *result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::string message = PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(conn);
        throw std::runtime_error(sql + ": " + message);
    }
    std::string value = PQntuples(result) > 0 && !PQgetisnull(result, 0, 0) ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(conn);
    return value;
}

} // namespace vorna::test
