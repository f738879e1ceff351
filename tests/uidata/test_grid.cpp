// The grid over a dataset: the current row both ways, what cells show, editing, title
// clicks, row colours, the footer and the band header.
#include "UiDataSupport.h"
#include "ScriptedDialogs.h"

#include "db/Errors.h"
#include "db/Field.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridParts.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

using db::DataSetState;
using db::FieldType;
using ui::GridColumn;
using uidata::Table;
using uidata::Window;

namespace {

struct UiDataGrid : ::testing::Test {
    Window window;
    Table t{{"ID", FieldType::Integer},
            {"NOME", FieldType::String, 30},
            {"AREA", FieldType::Float},
            {"DATA", FieldType::Date},
            {"SITUACAO", FieldType::String, 1}};
    ui::DBGrid *grid = window.add(new ui::DBGrid(&window.form));

    void SetUp() override
    {
        const char *names[] = {"ANA", "BRUNO", "CARLA", "DORA", "EVA", "FABIO"};
        for (int i = 0; i < 6; ++i)
            t.addRow({i + 1, QString::fromUtf8(names[i]), 1000.5 * (i + 1), QDate(2024, 1, i + 1),
                      i % 2 ? QStringLiteral("B") : QStringLiteral("L")});
        t.table.first();
        grid->setDataSource(&t.source);
        grid->setColumns({
            {.fieldName = QStringLiteral("ID"), .title = QStringLiteral("Código"), .width = 60},
            {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Nome"), .width = 150},
            {.fieldName = QStringLiteral("AREA"), .title = QStringLiteral("Área"), .width = 100},
            {.fieldName = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .width = 90},
        });
        window.show();
    }

    QString cell(int row, int column) const
    {
        return grid->model()->index(row, column).data().toString();
    }

    QPoint cellCenter(int row, int column) const
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
};

TEST_F(UiDataGrid, CurrentRowFollowsTheDatasetAndTheDatasetFollowsTheGrid)
{
    EXPECT_EQ(grid->currentIndex().row(), 0);
    t.table.setRecNo(4);
    EXPECT_EQ(grid->currentIndex().row(), 3);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(1, 1));
    EXPECT_EQ(t.table.recNo(), 2);
    EXPECT_EQ(grid->currentIndex().column(), 1);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.table.recNo(), 3);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t.table.recNo(), 6);
    EXPECT_EQ(grid->currentIndex().row(), 5);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(t.table.recNo(), 1);
}

TEST_F(UiDataGrid, EnterGoesOnToTheForm)
{
    struct Catcher : QObject {
        int enters = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
                ++enters;
            return false;
        }
    } catcher;
    window.form.installEventFilter(&catcher);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(catcher.enters, 1);
    EXPECT_EQ(t.table.state(), DataSetState::Browse);
}

TEST_F(UiDataGrid, InsertsAndDeletesOfTheDatasetShowInTheGrid)
{
    t.table.setRecNo(3);
    t.table.insert();
    EXPECT_EQ(grid->model()->rowCount(), 7);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(cell(2, 1), QString());
    t.field("NOME")->setAsString(QStringLiteral("NOVA"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("NOVA")) << "the row being edited shows its new values";
    t.table.cancel();
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(2, 1), QStringLiteral("CARLA"));

    t.table.deleteRecord();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->currentIndex().row(), t.table.recNo() - 1);
    EXPECT_EQ(cell(grid->currentIndex().row(), 1), QStringLiteral("DORA"));

    t.table.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    t.table.open();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    t.addRow({1, QStringLiteral("ZECA"), 1.0, QDate(2024, 2, 1), QStringLiteral("L")});
    EXPECT_EQ(cell(0, 1), QStringLiteral("ZECA"));
}

