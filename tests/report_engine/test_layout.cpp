// The layout of bands onto pages, checked on the engine's laid-out items.
#include "ReportTestSupport.h"

#include "report/ReportPage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reporttest;
using report::BandKind;

namespace {

// A grouped report: title, page header, group header / footer, detail with a memo, footer.
struct GroupedReport {
    // The table the report reads; rows are added after construction, before layout.
    Rows rows;
    report::Report r;
    // The detail memo, kept so a test can read its set geometry.
    report::DataText *memo = nullptr;
    // Set only by the memo test, which adds a label below the memo.
    report::Label *after = nullptr;

    // The detail is 5 mm high by default; the memo tests pass 10 to make room for a second
    // element.
    explicit GroupedReport(double detailHeight = 5)
    {
        r.title = QStringLiteral("Relatório de teste");
        r.setDataSet(&rows.table);
        auto *title = r.titleBand();
        title->height = 12;
        // Prints r.title; named so tests can find it on each page.
        auto *t = title->addSystemField({0, 2, 190, 8}, report::SystemData::ReportTitle);
        t->name = QStringLiteral("Titulo");
        t->font.setPointSize(14);

        auto *ph = r.pageHeader();
        ph->height = 8;
        ph->addLabel({0, 1, 100, 5}, QStringLiteral("Cabeçalho"))->name = QStringLiteral("Cabecalho");

        report::Group *g = r.addGroup(QStringLiteral("GRUPO"));
        g->header()->height = 7;
        auto *gh = g->header()->addField({0, 1, 100, 5}, QStringLiteral("GRUPO"));
        gh->prefix = QStringLiteral("Grupo: ");
        gh->name = QStringLiteral("GrupoCab");
        g->footer()->height = 6;
        auto *gf = g->footer()->addField({0, 1, 100, 5}, QStringLiteral("GRUPO"));
        gf->prefix = QStringLiteral("Fim do grupo ");
        gf->name = QStringLiteral("GrupoRod");

        auto *d = r.detail();
        d->height = detailHeight;
        d->addField({0, 0.5, 60, 4}, QStringLiteral("NOME"));
        auto *v = d->addField({60, 0.5, 30, 4}, QStringLiteral("VALOR"));
        // This pattern gives dot groups and a decimal comma: 1234.5 prints as "1.234,50".
        v->displayFormat = QStringLiteral("#,##0.00");
        v->alignment = Qt::AlignRight;
        memo = d->addMemo({95, 0.5, 60, 4}, QStringLiteral("OBS"));
        memo->name = QStringLiteral("Memo");

        auto *pf = r.pageFooter();
        pf->height = 6;
        // Page N of M needs the total, so the footer reads "Página 1 de 1" on a one-page report.
        auto *n = pf->addSystemField({150, 1, 40, 4}, report::SystemData::PageNofM, QStringLiteral("Página "));
        n->name = QStringLiteral("Pagina");
        n->alignment = Qt::AlignRight;
    }
};

} // namespace

// The page header comes before the title on page 1; the elements of one band share a text line,
// joined by a space.
TEST(ReportLayout, BandsInOrderWithGroups)
{
    GroupedReport g;
    g.rows.add("A", "Alfa", 1.5);
    g.rows.add("A", "Beta", 2);
    g.rows.add("B", "Gama", 1234.5);
    auto pages = layAll(g.r);
    ASSERT_EQ(pages.size(), 1u);
    const QString text = pages[0].text();
    const QStringList lines = text.split(u'\n');
    QStringList expected{"Cabeçalho", "Relatório de teste", "Grupo: A", "Alfa 1,50", "Beta 2,00",
                         "Fim do grupo A", "Grupo: B", "Gama 1.234,50", "Fim do grupo B", "Página 1 de 1"};
    EXPECT_EQ(lines, expected) << text.toStdString();
}

