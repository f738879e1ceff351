// A long listing: a cancel while its first page is laid out opens no preview and leaves the
// list as it was; a cancel while the preview lays out the rest keeps the preview on its page.
#include "ProgressDriver.h"

#include "db/DataSource.h"
#include "db/MemTable.h"
#include "forms/TF_EntryGrid5.h"
#include "report/PageViewer.h"
#include "report/PreviewWindow.h"
#include "report/ReportDocument.h"
#include "report/TF_Listagem5.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridColumn.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A list form over a table of 1,500 properties, its grid on the 40th.
class ListaLonga : public TF_EntryGrid5 {
public:
    db::MemTable table;
    db::DataSource source{&table};
    ui::DBGrid grid;

    ListaLonga()
    {
        setWindowTitle("Propriedades Rurais");
        table.addField("CODIGO", db::FieldType::Integer);
        table.addField("NOME", db::FieldType::String, 40);
        table.open();
        for (int i = 1; i <= 1500; ++i) {
            table.append();
            table.field(0)->setAsInteger(i);
            table.field(1)->setAsString(QStringLiteral("Fazenda %1").arg(i));
            table.post();
        }
        table.setRecNo(40);
        grid.setDataSource(&source);
        grid.setColumns({{.fieldName = "CODIGO", .title = "Código", .width = 60},
                         {.fieldName = "NOME", .title = "Nome", .width = 200}});
        Grid = &grid;
    }
};

struct NoLogo : ::testing::Test {
    std::function<QImage()> saved = TF_Relatorio_Default5::FonteLogotipo();
    NoLogo() { TF_Relatorio_Default5::FonteLogotipo() = [] { return QImage(); }; }
    ~NoLogo() override { TF_Relatorio_Default5::FonteLogotipo() = saved; }
};

using ListingProgress = NoLogo;

TEST_F(ListingProgress, CancelOpensNoPreviewOrKeepsItsPageAndLeavesTheListAsItWas)
{
    report::InstalaListagens();
    ListaLonga form;
    int previews = 0;
    // Any preview that opens: noted, then the user goes to the last page and stops there.
    int afterCancel = 0, lastPage = 0, laidOut = 0;
    bool completeAfterCancel = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *w = qobject_cast<report::PreviewWindow *>(QApplication::activeModalWidget());
        if (!w)
            return;
        ++previews;
        {
            vorna::test::ProgressDriver user(3);
            w->actionLast->trigger();
            EXPECT_TRUE(user.cancelled());
        }
        afterCancel = w->viewer()->currentPage();
        completeAfterCancel = w->document()->isComplete();
        laidOut = w->document()->availablePages();
        w->actionLast->trigger();
        lastPage = w->viewer()->currentPage();
        w->reject();
    });
    watch.start(0);

    {
        vorna::test::ProgressDriver user(1);
        form.B_Print->click();
        EXPECT_TRUE(user.cancelled());
        EXPECT_EQ(user.title(), QStringLiteral("Preparando o relatório"));
    }
    EXPECT_EQ(previews, 0) << "stopped at the first page: no preview";
    EXPECT_EQ(form.table.recNo(), 40) << "the list's record is where it was";
    EXPECT_FALSE(form.table.controlsDisabled()) << "the grid follows its table again";

    form.B_Print->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(afterCancel, 1);
    EXPECT_FALSE(completeAfterCancel);
    EXPECT_GT(laidOut, 1);
    EXPECT_GT(lastPage, laidOut) << "going on from where it stopped, to the end";
    EXPECT_EQ(form.table.recNo(), 40);
    EXPECT_FALSE(form.table.controlsDisabled());
}

} // namespace
