#pragma once
// A PostgreSQL cluster of one test's own, made as scripts/pg-cluster.sh makes the shared one
// (a temporary folder, a unix socket, no TCP), with the host database kit installed in its
// database "vorna". The test may stop and start it; the tests that run beside it on the shared
// cluster never notice. Gone with the object.
#include <string>

namespace vorna::test {

class PrivateCluster {
public:
    // Throws (and fails the test) when the cluster cannot be made.
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    // libpq connection string of a database of the cluster.
    std::string conninfo(const std::string &dbname = "vorna") const;
    // Stops the server at once (the sessions are cut as by a crash) / starts it again.
    void stop();
    void start();

private:
    void run(const std::string &command) const;

    std::string m_dir;
    std::string m_bin;
};

} // namespace vorna::test
