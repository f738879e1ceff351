// Re-ordering a list by a column title: how the list form and the record form rewrite the
// statement's ordering lines, and how a view toggles between ascending and descending.
#include "FormsSupport.h"

#include "db/DataSource.h"
#include "forms/TF_DetailGrid5.h"
#include "forms/TF_EntryGrid5.h"
#include "ui/data/DBGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

using formstest::FormsDb;

const QString kSelect = QStringLiteral(
    "SELECT * FROM (SELECT ID \"Código\", NOME \"Nome\" FROM public.registro_teste) T");
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");
const QString kCondition = QStringLiteral("WHERE \"Nome\" <> 'GAMA'");

QString orderBy(const char *field)
{
    return QStringLiteral("ORDER BY \"%1\"").arg(QString::fromUtf8(field));
}

void clickTitle(ui::DBGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

class SampleList : public TF_EntryGrid5 {
public:
    explicit SampleList(const QStringList &statement)
    {
        MainTable->setSql(statement);
        auto *layout = new QVBoxLayout(clientArea());
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_MainTable);
        layout->addWidget(DBGrid1);
        resize(500, 300);
    }
    ui::DBGrid *DBGrid1;
};

// A record form with a child list of its own.
class SampleRecord : public TF_DetailGrid5 {
public:
    explicit SampleRecord(const QStringList &statement)
    {
        Q_Filhos.setSql(statement);
        auto *layout = new QVBoxLayout(clientArea());
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(&DS_Filhos);
        layout->addWidget(DBGrid1);
        ligaCliqueTitulo(DBGrid1);
        resize(500, 300);
    }
    db::Query Q_Filhos;
    db::DataSource DS_Filhos{&Q_Filhos};
    ui::DBGrid *DBGrid1;
};

} // namespace

TEST_F(FormsDb, TitleClicksReplaceOnlyTheOrderingLines)
{
    struct Click {
        int column;
        const char *firstValue;  // of the clicked column, in the first row afterwards
        QStringList list;        // the list form's statement afterwards
        QStringList record;      // the record form's
    };
    struct Case {
        const char *name;
        QStringList statement;
        Click first, second;
    };
    const Case cases[] = {
        {"no markers: both are appended, then only the ordering is replaced",
         {kSelect},
         {1, "ALFA", {kSelect, kWhere, kOrder, orderBy("Nome")}, {kSelect, kWhere, kOrder, orderBy("Nome")}},
         {0, "1", {kSelect, kWhere, kOrder, orderBy("Código")}, {kSelect, kWhere, kOrder, orderBy("Código")}}},
        {"both markers: the condition stays",
         {kSelect, kWhere, kCondition, kOrder},
         {1, "ALFA", {kSelect, kWhere, kCondition, kOrder, orderBy("Nome")},
          {kSelect, kWhere, kCondition, kOrder, orderBy("Nome")}},
         {0, "1", {kSelect, kWhere, kCondition, kOrder, orderBy("Código")},
          {kSelect, kWhere, kCondition, kOrder, orderBy("Código")}}},
        {"a WHERE marker without an ORDER BY marker: the record form adds a second one",
         {kSelect, kWhere},
         {1, "ALFA", {kSelect, kWhere, kOrder, orderBy("Nome")}, {kSelect, kWhere, kWhere, kOrder, orderBy("Nome")}},
         {0, "1", {kSelect, kWhere, kOrder, orderBy("Código")},
          {kSelect, kWhere, kWhere, kOrder, orderBy("Código")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleList list(c.statement);
        list.Grid = list.DBGrid1;
        list.ligaCliqueTitulo(list.DBGrid1);
        list.show();
        SampleRecord record(c.statement);
        record.Q_Filhos.open();
        record.show();
        for (const Click &click : {c.first, c.second}) {
            clickTitle(list.DBGrid1, click.column);
            clickTitle(record.DBGrid1, click.column);
            EXPECT_EQ(list.MainTable->sql().lines(), click.list);
            EXPECT_EQ(record.Q_Filhos.sql().lines(), click.record);
            ASSERT_TRUE(list.MainTable->active());
            ASSERT_TRUE(record.Q_Filhos.active());
            EXPECT_EQ(list.MainTable->field(click.column)->asString(), QString::fromLatin1(click.firstValue));
            EXPECT_EQ(record.Q_Filhos.field(click.column)->asString(), QString::fromLatin1(click.firstValue));
        }
        // The same title twice gives the same statement.
        clickTitle(list.DBGrid1, c.second.column);
        EXPECT_EQ(list.MainTable->sql().lines(), c.second.list);
        list.close();
        record.close();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormsDb, ViewTitleClicksToggleTheDirectionAndShowIt)
{
    SampleList list({kSelect, kWhere, kOrder});
    list.cxGridTV = list.DBGrid1;
    list.ligaCliqueTituloCxGrid(list.DBGrid1);
    list.show();

    using ui::ColumnSort;
    struct Step {
        int column;
        const char *lastLine;
        ColumnSort nome, codigo;  // as the view shows them afterwards
        const char *firstNome;
    };
    const Step steps[] = {
        {1, "ORDER BY \"Nome\" ASC", ColumnSort::Ascending, ColumnSort::None, "ALFA"},
        {1, "ORDER BY \"Nome\" DESC", ColumnSort::Descending, ColumnSort::None, "GAMA"},
        {1, "ORDER BY \"Nome\" ASC", ColumnSort::Ascending, ColumnSort::None, "ALFA"},
        {0, "ORDER BY \"Código\" ASC", ColumnSort::None, ColumnSort::Ascending, "BETA"},
        {0, "ORDER BY \"Código\" DESC", ColumnSort::None, ColumnSort::Descending, "GAMA"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.lastLine);
        clickTitle(list.DBGrid1, step.column);
        const QStringList &lines = list.MainTable->sql().lines();
        EXPECT_EQ(lines.mid(0, 3), (QStringList{kSelect, kWhere, kOrder}));
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines.last(), QString::fromUtf8(step.lastLine));
        EXPECT_EQ(list.DBGrid1->columnSort(1), step.nome);
        EXPECT_EQ(list.DBGrid1->columnSort(0), step.codigo);
        EXPECT_EQ(list.MainTable->fieldByName(QStringLiteral("Nome"))->asString(), QString::fromLatin1(step.firstNome));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
