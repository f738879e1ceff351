#include "BenchSupport.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0 && line[keyLength] == ':')
            return std::atol(line.c_str() + keyLength + 1);
    }
    return 0;
}

void resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
}

double peakGrowthMb(long startKb)
{
    return double(statusKb("VmHWM") - startKb) / 1024.0;
}

const char *conninfoArgument(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONNINFO\n", argv[0]);
        std::exit(2);
    }
    return argv[1];
}

PGconn *connectOrDie(const char *conninfo)
{
    PGconn *conn = PQconnectdb(conninfo);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn));
        std::exit(2);
    }
    return conn;
}

void tuplesOrDie(const PGresult *result)
{
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQresultErrorMessage(result));
        std::exit(2);
    }
}

long long readRows(const PGresult *result, int rows)
{
    const int columns = PQnfields(result);
    long long checksum = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            checksum += PQgetlength(result, r, c) + PQgetvalue(result, r, c)[0];
    }
    return checksum;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
