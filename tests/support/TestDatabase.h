#pragma once
// A private database for one test, cloned from the template that the test command builds
// once from the host database kit. The database is dropped when the object goes.
//
// The test command exports where the private cluster listens:
//   VORNA_TEST_PGHOST      unix-socket folder of the cluster
//   VORNA_TEST_PGUSER      user to connect as (postgres when run as root)
//   VORNA_TEST_TEMPLATE    name of the template database (kit installed at scale small)
#include <libpq-fe.h>
#include <string>

namespace vorna::test {

class TestDatabase {
public:
    // Clones the template into a new database; fails the current test when the cluster
    // is not reachable (run the tests through the README's test command).
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &name() const { return m_name; }
    // libpq connection string of this database.
    std::string conninfo() const;
    // A new connection to this database; the caller owns it (PQfinish). Never null:
    // a failed connection fails the test and throws.
    PGconn *connect() const;
    // Runs one statement on a short-lived connection; throws with the server's text on failure.
    void exec(const std::string &sql) const;
    // The first column of the first row of a query, as text ("" for NULL or no row).
    std::string scalar(const std::string &sql) const;

    // Connection string of the cluster's maintenance database.
    static std::string clusterConninfo(const std::string &dbname = "postgres");
    // True when the test command has exported a cluster.
    static bool available();

private:
    std::string m_name;
};

} // namespace vorna::test