// The memo's long text wraps onto several lines, and the label placed 5 mm into the same detail
// must end up below the memo's last line.
TEST(ReportLayout, MemoGrowsAndPushesTheRestDown)
{
    GroupedReport g(10);
    const QString longText = QStringLiteral("Uma observação bastante longa que certamente não cabe numa "
                                            "linha de sessenta milímetros e por isso quebra em várias linhas "
                                            "empurrando o que vem depois para baixo.");
    g.after = g.r.detail()->addLabel({0, 5, 40, 4}, QStringLiteral("Depois"));
    g.after->name = QStringLiteral("Depois");
    g.rows.add("A", "Alfa", 1, longText);
    g.rows.add("A", "Beta", 2);
    auto pages = layAll(g.r);
    ASSERT_EQ(pages.size(), 1u);
    const auto memoItems = pages[0].itemsNamed("Memo");
    ASSERT_GE(memoItems.size(), 3u);
    const QRectF memo = pages[0].boundsOf("Memo");
    const auto depois = pages[0].itemsNamed("Depois");
    // One label per row, two rows.
    ASSERT_EQ(depois.size(), 2u);
    // the label of the first row starts below the memo's last line
    EXPECT_GE(depois[0]->rect.top() + 1e-6, memo.bottom());
    // the next row's name starts below the first row's label
    const auto nomes = pages[0].itemsNamed("NOME");
    ASSERT_EQ(nomes.size(), 2u);
    EXPECT_GE(nomes[1]->rect.top(), depois[0]->rect.bottom());
    // every memo line is inside the memo's width
    for (const auto *item : memoItems)
        EXPECT_LE(item->rect.right(), g.memo->geometry.right() + 10 + 0.01);
}

// 150 rows of 5 mm overflow onto at least three pages, with the groups changing at row 71.
TEST(ReportLayout, PagesBreakAndNumber)
{
    GroupedReport g;
    for (int i = 0; i < 150; ++i)
        g.rows.add(i < 70 ? "A" : "B", QStringLiteral("Linha %1").arg(i + 1), i);
    auto pages = layAll(g.r);
    ASSERT_GE(pages.size(), 3u);
    const int n = int(pages.size());
    int row = 0;
    for (int p = 0; p < n; ++p) {
        const auto &page = pages[p];
        EXPECT_EQ(page.number, p + 1);
        // the footer says "Página p de n" at the bottom of the printable area
        const auto footer = page.itemsNamed("Pagina");
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0]->text, QStringLiteral("Página %1 de %2").arg(p + 1).arg(n));
        // The footer lies near the foot of the 297 mm page.
        EXPECT_GT(footer[0]->rect.top(), 280.0);
        // the rows go on in order, and nothing overlaps the footer
        for (const auto *item : page.itemsNamed("NOME")) {
            EXPECT_EQ(item->text, QStringLiteral("Linha %1").arg(++row));
            // 297 − 10 − 6 = 281: no row may end below that, which is where the page footer
            // begins.
            EXPECT_LE(item->rect.bottom(), 297 - 10 - 6 + 0.01);
        }
        // page header on every page
        EXPECT_EQ(page.itemsNamed("Cabecalho").size(), 1u);
    }
    // The counter runs across pages, so all 150 rows appear exactly once and in order.
    EXPECT_EQ(row, 150);
    // The title prints on the first page only.
    EXPECT_EQ(pages[0].itemsNamed("Titulo").size(), 1u);
    EXPECT_EQ(pages[1].itemsNamed("Titulo").size(), 0u);
}

// An empty data set still gives one page with the title by default; with printIfEmpty off it gives
// none.
TEST(ReportLayout, EmptyDataSet)
{
    GroupedReport g;
    auto pages = layAll(g.r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].itemsNamed("Titulo").size(), 1u);
    EXPECT_EQ(pages[0].itemsNamed("NOME").size(), 0u);
    g.r.printIfEmpty = false;
    EXPECT_EQ(layAll(g.r).size(), 0u);
}

TEST(ReportLayout, DataSetPositionKept)
{
    GroupedReport g;
    for (int i = 0; i < 10; ++i)
        g.rows.add("A", QStringLiteral("L%1").arg(i), i);
    g.rows.table.first();
    g.rows.table.moveBy(4);
    layAll(g.r);
    // moveBy(4) from the first record gives record number 5; the layout must leave the table there
    // with its controls enabled again.
    EXPECT_EQ(g.rows.table.recNo(), 5);
    EXPECT_FALSE(g.rows.table.controlsDisabled());
}

TEST(ReportLayout, MemoTallerThanAPageIsSplitBetweenLines)
{
    GroupedReport g(10);
    QStringList words;
    for (int i = 1; i <= 900; ++i)
        words << QStringLiteral("palavra%1").arg(i, 3, 10, QChar(u'0'));
    g.rows.add("A", "Alfa", 1, words.join(u' '));
    g.rows.add("A", "Beta", 2);
    auto pages = layAll(g.r);
    ASSERT_GE(pages.size(), 2u);
    // every word once, in order, across the pages; no line below the footer's top
    QStringList seen;
    for (const auto &page : pages) {
        for (const auto *item : page.itemsNamed("Memo")) {
            seen << item->text.split(u' ', Qt::SkipEmptyParts);
            EXPECT_LE(item->rect.bottom(), 297 - 10 - 6 + 0.01);
        }
    }
    // An exact match means that no word is lost or repeated where the memo breaks across pages.
    EXPECT_EQ(seen, words);
    // The row after the long memo still follows it, on the last page.
    EXPECT_EQ(pages.back().itemsNamed("NOME").back()->text, QStringLiteral("Beta"));
}

