// The listings built from a grid: which columns, where, aligned how; the page turned to
// landscape once; columns that do not fit left out; empty lists; the logo; and the print
// button of a list form.
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/MemTable.h"
#include "forms/TF_EntryGrid5.h"
#include "report/PageViewer.h"
#include "report/PreviewWindow.h"
#include "report/TF_Listagem.h"
#include "report/TF_Listagem5.h"
#include "report/TF_RelatorioExportar.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridColumn.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using report::px;
using Kind = TF_EntryGrid5::GridKind;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A table of properties with a grid over it.
struct Lista {
    db::MemTable table;
    db::DataSource source{&table};
    ui::DBGrid grid;

    Lista()
    {
        table.addField("CODIGO", db::FieldType::Integer);
        table.addField("NOME", db::FieldType::String, 40);
        table.addField("CIDADE", db::FieldType::String, 30);
        table.addField("AREA", db::FieldType::Float);
        table.addField("VALIDADE", db::FieldType::Date);
        table.addField("MOMENTO", db::FieldType::DateTime);
        table.open();
        grid.setDataSource(&source);
    }
    void rows(int n)
    {
        for (int i = 1; i <= n; ++i) {
            table.append();
            table.field(0)->setAsInteger(i);
            table.field(1)->setAsString(QStringLiteral("Fazenda %1").arg(i));
            table.field(2)->setAsString("Dourados");
            table.field(3)->setAsFloat(i * 10.5);
            table.field(4)->setAsDate(QDate(2024, 1, i % 28 + 1));
            table.field(5)->setAsDateTime(QDateTime(QDate(2024, 2, 3), QTime(10, 20)));
            table.post();
        }
        table.first();
    }
};

QStringList captions(const report::Band &band)
{
    QStringList out;
    for (const auto &e : band.elements())
        out << static_cast<const report::Label &>(*e).text;
    return out;
}

QStringList fieldsOf(const report::Band &band)
{
    QStringList out;
    for (const auto &e : band.elements())
        out << static_cast<const report::DataText &>(*e).fieldName;
    return out;
}

const report::TextElement *textOf(const report::Band &band, int i)
{
    return static_cast<const report::TextElement *>(band.elements().at(i).get());
}

double pixels(double mm)
{
    return mm / report::kMmPerPixel;
}

struct NoLogo : ::testing::Test {
    std::function<QImage()> saved = TF_Relatorio_Default5::FonteLogotipo();
    NoLogo() { TF_Relatorio_Default5::FonteLogotipo() = [] { return QImage(); }; }
    ~NoLogo() override { TF_Relatorio_Default5::FonteLogotipo() = saved; }
};

} // namespace

using Listagem = NoLogo;

TEST_F(Listagem, ColumnsSideBySideWithTheGridsWidthsAndCaptions)
{
    Lista l;
    l.rows(3);
    l.grid.setColumns({{.fieldName = "CODIGO", .title = "Código", .width = 60},
                       {.fieldName = "NOME", .title = "Nome", .width = 200},
                       {.fieldName = "AREA", .title = "Área", .width = 80}});
    TF_Listagem5 r;
    r.CriaRelatorio(l.grid, Kind::Plain);
    EXPECT_EQ(captions(*r.ColumnHeaderBand1), (QStringList{"Código", "Nome", "Área"}));
    EXPECT_EQ(fieldsOf(*r.DetailBand1), (QStringList{"CODIGO", "NOME", "AREA"}));
    // 1 pixel from the left, then 10 after the previous one, with the grid's widths
    const double lefts[] = {1, 71, 281};
    const double widths[] = {60, 200, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pixels(textOf(*r.ColumnHeaderBand1, i)->left()), lefts[i], 0.01);
        EXPECT_NEAR(pixels(textOf(*r.ColumnHeaderBand1, i)->width()), widths[i], 0.01);
        EXPECT_NEAR(pixels(textOf(*r.DetailBand1, i)->left()), lefts[i], 0.01);
        EXPECT_NEAR(pixels(textOf(*r.DetailBand1, i)->width()), widths[i], 0.01);
        EXPECT_TRUE(textOf(*r.ColumnHeaderBand1, i)->font.bold());
    }
    EXPECT_EQ(r.page.orientation, QPageLayout::Portrait);
    EXPECT_EQ(r.dataSet(), &l.table);
    // the rows in order on the page, under the captions
    const auto pages = r.layoutAll();
    ASSERT_EQ(pages.size(), 1u);
    const auto nomes = pages[0].itemsNamed("NOME");
    ASSERT_EQ(nomes.size(), 3u);
    EXPECT_EQ(nomes[2]->text, QStringLiteral("Fazenda 3"));
    EXPECT_EQ(pages[0].itemsNamed("AREA")[1]->text, QStringLiteral("21"));
}

