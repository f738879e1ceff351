// Two clerks on one row: the second connection commits between this query's reading and its
// save. A save never overwrites unseen what the other wrote, a deleted row is reported as
// not found, and nothing else stands in the way of the save.
#include "DbFixture.h"

#include "db/RecordChangedError.h"
#include "db/UpdateSql.h"

namespace {

using dbtest::DbFixture;

class ConcurrentSave : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE fazenda (id numeric(15) PRIMARY KEY, nome varchar(60), telefone "
                            "varchar(20), car varchar(100), aliquota numeric(5, 2), visita timestamp(6), obs text)"));
        exec(QStringLiteral("INSERT INTO fazenda VALUES (1, 'UM', '111', 'CAR-1', 1.50, NULL, NULL), "
                            "(2, 'DOIS', '222', 'CAR-2', 2.50, NULL, NULL), (3, 'TRES', '333', 'CAR-3', 3.50, NULL, "
                            "NULL)"));
        update.insertSql() << QStringLiteral("INSERT INTO fazenda (id, nome, telefone, car, aliquota, visita)")
                           << QStringLiteral("VALUES (:ID, :\"Nome\", :TELEFONE, :CAR, :ALIQUOTA, :VISITA)");
        update.modifySql() << QStringLiteral("UPDATE fazenda SET nome = :\"Nome\", telefone = :TELEFONE, car = :CAR,")
                           << QStringLiteral("       aliquota = :ALIQUOTA, visita = :VISITA")
                           << QStringLiteral(" WHERE id = :OLD_ID");
        update.deleteSql() << QStringLiteral("DELETE FROM fazenda WHERE id = :OLD_ID");
        query.sql() << QStringLiteral("SELECT id, nome \"Nome\", telefone, car, aliquota, visita FROM fazenda "
                                      "ORDER BY id");
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.open();
    }

    db::Field *f(const char *name) { return query.fieldByName(QString::fromUtf8(name)); }

    void change(double id, const char *field, const QVariant &value)
    {
        ASSERT_TRUE(query.locate(QStringLiteral("ID"), id));
        query.edit();
        f(field)->setValue(value);
        query.post();
    }

    // The other clerk: his own connection, his own committed statement.
    void otherClerk(const std::string &sql) { testDb->exec(sql); }

    // Applies and commits as a save does; the conflict comes back for the test to look at.
    std::optional<db::RecordChangedError> save()
    {
        try {
            query.applyUpdates();
        } catch (const db::RecordChangedError &e) {
            return e;
        }
        query.commitUpdates();
        return std::nullopt;
    }

    std::string row(int id) const
    {
        return scalar("SELECT concat_ws('|', nome, telefone, car, aliquota) FROM fazenda WHERE id = " +
                      std::to_string(id));
    }

    db::UpdateSql update;
    db::Query query;
};

TEST_F(ConcurrentSave, AnotherClerksChangeIsNotOverwrittenAndNothingOfTheSaveIsWritten)
{
    change(2, "Nome", QStringLiteral("DOIS NOVO")); // applied before the refused one
    otherClerk("UPDATE fazenda SET telefone = '999' WHERE id = 1");
    change(1, "CAR", QStringLiteral("CAR-NOVO"));

    const std::optional<db::RecordChangedError> conflict = save();
    ASSERT_TRUE(conflict.has_value());
    EXPECT_FALSE(conflict->deleted());
    EXPECT_EQ(conflict->kind(), db::UpdateKind::Modify);
    EXPECT_EQ(conflict->changedFields(), QStringList{QStringLiteral("car")});
    EXPECT_EQ(conflict->query(), &query);
    EXPECT_EQ(row(1), "UM|999|CAR-1|1.50");
    EXPECT_EQ(row(2), "DOIS|222|CAR-2|2.50");
    EXPECT_TRUE(query.updatesPending());

    // Reloaded, the record shows the other's telephone and loses the clerk's CAR; the other
    // pending change stays; typed again, the save goes through.
    ASSERT_TRUE(query.reloadRecord(conflict->record()));
    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(f("TELEFONE")->asString(), QStringLiteral("999"));
    EXPECT_EQ(f("CAR")->asString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Unmodified);
    change(1, "CAR", QStringLiteral("CAR-NOVO"));
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(row(1), "UM|999|CAR-NOVO|1.50");
    EXPECT_EQ(row(2), "DOIS NOVO|222|CAR-2|2.50");
}

