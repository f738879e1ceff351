// bench_save CONNINFO
//
// Saving a property, as the record form saves it after the clerk changed one field: the
// property list's row (the list's statement for the property's rancher) put in edit, the
// telephone changed, and the save's unit of work (a transaction of its own: post, apply the
// list's cached update, commit). kSaves saves one after the other, alternating the value.
// The raw side sends the same update, as the system writes it, through PQexecParams between
// BEGIN and COMMIT. Any kit scale serves (the first property of the first rancher).
//
// Each run of each side happens in a child process of its own; three runs, medians. Prints
// "name: value" lines; the ratio is the register's time over the raw side's.
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlParams.h"
#include "db/UpdateSql.h"
#include "property/PropertyListStatements.h"

#include "BenchSupport.h"

#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSaves = 300;

using bench::Clock;
using bench::since;

struct Sample {
    double seconds = 0;
    int ok = 0;
};

struct Target {
    std::string property;
    std::string rancher;
};

std::string scalarOrDie(PGconn *conn, const char *sql)
{
    PGresult *result = PQexec(conn, sql);
    if (PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) != 1) {
        std::fprintf(stderr, "%s\n%s", sql, PQresultErrorMessage(result));
        std::exit(2);
    }
    std::string value = PQgetvalue(result, 0, 0);
    PQclear(result);
    return value;
}

void commandOrDie(PGconn *conn, PGresult *result)
{
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        std::exit(2);
    }
    PQclear(result);
}

QString telephone(int save)
{
    return QStringLiteral("67%1").arg(save % 2 == 0 ? 33330000 : 44440000);
}

Sample runRaw(const char *conninfo, const Target &target)
{
    PGconn *conn = bench::connectOrDie(conninfo);
    // The row's values as the list read them, and the update as the system writes it.
    const std::string read = "SELECT * FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = " + target.property;
    PGresult *row = PQexec(conn, read.c_str());
    bench::tuplesOrDie(row);
    const db::ParsedSql parsed =
        db::parseParams(db::dialect::toPostgres(property::propertyModifySql().join(QLatin1Char('\n'))));
    std::vector<QByteArray> values;
    std::vector<int> nulls;
    for (const QString &name : parsed.names) {
        QString column;
        if (name.compare(QLatin1String("OLD_ID_PROPRIEDADE_RURAL"), Qt::CaseInsensitive) == 0) {
            column = QStringLiteral("id_propriedade_rural");
        } else {
            for (const property::PropertyColumn &c : property::propertyColumns())
                if (QString::fromUtf8(c.field) == name)
                    column = QString::fromLatin1(c.column).toLower();
        }
        const int c = PQfnumber(row, column.toUtf8().constData());
        nulls.push_back(c < 0 || PQgetisnull(row, 0, c));
        values.push_back(c < 0 ? QByteArray() : QByteArray(PQgetvalue(row, 0, c)));
    }
    const int phone = int(parsed.names.indexOf(QStringLiteral("Telefone")));
    PQclear(row);
    const QByteArray text = parsed.text.toUtf8();

    Sample sample;
    const auto start = Clock::now();
    for (int save = 0; save < kSaves; ++save) {
        values[std::size_t(phone)] = telephone(save).toUtf8();
        nulls[std::size_t(phone)] = 0;
        std::vector<const char *> bound;
        for (std::size_t i = 0; i < values.size(); ++i)
            bound.push_back(nulls[i] ? nullptr : values[i].constData());
        commandOrDie(conn, PQexec(conn, "BEGIN"));
        commandOrDie(conn, PQexecParams(conn, text.constData(), int(bound.size()), nullptr, bound.data(), nullptr,
                                        nullptr, 0));
        commandOrDie(conn, PQexec(conn, "COMMIT"));
    }
    sample.seconds = since(start);
    sample.ok = 1;
    PQfinish(conn);
    return sample;
}

Sample runRegister(const char *conninfo, const Target &target)
{
    PGconn *conn = bench::connectOrDie(conninfo);
    Sample sample;
    {
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);
        db::Query list;
        db::UpdateSql update;
        property::setPropertyListStatements(list, update);
        list.setCachedUpdates(true);
        list.setUpdateObject(&update);
        list.paramByName(QStringLiteral("ENTIDADE")).setValue(std::stod(target.rancher));
        list.open();
        if (!list.locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), std::stod(target.property)))
            return sample;
        const auto start = Clock::now();
        for (int save = 0; save < kSaves; ++save) {
            list.edit();
            list.fieldByName(QStringLiteral("Telefone"))->setAsString(telephone(save));
            db::Transaction unit(database, "vorna_grava");
            list.post();
            list.applyUpdates();
            unit.commit();
            list.commitUpdates();
        }
        sample.seconds = since(start);
        sample.ok = 1;
    }
    PQfinish(conn);
    return sample;
}

} // namespace

int main(int argc, char **argv)
{
    const char *conninfo = bench::conninfoArgument(argc, argv);
    PGconn *conn = bench::connectOrDie(conninfo);
    Target target;
    target.property = scalarOrDie(conn, "SELECT min(id_propriedade_rural) FROM vorna_pec.propriedade_rural");
    target.rancher = scalarOrDie(conn, ("SELECT id_entidade FROM vorna_pec.propriedade_rural "
                                        "WHERE id_propriedade_rural = " + target.property).c_str());
    PQfinish(conn);

    std::vector<double> raw, ours;
    for (int run = 0; run < kRuns; ++run) {
        raw.push_back(bench::inChildOrDie<Sample>([&] { return runRaw(conninfo, target); }, "raw").seconds);
        ours.push_back(bench::inChildOrDie<Sample>([&] { return runRegister(conninfo, target); }, "register").seconds);
    }
    std::printf("saves: %d\n", kSaves);
    std::printf("runs: %d\n", kRuns);
    std::printf("raw_save_ms: %.3f\n", bench::median(raw) * 1000.0 / kSaves);
    std::printf("register_save_ms: %.3f\n", bench::median(ours) * 1000.0 / kSaves);
    std::printf("ratio_save_time: %.2f\n", bench::median(ours) / bench::median(raw));
    return 0;
}
