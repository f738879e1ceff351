#pragma once
// A fresh database per test with the session's connection "Data_Base" adopting a libpq
// handle to it, as the host hands it over. Server errors are printed with their SQL.
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <memory>

namespace dbtest {

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testDb = std::make_unique<vorna::test::TestDatabase>();
        handle = testDb->connect();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adoptHandle(handle);
    }

    void TearDown() override
    {
        database.reset();
        if (handle)
            PQfinish(handle);
        testDb.reset();
    }

    // Runs SQL on the test's own connection (through the layer), printing server errors.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        try {
            database->execSql(sql, params);
        } catch (const db::DatabaseError &e) {
            FAIL() << e.technicalText().toStdString();
        }
    }

    // A first column of a first row, read on a connection of its own.
    std::string scalar(const std::string &sql) const { return testDb->scalar(sql); }

    std::unique_ptr<vorna::test::TestDatabase> testDb;
    PGconn *handle = nullptr;
    std::unique_ptr<db::Database> database;
};

} // namespace dbtest
