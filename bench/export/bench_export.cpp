// bench_export CONNINFO
//
// The two ways the register writes files, on a database with the kit's `bench` scale
// (100,000 properties), each against a raw baseline doing the same work without the product:
//
//  (a) xlsx: exportar_excel2 of the print form over a query of 100,000 rows x 12 columns
//      (numbers, a date, texts), read forward-only as a report screen's own query is, from
//      opening the query to the saved file, against libpq in
//      single-row mode feeding libxlsxwriter (constant-memory mode) the very same cells; and,
//      for reference, against the same writer fed from one PQexec result.
//  (b) pdf: the "Dados Gerais" property report of every rancher (the report form's own query
//      and layout, through the report engine's PDF output), from opening the query to the
//      written file, against libpq in single-row mode and QPdfWriter drawing the same lines
//      (header, range line, column titles, group frames, one line per property, group rules,
//      footer) straight onto the pages.
//
// Each run of each side happens in a child process of its own, so that each side's peak
// memory is its own: the growth of VmHWM (started afresh) over the resident size after the
// side's set-up (connection; for the product also the QApplication and the form). Three runs
// per side, medians reported. Prints "name: value" lines; ratios are the product over the
// baseline.
//
// VORNA_BENCH_KEEP=folder keeps the files written (xlsx_raw.xlsx, xlsx_product.xlsx,
// pdf_raw.pdf, pdf_product.pdf) in that folder; otherwise they go to a temporary folder.
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "property/PropertyReportSql.h"
#include "property/TF_RPropriedadeRural.h"
#include "report/Report.h"
#include "report/TF_Print_Form5.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/data/DBRadioGroup.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <libpq-fe.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 3;

// 100,000 rows x 12 columns: four numbers, a date and seven texts.
const char *const kExportStatement =
    "SELECT p.id_propriedade_rural \"Código\", e.codigo_entidade \"Pecuarista\", e.nome \"Nome do Pecuarista\", "
    "p.descricao \"Propriedade\", p.inscricao_produtor \"Inscrição\", p.cep \"CEP\", p.endereco \"Endereço\", "
    "p.bairro \"Bairro\", p.aliquota_funrural \"Alíquota\", p.area_propriedade \"Área\", "
    "e.data_cadastro \"Cadastro\", p.latitude \"Latitude\" "
    "FROM vorna_pec.propriedade_rural p JOIN vorna_ven.entidade e ON e.id_entidade = p.id_entidade "
    "ORDER BY p.id_propriedade_rural LIMIT 100000";

using bench::Clock;
using bench::connectOrDie;
using bench::median;
using bench::since;

struct Sample {
    double seconds = 0;
    double peakMb = 0;  // growth of the peak resident size over the size after set-up
    double baseMb = 0;  // resident size after set-up
    int rows = 0;       // rows written
    int pages = 0;      // pages of a PDF
    long long bytes = 0;
    int ok = 0;
};

QString g_folder;

QString outputPath(const char *name)
{
    return g_folder + QLatin1Char('/') + QString::fromLatin1(name);
}

// Pages of a PDF file: its page objects.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = file.readAll();
    int pages = 0;
    for (qsizetype at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1)) {
        if (data.mid(at + 11, 1) != "s")
            ++pages;
    }
    return pages;
}

// Runs the statement in single-row mode, handing each row to `row` (the first call, with
// row index -1, carries the result's columns only).
template <typename F>
bool singleRows(PGconn *conn, const QByteArray &sql, const F &row)
{
    if (!PQsendQuery(conn, sql.constData()) || !PQsetSingleRowMode(conn))
        return false;
    bool ok = true;
    bool first = true;
    int index = 0;
    while (PGresult *result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE) {
            if (first) {
                row(result, -1);
                first = false;
            }
            row(result, index++);
        } else if (status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "%s", PQresultErrorMessage(result));
            ok = false;
        } else if (first) {
            row(result, -1);
            first = false;
        }
        PQclear(result);
    }
    return ok;
}

bool isNumberType(Oid oid)
{
    return oid == 20 || oid == 21 || oid == 23 || oid == 700 || oid == 701 || oid == 1700;
}

bool isDateType(Oid oid)
{
    return oid == 1082 || oid == 1114 || oid == 1184;
}

// ---- (a) xlsx --------------------------------------------------------------------------------

