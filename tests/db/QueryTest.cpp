// Query against the real server: values both ways, field names, marker lines, lazy fetching
// and the hand-over of the one connection between queries.
#include "DbFixture.h"

#include "db/Conversions.h"
#include "db/Field.h"
#include "db/UpdateSql.h"

#include <QRandomGenerator>

#include <ctime>

namespace {

using dbtest::DbFixture;
using db::FieldType;

class QueryTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE valores (id numeric PRIMARY KEY, texto varchar(200), memo text, "
                            "numero numeric, data date, momento timestamp, bytes bytea, flag boolean, "
                            "inteiro integer, grande bigint)"));
    }

    QVariant readBack(const QString &column)
    {
        db::Query q;
        q.sql() << QStringLiteral("SELECT %1 FROM valores WHERE id = :ID").arg(column);
        q.paramByName(QStringLiteral("id")).setAsFloat(1);
        q.open();
        EXPECT_FALSE(q.isEmpty());
        return q.fields().front()->value();
    }
};

struct RoundTrip {
    const char *name;
    const char *column;
    FieldType type;
    QVariant value;
};

class ValuesRoundTrip : public QueryTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ValuesRoundTrip, ParameterInFieldOut)
{
    const RoundTrip &c = GetParam();
    db::Query insert;
    insert.sql() << QStringLiteral("INSERT INTO valores (id, %1) VALUES (:ID, :VALOR)").arg(QLatin1String(c.column));
    insert.paramByName(QStringLiteral("ID")).setAsFloat(1);
    db::Param &p = insert.paramByName(QStringLiteral("valor"));
    p.setDataType(c.type);
    p.setValue(c.value);
    EXPECT_EQ(insert.execSql(), 1);

    const QVariant back = readBack(QLatin1String(c.column));
    if (!c.value.isValid()) {
        EXPECT_FALSE(back.isValid());
    } else if (c.type == FieldType::Float) {
        EXPECT_EQ(back.toDouble(), c.value.toDouble());
    } else {
        EXPECT_EQ(back, c.value) << back.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValuesRoundTrip,
    ::testing::Values(
        RoundTrip{"text_with_quotes_accents_emoji", "texto", FieldType::String,
                  QString::fromUtf8("D'Ávila \"Fazenda\" São João 🐄 ção; -- /* */")},
        RoundTrip{"memo_multiline", "memo", FieldType::Memo, QString::fromUtf8("linha 1\nlinha 2 ñ\t'x'")},
        RoundTrip{"null_text", "texto", FieldType::String, QVariant()},
        RoundTrip{"thirteen_digits", "numero", FieldType::Float, QVariant(1234567890.123)},
        RoundTrip{"thirteen_digits_fraction", "numero", FieldType::Float, QVariant(0.1234567890123)},
        RoundTrip{"negative_big", "numero", FieldType::Float, QVariant(-9876543210987.0)},
        RoundTrip{"null_number", "numero", FieldType::Float, QVariant()},
        RoundTrip{"date_before_1970", "data", FieldType::Date, QVariant(QDate(1931, 10, 12))},
        RoundTrip{"timestamp_before_1970", "momento", FieldType::DateTime,
                  QVariant(db::localDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 123)))},
        RoundTrip{"timestamp_recent", "momento", FieldType::DateTime,
                  QVariant(db::localDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)))},
        RoundTrip{"flag", "flag", FieldType::Boolean, QVariant(true)},
        RoundTrip{"integer", "inteiro", FieldType::Integer, QVariant(qint64(-2147483647))},
        RoundTrip{"bigint", "grande", FieldType::Integer, QVariant(qint64(9007199254740993LL))},
        RoundTrip{"small_blob_with_zeros", "bytes", FieldType::Blob, QVariant(QByteArray("\0\1\2\xff\0", 5))}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QueryTest, EmptyTextParameterIsNull)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT :T::text IS NULL AS vazio");
    q.paramByName(QStringLiteral("T")).setAsString(QString(QLatin1String("")));
    q.open();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("vazio"))->asBoolean());
}

