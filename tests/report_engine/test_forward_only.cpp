// A report over a data set read forward-only lays out the same pages as over a two-way one,
// while the data set holds only the records around the one being laid out.
#include "ReportTestSupport.h"

#include "ScriptedDialogs.h"
#include "db/Errors.h"
#include "report/PageViewer.h"
#include "report/ReportDocument.h"
#include "report/ReportPage.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace reporttest;

namespace {

// Rows GRUPO, SUB, NOME made up on demand and handed over a few at a time, as a query's runs
// come; rows passed by a forward-only reading are released (and counted).
class MadeUpRows : public db::DataSet {
public:
    explicit MadeUpRows(int count) : m_count(count) {}
    ~MadeUpRows() override { closeQuietly(); }

    int mostHeld = 0;
    int opened = 0;

protected:
    void internalOpen() override
    {
        ++opened;
        setColumns({{QStringLiteral("GRUPO"), db::FieldType::String, 10},
                    {QStringLiteral("SUB"), db::FieldType::Integer, 0},
                    {QStringLiteral("NOME"), db::FieldType::String, 20}});
        m_next = 0;
        m_firstHeld = 0;
        fetchRows(5);
    }
    void internalClose() override { m_next = m_firstHeld = 0; }
    int fetchRows(int rows) override
    {
        const int from = m_next;
        m_next = std::min(m_count, m_next + std::min(rows, 7));
        mostHeld = std::max(mostHeld, m_next - m_firstHeld);
        appendFetched(RecId(from), m_next - from);
        return m_next - from;
    }
    bool fetchedAll() const override { return m_next >= m_count; }
    void releaseRowsBefore(RecId id) override { m_firstHeld = int(id); }
    QVariant baseValue(RecId row, int column) const override
    {
        if (int(row) < m_firstHeld)
            return QStringLiteral("released");
        const int n = int(row);
        switch (column) {
        case 0: return QStringLiteral("G%1").arg(n / 23);
        case 1: return qlonglong(n / 5);
        default: return QStringLiteral("linha %1").arg(n);
        }
    }

private:
    int m_count;
    int m_next = 0;
    int m_firstHeld = 0;
};

// Two levels of groups with footers that name the group's last row, page N of M.
void build(report::Report &r, db::DataSet &rows)
{
    r.setDataSet(&rows);
    r.pageHeader()->height = 8;
    r.pageHeader()->addLabel({0, 1, 100, 5}, QStringLiteral("Cabeçalho"));
    report::Group *g = r.addGroup(QStringLiteral("GRUPO"));
    g->reprintHeaderOnNewPage = true;
    g->header()->height = 7;
    g->header()->addField({0, 1, 100, 5}, QStringLiteral("GRUPO"))->prefix = QStringLiteral("Grupo ");
    g->footer()->height = 6;
    g->footer()->addField({0, 1, 100, 5}, QStringLiteral("NOME"))->prefix = QStringLiteral("Fim do grupo em ");
    report::Group *sub = r.addGroup(QStringLiteral("SUB"));
    sub->header()->height = 6;
    sub->header()->addField({10, 1, 60, 4}, QStringLiteral("SUB"))->prefix = QStringLiteral("Sub ");
    sub->footer()->height = 5;
    sub->footer()->addField({10, 1, 60, 4}, QStringLiteral("NOME"))->prefix = QStringLiteral("Fim do sub em ");
    r.detail()->height = 5;
    r.detail()->addField({20, 0.5, 60, 4}, QStringLiteral("NOME"));
    r.pageFooter()->height = 6;
    r.pageFooter()->addSystemField({150, 1, 40, 4}, report::SystemData::PageNofM);
}

QStringList texts(const std::vector<report::Page> &pages)
{
    QStringList list;
    for (const auto &page : pages)
        list << page.text();
    return list;
}

} // namespace

TEST(ReportForwardOnly, SamePagesAsTwoWayWithFewRowsHeld)
{
    for (const int count : {0, 1, 5, 23, 2000}) {
        SCOPED_TRACE(count);
        MadeUpRows twoWayRows(count);
        report::Report twoWay;
        build(twoWay, twoWayRows);
        const QStringList expected = texts(twoWay.layoutAll());

        MadeUpRows forwardRows(count);
        forwardRows.setUniDirectional(true);
        report::Report forward;
        build(forward, forwardRows);
        // "Page N of M" lays the report out twice: the second pass runs the data again.
        EXPECT_EQ(texts(forward.layoutAll()), expected);
        EXPECT_EQ(forwardRows.opened, count > 1 ? 2 : 1);
        if (count == 2000) {
            EXPECT_FALSE(expected.join(QString()).contains(QStringLiteral("released")));
            EXPECT_TRUE(expected.join(QString()).contains(QStringLiteral("Fim do grupo em linha 22")));
            EXPECT_LT(forwardRows.mostHeld, count / 2);
            EXPECT_EQ(twoWayRows.mostHeld, count);
        }
        // Read again (a print after the preview), from the first record.
        EXPECT_EQ(texts(forward.layoutAll()), expected);
    }
}

TEST(ReportForwardOnly, AGroupKeyComputedFromTheRecordIsRefused)
{
    MadeUpRows rows(30);
    rows.setUniDirectional(true);
    report::Report r;
    build(r, rows);
    r.groups()[1]->keyOf = [&rows] { return rows.fieldByName(QStringLiteral("SUB"))->value(); };
    EXPECT_THROW(r.layoutAll(), db::DatabaseError);
    EXPECT_FALSE(rows.controlsDisabled()) << "the layout gave the data set back";
}

// The scripted dialogs, whose accepted printer dialog sends the print to a PDF file.
class PrintToPdf : public vorna::test::ScriptedDialogs {
public:
    QString pdf;
    bool printerDialog(QPrinter &printer) override
    {
        const bool accepted = ScriptedDialogs::printerDialog(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accepted;
    }
};

TEST(ReportForwardOnly, PrintingFromThePreviewLeavesItsPagesWhole)
{
    MadeUpRows twoWayRows(600);
    report::Report twoWay;
    build(twoWay, twoWayRows);
    const QStringList expected = texts(twoWay.layoutAll());

    MadeUpRows rows(600);
    rows.setUniDirectional(true);
    report::Report r;
    build(r, rows);
    report::ReportDocument document(r);
    report::PageViewer viewer;
    viewer.setDocument(&document);
    ASSERT_LT(document.availablePages(), int(expected.size())) << "the preview shows its first page at once";

    // The print reads the rows again from the first; the pages still to be shown must not
    // lose theirs.
    QTemporaryDir folder;
    PrintToPdf dialogs;
    dialogs.pdf = folder.filePath(QStringLiteral("impresso.pdf"));
    dialogs.answerPrinter(true);
    viewer.print();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_GT(QFileInfo(dialogs.pdf).size(), 0);

    QStringList shown;
    for (int i = 0; i < document.pageCount(); ++i)
        shown << document.page(i)->text();
    EXPECT_EQ(shown, expected);
}
