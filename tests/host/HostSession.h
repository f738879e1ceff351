#pragma once
// A test database, a connection that plays the host's, and the library loaded in this
// process; unloaded again after each test.
#include "TestDatabase.h"
#include "plugin/Library.h"

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace hosttest {

class HostSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database = std::make_unique<vorna::test::TestDatabase>();
        m_host = m_database->connect();
        host::library::load();
    }
    void TearDown() override
    {
        host::library::unload();
        if (m_host)
            PQfinish(m_host);
        m_host = nullptr;
        m_database.reset();
    }

    // A statement on the host's connection, with text parameters $1, $2, …
    void hostExec(const std::string &sql, std::initializer_list<std::string> params = {})
    {
        PGresult *result = run(sql, params);
        PQclear(result);
    }
    // The first column of the first row ("" for NULL or no row), on the host's connection.
    std::string hostScalar(const std::string &sql, std::initializer_list<std::string> params = {})
    {
        PGresult *result = run(sql, params);
        std::string value = PQntuples(result) > 0 && !PQgetisnull(result, 0, 0) ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return value;
    }
    // A session row as the host writes it.
    void writeSessionRow(const std::string &name, const std::string &value, int position)
    {
        hostExec("INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ($1, $2, $3::numeric)",
                 {name, value, std::to_string(position)});
    }

    std::unique_ptr<vorna::test::TestDatabase> m_database;
    PGconn *m_host = nullptr;

private:
    PGresult *run(const std::string &sql, std::initializer_list<std::string> params)
    {
        std::vector<const char *> values;
        for (const std::string &param : params)
            values.push_back(param.c_str());
        PGresult *result = PQexecParams(m_host, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                                        nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(sql + ": " + message);
        }
        return result;
    }
};

} // namespace hosttest
