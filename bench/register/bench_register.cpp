// bench_register CONNINFO
//
// The property list on a database with the kit's `bench` scale (100,000 properties, 40,000
// ranchers), two lists:
//   one_rancher    the properties of the rancher with the most properties;
//   all_ranchers   a code that no entity has, which lists every rancher's properties
//                  (ENTIDADE 0: 100,000 rows, the server's distance function twice a row).
// The list side: TF_PropriedadeRural shown and painted (offscreen platform), the code typed
// in its field; timed from leaving the field for the grid (the rancher look-up, the list,
// the checks of the code, the current property's block history, the answer to the message of
// an unknown code) to the form painted again into its backing store (repaint()). The raw
// side: the very statement the list sends, with the same parameter, through PQexecParams, and
// the first screenful of rows read; like the list, which opens its statement without a
// rancher when it is shown, it runs the statement once with a null parameter beforehand.
//
// Each run of each side happens in a child process of its own, so that each side's peak
// memory is its own: the growth of VmHWM (started afresh) over the resident size after the
// side's set-up. Three runs per side, medians reported. Prints "name: value" lines; ratios are
// the list over raw libpq.
//
// VORNA_BENCH_SCREENSHOT=file.png saves the list of the last run as it was painted
// (one_rancher: file.png, all_ranchers: file-all.png).
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "db/SqlParams.h"
#include "property/PropertyListStatements.h"
#include "property/TF_PropriedadeRural.h"
#include "ui/Dialogs.h"
#include "ui/data/DBGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>

#include "BenchSupport.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
// Rows read on the raw side: more than the grid shows.
constexpr int kScreenRows = 64;
constexpr Oid kNumericOid = 1700;

using bench::Clock;
using bench::connectOrDie;
using bench::median;
using bench::since;

struct Sample {
    double seconds = 0;
    double peakMb = 0;  // growth of the peak resident size over the size after set-up
    double baseMb = 0;  // resident size after set-up
    double dataPeakMb = 0;  // the list: the peak's growth before the painting
    int rows = 0;       // rows listed / received raw
    int ok = 0;
};

// What a list is about: the code typed, and the ID_ENTIDADE the list is opened with.
struct Lista {
    const char *name;
    std::string code;
    std::string entidade;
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

// The list's statement as the list sends it: through the dialect pass, names made $n.
db::ParsedSql finalStatement()
{
    return db::parseParams(db::dialect::toPostgres(property::propertyListSql().join(QLatin1Char('\n'))));
}

// The messages of the list answered with OK, as the clerk does.
class OkDialogs : public ui::Dialogs {
public:
    ui::MsgButton messageDlg(const QString &, ui::MsgType, ui::MsgButtons, ui::MsgButton) override
    {
        return ui::MsgButton::OK;
    }
    ui::MsgButton messageBox(const QString &, const QString &, ui::MsgType, ui::MsgButtons, ui::MsgButton) override
    {
        return ui::MsgButton::OK;
    }
    void showMessage(const QString &) override {}
    bool inputQuery(const QString &, const QString &, QString &) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool printerDialog(QPrinter &) override { return false; }
};

Sample runRaw(const char *conninfo, const Lista &lista)
{
    PGconn *conn = connectOrDie(conninfo);
    const db::ParsedSql statement = finalStatement();
    const QByteArray sql = statement.text.toUtf8();
    if (statement.names.size() != 1) {
        std::fprintf(stderr, "unexpected parameters: %s\n", qPrintable(statement.names.join(QLatin1Char(','))));
        std::exit(2);
    }
    const Oid types[] = {kNumericOid};
    // The list runs its statement once, without a rancher, when it is shown; so does this
    // side, so that both find their server session equally warm.
    const char *none[] = {nullptr};
    PQclear(PQexecParams(conn, sql.constData(), 1, types, none, nullptr, nullptr, 0));

    bench::resetPeak();
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    sample.baseMb = startKb / 1024.0;
    const auto start = Clock::now();
    const char *values[] = {lista.entidade.c_str()};
    PGresult *result = PQexecParams(conn, sql.constData(), 1, types, values, nullptr, nullptr, 0);
    bench::tuplesOrDie(result);
    const int rows = std::min(PQntuples(result), kScreenRows);
    const long long checksum = bench::readRows(result, rows);
    sample.seconds = since(start);
    sample.rows = PQntuples(result);
    sample.ok = checksum != 0;
    PQclear(result);
    sample.peakMb = bench::peakGrowthMb(startKb);
    PQfinish(conn);
    return sample;
}

Sample runList(const char *conninfo, const Lista &lista)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_register";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    PGconn *conn = connectOrDie(conninfo);
    OkDialogs dialogs;
    ui::Dialogs::install(&dialogs);
    Sample sample;
    {
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);