TEST(ReportLayout, GroupOnANewPageAndHeaderRepeated)
{
    GroupedReport g;
    // A new group starts on a new page: B begins on page 2, and its 80 rows run on to page 3.
    g.r.groups()[0]->startNewPage = true;
    for (int i = 0; i < 3; ++i)
        g.rows.add("A", QStringLiteral("A%1").arg(i), i);
    for (int i = 0; i < 80; ++i)
        g.rows.add("B", QStringLiteral("B%1").arg(i), i);
    auto pages = layAll(g.r);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].itemsNamed("GrupoCab").size(), 1u);
    EXPECT_EQ(pages[1].itemsNamed("GrupoCab").at(0)->text, QStringLiteral("Grupo: B"));
    // without reprint, the continuation page has no group header
    EXPECT_TRUE(pages[2].itemsNamed("GrupoCab").empty());

    // Laying out again with the reprint flag must put the B header at the top of page 3.
    g.r.groups()[0]->reprintHeaderOnNewPage = true;
    pages = layAll(g.r);
    ASSERT_GE(pages.size(), 3u);
    ASSERT_EQ(pages[2].itemsNamed("GrupoCab").size(), 1u);
    EXPECT_EQ(pages[2].itemsNamed("GrupoCab").at(0)->text, QStringLiteral("Grupo: B"));
    // the repeated header comes before the rows of the page
    EXPECT_LT(pages[2].itemsNamed("GrupoCab").at(0)->rect.top(), pages[2].itemsNamed("NOME").at(0)->rect.top());
}