TEST_F(UiDataGrid, CellsShowDisplayFormatsAndAlignment)
{
    t.field("AREA")->setDisplayFormat(QStringLiteral("##,###,##0.000"));
    t.field("DATA")->setDisplayFormat(QStringLiteral("dd/mm/yy"));
    grid->columnChanged(2);
    struct Case {
        int column;
        QString columnFormat;
        const char *shown;
    };
    const Case cases[] = {
        {0, QString(), "2"},
        {2, QString(), "2.001,000"},
        {2, QStringLiteral("0.0"), "2001,0"},
        {3, QString(), "02/01/24"},
        {3, QStringLiteral("dd \"de\" mmmm"), "02 de janeiro"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        grid->column(c.column).displayFormat = c.columnFormat;
        grid->columnChanged(c.column);
        EXPECT_EQ(cell(1, c.column).toStdString(), c.shown);
    }
    const auto alignmentOf = [&](int column) {
        return grid->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignmentOf(2), Qt::AlignRight);
    EXPECT_EQ(alignmentOf(1), Qt::AlignLeft);
    grid->column(1).alignment = Qt::AlignCenter;
    grid->columnChanged(1);
    EXPECT_EQ(alignmentOf(1), Qt::AlignHCenter);
}

// A cell that cuts its text shows it whole under the mouse; one that shows it all, nothing.
TEST_F(UiDataGrid, ACellThatCutsItsTextShowsItWholeInATooltip)
{
    t.table.first();
    t.table.edit();
    t.field("NOME")->setAsString(QStringLiteral("Dados Insuficientes - Alerta"));
    t.table.post();
    const auto tooltipAt = [&](int row, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        QHelpEvent help(QEvent::ToolTip, cellCenter(row, column), grid->viewport()->mapToGlobal(cellCenter(row, column)));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(0, 1), QStringLiteral("Dados Insuficientes - Alerta"));
    EXPECT_EQ(tooltipAt(1, 1), QString()) << "BRUNO fits";
    EXPECT_EQ(tooltipAt(1, 0), QString());
    QToolTip::hideText();
}

TEST_F(UiDataGrid, TypingInACellEditsTheRowAndLeavingTheRowPostsIt)
{
    t.table.setRecNo(2);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QStringList leftWith; // the cell's field as a column-exit handler reads it
    QObject::connect(grid, &ui::DBGrid::columnExited, [&](int column) {
        leftWith << grid->dataModel()->fieldOf(column)->asString();
    });
    // The first key opens the cell's editor; the others go to it.
    for (const QChar c : QStringLiteral("BETO"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_NE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("BETO"));
    EXPECT_EQ(leftWith, QStringList{QStringLiteral("BETO")});
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(t.table.state(), DataSetState::Browse);
    EXPECT_EQ(t.table.recNo(), 3);
    EXPECT_EQ(cell(1, 1), QStringLiteral("BETO"));
}

TEST_F(UiDataGrid, ReadOnlyCellsRefuseEdits)
{
    struct Case {
        const char *why;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"read-only column", [&] { grid->column(1).readOnly = true; }},
        {"read-only field", [&] { t.field("NOME")->setReadOnly(true); }},
        {"read-only grid", [&] { grid->setReadOnly(true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        c.arrange();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        EXPECT_FALSE(grid->model()->flags(grid->currentIndex()) & Qt::ItemIsEditable);
        QTest::keyClicks(grid, QStringLiteral("X"));
        EXPECT_EQ(QApplication::focusWidget(), grid) << "no editor opened";
        EXPECT_FALSE(grid->model()->setData(grid->currentIndex(), QStringLiteral("X")));
        EXPECT_EQ(t.table.state(), DataSetState::Browse);
        EXPECT_EQ(t.field("NOME")->asString(), QStringLiteral("ANA"));
        grid->column(1).readOnly = false;
        t.field("NOME")->setReadOnly(false);
        grid->setReadOnly(false);
    }
    // The other columns of a grid with one read-only column stay editable.
    grid->column(1).readOnly = true;
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(UiDataGrid, EditingThroughTheModelMovesToTheRowAndWritesTheField)
{
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(4, 2), QStringLiteral("1.234,5")));
    EXPECT_EQ(t.table.recNo(), 5);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(t.field("AREA")->asFloat(), 1234.5);
    EXPECT_EQ(grid->currentIndex().row(), 4);
}

TEST_F(UiDataGrid, WhatDoesNotConvertIsRefusedNamingTheColumnByItsTitle)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK).answerMessage(ui::MsgButton::OK);
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(1, 2), QStringLiteral("abc")));
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(1, 3), QStringLiteral("31/02/2024")));
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("'abc' não é um valor numérico válido para o campo 'Área'."),
                                            QStringLiteral("'31/02/2024' não é uma data válida para o campo 'Data'.")}));
    EXPECT_DOUBLE_EQ(t.field("AREA")->asFloat(), 2001);
}

TEST_F(UiDataGrid, ARowThatCannotBePostedKeepsTheGridOnIt)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Área inválida"));
    t.table.beforePost = [](db::DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("AREA"))->asFloat() < 0)
            throw db::DatabaseError(QStringLiteral("Área inválida"));
    };
    t.table.edit();
    t.field("AREA")->setAsFloat(-1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(3, 1));
    QApplication::processEvents();
    EXPECT_EQ(t.table.recNo(), 1);
    EXPECT_EQ(t.table.state(), DataSetState::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(dialogs.calls().size(), 1u);
}

