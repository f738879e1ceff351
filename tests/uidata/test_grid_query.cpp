// A grid over a query of 100,000 rows on the test database: opening shows the first rows
// without reading the rest, scrolling fetches in batches, and Ctrl+End reads them all.
#include "UiDataSupport.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/data/DBGrid.h"

#include <QScrollBar>

namespace {

struct UiDataQueryGrid : ::testing::Test {
    vorna::test::TestDatabase testDb;
    PGconn *conn = testDb.connect();
    db::Database database{QStringLiteral("Data_Base_UiData")};
    db::Query query;
    db::DataSource source{&query};
    uidata::Window window;
    ui::DBGrid *grid = window.add(new ui::DBGrid(&window.form));

    void SetUp() override
    {
        database.adoptHandle(conn);
        query.setDatabase(&database);
        query.setSql(QStringLiteral("select g as id, 'Propriedade ' || g as nome, g * 1.5 as area\n"
                                    "  from generate_series(1, 100000) g\n"
                                    " order by g"));
        grid->setDataSource(&source);
        grid->setColumns({{.fieldName = QStringLiteral("id"), .title = QStringLiteral("Código"), .width = 80},
                          {.fieldName = QStringLiteral("nome"), .title = QStringLiteral("Nome"), .width = 200},
                          {.fieldName = QStringLiteral("area"), .title = QStringLiteral("Área"), .width = 100,
                           .displayFormat = QStringLiteral("#,##0.00")}});
        window.show();
    }

    void TearDown() override
    {
        query.close();
        database.detach();
        PQfinish(conn);
    }
};

TEST_F(UiDataQueryGrid, RowsAreFetchedAsTheGridScrolls)
{
    query.open();
    window.form.grab();
    QApplication::processEvents();
    const int opened = query.fetchedCount();
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, 1000) << "opening reads about a screenful, not every row";
    EXPECT_EQ(grid->model()->rowCount(), opened);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("Propriedade 2"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("3,00"));

    // Dragging the scroll bar to its end fetches one more batch each time.
    QScrollBar *bar = grid->verticalScrollBar();
    int before = query.fetchedCount();
    for (int step = 0; step < 3; ++step) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_GT(query.fetchedCount(), before);
        before = query.fetchedCount();
    }
    EXPECT_LT(query.fetchedCount(), 5000);
    EXPECT_EQ(grid->model()->rowCount(), query.fetchedCount());
    EXPECT_EQ(query.recNo(), 1) << "scrolling does not move the dataset";

    // Moving down past the rows fetched fetches more.
    const int fetched = query.fetchedCount();
    query.setRecNo(fetched);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query.recNo(), fetched + 1);
    EXPECT_EQ(grid->currentIndex().row(), fetched);

    // Ctrl+End goes to the last record, which reads every row.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query.fetchedCount(), 100000);
    EXPECT_EQ(grid->model()->rowCount(), 100000);
    EXPECT_EQ(query.recNo(), 100000);
    EXPECT_EQ(grid->currentIndex().row(), 99999);
    EXPECT_EQ(grid->model()->index(99999, 1).data().toString(), QStringLiteral("Propriedade 100000"));
}

TEST_F(UiDataQueryGrid, ADatasetMovingFarTakesTheGridAlong)
{
    query.open();
    ASSERT_TRUE(query.locate(QStringLiteral("id"), 20000));
    EXPECT_GE(query.fetchedCount(), 20000);
    EXPECT_LT(query.fetchedCount(), 100000);
    EXPECT_EQ(grid->currentIndex().row(), 19999);
    QApplication::processEvents();
    const QRect shown = grid->viewport()->rect();
    EXPECT_TRUE(shown.intersects(grid->visualRect(grid->currentIndex())));
}

} // namespace
