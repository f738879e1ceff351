// bench_search CONNINFO
//
// The rancher search of the property list on a database with the kit's `bench` scale
// (1,000,000 entities, 40,000 ranchers): F_PesquisaGlobal5->Open on the list's statement, from
// the call to the first rows painted in the grid (offscreen platform; the dialog is rendered
// with grab() at the first turn of its modal loop), against raw libpq running the very same
// final statement with PQexec and reading the first screenful of rows.
//
// Each run of each side happens in a child process of its own, so that each side's peak
// memory is its own: the growth of VmHWM (started afresh) over the resident size after the side's set-up
// (connection; for the dialog side also the QApplication, the shared dialogs, and a stand-in
// for the register window already painted, as it is when the user presses F3). Three runs per
// side, medians reported. Prints "name: value" lines; ratios are the dialog over raw libpq.
//
// VORNA_BENCH_SCREENSHOT=file.png saves the dialog as it was painted (with VORNA_BENCH_SIDE).
// VORNA_BENCH_COLD=1 leaves the stand-in window out, so that the dialog side also pays for
// the first painting of any widget in the process (fonts, style).
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "search/SearchDialogs.h"
#include "search/SearchSql.h"
#include "ui/OrderByClause.h"
#include "ui/data/DBGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "BenchSupport.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 3;
// Rows read on the raw side: more than the grid shows.
constexpr int kScreenRows = 64;

// The statement the property list hands to the search on F3.
const char *const kRancherSearch =
    " Select /*PRG# 3397*/ e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ \"CPF/CNPJ\"  "
    "from vorna_ven.v_entidade e, vorna_pec.pecuarista p  where e.id_entidade = p.id_entidade ";

using bench::Clock;
using bench::connectOrDie;
using bench::median;
using bench::since;

struct Sample {
    double seconds = 0;
    double peakMb = 0;  // growth of the peak resident size over the size after set-up
    double baseMb = 0;  // resident size after set-up
    int rows = 0;       // rows in the grid / read raw
    int ok = 0;
};

// The statement as the dialog sends it: the wrapped lines, joined, through the dialect pass.
QString finalStatement()
{
    const QStringList lines{QString::fromLatin1(search::SelectLine), QString::fromUtf8(kRancherSearch),
                            QString::fromLatin1(search::CloseLine), QString::fromLatin1(ui::WhereMarker),
                            QString::fromLatin1(ui::OrderByMarker)};
    return db::dialect::toPostgres(lines.join(QLatin1Char('\n')));
}

bool coldGui()
{
    const char *cold = std::getenv("VORNA_BENCH_COLD");
    return cold && *cold && std::strcmp(cold, "0") != 0;
}

Sample runRaw(const char *conninfo)
{
    PGconn *conn = connectOrDie(conninfo);
    const QByteArray sql = finalStatement().toUtf8();
    bench::resetPeak();
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    sample.baseMb = startKb / 1024.0;
    const auto start = Clock::now();
    PGresult *result = PQexec(conn, sql.constData());
    bench::tuplesOrDie(result);
    const int rows = std::min(PQntuples(result), kScreenRows);
    const long long checksum = bench::readRows(result, rows);
    sample.seconds = since(start);
    sample.rows = rows;
    sample.ok = checksum != 0;
    PQclear(result);
    sample.peakMb = bench::peakGrowthMb(startKb);
    PQfinish(conn);
    return sample;
}

Sample runDialog(const char *conninfo)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_search";
    static char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    PGconn *conn = connectOrDie(conninfo);
    Sample sample;
    {
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);
        search::createSearchDialogs();

        // The register window the user pressed F3 in, already on the screen.
        QWidget registerWindow;
        if (!coldGui()) {
            auto *layout = new QVBoxLayout(&registerWindow);
            layout->addWidget(new QLineEdit(&registerWindow));
            layout->addWidget(new QTableView(&registerWindow));
            registerWindow.resize(800, 600);
            registerWindow.show();
            registerWindow.grab();
        }

        bench::resetPeak();
        const long startKb = bench::statusKb("VmRSS");
        sample.baseMb = startKb / 1024.0;
        TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
        Clock::time_point start;
        QTimer::singleShot(0, form, [&] {
            const QPixmap painted = form->grab();
            sample.seconds = since(start);
            if (const char *path = std::getenv("VORNA_BENCH_SCREENSHOT"))
                painted.save(QString::fromLocal8Bit(path));
            sample.rows = form->DBGrid1->model()->rowCount();
            // The raw side runs the very text the dialog sent.
            sample.ok = db::dialect::toPostgres(form->Query->sqlText()) == finalStatement();
            form->B_CancelaClick();
        });
        start = Clock::now();
        const QVariant result = form->Open(QString::fromUtf8(kRancherSearch), 1, 2, 3, pgWordSearch, QString());
        sample.peakMb = bench::peakGrowthMb(startKb);
        sample.ok = sample.ok && !result.isValid() && sample.rows > 0;
        search::freeSearchDialogs();
        database.detach();
    }
    PQfinish(conn);
    return sample;
}

// One side in a child process of its own; a run whose sample is not ok ends the benchmark.
Sample inChild(Sample (*side)(const char *), const char *conninfo)
{
    return bench::inChildOrDie<Sample>([&] { return side(conninfo); });
}

} // namespace

int main(int argc, char **argv)
{
    const char *conninfo = bench::conninfoArgument(argc, argv);

    // For profiling one side: VORNA_BENCH_SIDE=dialog or raw runs it once, in this process.
    if (const char *side = std::getenv("VORNA_BENCH_SIDE")) {
        const Sample sample = std::strcmp(side, "raw") == 0 ? runRaw(conninfo) : runDialog(conninfo);
        std::printf("%s_time_s: %.4f\n%s_peak_mb: %.1f\n%s_rows: %d\n", side, sample.seconds, side, sample.peakMb,
                    side, sample.rows);
        return 0;
    }

    // One untimed run of the raw statement, so that both sides find the tables in the cache.
    inChild(runRaw, conninfo);

    std::vector<double> rawTime, rawMem, rawBase, dialogTime, dialogMem, dialogBase;
    int dialogRows = 0, rawRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Sample raw = inChild(runRaw, conninfo);
        const Sample dialog = inChild(runDialog, conninfo);
        rawTime.push_back(raw.seconds);
        rawMem.push_back(raw.peakMb);
        rawBase.push_back(raw.baseMb);
        dialogTime.push_back(dialog.seconds);
        dialogMem.push_back(dialog.peakMb);
        dialogBase.push_back(dialog.baseMb);
        dialogRows = dialog.rows;
        rawRows = raw.rows;
    }
    std::printf("runs: %d\n", kRuns);
    std::printf("warm_gui: %s\n", coldGui() ? "no" : "yes");
    std::printf("raw_rows_read: %d\n", rawRows);
    std::printf("dialog_rows_in_grid: %d\n", dialogRows);
    std::printf("raw_time_s: %.4f\n", median(rawTime));
    std::printf("dialog_time_s: %.4f\n", median(dialogTime));
    std::printf("raw_peak_mb: %.1f\n", median(rawMem));
    std::printf("dialog_peak_mb: %.1f\n", median(dialogMem));
    std::printf("raw_base_rss_mb: %.1f\n", median(rawBase));
    std::printf("dialog_base_rss_mb: %.1f\n", median(dialogBase));
    std::printf("ratio_time: %.2f\n", median(dialogTime) / median(rawTime));
    std::printf("ratio_memory: %.2f\n", median(dialogMem) / std::max(0.1, median(rawMem)));
    return 0;
}