TEST_F(QueryTest, WallTimesSurviveDaylightSavingChanges)
{
    // In São Paulo 1986-10-25 00:30 never happened (clocks jumped from 00:00 to 01:00) and
    // 1986-03-14 23:30 happened twice; both are plain wall times for the register.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const QList<QDateTime> times{db::localDateTime(QDate(1986, 10, 25), QTime(0, 30)),
                                 db::localDateTime(QDate(1986, 3, 14), QTime(23, 30)),
                                 db::localDateTime(QDate(1986, 10, 24), QTime(23, 59, 59))};
    EXPECT_EQ(times[0].time(), QTime(0, 30));
    EXPECT_EQ(times[1].time(), QTime(23, 30));
    for (int i = 0; i < times.size(); ++i) {
        db::Query insert;
        insert.sql() << QStringLiteral("INSERT INTO valores (id, momento) VALUES (:id, :m)");
        insert.paramByName(QStringLiteral("id")).setAsInteger(i);
        insert.paramByName(QStringLiteral("m")).setAsDateTime(times[i]);
        insert.execSql();
    }
    db::Query q;
    q.sql() << QStringLiteral("SELECT momento, to_char(momento, 'YYYY-MM-DD HH24:MI:SS') AS texto FROM valores "
                              "ORDER BY id");
    q.open();
    for (const QDateTime &expected : times) {
        const QDateTime back = q.fieldByName(QStringLiteral("momento"))->asDateTime();
        EXPECT_EQ(back.date(), expected.date());
        EXPECT_EQ(back.time(), expected.time());
        EXPECT_EQ(q.fieldByName(QStringLiteral("texto"))->asString(),
                  expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        q.next();
    }
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

TEST_F(QueryTest, FiveMegabyteBlobBothWays)
{
    QByteArray blob(5 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(blob.data()), blob.size() / 4);
    blob[100] = '\0';

    db::Query insert;
    insert.sql() << QStringLiteral("INSERT INTO valores (id, bytes) VALUES (:id, :bytes)");
    insert.paramByName(QStringLiteral("id")).setAsInteger(1);
    insert.paramByName(QStringLiteral("bytes")).setAsBlob(blob);
    insert.execSql();

    EXPECT_EQ(scalar("SELECT length(bytes) FROM valores"), std::to_string(blob.size()));
    EXPECT_EQ(readBack(QStringLiteral("bytes")).toByteArray(), blob);

    // And back through a field and an update statement.
    db::Query q;
    q.sql() << QStringLiteral("SELECT id, bytes FROM valores");
    db::UpdateSql update;
    update.modifySql() << QStringLiteral("UPDATE valores SET bytes = :bytes WHERE id = :OLD_id");
    q.setUpdateObject(&update);
    q.open();
    QByteArray reversed = q.fieldByName(QStringLiteral("BYTES"))->asBytes();
    std::reverse(reversed.begin(), reversed.end());
    q.edit();
    q.fieldByName(QStringLiteral("bytes"))->setAsBytes(reversed);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("bytes"))->modified());
    q.post();
    EXPECT_FALSE(q.fieldByName(QStringLiteral("bytes"))->modified());
    EXPECT_EQ(readBack(QStringLiteral("bytes")).toByteArray(), reversed);
}

TEST_F(QueryTest, RepeatedParameterBoundEverywhere)
{
    exec(QStringLiteral("INSERT INTO valores (id, texto) VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    db::Query q;
    q.sql() << QStringLiteral("SELECT id FROM valores")
            << QStringLiteral("WHERE id = CASE WHEN :ENTIDADE = 0 THEN id ELSE :entidade END");
    EXPECT_EQ(q.paramCount(), 1);
    q.paramByName(QStringLiteral("Entidade")).setAsFloat(0);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    q.close();
    q.paramByName(QStringLiteral("ENTIDADE")).setAsFloat(2);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asInteger(), 2);
    q.close();
    q.paramByName(QStringLiteral("ENTIDADE")).clear(); // unbound: lists nothing
    q.open();
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(QueryTest, ChangingSqlClosesAndKeepsRemainingParams)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT :a::int AS a, :b::int AS b");
    q.paramByName(QStringLiteral("a")).setAsInteger(1);
    q.paramByName(QStringLiteral("b")).setAsInteger(2);
    q.open();
    q.sql().replace(0, QStringLiteral("SELECT :A::int AS a, :c::int AS c"));
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.params().names(), (QStringList{"a", "c"}));
    EXPECT_EQ(q.paramByName(QStringLiteral("a")).asInteger(), 1);
    EXPECT_TRUE(q.paramByName(QStringLiteral("c")).isNull());
    EXPECT_EQ(q.params().findParam(QStringLiteral("b")), nullptr);
}