// Single-row mode (wholeResult false) or the whole result at once with PQexec (true).
Sample xlsxRaw(const char *conninfo, bool wholeResult)
{
    PGconn *conn = connectOrDie(conninfo);
    const QString path = outputPath(wholeResult ? "xlsx_raw_pqexec.xlsx" : "xlsx_raw.xlsx");
    QFile::remove(path);
    const QByteArray file = path.toLocal8Bit();
    bench::resetPeak();
    const long startKb = bench::statusKb("VmRSS");
    Sample sample;
    sample.baseMb = startKb / 1024.0;
    const auto start = Clock::now();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Relatório");
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(workbook);
    format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
    std::vector<Oid> types;
    const QByteArray sql = db::dialect::toPostgres(QString::fromUtf8(kExportStatement)).toUtf8();
    // One row of the result: `line` of `result` (row 0 in single-row mode) into sheet row row + 1.
    auto write = [&](const PGresult *result, int row, int line0) {
        const int columns = PQnfields(result);
        if (row < 0) {
            for (int c = 0; c < columns; ++c) {
                types.push_back(PQftype(result, c));
                worksheet_write_string(sheet, 0, lxw_col_t(c), PQfname(result, c), nullptr);
            }
            return;
        }
        const lxw_row_t line = lxw_row_t(row + 1);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, line0, c))
                continue;
            const char *text = PQgetvalue(result, line0, c);
            if (isNumberType(types[std::size_t(c)])) {
                worksheet_write_number(sheet, line, lxw_col_t(c), std::strtod(text, nullptr), nullptr);
            } else if (isDateType(types[std::size_t(c)])) {
                lxw_datetime when{};
                std::sscanf(text, "%d-%d-%d %d:%d:%lf", &when.year, &when.month, &when.day, &when.hour, &when.min,
                            &when.sec);
                worksheet_write_datetime(sheet, line, lxw_col_t(c), &when,
                                         types[std::size_t(c)] == 1082 ? dateFormat : dateTimeFormat);
            } else {
                worksheet_write_string(sheet, line, lxw_col_t(c), text, nullptr);
            }
        }
        sample.rows = row + 1;
    };
    bool ok = true;
    if (wholeResult) {
        PGresult *result = PQexec(conn, sql.constData());
        ok = PQresultStatus(result) == PGRES_TUPLES_OK;
        if (ok) {
            write(result, -1, 0);
            for (int r = 0; r < PQntuples(result); ++r)
                write(result, r, r);
        }
        PQclear(result);
    } else {
        ok = singleRows(conn, sql, [&](const PGresult *result, int row) { write(result, row, 0); });
    }
    const lxw_error saved = workbook_close(workbook);
    sample.seconds = since(start);
    sample.peakMb = bench::peakGrowthMb(startKb);
    sample.bytes = QFile(path).size();
    sample.ok = ok && saved == LXW_NO_ERROR && sample.rows > 0;
    PQfinish(conn);
    return sample;
}

Sample runXlsxRaw(const char *conninfo)
{
    return xlsxRaw(conninfo, false);
}

Sample runXlsxRawPqexec(const char *conninfo)
{
    return xlsxRaw(conninfo, true);
}

// Answers every question of the product with No (the spreadsheet is not opened).
class NoDialogs : public ui::Dialogs {
public:
    int messages = 0;
    QString last;
    ui::MsgButton messageDlg(const QString &text, ui::MsgType, ui::MsgButtons buttons, ui::MsgButton) override
    {
        ++messages;
        last = text;
        return buttons.testFlag(ui::MsgButton::No) ? ui::MsgButton::No : ui::MsgButton::OK;
    }
    ui::MsgButton messageBox(const QString &, const QString &text, ui::MsgType type, ui::MsgButtons buttons,
                             ui::MsgButton defaultButton) override
    {
        return messageDlg(text, type, buttons, defaultButton);
    }
    void showMessage(const QString &text) override { last = text; }
    bool inputQuery(const QString &, const QString &, QString &) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    bool printerDialog(QPrinter &) override { return false; }
};

QApplication &application()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_export";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

