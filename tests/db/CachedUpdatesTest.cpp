// Cached updates through UpdateSql against the real server: all or nothing inside the
// caller's transaction, OLD_ values, cancel, and writing at once without the cache.
#include "DbFixture.h"

#include "db/UpdateSql.h"

namespace {

using dbtest::DbFixture;

class CachedUpdates : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE propriedade (id numeric PRIMARY KEY, nome varchar(60) NOT NULL, "
                            "aliquota numeric CHECK (aliquota > 0), inscricao varchar(20))"));
        exec(QStringLiteral("INSERT INTO propriedade VALUES (1, 'UM', 1.5, 'I1'), (2, 'DOIS', 2.5, 'I2'), "
                            "(3, 'TRES', 3.5, 'I3')"));
        update.insertSql() << QStringLiteral("INSERT /*PRG# 3397*/ INTO propriedade (id, nome, aliquota, inscricao)")
                           << QStringLiteral("VALUES (:ID_PROPRIEDADE, :Nome, :ALIQUOTA, :\"Inscrição Produtor\")");
        update.modifySql() << QStringLiteral("UPDATE propriedade SET id = :id_propriedade, nome = :NOME,")
                           << QStringLiteral("  aliquota = :aliquota, inscricao = :\"INSCRIÇÃO PRODUTOR\"")
                           << QStringLiteral("WHERE id = :OLD_ID_PROPRIEDADE");
        update.deleteSql() << QStringLiteral("DELETE propriedade WHERE id = :OLD_ID_PROPRIEDADE");
        query.sql() << QStringLiteral("SELECT id ID_PROPRIEDADE, nome \"Nome\", aliquota, inscricao "
                                      "\"Inscrição Produtor\"")
                    << QStringLiteral("FROM propriedade") << QStringLiteral("/* Clausula WHERE */")
                    << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY 1");
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.open();
    }

    db::Field *f(const char *name) { return query.fieldByName(QString::fromUtf8(name)); }

    // Five pending changes; the third breaks the CHECK constraint unless fixed.
    void fivePendingChanges()
    {
        query.append();
        f("ID_PROPRIEDADE")->setAsFloat(10);
        f("NOME")->setAsString(QStringLiteral("DEZ"));
        f("ALIQUOTA")->setAsFloat(1);
        query.post();
        query.locate(QStringLiteral("ID_PROPRIEDADE"), 1);
        query.edit();
        f("Nome")->setAsString(QStringLiteral("UM ALTERADO"));
        query.post();
        query.locate(QStringLiteral("ID_PROPRIEDADE"), 2);
        query.edit();
        f("ALIQUOTA")->setAsFloat(-1); // the server refuses this one
        query.post();
        query.locate(QStringLiteral("ID_PROPRIEDADE"), 3);
        query.deleteRecord();
        query.append();
        f("ID_PROPRIEDADE")->setAsFloat(11);
        f("NOME")->setAsString(QStringLiteral("ONZE"));
        f("ALIQUOTA")->setAsFloat(2);
        f("Inscrição Produtor")->setAsString(QStringLiteral("ISENTO"));
        query.post();
    }

    std::string table() const
    {
        return scalar("SELECT string_agg(id || ':' || nome || ':' || aliquota || ':' || coalesce(inscricao, '-'), "
                      "' ' ORDER BY id) FROM propriedade");
    }

    db::UpdateSql update;
    db::Query query;
};

