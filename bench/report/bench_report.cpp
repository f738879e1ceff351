// bench_report [ROWS]
//
// Writes a listing of ROWS rows (100,000 by default) of six columns from an in-memory table to
// PDF two ways: through the report engine (page header with a title and a line, column
// header, detail, page footer with the date of printing and the page number) and through
// QPdfWriter drawing the same texts and lines directly, with the same fonts and page breaks.
// Each run happens in a child process of its own, so that each side's peak memory is its
// own; three runs per side, medians reported. Prints "name: value" lines; ratios are the
// engine over the direct drawing.
#include "db/Field.h"
#include "db/FormatDateTime.h"
#include "db/FormatFloat.h"
#include "db/MemTable.h"
#include "report/Report.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr double kRowMm = 4.5;
constexpr double kLeft = 10, kTop = 10, kBottom = 10;
constexpr double kHeaderMm = 14, kColumnHeaderMm = 6, kFooterMm = 7;

struct Column {
    const char *field;
    const char *title;
    double left, width; // mm within the printable area
    bool right;
};
const Column kColumns[] = {
    {"CODIGO", "Código", 0, 18, true},    {"NOME", "Nome", 20, 60, false},
    {"CIDADE", "Cidade", 82, 40, false},  {"UF", "UF", 124, 8, false},
    {"DISTANCIA", "Distância", 134, 25, true}, {"DATA", "Data", 161, 25, false},
};

void fill(db::MemTable &table, int rows)
{
    table.addField("CODIGO", db::FieldType::Integer);
    table.addField("NOME", db::FieldType::String, 60);
    table.addField("CIDADE", db::FieldType::String, 40);
    table.addField("UF", db::FieldType::String, 2);
    table.addField("DISTANCIA", db::FieldType::Float);
    table.addField("DATA", db::FieldType::Date);
    table.open();
    table.fieldByName("DISTANCIA")->setDisplayFormat("##,###,##0.00");
    table.disableControls();
    static const char *cities[] = {"Campo Grande", "Dourados", "Três Lagoas", "Corumbá", "Ponta Porã"};
    const QDate base(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        table.append();
        table.field(0)->setAsInteger(i + 1);
        table.field(1)->setAsString(QStringLiteral("Fazenda Santa Maria do Rio %1").arg(i * 7919 % 100000));
        table.field(2)->setAsString(QString::fromUtf8(cities[i % 5]));
        table.field(3)->setAsString("MS");
        table.field(4)->setAsFloat((i * 37 % 100000) / 7.0);
        table.field(5)->setAsDate(base.addDays(i % 1500));
        table.post();
    }
    table.enableControls();
}