Sample runXlsxProduct(const char *conninfo)
{
    application();
    PGconn *conn = connectOrDie(conninfo);
    const QString path = outputPath("xlsx_product.xlsx");
    QFile::remove(path);
    Sample sample;
    {
        NoDialogs dialogs;
        ui::Dialogs::install(&dialogs);
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);
        TF_Print_Form5 form;
        // The export starts from the print form on screen, as the user sees it: what showing
        // any window first costs the process is paid before the measure, as in the host.
        form.show();
        QApplication::processEvents();
        db::Query query;
        query.setSql(QString::fromUtf8(kExportStatement));
        query.setUniDirectional(true);

        bench::resetPeak();
        const long startKb = bench::statusKb("VmRSS");
        sample.baseMb = startKb / 1024.0;
        const auto start = Clock::now();
        query.open();
        form.exportar_excel2(query, path);
        sample.seconds = since(start);
        sample.peakMb = bench::peakGrowthMb(startKb);
        sample.rows = query.recordCount();
        sample.bytes = QFile(path).size();
        // The only message is the offer to open the finished file.
        sample.ok = dialogs.messages == 1 && dialogs.last.startsWith(QStringLiteral("Exportação concluída"))
            && sample.bytes > 0;
        if (!sample.ok)
            std::fprintf(stderr, "exportar_excel2: %s\n", dialogs.last.toLocal8Bit().constData());
        query.close();
        database.detach();
        ui::Dialogs::install(nullptr);
    }
    PQfinish(conn);
    return sample;
}

// ---- (b) pdf ---------------------------------------------------------------------------------

// The "Dados Gerais" page, drawn by hand in millimetres as the report form lays it out.
class RawPdfReport {
public:
    RawPdfReport(const QString &path, const QImage &logo, const QString &user)
        : m_writer(path), m_logo(logo), m_user(user)
    {
        m_writer.setResolution(1200);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        m_base.setFamily(QStringLiteral("DejaVu Sans"));
        m_title = font(16, true);
        m_range = font(9, true, true);
        m_label = font(9, true);
        m_value = font(8);
        m_group = font(10, true);
        m_footerBrand = font(8, false, true);
        m_footerLabel = font(9);
        m_printed = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
    }

    bool begin()
    {
        if (!m_painter.begin(&m_writer))
            return false;
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_ppm = m_writer.resolution() / 25.4;
        for (const QFont *f : {&m_title, &m_range, &m_label, &m_value, &m_group, &m_footerBrand, &m_footerLabel})
            m_ascent.push_back({f, QFontMetricsF(*f, &m_writer).ascent() / m_ppm});
        return true;
    }

    // One row of the report query.
    void row(const QString &range, const QString &rancher, const QStringList &values)
    {
        if (!m_pageOpen)
            newPage(range);
        if (rancher != m_rancher) {
            if (!m_rancher.isEmpty())
                groupFooter(range);
            m_rancher = rancher;
            ensure(kGroupHeader, range);
            groupHeader();
        }
        ensure(kLine, range);
        const double y = m_y + 0.3 + 0.35;
        text(m_value, QRectF(0, y, 35, 4.25), values[0]);
        text(m_value, QRectF(36, y, 83, 4.25), values[1]);
        text(m_value, QRectF(120, y, 41, 4.25), values[2]);
        text(m_value, QRectF(162, y, 8, 4.25), values[3]);
        text(m_value, QRectF(171, y, kWidth - 171, 4.25), values[4], Qt::AlignRight);
        m_y += kLine;
    }

    int finish(const QString &range)
    {
        if (!m_pageOpen)
            newPage(range);
        if (!m_rancher.isEmpty())
            groupFooter(range);
        footer();
        m_painter.end();
        return m_page;
    }

private:
    static constexpr double kLeft = 6.35, kTop = 6.35, kWidth = 210 - 2 * 6.35;
    static constexpr double kBottom = 297 - 6.35 - 11.43;  // from the top margin's edge
    static constexpr double kFooter = 1.3 + 4.6 + 0.5;
    static constexpr double kHeader = 23 + 4.6 + 0.5;
    static constexpr double kGroupHeader = 9, kLine = 4.6, kGroupFooter = 2;

    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f = m_base;
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    // Millimetres from the printable area's top left corner to device units.
    QPointF at(double x, double y) const { return QPointF((kLeft + x) * m_ppm, (kTop + y) * m_ppm); }

