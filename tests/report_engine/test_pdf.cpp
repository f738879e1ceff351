// The PDF output, read back with poppler's tools: the text is real text, in order, the memo
// pushes what follows down, pages break with their numbers, and the pages look right.
#include "ReportTestSupport.h"

#include "report/PageRenderer.h"

#include <QFile>
#include <QPrinter>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reporttest;

// Runs pdftotext with -bbox, which writes an HTML page to stdout holding one element per word with
// its box, and turns that into a flat list of words. Each word is tagged with the page it sits on.
std::vector<Word> reporttest::pdfWords(const QString &path)
{
    std::vector<Word> words;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The two alternatives of this pattern share one global scan. A page tag matches the first
    // one, with no captures. A word element matches the second one, capturing xMin, yMin, xMax,
    // yMax and the text as groups 1 to 5. It is static, so it is compiled once for every call.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // The first page tag raises this to 1, so words carry 1-based page numbers. That leaves 0 free
    // to mean "any page" in findWord.
    int page = 0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // Only the page alternative starts with "<page". A word match begins with "<word", so the
        // whole match tells the two apart.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // pdftotext escapes these characters in word text, so they are turned back before tests
        // compare words with plain strings.
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // The fields take the capture groups in their order in the pattern: the page, then the
        // four box coordinates, then the decoded text.
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), text});
    }
    return words;
}

namespace {

// Returns the first word in list order whose text matches exactly, restricted to one page unless
// page is 0. It returns nullptr when there is none. The pointer points into the vector, so it
// stays valid only while that vector is alive and unchanged.
const Word *findWord(const std::vector<Word> &words, const QString &text, int page = 0)
{
    for (const Word &w : words) {
        if (w.text == text && (page == 0 || w.page == page))
            return &w;
    }
    return nullptr;
}

// Title, page header, groups by GRUPO with header and footer lines, a detail with a growing
// memo and a line under it, a footer with "Página N de M".
struct PdfReport {
    // Declared before r, so the table already exists when the constructor hands its address to
    // setDataSet. Members are destroyed in reverse order, so r goes first and never outlives the
    // table.
    Rows rows;
    report::Report r;