        // The register on the screen, empty, the code typed: as the clerk leaves the field.
        TF_PropriedadeRural form;
        form.show();
        QApplication::setActiveWindow(&form);
        QElapsedTimer waiting;
        waiting.start();
        while (!form.isActiveWindow() && waiting.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        form.grab();
        form.Edit1->setFocus(Qt::OtherFocusReason);
        form.Edit1->setText(QString::fromStdString(lista.code));
        QApplication::processEvents();

        bench::resetPeak();
        const long startKb = bench::statusKb("VmRSS");
        sample.baseMb = startKb / 1024.0;
        const auto start = Clock::now();
        form.DBGrid1->setFocus(Qt::TabFocusReason);
        sample.dataPeakMb = bench::peakGrowthMb(startKb);
        // Painted into the window's own backing store, as the screen shows it.
        form.repaint();
        sample.seconds = since(start);
        sample.peakMb = bench::peakGrowthMb(startKb);

        if (const char *path = std::getenv("VORNA_BENCH_SCREENSHOT")) {
            QString file = QString::fromLocal8Bit(path);
            if (std::strcmp(lista.name, "all_ranchers") == 0)
                file.replace(QStringLiteral(".png"), QStringLiteral("-all.png"));
            form.grab().save(file);
        }
        sample.rows = form.MainTable->active() ? form.MainTable->fetchedCount() : 0;
        sample.ok = sample.rows > 0 && form.DBGrid1->model()->rowCount() > 0;
        form.close();
        database.detach();
    }
    ui::Dialogs::install(nullptr);
    PQfinish(conn);
    return sample;
}

// One side in a child process of its own; a run whose sample is not ok ends the benchmark.
Sample inChild(Sample (*side)(const char *, const Lista &), const char *conninfo, const Lista &lista)
{
    return bench::inChildOrDie<Sample>([&] { return side(conninfo, lista); }, lista.name);
}

void measure(const char *conninfo, const Lista &lista)
{
    // One untimed run of the raw statement, so that both sides find the tables in the cache.
    inChild(runRaw, conninfo, lista);

    std::vector<double> rawTime, rawMem, rawBase, listTime, listMem, listBase, listData;
    int rawRows = 0, listRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Sample raw = inChild(runRaw, conninfo, lista);
        const Sample list = inChild(runList, conninfo, lista);
        rawTime.push_back(raw.seconds);
        rawMem.push_back(raw.peakMb);
        rawBase.push_back(raw.baseMb);
        listTime.push_back(list.seconds);
        listMem.push_back(list.peakMb);
        listBase.push_back(list.baseMb);
        listData.push_back(list.dataPeakMb);
        rawRows = raw.rows;
        listRows = list.rows;
    }
    const char *n = lista.name;
    std::printf("%s_code: %s\n", n, lista.code.c_str());
    std::printf("%s_raw_rows: %d\n", n, rawRows);
    std::printf("%s_list_rows: %d\n", n, listRows);
    std::printf("%s_raw_time_s: %.4f\n", n, median(rawTime));
    std::printf("%s_list_time_s: %.4f\n", n, median(listTime));
    std::printf("%s_raw_peak_mb: %.2f\n", n, median(rawMem));
    std::printf("%s_list_peak_mb: %.2f\n", n, median(listMem));
    std::printf("%s_list_peak_before_paint_mb: %.2f\n", n, median(listData));
    std::printf("%s_raw_base_rss_mb: %.1f\n", n, median(rawBase));
    std::printf("%s_list_base_rss_mb: %.1f\n", n, median(listBase));
    std::printf("ratio_time_%s: %.2f\n", n, median(listTime) / median(rawTime));
    std::printf("ratio_memory_%s: %.2f\n", n, median(listMem) / std::max(0.1, median(rawMem)));
    if (rawRows != listRows)
        std::printf("%s_warning: the list has %d rows, raw libpq %d\n", n, listRows, rawRows);
}

} // namespace

int main(int argc, char **argv)
{
    const char *conninfo = bench::conninfoArgument(argc, argv);

    PGconn *conn = connectOrDie(conninfo);
    // The rancher with the most properties (the lowest code among equals).
    const std::string busiest = scalarOrDie(
        conn, "SELECT e.codigo_entidade || ' ' || e.id_entidade || ' ' || count(*) FROM vorna_pec.propriedade_rural p "
              "JOIN vorna_ven.entidade e ON e.id_entidade = p.id_entidade GROUP BY e.codigo_entidade, e.id_entidade "
              "ORDER BY count(*) DESC, e.codigo_entidade LIMIT 1");
    const std::string unknown = scalarOrDie(conn, "SELECT max(codigo_entidade) + 1 FROM vorna_ven.entidade");
    PQfinish(conn);

    const std::size_t a = busiest.find(' ');
    const std::size_t b = busiest.find(' ', a + 1);
    const Lista one{"one_rancher", busiest.substr(0, a), busiest.substr(a + 1, b - a - 1)};
    std::printf("runs: %d\n", kRuns);
    std::printf("one_rancher_properties: %s\n", busiest.substr(b + 1).c_str());
    measure(conninfo, one);
    measure(conninfo, Lista{"all_ranchers", unknown, "0"});
    return 0;
}