    // One line of text on its baseline, left or right aligned in the box.
    void text(const QFont &f, const QRectF &box, const QString &value, Qt::Alignment align = Qt::AlignLeft)
    {
        if (value.isEmpty())
            return;
        if (m_font != &f) {
            m_painter.setFont(f);
            m_font = &f;
        }
        double ascent = 0;
        for (const auto &[font, mm] : m_ascent) {
            if (font == &f)
                ascent = mm;
        }
        double x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - m_painter.fontMetrics().horizontalAdvance(value) / m_ppm;
        m_painter.setPen(Qt::black);
        m_painter.drawText(at(x, box.top() + ascent), value);
    }

    void rule(double y)
    {
        m_painter.setPen(QPen(Qt::black, 0.2 * m_ppm));
        m_painter.drawLine(at(0, y), at(kWidth, y));
    }

    void frame(const QRectF &box)
    {
        m_painter.setPen(QPen(Qt::black, 0.2 * m_ppm));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRectF(at(box.left(), box.top()), at(box.right(), box.bottom())));
    }

    // A new page when the height does not fit; true when one was started.
    bool ensure(double height, const QString &range)
    {
        if (m_y + height <= kBottom - kFooter)
            return false;
        footer();
        newPage(range);
        return true;
    }

    void groupHeader()
    {
        frame(QRectF(0, m_y + 1, kWidth, 6.5));
        text(m_group, QRectF(2, m_y + 1.8, 25, 5), QStringLiteral("Pecuarista"));
        text(m_group, QRectF(28, m_y + 1.8, kWidth - 30, 5), m_rancher);
        m_y += kGroupHeader;
    }

    void newPage(const QString &range)
    {
        if (m_pageOpen)
            m_writer.newPage();
        m_pageOpen = true;
        ++m_page;
        if (!m_logo.isNull()) {
            const QSizeF size = QSizeF(m_logo.size()).scaled(QSizeF(40, 14), Qt::KeepAspectRatio);
            m_painter.drawImage(QRectF(at(0, 0), at(size.width(), size.height())), m_logo);
        }
        text(m_title, QRectF(44, 2, kWidth - 44, 9), QStringLiteral("Propriedades Rurais - Dados Gerais"),
             Qt::AlignRight);
        rule(15);
        text(m_range, QRectF(0, 15.8, kWidth, 5), range);
        rule(21.5);
        text(m_label, QRectF(0, 23, 35, 4.6), QStringLiteral("Inscrição Produto"));
        text(m_label, QRectF(36, 23, 83, 4.6), QStringLiteral("Nome"));
        text(m_label, QRectF(120, 23, 41, 4.6), QStringLiteral("Cidade"));
        text(m_label, QRectF(162, 23, 8, 4.6), QStringLiteral("UF"));
        text(m_label, QRectF(171, 23, kWidth - 171, 4.6), QStringLiteral("Distância KM"), Qt::AlignRight);
        m_y = kHeader;
    }

    void groupFooter(const QString &range)
    {
        ensure(kGroupFooter, range);
        rule(m_y + 0.8);
        m_y += kGroupFooter;
    }

    void footer()
    {
        const double y = kBottom - kFooter;
        rule(y + 0.5);
        text(m_footerBrand, QRectF(0, y + 1.3, 40, 4.6), QStringLiteral("QUORVIX Software"));
        text(m_footerLabel, QRectF(45, y + 1.3, 15, 4.6), QStringLiteral("Usuário:"));
        text(m_value, QRectF(60, y + 1.65, 45, 4.25), m_user);
        text(m_footerLabel, QRectF(108, y + 1.3, 16, 4.6), QStringLiteral("Emissão:"));
        text(m_value, QRectF(124, y + 1.65, 30, 4.25), m_printed);
        text(m_footerLabel, QRectF(160, y + 1.3, 15, 4.6), QStringLiteral("Página:"));
        text(m_value, QRectF(175, y + 1.65, kWidth - 175, 4.25), QString::number(m_page), Qt::AlignRight);
    }

    QPdfWriter m_writer;
    QPainter m_painter;
    double m_ppm = 1;
    std::vector<std::pair<const QFont *, double>> m_ascent;  // ascent in mm of each font
    const QFont *m_font = nullptr;
    QImage m_logo;
    QString m_user;
    QString m_printed;
    QFont m_base, m_title, m_range, m_label, m_value, m_group, m_footerBrand, m_footerLabel;
    QString m_rancher;
    bool m_pageOpen = false;
    int m_page = 0;
    double m_y = 0;
};