// Without a data set the detail prints once, so the value callback runs exactly once.
TEST(ReportLayout, WithoutDataSetOnePassAndSummary)
{
    report::Report r;
    r.detail()->height = 6;
    int calls = 0;
    r.detail()->addValue({0, 0, 50, 5}, [&] { ++calls; return QVariant(QDate(2024, 3, 9)); })->name = "Data";
    r.summary()->height = 6;
    r.summary()->addLabel({0, 0, 50, 5}, "Fim")->name = "Fim";
    r.pageHeader()->printOnFirstPage = false;
    r.pageHeader()->addLabel({0, 0, 50, 5}, "Cabecalho")->name = "Cab";
    auto pages = layAll(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(calls, 1);
    // A date value prints as day/month/year.
    EXPECT_EQ(pages[0].itemsNamed("Data").at(0)->text, QStringLiteral("09/03/2024"));
    EXPECT_EQ(pages[0].itemsNamed("Fim").size(), 1u);
    // The page header is switched off for the first page, the only page here.
    EXPECT_TRUE(pages[0].itemsNamed("Cab").empty());
}

TEST(ReportLayout, BandSkippedByItsEventAndFormats)
{
    GroupedReport g;
    g.rows.add("A", "Alfa", 1234.567);
    g.rows.add("A", "Pular", 2);
    g.rows.add("A", "Gama", -3);
    // Returning false skips the band for the current record, so "Pular" leaves no row.
    g.r.detail()->beforePrint = [&](report::Band &) {
        return g.rows.table.fieldByName("NOME")->asString() != QStringLiteral("Pular");
    };
    auto pages = layAll(g.r);
    const auto nomes = pages[0].itemsNamed("NOME");
    ASSERT_EQ(nomes.size(), 2u);
    EXPECT_EQ(nomes[1]->text, QStringLiteral("Gama"));
    const auto valores = pages[0].itemsNamed("VALOR");
    // 1234.567 rounds to two places: "1.234,57".
    EXPECT_EQ(valores[0]->text, QStringLiteral("1.234,57"));
    EXPECT_EQ(valores[1]->text, QStringLiteral("-3,00"));
    // right-aligned: the text ends at the element's right edge
    EXPECT_NEAR(valores[0]->rect.right(), 10 + 90, 0.01);
}

// Group headers at page breaks, in a report of two nested groups (GRUPO, then VALOR): with each
// number of rows before the second outer group, other bands reach the foot of page 1 (a row, a
// footer, the inner header alone or both headers).
TEST(ReportLayout, GroupHeadersAtPageBreaks)
{
    struct Case {
        bool reprint;
        double subHeight; // the inner header, lower or higher than a row
    };
    // Every mix of reprint on or off with an inner header shorter (6) or taller (9) than the 5 mm
    // row.
    for (const Case c : {Case{false, 6}, Case{true, 6}, Case{false, 9}, Case{true, 9}}) {
        for (int step = 0; step < 4 * 17; ++step) {
            // the title's height moves the foot of page 1 across a row's height
            const int n = 28 + step / 4;
            const double titulo = 12 + 1.25 * (step % 4);
            SCOPED_TRACE(testing::Message() << (c.reprint ? "com" : "sem") << " repetição, cabeçalho interno de "
                                            << c.subHeight << " mm, título de " << titulo << " mm, " << n
                                            << " linhas em A");
            GroupedReport g;
            g.r.titleBand()->height = titulo;
            report::Group *sub = g.r.addGroup(QStringLiteral("VALOR"));
            sub->header()->height = c.subHeight;
            auto *sh = sub->header()->addField({10, 1, 60, 4}, QStringLiteral("VALOR"));
            sh->prefix = QStringLiteral("Sub: ");
            sh->displayFormat = QStringLiteral("0");
            sh->name = QStringLiteral("SubCab");
            for (report::Group *group : {g.r.groups()[0].get(), sub})
                group->reprintHeaderOnNewPage = c.reprint;
            // rows "<group>-<sub>-<n>", mostly four to an inner group
            for (int i = 0; i < n; ++i)
                g.rows.add("A", QStringLiteral("A-%1-%2").arg((i + n) / 4).arg(i), (i + n) / 4);
            for (int i = 0; i < 8; ++i)
                g.rows.add("B", QStringLiteral("B-%1-%2").arg(i / 4).arg(i), i / 4);
            const auto pages = layAll(g.r);
            ASSERT_GE(pages.size(), 2u);

            for (const auto &page : pages) {
                SCOPED_TRACE(testing::Message() << "página " << page.number);
                // the flow of the page, top to bottom: headers and rows
                std::vector<const report::PageItem *> flow;
                for (const char *name : {"GrupoCab", "SubCab", "NOME"}) {
                    for (const auto *item : page.itemsNamed(name))
                        flow.push_back(item);
                }
                // Items are ordered by their top edge, giving the page's reading order regardless
                // of their band.
                std::sort(flow.begin(), flow.end(),
                          [](const auto *a, const auto *b) { return a->rect.top() < b->rect.top(); });
                if (flow.empty())
                    continue;
                // no header alone at the foot of the page
                EXPECT_EQ(flow.back()->name, QStringLiteral("NOME")) << flow.back()->text.toStdString();
                // each header once above its rows
                QString grupo, subgrupo;
                bool rowSeen = false;
                for (size_t k = 0; k < flow.size(); ++k) {
                    const auto *item = flow[k];
                    if (item->name == QStringLiteral("GrupoCab")) {
                        // The inner value is cleared when the outer header changes, so an inner
                        // value may repeat under a new outer group without counting as a
                        // duplicate.
                        EXPECT_NE(item->text, grupo) << "cabeçalho duplicado";
                        grupo = item->text;
                        subgrupo.clear();
                    } else if (item->name == QStringLiteral("SubCab")) {
                        EXPECT_NE(item->text, subgrupo) << "cabeçalho duplicado";
                        subgrupo = item->text;
                    } else {
                        // A row text such as "A-7-0" splits into outer group, inner group and
                        // index.
                        const QStringList parts = item->text.split(u'-');
                        // Checked only once a header has been seen on this page; without reprint a
                        // continuation page begins with bare rows.
                        if (!grupo.isEmpty()) {
                            EXPECT_EQ(grupo, QStringLiteral("Grupo: ") + parts[0]) << item->text.toStdString();
                        }
                        if (!subgrupo.isEmpty()) {
                            EXPECT_EQ(subgrupo, QStringLiteral("Sub: ") + parts[1]) << item->text.toStdString();
                        }
                        // a continued group is named again at the top of the page when asked to
                        if (!rowSeen && c.reprint) {
                            EXPECT_FALSE(grupo.isEmpty());
                            EXPECT_FALSE(subgrupo.isEmpty());
                        }
                        rowSeen = true;
                    }
                }
            }
        }
    }
}
