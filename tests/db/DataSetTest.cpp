// The dataset state machine, events, bookmarks and the in-memory table (no server needed).
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/MemTable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using db::DataSet;
using db::DataSetState;
using db::FieldType;

// The filter builder's criteria table.
class Criteria : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("CONECTOR"), FieldType::String, 2);
        table.addField(QStringLiteral("CAMPO"), FieldType::String, 30);
        table.addField(QStringLiteral("OPERADOR"), FieldType::String, 15);
        table.addField(QStringLiteral("VALOR1"), FieldType::String, 40);
        table.addField(QStringLiteral("VALOR2"), FieldType::String, 40);
        table.open();
    }

    void add(const QString &campo, const QString &operador, const QString &valor)
    {
        table.append();
        table.fieldByName(QStringLiteral("CONECTOR"))->setAsString(QStringLiteral("E"));
        table.fieldByName(QStringLiteral("CAMPO"))->setAsString(campo);
        table.fieldByName(QStringLiteral("OPERADOR"))->setAsString(operador);
        table.fieldByName(QStringLiteral("VALOR1"))->setAsString(valor);
        table.post();
    }

    QStringList column(const QString &name)
    {
        QStringList values;
        for (int row = 0; row < table.fetchedCount(); ++row)
            values << table.cellValue(row, table.fieldByName(name)->index()).toString();
        return values;
    }

    // Records every event by name, in order.
    void recordEvents(QStringList &log)
    {
        auto rec = [&log](const char *name) { return [&log, name](DataSet &) { log << QString::fromLatin1(name); }; };
        table.beforeInsert = rec("beforeInsert");
        table.afterInsert = rec("afterInsert");
        table.onNewRecord = rec("onNewRecord");
        table.beforeEdit = rec("beforeEdit");
        table.afterEdit = rec("afterEdit");
        table.beforePost = rec("beforePost");
        table.afterPost = rec("afterPost");
        table.beforeCancel = rec("beforeCancel");
        table.afterCancel = rec("afterCancel");
        table.beforeDelete = rec("beforeDelete");
        table.afterDelete = rec("afterDelete");
        table.beforeScroll = rec("beforeScroll");
        table.afterScroll = rec("afterScroll");
        table.beforeClose = rec("beforeClose");
        table.afterClose = rec("afterClose");
        table.beforeOpen = rec("beforeOpen");
        table.afterOpen = rec("afterOpen");
    }

    db::MemTable table;
};

TEST_F(Criteria, AppendEditDeleteAndNavigate)
{
    add("NOME", "IGUAL", "A");
    add("CIDADE", "CONTENDO", "B");
    add("UF", "NULO", QString());
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(column("campo"), (QStringList{"NOME", "CIDADE", "UF"}));

    table.first();
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    QStringList seen;
    while (!table.eof()) {
        seen << table.fieldByName(QStringLiteral("Campo"))->asString();
        table.next();
    }
    EXPECT_EQ(seen, (QStringList{"NOME", "CIDADE", "UF"}));
    EXPECT_EQ(table.recNo(), 3);

    table.prior();
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("CIDADE"));
    table.edit();
    table.fieldByName(QStringLiteral("VALOR1"))->setAsString(QStringLiteral("novo"));
    table.post();
    table.deleteRecord();
    EXPECT_EQ(column("CAMPO"), (QStringList{"NOME", "UF"}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("UF"));

    table.close();
    table.open();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.bof());
}

TEST_F(Criteria, InsertGoesBeforeCurrentAndCancelRestoresPosition)
{
    add("A", "IGUAL", "1");
    add("B", "IGUAL", "2");
    table.first();
    table.next(); // on B
    table.insert();
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_EQ(table.recNo(), 2);
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("X"));
    table.cancel();
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("B"));
    table.insert();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("X"));
    table.post();
    EXPECT_EQ(column("CAMPO"), (QStringList{"A", "X", "B"}));
}

TEST_F(Criteria, MovingPostsChangedRecordAndDropsUntouchedInsert)
{
    add("A", "IGUAL", "1");
    table.insert();
    table.first(); // nothing typed: the new record goes away
    EXPECT_EQ(table.recordCount(), 1);
    table.append();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("B"));
    table.first(); // typed: it is posted
    EXPECT_EQ(column("CAMPO"), (QStringList{"A", "B"}));
    EXPECT_EQ(table.state(), DataSetState::Browse);
}

TEST_F(Criteria, EditOnEmptyTableInserts)
{
    table.edit();
    EXPECT_EQ(table.state(), DataSetState::Insert);
}