// The report query with the bounds written in, as the form sends it for codes 0 and 0.
QByteArray reportStatement()
{
    QString sql = property::relatorioPropriedadesSql().join(QLatin1Char('\n'));
    sql.replace(QStringLiteral(":PECUARISTA_INICIAL"), QStringLiteral("0::numeric"));
    sql.replace(QStringLiteral(":PECUARISTA_FINAL"), QStringLiteral("0::numeric"));
    return db::dialect::toPostgres(sql).toUtf8();
}

// "##,###,##0.00" with Brazilian separators.
QString distance(const char *text)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(std::strtod(text, nullptr), 'f', 2);
}

Sample runPdfRaw(const char *conninfo)
{
    application();
    PGconn *conn = connectOrDie(conninfo);
    const QString path = outputPath("pdf_raw.pdf");
    QFile::remove(path);
    Sample sample;
    // The logo and the user, as the report's before-print step reads them.
    QImage logo;
    QString user;
    if (PGresult *r = PQexec(conn, "SELECT logotipo, session_user FROM vorna_fis.empresa WHERE codigo_empresa = 1")) {
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            std::size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(r, 0, 0)), &length);
            logo.loadFromData(bytes, int(length));
            PQfreemem(bytes);
            user = QString::fromUtf8(PQgetvalue(r, 0, 1));
        }
        PQclear(r);
    }
    const QByteArray sql = reportStatement();
    bench::resetPeak();
    const long startKb = bench::statusKb("VmRSS");
    sample.baseMb = startKb / 1024.0;
    const auto start = Clock::now();
    bool ok;
    {
        RawPdfReport pdf(path, logo, user);
        ok = pdf.begin();
        int cRange = -1, cRancher = -1, cValues[5] = {-1, -1, -1, -1, -1};
        QString range;
        ok = ok && singleRows(conn, sql, [&](const PGresult *result, int row) {
            if (row < 0) {
                cRange = PQfnumber(result, "\"INTERVALO_PECUARISTA\"");
                cRancher = PQfnumber(result, "\"PECUARISTA\"");
                const char *names[] = {"\"Inscrição Produtor\"", "\"Nome_Propriedade\"", "\"Cidade\"", "\"UF\"",
                                       "\"Distancia KM\""};
                for (int i = 0; i < 5; ++i)
                    cValues[i] = PQfnumber(result, names[i]);
                return;
            }
            range = QString::fromUtf8(PQgetvalue(result, 0, cRange));
            QStringList values;
            for (int i = 0; i < 4; ++i)
                values << QString::fromUtf8(PQgetvalue(result, 0, cValues[i]));
            values << distance(PQgetvalue(result, 0, cValues[4]));
            pdf.row(range, QString::fromUtf8(PQgetvalue(result, 0, cRancher)), values);
            sample.rows = row + 1;
        });
        sample.pages = pdf.finish(range);
    }
    sample.seconds = since(start);
    sample.peakMb = bench::peakGrowthMb(startKb);
    sample.bytes = QFile(path).size();
    sample.ok = ok && sample.rows > 0 && sample.bytes > 0;
    PQfinish(conn);
    return sample;
}

Sample runPdfProduct(const char *conninfo)
{
    application();
    PGconn *conn = connectOrDie(conninfo);
    const QString path = outputPath("pdf_product.pdf");
    QFile::remove(path);
    Sample sample;
    {
        NoDialogs dialogs;
        ui::Dialogs::install(&dialogs);
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(conn);
        {
            TF_RPropriedadeRural form;
            form.edtPecuaristaInicial->setValue(0);
            form.edtPecuaristaFinal->setValue(0);
            form.rgImprimir->setItemIndex(0);

            bench::resetPeak();
            const long startKb = bench::statusKb("VmRSS");
            sample.baseMb = startKb / 1024.0;
            const auto start = Clock::now();
            report::Report &relatorio = form.PreparaRelatorio();
            relatorio.exportPdf(path);
            sample.seconds = since(start);
            sample.peakMb = bench::peakGrowthMb(startKb);
            sample.rows = form.q_PropriedadeRural->recordCount();
            sample.bytes = QFile(path).size();
            sample.ok = relatorio.dataSet() == form.q_PropriedadeRural && sample.bytes > 0 && dialogs.messages == 0;
            form.q_PropriedadeRural->close();
        }
        database.detach();
        ui::Dialogs::install(nullptr);
    }
    PQfinish(conn);
    sample.pages = pdfPages(path);
    return sample;
}