TEST_F(QueryTest, QuotedAliasesAreFieldNames)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT 1 AS \"Inscrição Produtor\", 2.5 \"Distancia KM\", 3 ID_ENTIDADE, "
                              "'x' \"Nome\"");
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"Inscrição Produtor", "Distancia KM", "id_entidade", "Nome"}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("inscrição produtor"))->asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DISTANCIA KM"))->asFloat(), 2.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID_ENTIDADE"))->dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Distancia KM"))->dataType(), FieldType::Float);
}

TEST_F(QueryTest, TypesAndSizesFromTheServer)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT texto, memo, numero, data, momento, bytes, flag, inteiro, "
                              "texto || 'x' AS junto FROM valores");
    q.open();
    const QList<FieldType> types{FieldType::String, FieldType::Memo,  FieldType::Float,
                                 FieldType::Date,   FieldType::DateTime, FieldType::Blob,
                                 FieldType::Boolean, FieldType::Integer, FieldType::Memo};
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(q.field(i)->dataType(), types[i]) << q.field(i)->fieldName().toStdString();
    EXPECT_EQ(q.fieldByName(QStringLiteral("texto"))->size(), 200);
}

TEST_F(QueryTest, MarkerLinesReachTheServerAfterEveryRewrite)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT * FROM (") << QStringLiteral("SELECT current_query() AS \"Texto\", 1 AS n")
            << QStringLiteral(") X") << QStringLiteral("/* Clausula WHERE */")
            << QStringLiteral("/* Clausula ORDER BY */");
    q.open();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Texto"))->asString().contains(QStringLiteral("/* Clausula WHERE */")));

    // A search replaces the condition; a title click replaces the ordering.
    const qsizetype w = q.sql().lastIndexContaining(QStringLiteral("/* Clausula WHERE */"));
    const qsizetype o = q.sql().lastIndexContaining(QStringLiteral("/* Clausula ORDER BY */"));
    for (qsizetype k = 0; k < o - w; ++k)
        q.sql().removeAt(w);
    q.sql().insert(w, QStringLiteral("/* Clausula WHERE */"));
    q.sql().insert(w + 1, QStringLiteral("WHERE Upper(\"Texto\") LIKE '%CLAUSULA%' AND n = :N "));
    q.sql().removeFrom(q.sql().lastIndexContaining(QStringLiteral("/* Clausula ORDER BY */")));
    q.sql() << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY \"Texto\"");
    q.paramByName(QStringLiteral("N")).setAsFloat(1);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    const QString sent = q.fieldByName(QStringLiteral("Texto"))->asString();
    EXPECT_TRUE(sent.contains(QStringLiteral("\n/* Clausula WHERE */\nWHERE")));
    EXPECT_TRUE(sent.contains(QStringLiteral("\n/* Clausula ORDER BY */\nORDER BY \"Texto\"")));
    EXPECT_EQ(q.sql().count(), 7);
}

TEST_F(QueryTest, OpensBeforeAllRowsArriveAndHandsTheConnectionOver)
{
    db::Query big;
    big.sql() << QStringLiteral("SELECT g AS n, repeat('x', 50) AS pad FROM generate_series(1, 20000) g");
    big.open();
    EXPECT_TRUE(big.canFetchMore());
    EXPECT_LT(big.fetchedCount(), 20000);
    EXPECT_EQ(big.fieldByName(QStringLiteral("n"))->asInteger(), 1);
    big.moveBy(100);
    EXPECT_EQ(big.fieldByName(QStringLiteral("n"))->asInteger(), 101);
    ASSERT_TRUE(big.locate(QStringLiteral("N"), 5000));
    EXPECT_EQ(big.recNo(), 5000);
    EXPECT_TRUE(big.canFetchMore());
    big.moveBy(-4899);

    // Another statement on the same connection: the open query takes its remaining rows first.
    db::Query other;
    other.sql() << QStringLiteral("SELECT count(*) AS c FROM valores");
    other.open();
    EXPECT_EQ(other.fieldByName(QStringLiteral("c"))->asInteger(), 0);
    EXPECT_FALSE(big.canFetchMore());
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
    database->startTransaction();
    database->rollback();

    EXPECT_EQ(big.fieldByName(QStringLiteral("n"))->asInteger(), 101);
    big.last();
    EXPECT_EQ(big.fieldByName(QStringLiteral("n"))->asInteger(), 20000);
    EXPECT_EQ(big.recordCount(), 20000);
}