QFont font(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void viaEngine(db::MemTable &table, const QString &path)
{
    report::Report r;
    r.setDataSet(&table);
    r.title = "Listagem";
    auto *ph = r.pageHeader();
    ph->height = kHeaderMm;
    auto *t = ph->addLabel({0, 2, 190, 8}, "Listagem de Propriedades");
    t->font = font(14, true);
    t->alignment = Qt::AlignRight;
    ph->addLine({0, 12, 190, 0});
    auto *ch = r.columnHeader();
    ch->height = kColumnHeaderMm;
    auto *d = r.detail();
    d->height = kRowMm;
    for (const Column &c : kColumns) {
        auto *l = ch->addLabel({c.left, 1, c.width, 4.5}, QString::fromUtf8(c.title));
        l->font = font(8, true);
        l->alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
        auto *f = d->addField({c.left, 0.25, c.width, 4}, QString::fromUtf8(c.field));
        f->font = font(8);
        f->alignment = l->alignment;
    }
    auto *pf = r.pageFooter();
    pf->height = kFooterMm;
    pf->addLine({0, 1, 190, 0});
    auto *e = pf->addSystemField({0, 2, 80, 4.5}, report::SystemData::DateTime, "Emissão: ");
    e->font = font(8);
    auto *n = pf->addSystemField({150, 2, 40, 4.5}, report::SystemData::PageNumber, "Página: ");
    n->font = font(8);
    n->alignment = Qt::AlignRight;
    r.exportPdf(path);
}

void viaQPdfWriter(db::MemTable &table, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    const double ppm = 1200 / 25.4;
    const QFont title = font(14, true), bold = font(8, true), plain = font(8);
    const QFontMetricsF fmPlain(plain, &writer), fmBold(bold, &writer), fmTitle(title, &writer);
    const QDateTime now = QDateTime::currentDateTime();
    auto text = [&](const QFont &f, const QFontMetricsF &fm, double left, double top, double width, bool right,
                    const QString &s) {
        p.setFont(f);
        double x = left;
        if (right)
            x = left + width - fm.horizontalAdvance(s) / ppm;
        p.drawText(QPointF(x * ppm, top * ppm + fm.ascent()), s);
    };
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * ppm);
    int page = 0;
    double y = 0;
    const double bottom = 297 - kBottom - kFooterMm;
    auto header = [&] {
        ++page;
        text(title, fmTitle, kLeft, kTop + 2, 190, true, "Listagem de Propriedades");
        p.setPen(pen);
        p.drawLine(QPointF(kLeft * ppm, (kTop + 12) * ppm), QPointF((kLeft + 190) * ppm, (kTop + 12) * ppm));
        p.setPen(Qt::black);
        for (const Column &c : kColumns)
            text(bold, fmBold, kLeft + c.left, kTop + kHeaderMm + 1, c.width, c.right, QString::fromUtf8(c.title));
        y = kTop + kHeaderMm + kColumnHeaderMm;
    };
    auto footer = [&] {
        const double top = 297 - kBottom - kFooterMm;
        p.setPen(pen);
        p.drawLine(QPointF(kLeft * ppm, (top + 1) * ppm), QPointF((kLeft + 190) * ppm, (top + 1) * ppm));
        p.setPen(Qt::black);
        text(plain, fmPlain, kLeft, top + 2, 80, false, "Emissão: " + db::formatDateTime("dd/mm/yyyy hh:nn:ss", now));
        text(plain, fmPlain, kLeft + 150, top + 2, 40, true, QStringLiteral("Página: %1").arg(page));
    };
    header();
    std::vector<db::Field *> fields;
    for (const Column &c : kColumns)
        fields.push_back(table.fieldByName(QString::fromUtf8(c.field)));
    table.disableControls();
    for (table.first(); !table.eof(); table.next()) {
        if (y + kRowMm > bottom + 0.001) {
            footer();
            writer.newPage();
            header();
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            const Column &c = kColumns[i];
            text(plain, fmPlain, kLeft + c.left, y + 0.25, c.width, c.right, fields[i]->displayText());
        }
        y += kRowMm;
    }
    table.enableControls();
    footer();
    p.end();
}

struct Sample {
    double seconds = 0;
    double peakMb = 0;
    double fileMb = 0;
};

// One side, run in a child process of its own. A failed run is reported and counts with
// zero figures; the benchmark goes on.
Sample runChild(bool engine, int rows)
{
    Sample s;
    const bool ok = bench::runInChild(s, [&] {
        int argc = 1;
        char name[] = "bench_report";
        char *argv[] = {name, nullptr};
        QApplication app(argc, argv);
        db::MemTable table;
        fill(table, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.pdf");
        const long before = bench::statusKb("VmRSS");
        const auto start = bench::Clock::now();
        if (engine)
            viaEngine(table, path);
        else
            viaQPdfWriter(table, path);
        Sample sample;
        sample.seconds = bench::since(start);
        sample.peakMb = bench::peakGrowthMb(before);
        sample.fileMb = QFileInfo(path).size() / 1048576.0;
        return sample;
    });
    if (!ok)
        std::fprintf(stderr, "child failed\n");
    return s;
}

using bench::median;

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::vector<double> et, em, dt, dm;
    double ef = 0, df = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Sample d = runChild(false, rows);
        const Sample e = runChild(true, rows);
        dt.push_back(d.seconds);
        dm.push_back(d.peakMb);
        et.push_back(e.seconds);
        em.push_back(e.peakMb);
        ef = e.fileMb;
        df = d.fileMb;
    }
    std::printf("rows: %d\n", rows);
    std::printf("qpdfwriter_seconds: %.3f\n", median(dt));
    std::printf("engine_seconds: %.3f\n", median(et));
    std::printf("time_ratio: %.2f\n", median(et) / median(dt));
    std::printf("qpdfwriter_peak_mb: %.1f\n", median(dm));
    std::printf("engine_peak_mb: %.1f\n", median(em));
    std::printf("qpdfwriter_file_mb: %.1f\n", df);
    std::printf("engine_file_mb: %.1f\n", ef);
    return 0;
}
