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

PGconn *connectOrDie(const char *conninfo)
{
    PGconn *conn = PQconnectdb(conninfo);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn));
        std::exit(2);
    }
    return conn;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