TEST_F(Listagem, AlignmentByFieldTypeAndKindOfGrid)
{
    Lista l;
    l.rows(1);
    l.grid.setColumns({{.fieldName = "CODIGO", .width = 40}, {.fieldName = "NOME", .width = 100},
                       {.fieldName = "AREA", .width = 50}, {.fieldName = "VALIDADE", .width = 70},
                       {.fieldName = "MOMENTO", .width = 110}});
    auto aligns = [](const report::Band &band) {
        QList<bool> right;
        for (const auto &e : band.elements())
            right << bool(static_cast<const report::TextElement &>(*e).alignment & Qt::AlignRight);
        return right;
    };
    TF_Listagem5 plain;
    plain.CriaRelatorio(l.grid, Kind::Plain);
    EXPECT_EQ(aligns(*plain.DetailBand1), (QList<bool>{true, false, true, false, false}));
    EXPECT_EQ(aligns(*plain.ColumnHeaderBand1), (QList<bool>{true, false, true, false, false}));
    TF_Listagem5 view;
    view.CriaRelatorio(l.grid, Kind::TableView);
    EXPECT_EQ(aligns(*view.DetailBand1), (QList<bool>{true, true, true, false, true}));
}

TEST_F(Listagem, TableViewListsHiddenColumnsBandedViewOnlyVisibleOnes)
{
    Lista l;
    l.rows(2);
    l.grid.setColumns({{.fieldName = "CODIGO", .width = 40}, {.fieldName = "NOME", .width = 100, .visible = false},
                       {.fieldName = "CIDADE", .width = 100}});
    TF_Listagem5 view;
    view.CriaRelatorio(l.grid, Kind::TableView);
    EXPECT_EQ(fieldsOf(*view.DetailBand1), (QStringList{"CODIGO", "NOME", "CIDADE"}));
    TF_Listagem5 banded;
    banded.CriaRelatorio(l.grid, Kind::BandedView);
    EXPECT_EQ(fieldsOf(*banded.DetailBand1), (QStringList{"CODIGO", "CIDADE"}));
    TF_Listagem older;
    older.CriaRelatorio(l.grid);
    EXPECT_EQ(fieldsOf(*older.DetailBand1), (QStringList{"CODIGO", "CIDADE"}));
}

TEST_F(Listagem, WiderThanPortraitTurnsToLandscapeOnce)
{
    Lista l;
    l.rows(2);
    l.grid.setColumns({{.fieldName = "CODIGO", .width = 300}, {.fieldName = "NOME", .width = 300},
                       {.fieldName = "CIDADE", .width = 300}, {.fieldName = "AREA", .width = 100}});
    TF_Listagem5 r;
    const double label5 = pixels(r.QRLabel5->left()), sys1 = pixels(r.QRSysData1->left());
    const double label6 = pixels(r.QRLabel6->left());
    r.CriaRelatorio(l.grid, Kind::Plain);
    EXPECT_EQ(r.page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(fieldsOf(*r.DetailBand1), (QStringList{"CODIGO", "NOME", "CIDADE", "AREA"}));
    // the footer items moved once, by 328 pixels, although two columns passed the portrait edge
    EXPECT_NEAR(pixels(r.QRLabel5->left()), label5 + 328, 0.01);
    EXPECT_NEAR(pixels(r.QRSysData1->left()), sys1 + 328, 0.01);
    EXPECT_NEAR(pixels(r.QRLabel6->left()), label6 + 328, 0.01);
    // the page number and the title keep to the landscape band's right edge
    EXPECT_NEAR(pixels(r.QRSysData2->right()), 1046, 0.01);
    EXPECT_NEAR(pixels(r.QRLabel1->right()), 1046, 0.01);
    const auto pages = r.layoutAll();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].landscape);
    EXPECT_NEAR(pages[0].paperSize.width(), 297, 0.01);
}

TEST_F(Listagem, NarrowListStaysPortrait)
{
    Lista l;
    l.rows(1);
    l.grid.setColumns({{.fieldName = "CODIGO", .width = 300}, {.fieldName = "NOME", .width = 407}});
    TF_Listagem5 r;
    r.CriaRelatorio(l.grid, Kind::Plain); // ends at 1 + 300 + 10 + 407 = 718
    EXPECT_EQ(r.page.orientation, QPageLayout::Portrait);
    EXPECT_EQ(r.DetailBand1->elements().size(), 2u);
}

