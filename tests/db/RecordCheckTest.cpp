// The check that a save meets the row as the record last saw it: which statements get it and
// how they read (no server needed).
#include "db/RecordCheck.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase {
    const char *name;
    db::UpdateKind kind;
    QString sql;
    QString modifySql; // the write set's update, for a delete
    QString expected;  // the statement as sent
    QString probe;     // the row found by its WHERE alone
};

class StatementCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(StatementCheck, ComparesTheColumnsItOverwritesAndReturnsWhatItWrites)
{
    const CheckCase &c = GetParam();
    const db::CheckedStatement checked = db::checkedStatement(c.kind, c.sql, c.modifySql);
    EXPECT_EQ(checked.sql, c.expected);
    EXPECT_EQ(checked.probeSql, c.probe);
}

const QString kUpdate = QStringLiteral("UPDATE /*PRG# 3397*/ VORNA_PEC.PROPRIEDADE_RURAL SET\n"
                                       "  DESCRICAO = :Nome, TELEFONE = :\"Telefone\",\n"
                                       "  NUMERO_CAR = :NUMERO_CAR\n"
                                       " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL");

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementCheck,
    ::testing::Values(
        CheckCase{"update_every_column_set_from_a_field", db::UpdateKind::Modify, kUpdate, QString(),
                  QStringLiteral("UPDATE /*PRG# 3397*/ VORNA_PEC.PROPRIEDADE_RURAL SET\n"
                                 "  DESCRICAO = :Nome, TELEFONE = :\"Telefone\",\n"
                                 "  NUMERO_CAR = :NUMERO_CAR\n"
                                 " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL\n"
                                 "   AND DESCRICAO IS NOT DISTINCT FROM :\"#lido Nome\"\n"
                                 "   AND TELEFONE IS NOT DISTINCT FROM :\"#lido Telefone\"\n"
                                 "   AND NUMERO_CAR IS NOT DISTINCT FROM :\"#lido NUMERO_CAR\"\n"
                                 "RETURNING DESCRICAO, TELEFONE, NUMERO_CAR"),
                  QStringLiteral("SELECT 1 FROM VORNA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = "
                                 ":OLD_ID_PROPRIEDADE_RURAL")},
        CheckCase{"or_kept_apart_expression_not_compared_semicolon_kept_last", db::UpdateKind::Modify,
                  QStringLiteral("update t set a = :A, b = upper(:B), c = vorna.sysdate where k = :OLD_K or k2 = "
                                 ":OLD_K2;"),
                  QString(),
                  QStringLiteral("update t set a = :A, b = upper(:B), c = vorna.sysdate where (k = :OLD_K or k2 = "
                                 ":OLD_K2)\n   AND a IS NOT DISTINCT FROM :\"#lido A\"\nRETURNING a;"),
                  QStringLiteral("SELECT 1 FROM t WHERE k = :OLD_K or k2 = :OLD_K2")},
        CheckCase{"delete_checked_on_what_the_update_sets", db::UpdateKind::Delete,
                  QStringLiteral("DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL\n"
                                 " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"),
                  kUpdate,
                  QStringLiteral("DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL\n"
                                 " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL\n"
                                 "   AND DESCRICAO IS NOT DISTINCT FROM :\"#lido Nome\"\n"
                                 "   AND TELEFONE IS NOT DISTINCT FROM :\"#lido Telefone\"\n"
                                 "   AND NUMERO_CAR IS NOT DISTINCT FROM :\"#lido NUMERO_CAR\""),
                  QStringLiteral("SELECT 1 FROM VORNA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = "
                                 ":OLD_ID_PROPRIEDADE_RURAL")},
        CheckCase{"delete_of_another_table_than_the_update", db::UpdateKind::Delete,
                  QStringLiteral("DELETE outra WHERE id = :OLD_ID"), kUpdate,
                  QStringLiteral("DELETE outra WHERE id = :OLD_ID"),
                  QStringLiteral("SELECT 1 FROM outra WHERE id = :OLD_ID")},
        CheckCase{"insert_returns_what_it_wrote", db::UpdateKind::Insert,
                  QStringLiteral("INSERT INTO t (id, usuario, nome) VALUES (:ID, TRIM(USER), :\"Nome\")"), QString(),
                  QStringLiteral("INSERT INTO t (id, usuario, nome) VALUES (:ID, TRIM(USER), :\"Nome\")\n"
                                 "RETURNING id, nome"),
                  QString()},
        CheckCase{"update_without_where_sent_as_written", db::UpdateKind::Modify,
                  QStringLiteral("UPDATE t SET a = :A"), QString(), QStringLiteral("UPDATE t SET a = :A"), QString()},
        CheckCase{"update_from_sent_as_written", db::UpdateKind::Modify,
                  QStringLiteral("UPDATE t SET a = :A FROM u WHERE t.k = u.k AND u.x = :OLD_X"), QString(),
                  QStringLiteral("UPDATE t SET a = :A FROM u WHERE t.k = u.k AND u.x = :OLD_X"), QString()},
        CheckCase{"own_returning_kept_check_added", db::UpdateKind::Modify,
                  QStringLiteral("UPDATE t SET a = :A WHERE k = :OLD_K RETURNING k"), QString(),
                  QStringLiteral("UPDATE t SET a = :A WHERE k = :OLD_K\n   AND a IS NOT DISTINCT FROM :\"#lido A\" "
                                 "RETURNING k"),
                  QStringLiteral("SELECT 1 FROM t WHERE k = :OLD_K")},
        CheckCase{"harmless_select_and_comments_untouched", db::UpdateKind::Modify,
                  QStringLiteral("SELECT DUMMY FROM DUAL"), QString(), QStringLiteral("SELECT DUMMY FROM DUAL"),
                  QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatementKey, OldParametersOfTheWhereNameTheRecord)
{
    EXPECT_EQ(db::keyFields(kUpdate), QStringList{QStringLiteral("ID_PROPRIEDADE_RURAL")});
    EXPECT_EQ(db::keyFields(QStringLiteral("DELETE FROM VORNA_FIN.CEP WHERE CEP = :OLD_CEP AND X = :Y")),
              QStringList{QStringLiteral("CEP")});
    EXPECT_TRUE(db::keyFields(QStringLiteral("/* inserido para permitir alterar */")).isEmpty());
}

} // namespace