TEST_F(QueryTest, ClosingWhileRowsArriveLeavesTheConnectionUsable)
{
    for (bool inTransaction : {false, true}) {
        if (inTransaction) {
            database->startTransaction();
            exec(QStringLiteral("INSERT INTO valores (id) VALUES (7)"));
        }
        db::Query big;
        big.sql() << QStringLiteral("SELECT g FROM generate_series(1, 5000000) g");
        big.open();
        EXPECT_TRUE(big.canFetchMore());
        big.close();

        db::Query q;
        q.sql() << QStringLiteral("SELECT count(*) AS c FROM valores");
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("c"))->asInteger(), inTransaction ? 1 : 0);
        EXPECT_EQ(database->inTransaction(), inTransaction);
    }
    database->commit();
    EXPECT_EQ(scalar("SELECT count(*) FROM valores"), "1");
}

TEST_F(QueryTest, ServerErrorCarriesMessageStateAndSql)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT * FROM tabela_que_nao_existe");
    try {
        q.open();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_que_nao_existe")));
        EXPECT_EQ(e.sqlState(), QStringLiteral("42P01"));
        EXPECT_EQ(e.sql(), QStringLiteral("SELECT * FROM tabela_que_nao_existe"));
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_FALSE(q.active());
    // The connection is fine afterwards.
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
}

TEST_F(QueryTest, ErrorAmongTheRowsSurfacesWhenReached)
{
    db::Query q;
    q.sql() << QStringLiteral("SELECT 100 / (500 - g) AS v FROM generate_series(1, 5000) g");
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("v"))->asInteger(), 0);
    try {
        q.last();
        FAIL();
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("22012"));
    }
    // The rows before the failure stay; the failure is never taken for the end of the rows.
    EXPECT_LT(q.fetchedCount(), 500);
    EXPECT_THROW(q.recordCount(), db::DatabaseError);
    q.close();
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
}

TEST_F(QueryTest, FailingStatementInsideTransactionKeepsIt)
{
    database->startTransaction();
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
    EXPECT_THROW(database->execSql(QStringLiteral("INSERT INTO valores (id) VALUES (1)")), db::DatabaseError);
    db::Query bad;
    bad.sql() << QStringLiteral("SELECT 1/0");
    EXPECT_THROW(bad.open(), db::DatabaseError);
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (2)"));
    database->commit();
    EXPECT_EQ(scalar("SELECT count(*) FROM valores"), "2");
}

TEST_F(QueryTest, ReadOnlyWithoutUpdateObject)
{
    exec(QStringLiteral("INSERT INTO valores (id) VALUES (1)"));
    db::Query q;
    q.sql() << QStringLiteral("SELECT id FROM valores");
    q.open();
    EXPECT_THROW(q.edit(), db::DatabaseError);
    EXPECT_THROW(q.insert(), db::DatabaseError);
    EXPECT_THROW(q.deleteRecord(), db::DatabaseError);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
}

TEST_F(QueryTest, FieldsKeepTheirSettingsAcrossReopen)
{
    exec(QStringLiteral("INSERT INTO valores (id, numero) VALUES (1, 1234.5)"));
    db::Query q;
    q.sql() << QStringLiteral("SELECT id, numero FROM valores");
    q.open();
    db::Field *numero = q.fieldByName(QStringLiteral("NUMERO"));
    numero->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("numero")), numero);
    EXPECT_EQ(numero->displayText(), QStringLiteral("1.234,50"));
    q.refresh();
    EXPECT_EQ(numero->displayText(), QStringLiteral("1.234,50"));
}

TEST_F(QueryTest, ExecSqlWithAnonymousBlockIsAllOrNothing)
{
    db::Query block;
    block.sql() << QStringLiteral("BEGIN") << QStringLiteral("  INSERT INTO valores (id, texto) VALUES (:id, 'a');")
                << QStringLiteral("  INSERT INTO valores (id, texto) VALUES (:id, 'b');") << QStringLiteral("END;");
    block.paramByName(QStringLiteral("id")).setAsFloat(1);
    EXPECT_THROW(block.execSql(), db::DatabaseError);
    EXPECT_EQ(scalar("SELECT count(*) FROM valores"), "0");
}

} // namespace
