/*
 * Builds a throwaway PostgreSQL cluster for one test and drives it through shell commands. The
 * constructor picks the server's program folder, makes a temporary folder, runs initdb, appends
 * settings that limit the server to a unix socket inside that folder, starts it, creates the
 * database and installs the kit. stop and start run pg_ctl on the same data folder. The destructor
 * stops the server at once and deletes the folder. Commands go through run, which turns any
 * non-zero exit into a test failure plus an exception.
 */
#include "PrivateCluster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <libpq-fe.h>

namespace vorna::test {

namespace {

// Under root the server programs, initdb's superuser and the connection user are all postgres;
// otherwise they are the current login.
bool asRoot()
{
    return geteuid() == 0;
}

// The first line a shell command prints.
std::string output(const std::string &command)
{
    std::string line;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        if (fgets(buffer, sizeof buffer, pipe))
            line = buffer;
        pclose(pipe);
    }
    // Only the first line (at most 511 bytes) is kept; its line ending is stripped so it can be
    // pasted into a command. A failed popen or no output gives an empty string.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

PrivateCluster::PrivateCluster()
{
    const char *bin = std::getenv("PG_BIN");
    // A non-empty PG_BIN wins; otherwise the highest version folder, by sort -V, is used.
    m_bin = bin && *bin ? bin : output("ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1");
    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
    char folder[] = "/tmp/vorna-own.XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("cannot make a folder for the private cluster");
    m_dir = folder;
    run("mkdir -p '" + m_dir + "/s'");
    if (asRoot())
        run("chown -R postgres:postgres '" + m_dir + "' && chmod 755 '" + m_dir + "'");
    run("'" + m_bin + "/initdb' -D '" + m_dir + "/data' -U " + (asRoot() ? std::string("postgres") : output("id -un"))
        + " --auth=trust --locale=C.UTF-8 --encoding=UTF8 >'" + m_dir + "/initdb.log' 2>&1");
    {
        std::ofstream conf(m_dir + "/data/postgresql.conf", std::ios::app);
        conf << "listen_addresses = ''\n"
             << "unix_socket_directories = '" << m_dir << "/s'\n"
             << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
             << "timezone = 'America/Sao_Paulo'\n";
    }
    start();
    run("psql '" + conninfo("postgres") + "' -q -X -v ON_ERROR_STOP=1 -c 'CREATE DATABASE vorna' >/dev/null");
    run(std::string("'") + VORNA_HOSTDB_INSTALL + "' '" + conninfo() + "' --scale small");
}

PrivateCluster::~PrivateCluster()
{
    if (m_dir.empty())
        return;
    std::string stop = "'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -m immediate -w stop >/dev/null 2>&1";
    if (asRoot())
        stop = "cd / && runuser -u postgres -- sh -c \"" + stop + "\"";
    // Exit codes are ignored so that teardown never throws.
    [[maybe_unused]] const int stopped = std::system(stop.c_str());
    [[maybe_unused]] const int removed = std::system(("rm -rf '" + m_dir + "'").c_str());
}

std::string PrivateCluster::conninfo(const std::string &dbname) const
{
    return "host=" + m_dir + "/s dbname=" + dbname + " user=" + (asRoot() ? std::string("postgres") : output("id -un"));
}

void PrivateCluster::stop()
{
    run("'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -m immediate -w stop >/dev/null");
}

void PrivateCluster::start()
{
    run("'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -l '" + m_dir + "/server.log' -w -t 60 start >/dev/null");
}

void PrivateCluster::run(const std::string &command) const
{
    // As root the server's programs run as postgres, from a folder it may enter.
    const std::string line = asRoot() && command.find(m_bin) != std::string::npos
        ? "cd / && runuser -u postgres -- sh -c \"" + command + "\""
        : command;
    // The exception stops the caller at once; ADD_FAILURE records which command failed.
    if (std::system(line.c_str()) != 0) {
        ADD_FAILURE() << "failed: " << line;
        throw std::runtime_error("private cluster: " + line);
    }
}

} // namespace vorna::test