TEST_F(Criteria, EventsRunInOrder)
{
    QStringList log;
    recordEvents(log);
    table.append();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("A"));
    table.post();
    EXPECT_EQ(log, (QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll",
                                "beforePost", "afterPost"}));
    log.clear();
    table.edit();
    table.cancel();
    table.deleteRecord();
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforeCancel", "afterCancel", "beforeDelete",
                                "beforeScroll", "afterDelete", "afterScroll"}));
    log.clear();
    table.close();
    table.open();
    EXPECT_EQ(log, (QStringList{"beforeClose", "afterClose", "beforeOpen", "afterOpen"}));
}

TEST_F(Criteria, AbortFromBeforeHandlersLeavesDataSetAsItWas)
{
    add("A", "IGUAL", "1");
    table.first();

    table.beforePost = [](DataSet &) { throw db::Abort(); };
    table.edit();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("Z"));
    EXPECT_THROW(table.post(), db::Abort);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("Z"));
    table.cancel();
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("A"));
    table.beforePost = nullptr;

    table.beforeInsert = [](DataSet &) { throw db::Abort(); };
    EXPECT_THROW(table.insert(), db::Abort);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.recordCount(), 1);
    table.beforeInsert = nullptr;

    table.onNewRecord = [](DataSet &) { throw db::Abort(); };
    EXPECT_THROW(table.append(), db::Abort);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.recordCount(), 1);
    table.onNewRecord = nullptr;

    table.beforeDelete = [](DataSet &) { throw db::Abort(); };
    EXPECT_THROW(table.deleteRecord(), db::Abort);
    EXPECT_EQ(table.recordCount(), 1);
    table.beforeDelete = nullptr;

    add("B", "IGUAL", "2");
    table.first();
    table.beforeScroll = [](DataSet &) { throw db::Abort(); };
    EXPECT_THROW(table.next(), db::Abort);
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(Criteria, BeforePostMayCancelTheRecordAndAbort)
{
    // The distance grid's rule: a new row left empty disappears without a message.
    add("A", "IGUAL", "1");
    table.beforePost = [](DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("VALOR1"))->isNull()) {
            ds.cancel();
            throw db::Abort();
        }
    };
    table.append();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("B"));
    EXPECT_THROW(table.post(), db::Abort);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(column("CAMPO"), QStringList{"A"});
}

TEST_F(Criteria, OldAndNewValuesOfTheEditedRecord)
{
    add("A", "IGUAL", "1");
    db::Field *campo = table.fieldByName(QStringLiteral("CAMPO"));
    table.edit();
    campo->setAsString(QStringLiteral("B"));
    EXPECT_EQ(campo->value().toString(), QStringLiteral("B"));
    EXPECT_EQ(campo->oldValue().toString(), QStringLiteral("A"));
    EXPECT_TRUE(table.modified());
    table.post();
    EXPECT_EQ(campo->oldValue().toString(), QStringLiteral("B"));

    table.append();
    EXPECT_FALSE(table.modified());
    EXPECT_TRUE(campo->isNull());
    EXPECT_FALSE(campo->oldValue().isValid());
}

TEST_F(Criteria, FieldRules)
{
    add("A", "IGUAL", "1");
    db::Field *campo = table.fieldByName(QStringLiteral("campo"));
    EXPECT_THROW(campo->setAsString(QStringLiteral("x")), db::DatabaseError); // browse state
    try {
        table.fieldByName(QStringLiteral("NAO_EXISTE"));
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Campo 'NAO_EXISTE' não encontrado")));
    }
    EXPECT_EQ(table.findField(QStringLiteral("NAO_EXISTE")), nullptr);

    table.edit();
    campo->setAsString(QString(50, QLatin1Char('x')));
    EXPECT_EQ(campo->asString().size(), 30); // the field's size
    campo->setAsString(QString());
    EXPECT_TRUE(campo->isNull()); // empty text is null

    campo->setReadOnly(true);
    EXPECT_THROW(campo->setAsString(QStringLiteral("y")), db::DatabaseError);
    campo->setReadOnly(false);

    campo->onValidate = [](db::Field &f) {
        if (f.pendingValue().toString() == QLatin1String("MAU"))
            throw db::DatabaseError(QStringLiteral("valor inválido"));
    };
    campo->setAsString(QStringLiteral("BOM"));
    EXPECT_THROW(campo->setAsString(QStringLiteral("MAU")), db::DatabaseError);
    EXPECT_EQ(campo->asString(), QStringLiteral("BOM"));

    campo->setRequired(true);
    campo->clear();
    EXPECT_THROW(table.post(), db::DatabaseError);
    EXPECT_EQ(table.state(), DataSetState::Edit);
}

