// bench_register CONNINFO
//
// The property list on a database with the kit's `bench` scale (100,000 properties, 40,000
// ranchers), two lists:
//   one_rancher    the properties of the rancher with the most properties, his code typed in
//                  the rancher field and the field left for the grid;
//   all_ranchers   every rancher's properties: the list opened with ENTIDADE 0, the list's
//                  parameter set on the form's MainTable as a caller does before the form
//                  opens it (100,000 rows, the server's distance function twice a row).
// The list side: TF_PropriedadeRural shown and painted (offscreen platform). one_rancher is
// timed from leaving the field for the grid (the rancher look-up, the list, the current
// property's block history, the relationship and active checks of the rancher) to the form
// painted again into its backing store (repaint()); all_ranchers from closing the list and
// opening it again with ENTIDADE 0 (the list, the current property's block history) to the
// same painting.
// The raw side does the same work without our layers: the same statements, each through
// PQexecParams, one after the other as the list runs them, and a plain QTableView over a
// QStandardItemModel with the grid's columns, filled with every row of the list (the grid
// holds them all; the blocked ones in red, as the list draws them), shown in a window of the
// same size and painted with repaint(). Like the list, which opens its statement without a rancher when it
// is shown, it runs the list's statement once with a null parameter beforehand.
//
// Each run of each side happens in a child process of its own, so that each side's peak
// memory is its own: the growth of VmHWM (started afresh) over the resident size after the
// side's set-up. Three runs per side, medians reported. Prints "name: value" lines; ratios are
// the list over the raw side.
//
// VORNA_BENCH_SCREENSHOT=file.png saves the list of the last run as it was painted
// (one_rancher: file.png, all_ranchers: file-all.png), and the raw side's table beside it
// (file-raw.png, file-all-raw.png).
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
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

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
constexpr Oid kNumericOid = 1700;
// The window both sides are painted in: the list's own size.
constexpr int kWindowWidth = 1040;
constexpr int kWindowHeight = 560;
// The height of a row of the list's grid.
constexpr int kRowHeight = 20;
// CODIGO_TIPO_ENTIDADE of the ranchers, whose ID_TIPO_ENTIDADE the list reads when it is shown.
constexpr char kRancherTypeCode[] = "5";

using bench::Clock;
using bench::connectOrDie;
using bench::median;
using bench::since;

struct Sample {
    double seconds = 0;
    double peakMb = 0;  // growth of the peak resident size over the size after set-up
    double baseMb = 0;  // resident size after set-up
    double dataPeakMb = 0;  // the peak's growth before the painting
    int rows = 0;       // rows listed / received raw
    int shownRows = 0;  // rows in the grid's model / the raw table
    int ok = 0;
};

// What a list is about: the code typed (empty: the list opened with ENTIDADE 0), and the
// ID_ENTIDADE the list is opened with.
struct Lista {
    const char *name;
    std::string code;
    std::string entidade;
    bool everyRancher() const { return code.empty(); }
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

// A statement as our layer sends it: through the dialect pass, names made $n; every
// parameter a number. `names` are the parameters expected, in the order their values are given.
struct Statement {
    QByteArray text;
    std::vector<int> order;  // $n takes values[order[n - 1]]

    Statement(const QStringList &sql, const QStringList &names)
    {
        const db::ParsedSql parsed = db::parseParams(db::dialect::toPostgres(sql.join(QLatin1Char('\n'))));
        text = parsed.text.toUtf8();
        for (const QString &name : parsed.names) {
            const qsizetype at = names.indexOf(name, 0);
            if (at < 0) {
                std::fprintf(stderr, "unexpected parameter %s in\n%s\n", qPrintable(name), text.constData());
                std::exit(2);
            }
            order.push_back(int(at));
        }
    }