TEST_F(Listagem, AColumnThatFitsNowhereIsLeftOutALaterNarrowOneStays)
{
    Lista l;
    l.rows(2);
    l.grid.setColumns({{.fieldName = "CODIGO", .width = 200}, {.fieldName = "NOME", .width = 1000},
                       {.fieldName = "CIDADE", .width = 100}, {.fieldName = "AREA", .width = 900}});
    TF_Listagem5 r;
    r.CriaRelatorio(l.grid, Kind::Plain);
    EXPECT_EQ(r.page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(fieldsOf(*r.DetailBand1), (QStringList{"CODIGO", "CIDADE"}));
    EXPECT_EQ(captions(*r.ColumnHeaderBand1).size(), 2);
    // the narrow column takes the place after the last column that stayed
    EXPECT_NEAR(pixels(textOf(*r.DetailBand1, 1)->left()), 211, 0.01);
    const auto pages = r.layoutAll();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].itemsNamed("NOME").empty());
    EXPECT_EQ(pages[0].itemsNamed("CIDADE").size(), 2u);
}

TEST_F(Listagem, EmptyListPrintsHeadersInTheNewerListingAndNothingInTheOlder)
{
    Lista l;
    l.grid.setColumns({{.fieldName = "CODIGO", .title = "Código", .width = 60},
                       {.fieldName = "NOME", .title = "Nome", .width = 200}});
    TF_Listagem5 novo;
    novo.CriaRelatorio(l.grid, Kind::Plain);
    novo.QRLabel1->text = "Listagem Teste";
    const auto pages = novo.layoutAll();
    ASSERT_EQ(pages.size(), 1u);
    const QString text = pages[0].text();
    EXPECT_TRUE(text.contains("Código")) << text.toStdString();
    EXPECT_TRUE(text.contains("Nome"));
    EXPECT_TRUE(text.contains("Listagem Teste"));
    EXPECT_TRUE(pages[0].itemsNamed("NOME").empty());

    TF_Listagem antigo;
    antigo.CriaRelatorio(l.grid);
    EXPECT_TRUE(antigo.layoutAll().empty());
}

TEST_F(Listagem, OlderListingAlignsAsTheColumnAndItsTitle)
{
    Lista l;
    l.rows(1);
    l.grid.setColumns({{.fieldName = "NOME", .width = 100, .alignment = Qt::AlignRight, .titleAlignment = Qt::AlignHCenter},
                       {.fieldName = "AREA", .width = 60}});
    TF_Listagem r;
    r.CriaRelatorio(l.grid);
    EXPECT_TRUE(textOf(*r.ColumnHeaderBand1, 0)->alignment & Qt::AlignHCenter);
    EXPECT_TRUE(textOf(*r.DetailBand1, 0)->alignment & Qt::AlignRight);
    EXPECT_TRUE(textOf(*r.ColumnHeaderBand1, 1)->alignment & Qt::AlignLeft);
    EXPECT_TRUE(textOf(*r.DetailBand1, 1)->alignment & Qt::AlignRight); // the field's: a number
    EXPECT_TRUE(r.title.isEmpty());
    EXPECT_EQ(r.QRLabel2->text, QStringLiteral("VORNA - Sistemas Corporativos"));
    TF_Listagem5 novo;
    EXPECT_EQ(novo.QRLabel2->text, QStringLiteral(" VORNA - Sistemas Corporativos"));
    EXPECT_EQ(novo.title, QStringLiteral("Visualização"));
}

TEST_F(Listagem, LogoLoadedOnceAndFailuresIgnored)
{
    Lista l;
    l.rows(120); // several pages
    l.grid.setColumns({{.fieldName = "NOME", .width = 200}});
    int calls = 0;
    TF_Relatorio_Default5::FonteLogotipo() = [&] {
        ++calls;
        QImage logo(145, 47, QImage::Format_RGB32);
        logo.fill(Qt::red);
        return logo;
    };
    TF_Listagem5 r;
    r.CriaRelatorio(l.grid, Kind::Plain);
    const auto pages = r.layoutAll();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.QRImage1->tag, 1);
    for (const auto &page : pages)
        EXPECT_EQ(page.itemsNamed("QRImage1").size(), 1u);

    TF_Relatorio_Default5::FonteLogotipo() = []() -> QImage { throw std::runtime_error("sem logotipo"); };
    TF_Listagem5 semLogo;
    semLogo.CriaRelatorio(l.grid, Kind::Plain);
    EXPECT_NO_THROW(semLogo.layoutAll());
    EXPECT_EQ(semLogo.QRImage1->tag, 1);
}