TEST(MemTableTypes, ConversionsAndDisplay)
{
    db::MemTable t;
    t.addField(QStringLiteral("VALOR"), FieldType::Float)->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    t.addField(QStringLiteral("QTD"), FieldType::Integer);
    t.addField(QStringLiteral("DATA"), FieldType::Date);
    t.addField(QStringLiteral("QUANDO"), FieldType::DateTime);
    db::Field *total = t.addCalculatedField(QStringLiteral("TOTAL"), FieldType::Float);
    total->onCalc = [](const db::RecordView &r) {
        return QVariant(r.value(QStringLiteral("VALOR")).toDouble() * r.value(QStringLiteral("QTD")).toDouble());
    };
    t.open();
    t.append();
    t.fieldByName(QStringLiteral("VALOR"))->setAsString(QStringLiteral("1.234,5"));
    t.fieldByName(QStringLiteral("QTD"))->setAsFloat(2.6);
    t.fieldByName(QStringLiteral("DATA"))->setAsString(QStringLiteral("20/07/1969"));
    t.fieldByName(QStringLiteral("QUANDO"))->setValue(QDate(2001, 1, 2));
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR"))->asFloat(), 1234.5);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR"))->displayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR"))->asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("QTD"))->asInteger(), 3);
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA"))->asDate(), QDate(1969, 7, 20));
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA"))->displayText(), QStringLiteral("20/07/1969"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("QUANDO"))->asDateTime().time(), QTime(0, 0));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TOTAL"))->asFloat(), 3703.5);
    t.edit();
    EXPECT_THROW(t.fieldByName(QStringLiteral("QTD"))->setAsString(QStringLiteral("dois")), db::DatabaseError);
    EXPECT_THROW(t.fieldByName(QStringLiteral("DATA"))->setAsString(QStringLiteral("31/02/2020")), db::DatabaseError);
}

TEST_F(Criteria, BookmarksAndLocate)
{
    for (const char *name : {"NOME", "CIDADE", "UF", "CEP"})
        add(QString::fromLatin1(name), QStringLiteral("IGUAL"), QString());
    table.first();
    table.next();
    const db::Bookmark mark = table.bookmark();
    EXPECT_TRUE(table.bookmarkValid(mark));
    table.last();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("CIDADE"));

    // Records inserted before it do not move the bookmark off its record.
    table.first();
    table.insert();
    table.fieldByName(QStringLiteral("CAMPO"))->setAsString(QStringLiteral("NOVO"));
    table.post();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("CIDADE"));
    table.deleteRecord();
    EXPECT_FALSE(table.bookmarkValid(mark));
    EXPECT_THROW(table.gotoBookmark(mark), db::DatabaseError);

    EXPECT_TRUE(table.locate(QStringLiteral("CAMPO"), QStringLiteral("uf"), db::LocateOption::CaseInsensitive));
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_TRUE(table.locate(QStringLiteral("campo;operador"), QVariantList{"CE", "IGUAL"},
                             db::LocateOption::PartialKey));
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("CEP"));
    EXPECT_FALSE(table.locate(QStringLiteral("CAMPO"), QStringLiteral("uf")));
    EXPECT_EQ(table.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("CEP")); // did not move
    EXPECT_EQ(table.lookup(QStringLiteral("CAMPO"), QStringLiteral("NOME"), QStringLiteral("OPERADOR")).toString(),
              QStringLiteral("IGUAL"));
}

TEST_F(Criteria, SignalsForViewsAndDisableControls)
{
    db::DataSource source(&table);
    QSignalSpy inserted(&table, &DataSet::rowsInserted);
    QSignalSpy removed(&table, &DataSet::rowsRemoved);
    QSignalSpy layout(&table, &DataSet::layoutChanged);
    QSignalSpy changed(&source, &db::DataSource::dataChanged);
    QSignalSpy state(&source, &db::DataSource::stateChanged);

    add("A", "IGUAL", "1");
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_GE(state.count(), 2); // into insert and back to browse
    bool sawField = false;
    for (const QList<QVariant> &args : changed)
        sawField = sawField || args.at(0).value<db::Field *>() == table.fieldByName(QStringLiteral("CAMPO"));
    EXPECT_TRUE(sawField);

    table.disableControls();
    const int before = inserted.count() + changed.count();
    add("B", "IGUAL", "2");
    add("C", "IGUAL", "3");
    table.deleteRecord();
    EXPECT_EQ(inserted.count() + changed.count(), before);
    EXPECT_EQ(removed.count(), 0);
    table.enableControls();
    EXPECT_EQ(layout.count(), 1);
}

TEST_F(Criteria, DataSourceAutoEdit)
{
    add("A", "IGUAL", "1");
    db::DataSource source(&table);
    source.setAutoEdit(false);
    EXPECT_FALSE(source.edit());
    source.setAutoEdit(true);
    EXPECT_TRUE(source.edit());
    EXPECT_EQ(table.state(), DataSetState::Edit);
}

} // namespace