    // Runs the statement with values (nullptr: null); the rows, or the process ends.
    PGresult *run(PGconn *conn, std::initializer_list<const char *> values) const
    {
        const std::vector<const char *> given(values);
        std::vector<const char *> bound;
        for (const int at : order)
            bound.push_back(given.at(std::size_t(at)));
        const std::vector<Oid> types(bound.size(), kNumericOid);
        PGresult *result = PQexecParams(conn, text.constData(), int(bound.size()), types.data(), bound.data(),
                                        nullptr, nullptr, 0);
        bench::tuplesOrDie(result);
        return result;
    }
};

// The statements the list runs when the rancher field is left, its text fixed beforehand.
struct Statements {
    Statement rancher{property::rancherByCodeSql(), {QStringLiteral("ENTIDADE")}};
    Statement list{property::propertyListSql(), {QStringLiteral("ENTIDADE")}};
    Statement history{property::blockHistorySql(), {QStringLiteral("id_propriedade_rural")}};
    Statement relationship{property::rancherRelationshipSql(),
                           {QStringLiteral("ID_ENTIDADE"), QStringLiteral("ID_TIPO_ENTIDADE")}};
    Statement active{{QStringLiteral(" select ativa "), QStringLiteral("   from vorna_ven.entidade "),
                      QStringLiteral("  where id_entidade = :id_entidade ")},
                     {QStringLiteral("id_entidade")}};
};

// The value of a row's column by name, as text; empty when the column is missing.
QString textOf(const PGresult *result, int row, const char *column)
{
    const int c = PQfnumber(result, column);
    return c < 0 ? QString() : QString::fromUtf8(PQgetvalue(result, row, c), PQgetlength(result, row, c));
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

QApplication &offscreenApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_register";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void saveScreenshot(QWidget &window, const Lista &lista, const char *side)
{
    const char *path = std::getenv("VORNA_BENCH_SCREENSHOT");
    if (!path)
        return;
    QString file = QString::fromLocal8Bit(path);
    QString suffix = QLatin1String(lista.everyRancher() ? "-all" : "") + QLatin1String(side);
    file.replace(QStringLiteral(".png"), suffix + QStringLiteral(".png"));
    window.grab().save(file);
}

Sample runRaw(const char *conninfo, const Lista &lista)
{
    offscreenApplication();
    PGconn *conn = connectOrDie(conninfo);
    const Statements statements;
    // The rancher type the list reads when it is shown.
    const std::string rancherType = [&] {
        const Statement type(property::entityTypeSql(), {QStringLiteral("CODIGO_TIPO_ENTIDADE")});
        PGresult *result = type.run(conn, {kRancherTypeCode});
        std::string id = PQntuples(result) > 0 ? PQgetvalue(result, 0, PQfnumber(result, "id_tipo_entidade")) : "0";
        PQclear(result);
        return id;
    }();
    // The list runs its statement once, without a rancher, when it is shown; so does this
    // side, so that both find their server session equally warm.
    PQclear(statements.list.run(conn, {nullptr}));

    // A plain table with the grid's columns, empty, on the screen.
    static const struct {
        const char *field;
        const char *title;
        int width;
    } columns[] = {
        {"ID_PROPRIEDADE_RURAL", "Código", 69}, {"Inscrição Produtor", "Inscrição Produtor", 159},
        {"Nome", "Nome", 269},                  {"Cidade", "Cidade", 199},
        {"Bairro", "Bairro", 189},              {"UF", "UF", 29},
        {"Distancia KM", "Distância KM", 77},
    };
    constexpr int columnCount = int(std::size(columns));
    const auto titled = [&](QStandardItemModel &model) {
        for (int c = 0; c < columnCount; ++c)
            model.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(columns[c].title));
    };
    QStandardItemModel empty(0, columnCount);
    titled(empty);
    QStandardItemModel model(0, columnCount);
    titled(model);
    QTableView view;
    const auto sized = [&] {
        for (int c = 0; c < columnCount; ++c)
            view.setColumnWidth(c, columns[c].width);
    };
    view.setModel(&empty);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    sized();
    // Rows of the grid's height, without numbers, so that both paint as many rows.
    view.verticalHeader()->hide();
    view.verticalHeader()->setMinimumSectionSize(kRowHeight);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.resize(kWindowWidth, kWindowHeight);
    view.show();
    QApplication::processEvents();
    view.grab();

    bench::resetPeak();
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    sample.baseMb = startKb / 1024.0;
    const auto start = Clock::now();

    std::string entidade = lista.entidade;
    if (!lista.everyRancher()) {
        PGresult *rancher = statements.rancher.run(conn, {lista.code.c_str()});
        entidade = PQntuples(rancher) > 0 ? PQgetvalue(rancher, 0, PQfnumber(rancher, "id_entidade")) : "";
        PQclear(rancher);
    }
    PGresult *list = statements.list.run(conn, {entidade.c_str()});
    const int rows = PQntuples(list);
    if (rows > 0) {
        // The current property: the first one.
        const QByteArray first = textOf(list, 0, "\"ID_PROPRIEDADE_RURAL\"").toUtf8();
        PQclear(statements.history.run(conn, {first.constData()}));
    }
    bool confirmed = true;
    if (!lista.everyRancher()) {
        PGresult *relationship = statements.relationship.run(conn, {entidade.c_str(), rancherType.c_str()});
        confirmed = PQntuples(relationship) > 0;
        PQclear(relationship);
        PGresult *active = statements.active.run(conn, {entidade.c_str()});
        confirmed = confirmed && PQntuples(active) > 0 && std::strcmp(PQgetvalue(active, 0, 0), "0") != 0;
        PQclear(active);
    }

    // Every row into the table, as the grid holds them, the blocked properties in red; the
    // model filled before the view shows it, as a plain program loads a result.
    const int shown = rows;
    int fieldOf[columnCount];
    for (int c = 0; c < columnCount; ++c)
        fieldOf[c] = PQfnumber(list, (QByteArray("\"") + columns[c].field + '"').constData());
    const int situation = PQfnumber(list, "\"Situacao_Bloqueio\"");
    model.setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const bool blocked = situation >= 0 && std::strcmp(PQgetvalue(list, r, situation), "B") == 0;
        for (int c = 0; c < columnCount; ++c) {
            auto *item = new QStandardItem(
                fieldOf[c] < 0 ? QString()
                               : QString::fromUtf8(PQgetvalue(list, r, fieldOf[c]), PQgetlength(list, r, fieldOf[c])));
            if (blocked)
                item->setForeground(QColor(Qt::red));
            model.setItem(r, c, item);
        }
    }
    view.setModel(&model);
    sized();
    view.setCurrentIndex(model.index(0, 0));
    sample.dataPeakMb = bench::peakGrowthMb(startKb);
    view.repaint();
    sample.seconds = since(start);
    sample.peakMb = bench::peakGrowthMb(startKb);

