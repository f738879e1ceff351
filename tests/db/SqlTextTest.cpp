// The parameter parser and the dialect pass over the system's own statements.
#include "db/Dialect.h"
#include "db/SqlParams.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char *name;
    QString sql;
    QString expected;
    QStringList names;
};

class ParamParsing : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamParsing, NamesBecomePositionalOncePerName)
{
    const ParamCase &c = GetParam();
    const db::ParsedSql parsed = db::parseParams(c.sql);
    EXPECT_EQ(parsed.text, c.expected);
    EXPECT_EQ(parsed.names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamParsing,
    ::testing::Values(
        ParamCase{"repeated_name_any_case",
                  "P.ID_ENTIDADE = DECODE(:ENTIDADE, 0, P.ID_ENTIDADE, :entidade) AND x = :Outro",
                  "P.ID_ENTIDADE = DECODE($1, 0, P.ID_ENTIDADE, $1) AND x = $2",
                  {"ENTIDADE", "Outro"}},
        ParamCase{"quoted_name_with_accents_and_blank", "VALUES (:\"Inscrição Produtor\", :NOME)",
                  "VALUES ($1, $2)", {"Inscrição Produtor", "NOME"}},
        ParamCase{"inside_literal_and_comments", "SELECT ':x', \":y\" -- :z\n/* :w */ FROM t WHERE a = :a",
                  "SELECT ':x', \":y\" -- :z\n/* :w */ FROM t WHERE a = $1", {"a"}},
        ParamCase{"cast_and_assignment_are_not_params", "SELECT :v::numeric, x := 1, a::text",
                  "SELECT $1::numeric, x := 1, a::text", {"v"}},
        ParamCase{"numeric_name", "select mensagem_erro(:1) from dual", "select mensagem_erro($1) from dual", {"1"}},
        ParamCase{"doubled_quote_in_literal", "SELECT 'it''s :no' || :yes", "SELECT 'it''s :no' || $1", {"yes"}},
        ParamCase{"escape_string_with_backslash_quote", "SELECT E'a\\' :no' , :yes", "SELECT E'a\\' :no' , $1",
                  {"yes"}},
        ParamCase{"dollar_quoted_body", "SELECT $$ :no $$, :yes", "SELECT $$ :no $$, $1", {"yes"}},
        ParamCase{"nested_block_comment", "SELECT /* a /* :no */ :no2 */ :yes", "SELECT /* a /* :no */ :no2 */ $1",
                  {"yes"}},
        ParamCase{"glued_to_a_word_keeps_a_blank", "SELECT a:x", "SELECT a $1", {"x"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DialectCase {
    const char *name;
    QString written;
    QString postgres;
};

class DialectPass : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectPass, RewritesOnlyWhatPostgresCannotRun)
{
    const DialectCase &c = GetParam();
    EXPECT_EQ(db::dialect::toPostgres(c.written), c.postgres);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectPass,
    ::testing::Values(
        DialectCase{"package_function_without_args",
                    "SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) NO_INSERT from DUAL",
                    "SELECT COALESCE(pkg_vorna.get_no_insert(),0) NO_INSERT from DUAL"},
        DialectCase{"owner_optional", "WHERE CODIGO_EMPRESA = PKG_VORNA.GET_EMPRESA",
                    "WHERE CODIGO_EMPRESA = pkg_vorna.get_empresa()"},
        DialectCase{"function_with_args_keeps_them",
                    "VORNA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(P.ID, "
                    "VORNA.PKG_VORNA.GET_EMPRESA, 'A')",
                    "pkg_propriedade_rural_distanc.distancia_propriedade_rural(P.ID, pkg_vorna.get_empresa(), 'A')"},
        DialectCase{"niladic_written_with_parens", "select vorna.pkg_vorna.get_empresa() from dual",
                    "select pkg_vorna.get_empresa() from dual"},
        DialectCase{"schema_routine_unchanged", "SELECT vorna_mat.cnpj(:cnpj) FROM DUAL",
                    "SELECT vorna_mat.cnpj(:cnpj) FROM DUAL"},
        DialectCase{"unknown_package_by_rule", "SELECT VORNA.PKG_NOVO.ROTINA(1)", "SELECT pkg_novo.rotina(1)"},
        DialectCase{"user_is_the_login", "INSERT INTO t (usuario) VALUES (TRIM(USER))",
                    "INSERT INTO t (usuario) VALUES (TRIM(SESSION_USER))"},
        DialectCase{"sysdate_and_sys_context", "SELECT SYSDATE Data, SYS_CONTEXT('USERENV','DB_NAME') FROM DUAL",
                    "SELECT vorna.sysdate() Data, vorna.sys_context('USERENV','DB_NAME') FROM DUAL"},
        DialectCase{"nextval", "SELECT VORNA_PEC.SQ_PROPRIEDADE_RURAL.NEXTVAL SEQUENCIAL FROM DUAL",
                    "SELECT nextval('VORNA_PEC.SQ_PROPRIEDADE_RURAL') SEQUENCIAL FROM DUAL"},
        DialectCase{"delete_without_from", "DELETE /*PRG# 3397*/ VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                    "DELETE /*PRG# 3397*/ FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        DialectCase{"delete_with_from_unchanged", "delete from vorna.vorna_session where name like '*BDE*%'",
                    "delete from vorna.vorna_session where name like '*BDE*%'"},
        DialectCase{"literals_quoted_names_comments_untouched",
                    "SELECT 'SYSDATE nvl(1) PKG_VORNA.GET_EMPRESA' \"SYSDATE\", t.sysdate -- NVL(a)\n"
                    "/* Clausula WHERE */ /* DELETE x */ FROM t",
                    "SELECT 'SYSDATE nvl(1) PKG_VORNA.GET_EMPRESA' \"SYSDATE\", t.sysdate -- NVL(a)\n"
                    "/* Clausula WHERE */ /* DELETE x */ FROM t"},
        DialectCase{"column_called_nvl_is_not_a_call", "SELECT nvl FROM t", "SELECT nvl FROM t"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DialectPass, MarkerLinesSurviveBothPasses)
{
    const QString sql = QStringLiteral("SELECT * FROM (\nSELECT NVL(a, 0) \"Distancia KM\" FROM t WHERE b = :B\n) X\n"
                                       "/* Clausula WHERE */\nWHERE \"Distancia KM\" > :min\n"
                                       "/* Clausula ORDER BY */\nORDER BY \"Distancia KM\"");
    const QString rewritten = db::parseParams(db::dialect::toPostgres(sql)).text;
    const QStringList lines = rewritten.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("/* Clausula WHERE */")));
    EXPECT_TRUE(lines.contains(QStringLiteral("/* Clausula ORDER BY */")));
    EXPECT_TRUE(rewritten.contains(QStringLiteral("\"Distancia KM\" > $2")));
}

struct BlockCase {
    const char *name;
    QString block;
    QStringList statements;
};

class AnonymousBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(AnonymousBlocks, SplitIntoStatementsCallsAsSelect)
{
    const BlockCase &c = GetParam();
    EXPECT_TRUE(db::dialect::isAnonymousBlock(c.block));
    EXPECT_EQ(db::dialect::blockStatements(c.block), c.statements);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnonymousBlocks,
    ::testing::Values(
        BlockCase{"one_call_with_param", "BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;",
                  {"SELECT pkg_vorna.set_empresa(:empresa)"}},
        BlockCase{"call_without_parens_glued",
                  "BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
                  {"SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"}},
        BlockCase{"call_then_delete",
                  "BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                  "VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                  {"SELECT pkg_inconsistencia_contabil.zera_inconsistencia()",
                   "DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO"}},
        BlockCase{"semicolon_inside_literal_and_parens", "begin\n  p('a;b', f(1; 2));\n  x(';');\nend;",
                  {"SELECT p('a;b', f(1; 2))", "SELECT x(';')"}},
        BlockCase{"null_statement_and_no_trailing_semicolon", "BEGIN NULL; VORNA.SET_NLS_PARAMETERS; END",
                  {"SELECT vorna.set_nls_parameters()"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AnonymousBlocks, PlainStatementsAreNotBlocks)
{
    EXPECT_FALSE(db::dialect::isAnonymousBlock(QStringLiteral("SELECT 1 FROM DUAL")));
    EXPECT_FALSE(db::dialect::isAnonymousBlock(QStringLiteral("BEGIN")));
    EXPECT_FALSE(db::dialect::isAnonymousBlock(QStringLiteral("SELECT 'BEGIN x; END;'")));
}

TEST(RoutineNames, MapAsTheDialectPass)
{
    bool niladic = false;
    EXPECT_EQ(db::dialect::routineName(QStringLiteral("VORNA.PKG_VORNA.SET_EMPRESA"), &niladic),
              QStringLiteral("pkg_vorna.set_empresa"));
    EXPECT_FALSE(niladic);
    EXPECT_EQ(db::dialect::routineName(QStringLiteral("vorna.pkg_vorna.Get_Empresa"), &niladic),
              QStringLiteral("pkg_vorna.get_empresa"));
    EXPECT_TRUE(niladic);
    EXPECT_EQ(db::dialect::routineName(QStringLiteral("public.minha_funcao")), QStringLiteral("public.minha_funcao"));
}

} // namespace