TEST_F(ConcurrentSave, RowDeletedMeanwhileIsNotFoundForAChangeOrADeletion)
{
    otherClerk("DELETE FROM fazenda WHERE id IN (1, 2)");
    change(1, "Nome", QStringLiteral("X"));
    std::optional<db::RecordChangedError> conflict = save();
    ASSERT_TRUE(conflict.has_value());
    EXPECT_TRUE(conflict->deleted());
    EXPECT_TRUE(conflict->message().contains(QStringLiteral("não foi encontrado"))) << conflict->message().toStdString();
    query.cancelUpdates();

    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 2));
    query.deleteRecord();
    conflict = save();
    ASSERT_TRUE(conflict.has_value());
    EXPECT_TRUE(conflict->deleted());
    EXPECT_EQ(conflict->kind(), db::UpdateKind::Delete);
    query.cancelUpdates();

    // Read again, both leave the list.
    EXPECT_FALSE(query.reloadRecord(conflict->record()));
    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 1));
    EXPECT_FALSE(query.reloadRecord(query.bookmark()));
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(f("ID")->asInteger(), 3);
}

TEST_F(ConcurrentSave, OtherRowsAndColumnsTheSaveDoesNotWriteDoNotStandInTheWay)
{
    otherClerk("UPDATE fazenda SET nome = 'DOIS OUTRO', telefone = '0' WHERE id = 2");
    otherClerk("UPDATE fazenda SET obs = 'anotado pelo host' WHERE id IN (1, 3)");
    change(1, "TELEFONE", QStringLiteral("123"));
    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 3));
    query.deleteRecord();
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(row(1), "UM|123|CAR-1|1.50");
    EXPECT_EQ(scalar("SELECT obs FROM fazenda WHERE id = 1"), "anotado pelo host");
    EXPECT_EQ(scalar("SELECT count(*) FROM fazenda WHERE id = 3"), "0");
    // A change to a column the update does not write is the other's: a deletion is checked
    // on the columns the update writes only.
}

// Values as the host's programs and the server hold them: an empty text, a time with
// microseconds, a number rounded to the column's scale by the server on our own write.
TEST_F(ConcurrentSave, ValuesCompareAsTheServerHoldsThemSoNoChangeIsSeenWhereThereIsNone)
{
    otherClerk("UPDATE fazenda SET car = '', visita = '2024-03-01 10:20:30.123456' WHERE id = 1");
    query.refresh();
    change(1, "Nome", QStringLiteral("UM NOVO"));
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(scalar("SELECT nome FROM fazenda WHERE id = 1"), "UM NOVO");

    query.append();
    f("ID")->setAsFloat(4);
    f("Nome")->setAsString(QStringLiteral("QUATRO"));
    f("ALIQUOTA")->setAsFloat(2.345);
    query.post();
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(scalar("SELECT aliquota FROM fazenda WHERE id = 4"), "2.35");
    // Saved again in the same session, and a third time: each compares with what the server
    // stored the time before.
    change(4, "TELEFONE", QStringLiteral("444"));
    EXPECT_FALSE(save().has_value());
    change(4, "ALIQUOTA", 3.456);
    EXPECT_FALSE(save().has_value());
    change(4, "CAR", QStringLiteral("CAR-4"));
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(row(4), "QUATRO|444|CAR-4|3.46");
}

TEST_F(ConcurrentSave, WrittenAtOnceWithoutCacheTheSameCheckHolds)
{
    query.close();
    query.setCachedUpdates(false);
    query.open();
    otherClerk("UPDATE fazenda SET telefone = '999' WHERE id = 1");
    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 1));
    query.edit();
    f("CAR")->setAsString(QStringLiteral("CAR-NOVO"));
    EXPECT_THROW(query.post(), db::RecordChangedError);
    EXPECT_EQ(row(1), "UM|999|CAR-1|1.50");
    query.cancel();
    ASSERT_TRUE(query.locate(QStringLiteral("ID"), 2));
    query.edit();
    f("CAR")->setAsString(QStringLiteral("CAR-NOVO"));
    query.post();
    query.edit();
    f("TELEFONE")->setAsString(QStringLiteral("2222"));
    query.post();
    EXPECT_EQ(row(2), "DOIS|2222|CAR-NOVO|2.50");
}

TEST_F(ConcurrentSave, WhatAHookWritesWithEachRecordStaysOnlyWithASaveThatStays)
{
    exec(QStringLiteral("CREATE TABLE historico (id numeric, campo text)"));
    query.afterApplyRecord = [this](db::Query &, const db::Query::AppliedRecord &applied) {
        database->execSql(QStringLiteral("INSERT INTO historico VALUES (:id, 'nome')"),
                          {{QStringLiteral("id"), applied.oldValues.at(0)}});
    };
    change(2, "Nome", QStringLiteral("DOIS NOVO"));
    otherClerk("UPDATE fazenda SET car = 'X' WHERE id = 1");
    change(1, "Nome", QStringLiteral("UM NOVO"));
    EXPECT_TRUE(save().has_value());
    EXPECT_EQ(scalar("SELECT count(*) FROM historico"), "0");
    query.cancelUpdates();
    change(2, "Nome", QStringLiteral("DOIS NOVO"));
    EXPECT_FALSE(save().has_value());
    EXPECT_EQ(scalar("SELECT string_agg(id::text, ',') FROM historico"), "2");
}

} // namespace
