#pragma once
// Raw libpq for the host database kit's tests: one connection to a test database, with
// statements that either must succeed (a failure fails the test with the server's text)
// or are expected to fail (their SQLSTATE and full message are returned).
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace hostdb {

using Param = std::optional<std::string>;

struct Result {
    bool ok = false;
    std::string sqlstate;
    std::string message; // the whole error text as libpq gives it ("ERROR:  ...\nDETAIL:  ...")
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::string affected; // PQcmdTuples
};

class PgSession {
public:
    explicit PgSession(const vorna::test::TestDatabase &db)
        : m_conn(db.connect())
    {
    }
    explicit PgSession(PGconn *conn)
        : m_conn(conn)
    {
    }
    ~PgSession()
    {
        if (m_conn)
            PQfinish(m_conn);
    }
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    PGconn *handle() const { return m_conn; }

    Result run(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        std::vector<const char *> values;
        for (const auto &p : params)
            values.push_back(p ? p->c_str() : nullptr);
        PGresult *res = PQexecParams(m_conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                                     nullptr, 0);
        Result r;
        const auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        r.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!r.ok) {
            const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
            r.sqlstate = state ? state : "";
            r.message = res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn);
            if (r.message.empty())
                r.message = PQerrorMessage(m_conn);
        } else {
            r.affected = PQcmdTuples(res);
            for (int i = 0; i < PQntuples(res); ++i) {
                std::vector<std::optional<std::string>> row;
                for (int j = 0; j < PQnfields(res); ++j)
                    row.push_back(PQgetisnull(res, i, j) ? std::nullopt
                                                         : std::optional<std::string>(PQgetvalue(res, i, j)));
                r.rows.push_back(std::move(row));
            }
        }
        PQclear(res);
        return r;
    }

    // Runs a statement that must succeed.
    Result ok(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        Result r = run(sql, params);
        EXPECT_TRUE(r.ok) << sql << "\n" << r.message;
        return r;
    }

    // The first column of the first row of a statement that must succeed; nullopt for a
    // NULL or no row.
    std::optional<std::string> value(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        Result r = ok(sql, params);
        if (r.rows.empty() || r.rows[0].empty())
            return std::nullopt;
        return r.rows[0][0];
    }

    // The same, for statements whose answer is never NULL.
    std::string text(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        return value(sql, params).value_or("<null>");
    }

    // Runs a statement that must fail, and returns its failure.
    Result fails(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        Result r = run(sql, params);
        EXPECT_FALSE(r.ok) << "expected a failure: " << sql;
        return r;
    }

private:
    PGconn *m_conn;
};

} // namespace hostdb