TEST_F(CachedUpdates, ApplyIsAllOrNothingInsideTheCallersTransaction)
{
    const std::string before = table();
    fivePendingChanges();
    EXPECT_TRUE(query.updatesPending());

    database->startTransaction();
    try {
        query.applyUpdates();
        FAIL() << "the third change must be refused";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23514"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("propriedade_aliquota_check"))) << e.message().toStdString();
    }
    // Nothing written, even inside the still usable transaction.
    EXPECT_TRUE(database->inTransaction());
    db::Query count;
    count.sql() << QStringLiteral("SELECT count(*) n, sum(id) s FROM propriedade");
    count.open();
    EXPECT_EQ(count.fieldByName(QStringLiteral("n"))->asInteger(), 3);
    EXPECT_EQ(count.fieldByName(QStringLiteral("s"))->asInteger(), 6);
    count.close();

    // Every change still pending and shown; the user corrects the third and applies again.
    EXPECT_TRUE(query.updatesPending());
    EXPECT_EQ(query.recordCount(), 4);
    ASSERT_TRUE(query.locate(QStringLiteral("ID_PROPRIEDADE"), 2));
    EXPECT_EQ(f("ALIQUOTA")->asFloat(), -1);
    query.edit();
    f("ALIQUOTA")->setAsFloat(4.25);
    query.post();
    query.applyUpdates();
    database->commit();
    query.commitUpdates();
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(table(), "1:UM ALTERADO:1.5:I1 2:DOIS:4.25:I2 10:DEZ:1:- 11:ONZE:2:ISENTO");
    EXPECT_NE(table(), before);
}

TEST_F(CachedUpdates, ApplyWithoutTransactionUsesItsOwn)
{
    const std::string before = table();
    fivePendingChanges();
    EXPECT_THROW(query.applyUpdates(), db::DatabaseError);
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(query.updatesPending());
    query.locate(QStringLiteral("ID_PROPRIEDADE"), 2);
    query.edit();
    f("ALIQUOTA")->setAsFloat(9);
    query.applyUpdates(); // posts the edit first
    query.commitUpdates();
    EXPECT_EQ(table(), "1:UM ALTERADO:1.5:I1 2:DOIS:9:I2 10:DEZ:1:- 11:ONZE:2:ISENTO");
}

TEST_F(CachedUpdates, SavingFlowRollsBackAndLetsTheUserCorrect)
{
    // Post, apply, commit; on failure roll back and put the row back into edit.
    query.locate(QStringLiteral("ID_PROPRIEDADE"), 1);
    query.edit();
    f("ALIQUOTA")->setAsFloat(0);
    auto grava = [&] {
        if (!database->inTransaction())
            database->startTransaction();
        try {
            query.post();
            query.applyUpdates();
            database->commit();
        } catch (...) {
            if (database->inTransaction())
                database->rollback();
            query.edit();
            throw;
        }
        query.commitUpdates();
    };
    EXPECT_THROW(grava(), db::DatabaseError);
    EXPECT_EQ(query.state(), db::DataSetState::Edit);
    EXPECT_EQ(f("ALIQUOTA")->asFloat(), 0);
    EXPECT_EQ(f("ALIQUOTA")->oldValue().toDouble(), 1.5);
    f("ALIQUOTA")->setAsFloat(7);
    grava();
    EXPECT_EQ(table(), "1:UM:7:I1 2:DOIS:2.5:I2 3:TRES:3.5:I3");
    EXPECT_EQ(f("ALIQUOTA")->oldValue().toDouble(), 7);
}

TEST_F(CachedUpdates, OldValuesAddressTheRowWhenTheKeyChanges)
{
    query.locate(QStringLiteral("ID_PROPRIEDADE"), 3);
    query.edit();
    f("ID_PROPRIEDADE")->setAsFloat(30);
    query.post();
    EXPECT_EQ(f("ID_PROPRIEDADE")->value().toDouble(), 30);
    EXPECT_EQ(f("ID_PROPRIEDADE")->oldValue().toDouble(), 3);
    EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Modified);
    query.applyUpdates();
    query.commitUpdates();
    EXPECT_EQ(f("ID_PROPRIEDADE")->oldValue().toDouble(), 30);
    EXPECT_EQ(table(), "1:UM:1.5:I1 2:DOIS:2.5:I2 30:TRES:3.5:I3");
}

