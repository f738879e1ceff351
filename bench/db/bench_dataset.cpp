// bench_dataset CONNINFO
//
// Creates 100,000 rows of 12 columns (numbers, texts, a date, a timestamp, a flag) in the
// database of CONNINFO, then reads every value of every row of the same statement two ways:
// through db::Query (open, every field's value, next) and through raw libpq (PQexec, every
// value with PQgetvalue). Each run happens in a child process of its own, so that each side's
// peak memory is its own; three runs per side, medians reported. Prints "name: value" lines,
// ratios are the dataset layer over raw libpq.
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"

#include "BenchSupport.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 3;
constexpr const char *kStatement =
    "SELECT id, codigo_entidade, area, aliquota, distancia, nome, endereco, bairro, uf, "
    "data_validade, momento, habilitado FROM vorna_bench_dataset ORDER BY id";

using bench::Clock;
using bench::connectOrDie;
using bench::median;
using bench::since;

struct Sample {
    double seconds = 0;
    double peakMb = 0;       // peak resident memory above the child's start
    double firstScreenMs = 0; // open and the first 50 rows (the dataset layer only)
    long long checksum = 0;
};

void execOrDie(PGconn *conn, const char *sql)
{
    PGresult *result = PQexec(conn, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", sql, PQresultErrorMessage(result));
        std::exit(2);
    }
    PQclear(result);
}

void createRows(const char *conninfo)
{
    PGconn *conn = connectOrDie(conninfo);
    execOrDie(conn, "DROP TABLE IF EXISTS vorna_bench_dataset");
    execOrDie(conn, "CREATE TABLE vorna_bench_dataset ("
                    " id numeric PRIMARY KEY, codigo_entidade numeric, area numeric(15,3), aliquota numeric(5,2),"
                    " distancia numeric, nome varchar(60), endereco varchar(60), bairro varchar(40), uf char(2),"
                    " data_validade date, momento timestamp, habilitado boolean)");
    const std::string insert =
        "INSERT INTO vorna_bench_dataset SELECT g, 100000 + g % 5000, (g * 7.125) % 100000, 1 + (g % 300) / 100.0,"
        " (g % 997) * 1.5, 'FAZENDA SÃO JOÃO ' || g, 'RODOVIA BR-163 KM ' || (g % 900), 'ZONA RURAL ' || (g % 50),"
        " (ARRAY['MS','MT','GO','PA','SP'])[1 + g % 5], DATE '1960-01-01' + (g % 30000),"
        " TIMESTAMP '2001-02-03 04:05:06' + g * INTERVAL '37 minutes', g % 2 = 0"
        " FROM generate_series(1, " + std::to_string(kRows) + ") g";
    execOrDie(conn, insert.c_str());
    execOrDie(conn, "ANALYZE vorna_bench_dataset");
    PQfinish(conn);
}

Sample runRaw(const char *conninfo)
{
    PGconn *conn = connectOrDie(conninfo);
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    const auto start = Clock::now();
    PGresult *result = PQexec(conn, kStatement);
    bench::tuplesOrDie(result);
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char *value = PQgetvalue(result, r, c);
            sample.checksum += value[0];
        }
    }
    PQclear(result);
    sample.seconds = since(start);
    sample.peakMb = bench::peakGrowthMb(startKb);
    PQfinish(conn);
    return sample;
}

Sample runQuery(const char *conninfo)
{
    PGconn *conn = connectOrDie(conninfo);
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(conn);
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    const auto start = Clock::now();
    {
        db::Query query;
        query.sql() << QString::fromLatin1(kStatement);
        query.open();
        const QList<db::Field *> fields = query.fields();
        int row = 0;
        while (!query.eof()) {
            for (const db::Field *field : fields) {
                const QVariant value = field->value();
                sample.checksum += value.isValid() ? 1 : 0;
            }
            if (++row == 50)
                sample.firstScreenMs = since(start) * 1000.0;
            query.next();
        }
        query.close();
    }
    sample.seconds = since(start);
    sample.peakMb = bench::peakGrowthMb(startKb);
    database.close();
    PQfinish(conn);
    return sample;
}

// One side in a child process of its own.
Sample inChild(Sample (*side)(const char *), const char *conninfo)
{
    return bench::inChildOrDie<Sample>([&] { return side(conninfo); });
}

} // namespace

int main(int argc, char **argv)
{
    const char *conninfo = bench::conninfoArgument(argc, argv);
    createRows(conninfo);

    // For profiling one side: VORNA_BENCH_SIDE=query or raw runs it once, in this process.
    if (const char *side = std::getenv("VORNA_BENCH_SIDE")) {
        const Sample sample = std::strcmp(side, "raw") == 0 ? runRaw(conninfo) : runQuery(conninfo);
        std::printf("%s_time_s: %.3f\n%s_peak_mb: %.1f\n", side, sample.seconds, side, sample.peakMb);
        return 0;
    }

    std::vector<double> rawTime, rawMem, queryTime, queryMem, firstScreen;
    for (int run = 0; run < kRuns; ++run) {
        const Sample raw = inChild(runRaw, conninfo);
        const Sample query = inChild(runQuery, conninfo);
        rawTime.push_back(raw.seconds);
        rawMem.push_back(raw.peakMb);
        queryTime.push_back(query.seconds);
        queryMem.push_back(query.peakMb);
        firstScreen.push_back(query.firstScreenMs);
    }
    std::printf("rows: %d\n", kRows);
    std::printf("columns: 12\n");
    std::printf("runs: %d\n", kRuns);
    std::printf("raw_time_s: %.3f\n", median(rawTime));
    std::printf("query_time_s: %.3f\n", median(queryTime));
    std::printf("raw_peak_mb: %.1f\n", median(rawMem));
    std::printf("query_peak_mb: %.1f\n", median(queryMem));
    std::printf("query_first_screen_ms: %.2f\n", median(firstScreen));
    std::printf("ratio_time: %.2f\n", median(queryTime) / median(rawTime));
    std::printf("ratio_memory: %.2f\n", median(queryMem) / median(rawMem));
    return 0;
}