TEST_F(UiDataGrid, TitleClickCarriesTheColumnAndTheSortIndicatorIsTheFormsToSet)
{
    QStringList clicked;
    QObject::connect(grid, &ui::DBGrid::titleClicked, [&](GridColumn &column) {
        clicked << column.fieldName;
        const int index = grid->indexOf(column);
        grid->setColumnSort(index, grid->nextSort(index));
    });
    QHeaderView *header = grid->horizontalHeader();
    const auto clickTitle = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickTitle(1);
    clickTitle(1);
    EXPECT_EQ(grid->columnSort(1), ui::ColumnSort::Descending);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(2);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("NOME"), QStringLiteral("NOME"), QStringLiteral("AREA")}));
    EXPECT_EQ(grid->columnSort(1), ui::ColumnSort::None);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(UiDataGrid, RowColoursComeFromTheHooks)
{
    grid->setRowTextColor([](const db::RecordView &row) {
        return row.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("B") ? QColor(Qt::red) : QColor();
    });
    grid->column(1).color = QColor(255, 255, 128);
    grid->columnChanged(1);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const QVariant text = grid->model()->index(row, 0).data(Qt::ForegroundRole);
        if (row % 2)
            EXPECT_EQ(text.value<QBrush>().color(), QColor(Qt::red));
        else
            EXPECT_FALSE(text.isValid());
        EXPECT_EQ(grid->model()->index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                  QColor(255, 255, 128));
        EXPECT_FALSE(grid->model()->index(row, 0).data(Qt::BackgroundRole).isValid());
    }
    // A row that changes takes its new colour.
    t.table.edit();
    t.field("SITUACAO")->setAsString(QStringLiteral("B"));
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

TEST_F(UiDataGrid, FooterSummariesCoverEveryRow)
{
    grid->column(0).footerKind = ui::FooterKind::Count;
    grid->column(0).footerFormat = QStringLiteral("Total:,0");
    grid->column(2).footerKind = ui::FooterKind::Sum;
    grid->column(2).footerFormat = QStringLiteral("#,##0.00");
    grid->setFooterVisible(true);
    EXPECT_EQ(grid->footerText(0), QStringLiteral("Total:6"));
    EXPECT_EQ(grid->footerText(2), QStringLiteral("21.010,50"));
    EXPECT_EQ(grid->footerText(1), QString());
    t.table.deleteRecord();
    EXPECT_EQ(grid->footerText(0), QStringLiteral("Total:5"));
    t.table.close();
    EXPECT_EQ(grid->footerText(0), QString());
}

TEST_F(UiDataGrid, TheFooterNeverCoversTheLastRow)
{
    for (int i = 7; i <= 80; ++i)
        t.addRow({i, QStringLiteral("MAIS"), 1.0, QDate(2024, 3, 1), QStringLiteral("L")});
    t.table.first();
    grid->column(0).footerKind = ui::FooterKind::Count;
    grid->setFooterVisible(true);
    QApplication::processEvents();
    const auto *footer = grid->findChild<ui::GridFooter *>();
    ASSERT_TRUE(footer && footer->isVisible());
    const auto bottomOf = [&](int row) {
        return grid->viewport()->y() + grid->visualRect(grid->model()->index(row, 0)).bottom();
    };

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 79);
    EXPECT_LT(bottomOf(79), footer->y());

    grid->verticalScrollBar()->setValue(0);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_LT(bottomOf(79), footer->y());

    // A smaller window keeps the current row in sight above the footer.
    window.form.resize(window.form.width(), window.form.height() - 70);
    QApplication::processEvents();
    EXPECT_LT(bottomOf(79), footer->y());
    EXPECT_EQ(grid->footerText(0), QStringLiteral("80"));
}

TEST_F(UiDataGrid, BandHeaderHasTwoRowsAndBandsAreNotTitles)
{
    const int oneRow = grid->horizontalHeader()->height();
    grid->column(0).band = 0;
    grid->column(1).band = 0;
    grid->column(2).band = 1;
    grid->setColumns(QList<GridColumn>(grid->dataModel()->columns()));
    grid->setBands({QStringLiteral("Solicitação"), QStringLiteral("Monitoramento")});
    QApplication::processEvents();
    auto *header = static_cast<ui::BandHeaderView *>(grid->horizontalHeader());
    EXPECT_GT(header->height(), oneRow * 3 / 2);
    EXPECT_EQ(header->bandRect(0).width(), 60 + 150);
    EXPECT_EQ(header->bandRect(1).left(), 60 + 150);

    int clicks = 0;
    QObject::connect(grid, &ui::DBGrid::titleClicked, [&](GridColumn &) { ++clicks; });
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(30, header->bandHeight() / 2));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(30, header->bandHeight() * 3 / 2));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDataGrid, LeavingTheGridDropsANewRowNobodyTypedIn)
{
    int entered = 0;
    grid->onEnter = [&](QObject *) {
        ++entered;
        t.table.append();
    };
    grid->setFocus();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(t.table.state(), DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 7);
    window.leaveTo();
    EXPECT_EQ(t.table.state(), DataSetState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 6);
}