TEST_F(CachedUpdates, CancelUpdatesBringsBackTheRowsAsRead)
{
    fivePendingChanges();
    query.cancelUpdates();
    EXPECT_FALSE(query.updatesPending());
    QStringList rows;
    for (query.first(); !query.eof(); query.next())
        rows << f("ID_PROPRIEDADE")->asString() + QLatin1Char(':') + f("NOME")->asString() + QLatin1Char(':')
                    + f("ALIQUOTA")->asString();
    EXPECT_EQ(rows, (QStringList{"1:UM:1,5", "2:DOIS:2,5", "3:TRES:3,5"}));
}

TEST_F(CachedUpdates, WithoutCacheEachPostAndDeleteIsWrittenAtOnce)
{
    query.close();
    query.setCachedUpdates(false);
    query.open();
    query.locate(QStringLiteral("ID_PROPRIEDADE"), 2);
    query.edit();
    f("NOME")->setAsString(QStringLiteral("DOIS NOVO"));
    query.post();
    EXPECT_EQ(table(), "1:UM:1.5:I1 2:DOIS NOVO:2.5:I2 3:TRES:3.5:I3");
    query.deleteRecord();
    EXPECT_EQ(table(), "1:UM:1.5:I1 3:TRES:3.5:I3");

    // A refused post keeps the record in edit with what the user typed.
    query.first();
    query.edit();
    f("ALIQUOTA")->setAsFloat(-3);
    EXPECT_THROW(query.post(), db::DatabaseError);
    EXPECT_EQ(query.state(), db::DataSetState::Edit);
    EXPECT_EQ(f("ALIQUOTA")->asFloat(), -3);
    query.cancel();
    EXPECT_EQ(f("ALIQUOTA")->asFloat(), 1.5);
}

TEST_F(CachedUpdates, RowChangedBySomebodyElseIsReported)
{
    testDb->exec("DELETE FROM propriedade WHERE id = 2");
    query.locate(QStringLiteral("ID_PROPRIEDADE"), 2);
    query.edit();
    f("NOME")->setAsString(QStringLiteral("X"));
    query.post();
    try {
        query.applyUpdates();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não foi encontrado")));
    }
    EXPECT_TRUE(query.updatesPending());
}

TEST_F(CachedUpdates, ParameterNamingNoFieldIsAClearError)
{
    update.modifySql().clear();
    update.modifySql() << QStringLiteral("UPDATE propriedade SET nome = :NOME_ERRADO WHERE id = :OLD_ID_PROPRIEDADE");
    query.first();
    query.edit();
    f("NOME")->setAsString(QStringLiteral("X"));
    query.post();
    try {
        query.applyUpdates();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'NOME_ERRADO'"))) << e.message().toStdString();
    }
}

TEST_F(CachedUpdates, CommentOnlyStatementsKeepAnInMemoryList)
{
    // The remembered filter criteria: a query over the dummy table that is never written.
    // DUAL comes from the host database kit.
    db::UpdateSql comments;
    comments.modifySql() << QStringLiteral("/* inserido para permitir alterar */");
    comments.insertSql() << QStringLiteral("/* inserido para permitir inserir */");
    comments.deleteSql() << QStringLiteral("/* inserido para permitir excluir */");
    db::Query criteria;
    criteria.sql() << QStringLiteral("SELECT RPAD(' ', 2) conector, RPAD(' ', 30) campo FROM DUAL WHERE 1 = 0");
    criteria.setCachedUpdates(true);
    criteria.setUpdateObject(&comments);
    criteria.open();
    criteria.append();
    criteria.fieldByName(QStringLiteral("campo"))->setAsString(QStringLiteral("NOME"));
    criteria.post();
    EXPECT_EQ(criteria.recordCount(), 1);
    EXPECT_EQ(criteria.fieldByName(QStringLiteral("CAMPO"))->asString(), QStringLiteral("NOME"));
    criteria.applyUpdates();
    criteria.commitUpdates();
}

} // namespace