    PdfReport()
    {
        r.title = QStringLiteral("Relatorio Agrupado");
        r.setDataSet(&rows.table);
        auto *title = r.titleBand();
        title->height = 12;
        auto *t = title->addSystemField({0, 2, 190, 8}, report::SystemData::ReportTitle);
        t->font.setPointSize(14);
        t->font.setBold(true);
        auto *ph = r.pageHeader();
        ph->height = 8;
        ph->addLabel({0, 1, 60, 5}, QStringLiteral("CabecalhoPagina"));
        ph->addLine({0, 7, 190, 0});

        // Grouping on GRUPO gives each change of that column its own "Grupo X" header and "Fim X"
        // footer. The tests look for these texts in order.
        report::Group *g = r.addGroup(QStringLiteral("GRUPO"));
        g->header()->height = 8;
        g->header()->addShape({0, 0.5, 190, 7});
        auto *gh = g->header()->addField({2, 1.5, 100, 5}, QStringLiteral("GRUPO"));
        gh->prefix = QStringLiteral("Grupo ");
        gh->font.setBold(true);
        g->footer()->height = 6;
        g->footer()->addField({2, 1, 100, 5}, QStringLiteral("GRUPO"))->prefix = QStringLiteral("Fim ");

        auto *d = r.detail();
        d->height = 11;
        d->addField({0, 0.5, 50, 4}, QStringLiteral("NOME"));
        auto *v = d->addField({50, 0.5, 30, 4}, QStringLiteral("VALOR"));
        // With the comma decimal and dot thousands seen in the test, 10.5 prints as "10,50" and
        // 2000 as "2.000,00".
        v->displayFormat = QStringLiteral("#,##0.00");
        v->alignment = Qt::AlignRight;
        // The memo starts 4 high, and the label sits right under it at 5.5. A long OBS text must
        // make the memo grow and push the label and the rest of the band down.
        auto *memo = d->addMemo({85, 0.5, 60, 4}, QStringLiteral("OBS"));
        memo->name = QStringLiteral("Memo");
        auto *after = d->addLabel({85, 5.5, 60, 4}, QStringLiteral("DepoisDoMemo"));
        after->name = QStringLiteral("Depois");
        // The line sits at 10.5 in an 11-high detail, so it marks the bottom of each row.
        d->addLine({0, 10.5, 190, 0});

        auto *pf = r.pageFooter();
        pf->height = 7;
        pf->addLine({0, 0.5, 190, 0});
        // The prefix makes the footer read "Pagina N de M". The tests match that text per page,
        // and PagesBreakWithNumbers finds the word "Pagina" to place the footer.
        auto *n = pf->addSystemField({120, 1.5, 70, 4.5}, report::SystemData::PageNofM, QStringLiteral("Pagina "));
        n->alignment = Qt::AlignRight;
    }
};

class ReportPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so machines without the tools report a skip,
        // not a failure.
        if (!havePoppler())
            GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    // Each test gets its own temporary directory, removed with the fixture, so file names can
    // repeat across tests.
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportPdf, TextInOrderWithGroupsAndMemo)
{
    PdfReport p;
    // The text is long enough to wrap several times in the 60-wide memo, so the label under it has
    // to move.
    const QString memoText = QStringLiteral("Esta observacao e longa o bastante para ocupar varias linhas "
                                            "no memo de sessenta milimetros e empurrar o texto seguinte.");
    // Three rows in two groups: Norte with two rows and Sul with one. That gives two headers and
    // two footers, all on one page.
    p.rows.add("Norte", "Alfa", 10.5, memoText);
    p.rows.add("Norte", "Beta", 2000);
    p.rows.add("Sul", "Gama", 3.25);
    const QString file = path("agrupado.pdf");
    p.r.exportPdf(file);
    const QString text = pdfText(file);
    ASSERT_FALSE(text.isEmpty());

    // each expected text in order
    const QStringList expected{"CabecalhoPagina", "Relatorio Agrupado", "Grupo Norte", "Alfa", "10,50",
                               "Beta", "2.000,00", "Fim Norte", "Grupo Sul", "Gama", "3,25", "Fim Sul",
                               "Pagina 1 de 1"};
    // Each search starts just past the previous match, so an expected text found only earlier in
    // the output counts as missing. This checks the order, not just the presence.
    qsizetype at = 0;
    for (const QString &e : expected) {
        const qsizetype found = text.indexOf(e, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << e.toStdString() << "\n" << text.toStdString();
        at = found + e.size();
    }

    // the memo's lines are above the label that follows it, which is not overlapped
    const auto words = pdfWords(file);
    const Word *first = findWord(words, "Esta");
    const Word *last = findWord(words, "seguinte.");
    const Word *after = nullptr;
    // Every row has the label. The first one found belongs to the row with the long memo, the only
    // row whose label is pushed.
    for (const Word &w : words) {
        if (w.text == "DepoisDoMemo") {
            after = &w; // the first row's label
            break;
        }
    }
    ASSERT_TRUE(first && last && after);
    // pdftotext's boxes measure y down from the top of the page, so a larger yMin means lower on
    // the page.
    EXPECT_GT(last->yMin, first->yMax);           // the memo took several lines
    // The half-point tolerance allows glyph boxes to touch or round across the line, without
    // hiding a real overlap.
    EXPECT_GE(after->yMin, last->yMax - 0.5);     // and the label comes after its last line
    const Word *beta = findWord(words, "Beta");
    ASSERT_TRUE(beta);
    // Beta is the next row. It must start below the pushed label, which shows the whole first row
    // grew, not just the memo inside it.
    EXPECT_GT(beta->yMin, after->yMax - 0.5);     // the next row below the pushed label
}

TEST_F(ReportPdf, PagesBreakWithNumbers)
{
    PdfReport p;
    // Rows 1 to 50 fall in Norte and 51 to 120 in Sul. The names are zero-padded to three digits,
    // Linha001 to Linha120, so the \d{3} pattern below reads each number whole.
    for (int i = 1; i <= 120; ++i)
        p.rows.add(i <= 50 ? "Norte" : "Sul", QStringLiteral("Linha%1").arg(i, 3, 10, QChar(u'0')), i);
    const QString file = path("paginas.pdf");
    p.r.exportPdf(file);
    const QString text = pdfText(file);
    // pdftotext ends each page with a form feed. Skipping empty parts drops the empty piece after
    // the last one, so there is one entry per page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    const int count = p.r.pageCount();
    ASSERT_GE(count, 4);
    ASSERT_EQ(pages.size(), count);
    // The expected row number runs across all pages. Each row found must equal it and advance it,
    // so a lost or repeated row at a break fails. After 120 rows it ends at 121.
    int next = 1;
    for (int i = 0; i < count; ++i) {
        const QString &page = pages[i];
        EXPECT_TRUE(page.contains(QStringLiteral("Pagina %1 de %2").arg(i + 1).arg(count))) << page.toStdString();
        EXPECT_TRUE(page.contains("CabecalhoPagina"));
        // rows in order, none lost or repeated across the break
        static const QRegularExpression row(QStringLiteral("Linha(\\d{3})"));
        auto it = row.globalMatch(page);
        while (it.hasNext())
            EXPECT_EQ(it.next().captured(1).toInt(), next++);
    }
    EXPECT_EQ(next, 121);
    // rows stay above the footer line: on every page the last row is above "Pagina"
    const auto words = pdfWords(file);
    for (int pg = 1; pg <= count; ++pg) {
        // The footer's word "Pagina" on each page is the limit. Every row's box on that page must
        // end above it.
        const Word *footer = findWord(words, "Pagina", pg);
        ASSERT_TRUE(footer);
        for (const Word &w : words) {
            if (w.page == pg && w.text.startsWith("Linha")) {
                EXPECT_LT(w.yMax, footer->yMin);
            }
        }
    }
}

TEST_F(ReportPdf, PagesAsPictures)
{
    PdfReport p;
    p.rows.add("Norte", "Alfa", 1, QStringLiteral("Memo com texto que quebra em duas ou mais linhas na largura do campo."));
    p.rows.add("Sul", "Beta", 2);
    const QString file = path("figura.pdf");
    p.r.exportPdf(file);
    // With one page, pdftoppm names its PNG figura-1.png. At 60 dpi the image is small enough to
    // scan pixel by pixel.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), file,
                                     path("figura")});
    QImage fromPdf(path("figura-1.png"));
    ASSERT_FALSE(fromPdf.isNull());
    // A4 at 60 dpi
    EXPECT_NEAR(fromPdf.width(), 496, 2);
    EXPECT_NEAR(fromPdf.height(), 702, 2);
    // the same page drawn by the engine on an image: dark pixels in the same rows
    const auto pages = p.r.layoutAll();
    ASSERT_EQ(pages.size(), 1u);
    const QImage drawn = report::PageRenderer::toImage(pages[0], 60, 1);
    ASSERT_EQ(drawn.size(), fromPdf.size());
    // Lists the y of each pixel row that holds at least one pixel with gray below 128. The first
    // and last entries mark the top and bottom of the ink on the page.
    auto inkRows = [](const QImage &image) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
            if (dark > 0)
                rows.push_back(y);
        }
        return rows;
    };
    const auto a = inkRows(fromPdf.convertToFormat(QImage::Format_RGB32));
    const auto b = inkRows(drawn);
    ASSERT_FALSE(a.empty());
    // The PDF and the engine's own drawing must start and end their ink within 2 pixel rows of
    // each other. This checks the vertical placement, not the exact pixels.
    EXPECT_NEAR(double(a.front()), double(b.front()), 2);
    EXPECT_NEAR(double(a.back()), double(b.back()), 2);
    // When REPORT_TEST_KEEP names a directory, both images and the PDF are left there for a person
    // to compare.
    if (const char *keep = std::getenv("REPORT_TEST_KEEP")) {
        fromPdf.save(QString::fromLocal8Bit(keep) + "/pdf-page.png");
        drawn.save(QString::fromLocal8Bit(keep) + "/engine-page.png");
        QFile::copy(file, QString::fromLocal8Bit(keep) + "/report.pdf");
    }
}