    saveScreenshot(view, lista, "-raw");
    sample.rows = rows;
    sample.shownRows = model.rowCount();
    bool columnsFound = true;
    for (int c = 0; c < columnCount; ++c)
        columnsFound = columnsFound && fieldOf[c] >= 0;
    sample.ok = rows > 0 && confirmed && columnsFound;
    if (!columnsFound)
        std::fprintf(stderr, "a column of the grid is missing from the list's statement\n");
    PQclear(list);
    view.close();
    PQfinish(conn);
    return sample;
}

Sample runList(const char *conninfo, const Lista &lista)
{
    offscreenApplication();
    PGconn *conn = connectOrDie(conninfo);
    OkDialogs dialogs;
    ui::Dialogs::install(&dialogs);
    Sample sample;
    {
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);

        // The register on the screen, empty; the code typed, as the clerk leaves the field.
        TF_PropriedadeRural form;
        form.show();
        form.resize(kWindowWidth, kWindowHeight);
        QApplication::setActiveWindow(&form);
        QElapsedTimer waiting;
        waiting.start();
        while (!form.isActiveWindow() && waiting.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        form.grab();
        form.Edit1->setFocus(Qt::OtherFocusReason);
        if (!lista.everyRancher())
            form.Edit1->setText(QString::fromStdString(lista.code));
        QApplication::processEvents();

        bench::resetPeak();
        const long startKb = bench::statusKb("VmRSS");
        sample.baseMb = startKb / 1024.0;
        const auto start = Clock::now();
        if (lista.everyRancher()) {
            form.MainTable->close();
            form.MainTable->paramByName(QStringLiteral("ENTIDADE")).setAsFloat(0);
            form.MainTable->open();
        } else {
            form.DBGrid1->setFocus(Qt::TabFocusReason);
        }
        sample.dataPeakMb = bench::peakGrowthMb(startKb);
        // Painted into the window's own backing store, as the screen shows it.
        form.repaint();
        sample.seconds = since(start);
        sample.peakMb = bench::peakGrowthMb(startKb);

        saveScreenshot(form, lista, "");
        sample.rows = form.MainTable->active() ? form.MainTable->fetchedCount() : 0;
        sample.shownRows = form.DBGrid1->model()->rowCount();
        sample.ok = sample.rows > 0 && sample.shownRows > 0;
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
    // One untimed run of the raw side, so that both sides find the tables in the cache.
    inChild(runRaw, conninfo, lista);

    std::vector<double> rawTime, rawMem, rawBase, rawData, listTime, listMem, listBase, listData;
    Sample raw, list;
    for (int run = 0; run < kRuns; ++run) {
        raw = inChild(runRaw, conninfo, lista);
        list = inChild(runList, conninfo, lista);
        rawTime.push_back(raw.seconds);
        rawMem.push_back(raw.peakMb);
        rawBase.push_back(raw.baseMb);
        rawData.push_back(raw.dataPeakMb);
        listTime.push_back(list.seconds);
        listMem.push_back(list.peakMb);
        listBase.push_back(list.baseMb);
        listData.push_back(list.dataPeakMb);
    }
    const char *n = lista.name;
    if (lista.everyRancher())
        std::printf("%s_entidade: %s\n", n, lista.entidade.c_str());
    else
        std::printf("%s_code: %s\n", n, lista.code.c_str());
    std::printf("%s_raw_rows: %d\n", n, raw.rows);
    std::printf("%s_raw_table_rows: %d\n", n, raw.shownRows);
    std::printf("%s_list_rows_fetched: %d\n", n, list.rows);
    std::printf("%s_list_grid_rows: %d\n", n, list.shownRows);
    std::printf("%s_raw_time_s: %.4f\n", n, median(rawTime));
    std::printf("%s_list_time_s: %.4f\n", n, median(listTime));
    std::printf("%s_raw_peak_mb: %.2f\n", n, median(rawMem));
    std::printf("%s_list_peak_mb: %.2f\n", n, median(listMem));
    std::printf("%s_raw_peak_before_paint_mb: %.2f\n", n, median(rawData));
    std::printf("%s_list_peak_before_paint_mb: %.2f\n", n, median(listData));
    std::printf("%s_raw_base_rss_mb: %.1f\n", n, median(rawBase));
    std::printf("%s_list_base_rss_mb: %.1f\n", n, median(listBase));
    std::printf("ratio_time_%s: %.2f\n", n, median(listTime) / median(rawTime));
    std::printf("ratio_memory_%s: %.2f\n", n, median(listMem) / std::max(0.1, median(rawMem)));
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
    PQfinish(conn);

    const std::size_t a = busiest.find(' ');
    const std::size_t b = busiest.find(' ', a + 1);
    const Lista one{"one_rancher", busiest.substr(0, a), busiest.substr(a + 1, b - a - 1)};
    std::printf("runs: %d\n", kRuns);
    std::printf("one_rancher_properties: %s\n", busiest.substr(b + 1).c_str());
    measure(conninfo, one);
    measure(conninfo, Lista{"all_ranchers", std::string(), "0"});
    return 0;
}