// A grid deleted while it has the focus: the focus moves on as it goes and later between
// other controls, and nothing of the grid runs any more.
TEST_F(UiDataGrid, AGridDeletedWithTheFocusTakesNoPartInLaterFocusChanges)
{
    auto *second = window.add(new QLineEdit(&window.form));
    int events = 0;
    grid->onEnter = [&](QObject *) {
        ++events;
        t.table.append();
    };
    grid->onExit = [&](QObject *) { ++events; };
    grid->setFocus();
    ASSERT_EQ(events, 1);
    ASSERT_EQ(t.table.state(), DataSetState::Insert);

    QObject formLogic;
    QObject::connect(qApp, &QApplication::focusChanged, &formLogic, [&](QWidget *, QWidget *now) {
        if (!now)
            window.other->setFocus();
    });
    delete grid;
    grid = nullptr;
    second->setFocus();
    window.other->setFocus();

    EXPECT_EQ(events, 1) << "the deleted grid's events ran";
    EXPECT_EQ(t.table.state(), DataSetState::Insert) << "the deleted grid dropped the form's new row";
}

TEST_F(UiDataGrid, WithoutColumnsEveryVisibleFieldIsShown)
{
    t.field("SITUACAO")->setVisible(false);
    t.field("NOME")->setDisplayLabel(QStringLiteral("Nome do produtor"));
    grid->setColumns({});
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome do produtor"));
}

// 100,000 rows in memory: opening and painting touches only the rows on screen.
// The grid's own drawing of a plain cell against the style's drawing of the same cell:
// the same pixels, selected or not, with or without the focus, fitting or elided.
struct StyleDrawing : ui::GridDelegate {
    using ui::GridDelegate::GridDelegate;
    using ui::GridDelegate::initStyleOption;
};

TEST_F(UiDataGrid, CellsArePaintedAsTheStyleDrawsThem)
{
    grid->setRowTextColor([](const db::RecordView &row) {
        return row.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("B") ? QColor(Qt::red) : QColor();
    });
    StyleDrawing style(grid);
    struct Case {
        const char *name;
        int row;
        int column;
        QStyle::State state;
        int width; // 0: the column's
    };
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Active;
    const Case cases[] = {
        {"number, right aligned", 0, 0, on, 0},
        {"text of a red row", 1, 1, on, 0},
        {"selected, focused", 2, 2, on | QStyle::State_Selected | QStyle::State_HasFocus, 0},
        {"selected, grid without focus", 3, 1, on | QStyle::State_Selected, 0},
        {"inactive window", 4, 3, QStyle::State_Enabled | QStyle::State_Selected, 0},
        {"disabled", 5, 1, QStyle::State_None, 0},
        {"elided", 1, 1, on | QStyle::State_Selected | QStyle::State_HasFocus, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = grid->model()->index(c.row, c.column);
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.widget = grid;
        option.state = c.state;
        option.showDecorationSelected = true;
        option.rect = QRect(QPoint(0, 0), QSize(c.width ? c.width : grid->columnWidth(c.column),
                                                grid->rowHeight(c.row)));
        QImage drawn(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        QImage expected = drawn;
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        {
            QPainter painter(&drawn);
            grid->itemDelegate()->paint(&painter, option, index);
        }
        {
            QPainter painter(&expected);
            QStyleOptionViewItem styled = option;
            style.initStyleOption(&styled, index);
            grid->style()->drawControl(QStyle::CE_ItemViewItem, &styled, &painter, grid);
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST(UiDataBigGrid, PaintsOnlyTheRowsOnScreen)
{
    Window window;
    Table t{{"ID", FieldType::Integer}, {"SITUACAO", FieldType::String, 1}};
    t.table.disableControls();
    for (int i = 0; i < 100000; ++i)
        t.addRow({i, i % 7 ? QStringLiteral("L") : QStringLiteral("B")});
    t.table.first();
    t.table.enableControls();
    auto *grid = window.add(new ui::DBGrid(&window.form));
    int asked = 0;
    grid->setRowTextColor([&](const db::RecordView &row) {
        ++asked;
        return row.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("B") ? QColor(Qt::red) : QColor();
    });
    grid->setDataSource(&t.source);
    window.show();
    window.form.grab();
    EXPECT_EQ(grid->model()->rowCount(), 100000);
    EXPECT_LT(asked, 2000);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t.table.recNo(), 100000);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    asked = 0;
    window.form.grab();
    EXPECT_LT(asked, 2000);
}

} // namespace