// One side in a child process of its own; a run whose sample is not ok ends the benchmark.
Sample inChild(Sample (*side)(const char *), const char *conninfo)
{
    return bench::inChildOrDie<Sample>([&] { return side(conninfo); });
}

struct Series {
    std::vector<double> time, memory, base;
    Sample last;
    void add(const Sample &s)
    {
        time.push_back(s.seconds);
        memory.push_back(s.peakMb);
        base.push_back(s.baseMb);
        last = s;
    }
    void print(const char *name) const
    {
        std::printf("%s_time_s: %.3f\n", name, median(time));
        std::printf("%s_peak_mb: %.1f\n", name, median(memory));
        std::printf("%s_base_rss_mb: %.1f\n", name, median(base));
        std::printf("%s_rows: %d\n", name, last.rows);
        if (last.pages)
            std::printf("%s_pages: %d\n", name, last.pages);
        std::printf("%s_file_kb: %lld\n", name, last.bytes / 1024);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const char *conninfo = bench::conninfoArgument(argc, argv);
    QTemporaryDir temporary;
    const char *keep = std::getenv("VORNA_BENCH_KEEP");
    g_folder = keep && *keep ? QString::fromLocal8Bit(keep) : temporary.path();

    // For profiling one side: VORNA_BENCH_SIDE=xlsx_raw, xlsx_product, pdf_raw or pdf_product
    // runs it once, in this process.
    const std::pair<const char *, Sample (*)(const char *)> sides[] = {
        {"xlsx_raw", runXlsxRaw}, {"xlsx_raw_pqexec", runXlsxRawPqexec}, {"xlsx_product", runXlsxProduct}, {"pdf_raw", runPdfRaw}, {"pdf_product", runPdfProduct}};
    if (const char *side = std::getenv("VORNA_BENCH_SIDE")) {
        for (const auto &[name, run] : sides) {
            if (std::strcmp(side, name) == 0) {
                const Sample s = run(conninfo);
                std::printf("%s_time_s: %.3f\n%s_peak_mb: %.1f\n%s_rows: %d\n%s_pages: %d\nok: %d\n", name, s.seconds,
                            name, s.peakMb, name, s.rows, name, s.pages, s.ok);
                return 0;
            }
        }
        std::fprintf(stderr, "unknown side %s\n", side);
        return 2;
    }

    // One untimed run of each baseline, so that every side finds the tables in the cache.
    inChild(runXlsxRaw, conninfo);
    inChild(runPdfRaw, conninfo);

    Series xlsxRaw, xlsxRawPqexec, xlsxProduct, pdfRaw, pdfProduct;
    for (int run = 0; run < kRuns; ++run) {
        xlsxRaw.add(inChild(runXlsxRaw, conninfo));
        xlsxRawPqexec.add(inChild(runXlsxRawPqexec, conninfo));
        xlsxProduct.add(inChild(runXlsxProduct, conninfo));
        pdfRaw.add(inChild(runPdfRaw, conninfo));
        pdfProduct.add(inChild(runPdfProduct, conninfo));
    }
    std::printf("runs: %d\n", kRuns);
    xlsxRaw.print("xlsx_raw");
    xlsxRawPqexec.print("xlsx_raw_pqexec");
    xlsxProduct.print("xlsx_product");
    pdfRaw.print("pdf_raw");
    pdfProduct.print("pdf_product");
    std::printf("ratio_xlsx_time: %.2f\n", median(xlsxProduct.time) / median(xlsxRaw.time));
    std::printf("ratio_xlsx_memory: %.2f\n", median(xlsxProduct.memory) / std::max(0.1, median(xlsxRaw.memory)));
    // The same over the baseline that reads the whole result at once (PQexec), for reference.
    std::printf("ratio_xlsx_time_vs_pqexec: %.2f\n", median(xlsxProduct.time) / median(xlsxRawPqexec.time));
    std::printf("ratio_xlsx_memory_vs_pqexec: %.2f\n",
                median(xlsxProduct.memory) / std::max(0.1, median(xlsxRawPqexec.memory)));
    std::printf("ratio_pdf_time: %.2f\n", median(pdfProduct.time) / median(pdfRaw.time));
    std::printf("ratio_pdf_memory: %.2f\n", median(pdfProduct.memory) / std::max(0.1, median(pdfRaw.memory)));
    return 0;
}