TEST_F(Listagem, PdfHoldsTheListingsText)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    Lista l;
    l.rows(5);
    l.grid.setColumns({{.fieldName = "CODIGO", .title = "Código", .width = 60},
                       {.fieldName = "NOME", .title = "Nome", .width = 200},
                       {.fieldName = "AREA", .title = "Área", .width = 80}});
    TF_Listagem5 r;
    r.CriaRelatorio(l.grid, Kind::Plain);
    r.QRLabel1->text = "Listagem Propriedades";
    QTemporaryDir dir;
    const QString file = dir.filePath("listagem.pdf");
    r.exportPdf(file);
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *expected : {"Listagem Propriedades", "Código", "Nome", "Área", "Fazenda 1", "Fazenda 5", "52,5",
                                 "VORNA - Sistemas Corporativos", "Emissão:", "Página:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    if (const char *keep = std::getenv("REPORT_TEST_KEEP")) {
        QProcess::execute("pdftoppm", {"-png", "-r", "60", file, QString::fromLocal8Bit(keep) + "/listagem"});
    }
}

namespace {

// A list form with a plain grid over its own table.
class ListaForm : public TF_EntryGrid5 {
public:
    Lista lista;
    ListaForm()
    {
        setWindowTitle("Propriedades Rurais");
        lista.rows(4);
        lista.grid.setColumns({{.fieldName = "CODIGO", .title = "Código", .width = 60},
                               {.fieldName = "NOME", .title = "Nome", .width = 200}});
        Grid = &lista.grid;
    }
};

} // namespace

TEST_F(Listagem, PrintButtonOfTheListFormPreviewsItsGrid)
{
    report::InstalaListagens();
    ListaForm form;
    QString title, firstText;
    int pages = 0;
    bool maximised = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        title = w->windowTitle();
        maximised = w->windowState() & Qt::WindowMaximized;
        pages = w->viewer()->availablePages();
        if (const report::Page *page = w->document()->page(0))
            firstText = page->text();
        w->reject();
    });
    form.B_PrintClick();
    EXPECT_EQ(title, QStringLiteral("Visualização"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(firstText.contains(TF_EntryGrid5::IDS_0() + "Propriedades Rurais")) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains("Fazenda 4"));
    // the grid's record is where it was
    EXPECT_EQ(form.lista.table.recNo(), 1);
}

TEST_F(Listagem, ThePreviewOffersTheExportDialogOnAltX)
{
    report::InstalaListagens();
    ListaForm form;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("lista.xlsx"));
    bool shown = false;
    QString caption;
    bool handedOver = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        shown = w->actionExportar->isVisible();
        if (auto *button = qobject_cast<QToolButton *>(w->findChild<QToolBar *>()->widgetForAction(w->actionExportar)))
            caption = button->text();
        // The export dialog, over the preview: the listed rows to a spreadsheet.
        QTimer poll;
        bool exported = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TF_RelatorioExportar *>(QApplication::activeModalWidget());
            if (!dialog || std::exchange(exported, true))
                return;
            handedOver = dialog->Q_Registro == &form.lista.table && dialog->ppRelatorio
                && dialog->ppRelatorio->dataSet() == &form.lista.table;
            dialog->caminho->setText(xlsx);
            vorna::test::ScriptedDialogs dialogs;
            dialogs.answerMessage(ui::MsgButton::No, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
            dialog->B_Localiza->click();
            dialog->reject();
        });
        poll.start(10);
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_X, Qt::AltModifier);
        // The button shows itself pressed for a moment before it acts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return exported; }));
        w->reject();
    });
    form.B_PrintClick();
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, QStringLiteral("E&xportar"));
    EXPECT_TRUE(handedOver);
    QFile written(xlsx);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(2) == "PK") << "a workbook";
    EXPECT_EQ(form.lista.table.recNo(), 1) << "the grid's record is where it was";

    // A report with no rows of a list to export previews without the button.
    report::Report plain;
    plain.detail()->addLabel({0, 0, 50, 5}, QStringLiteral("sem dados"));
    bool hidden = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        hidden = !w->actionExportar->isVisible();
        w->reject();
    });
    plain.preview();
    EXPECT_TRUE(hidden);
}

TEST_F(Listagem, OlderListingOfAnEmptyListShowsNoPreview)
{
    Lista l;
    l.grid.setColumns({{.fieldName = "NOME", .title = "Nome", .width = 200}});
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    guard.start(50);
    TF_Listagem::Imprime(l.grid, "Listagem Vazia");
    EXPECT_FALSE(opened);
}