TEST_F(ReportPdf, WriteFailureThrows)
{
    PdfReport p;
    p.rows.add("Norte", "Alfa", 1);
    // The directory does not exist, so the PDF cannot be written. The export must report this by
    // throwing std::runtime_error.
    EXPECT_THROW(p.r.exportPdf(QStringLiteral("/nonexistent-dir/x.pdf")), std::runtime_error);
}

TEST_F(ReportPdf, PrinterGetsThePageRange)
{
    PdfReport p;
    // All 120 rows share one group, giving at least three pages.
    for (int i = 1; i <= 120; ++i)
        p.rows.add("Norte", QStringLiteral("Linha%1").arg(i, 3, 10, QChar(u'0')), i);
    const int count = p.r.pageCount();
    ASSERT_GE(count, 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = path("impressora.pdf");
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    // Only pages 2 and 3 are printed. The numbers must still count the whole report, so page 2
    // reads "Pagina 2 de N" with N the full page count.
    printer.setFromTo(2, 3);
    p.r.print(printer);
    const QStringList pages = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 2 de %1").arg(count)));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Pagina 3 de %1").arg(count)));
}

TEST_F(ReportPdf, DeviceTypeSendsThePrintToAFile)
{
    PdfReport p;
    p.rows.add("Norte", "Alfa", 1);
    // With the PDFFile device, print() with no printer writes the report to outputFileName. The
    // test reads that file back.
    p.r.deviceType = report::DeviceType::PDFFile;
    p.r.outputFileName = path("dispositivo.pdf");
    p.r.print();
    EXPECT_TRUE(pdfText(p.r.outputFileName).contains("Alfa"));
}
