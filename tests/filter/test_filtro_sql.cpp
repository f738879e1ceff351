// The SQL text of the list filter: each operator against text, number and date fields, the
// quoting of what the user types, the connectors, and how a list's statement is cut at its
// marker lines.
#include "search/FiltroSql.h"

#include <gtest/gtest.h>

namespace {

using filtro::ValueKind;

struct ComparacaoCase {
    const char *name;
    ValueKind kind;
    QString operador;
    QString valor1;
    QString valor2;
    QString expected;
};

void PrintTo(const ComparacaoCase &c, std::ostream *os)
{
    *os << c.name;
}

class Comparacao : public ::testing::TestWithParam<ComparacaoCase> {};

TEST_P(Comparacao, WritesTheOperatorAndItsRightHandSide)
{
    const ComparacaoCase &c = GetParam();
    EXPECT_EQ(filtro::comparacao(c.operador, c.valor1, c.valor2, c.kind).toStdString(), c.expected.toStdString());
}

const QString kData = QStringLiteral("'DD-MM-YYYY')");

INSTANTIATE_TEST_SUITE_P(
    Text, Comparacao,
    ::testing::Values(
        ComparacaoCase{"igual", ValueKind::Text, "IGUAL", "SILVA", "", "= 'SILVA'"},
        ComparacaoCase{"igual_trims_the_value", ValueKind::Text, "IGUAL", "  SILVA ", "", "= 'SILVA'"},
        ComparacaoCase{"diferente", ValueKind::Text, "DIFERENTE", "SILVA", "", "<> 'SILVA'"},
        ComparacaoCase{"maior", ValueKind::Text, "MAIOR", "M", "", "> 'M'"},
        ComparacaoCase{"maior_igual", ValueKind::Text, "MAIOR IGUAL", "M", "", ">= 'M'"},
        ComparacaoCase{"menor", ValueKind::Text, "MENOR", "M", "", "< 'M'"},
        ComparacaoCase{"menor_igual", ValueKind::Text, "MENOR IGUAL", "M", "", "<= 'M'"},
        ComparacaoCase{"contendo", ValueKind::Text, "CONTENDO", "SIL", "", "LIKE '%SIL%'"},
        ComparacaoCase{"iniciado", ValueKind::Text, "INICIADO", "SIL", "", "LIKE 'SIL%'"},
        ComparacaoCase{"finalizado", ValueKind::Text, "FINALIZADO", "SIL", "", "LIKE '%SIL'"},
        ComparacaoCase{"like_backslash_stands_for_itself", ValueKind::Text, "CONTENDO", "C:\\", "",
                       "LIKE '%C:\\\\%'"},
        ComparacaoCase{"like_wild_cards_stay", ValueKind::Text, "INICIADO", "A_B%", "", "LIKE 'A_B%%'"},
        ComparacaoCase{"entre", ValueKind::Text, "ENTRE", " A", "M ", "BETWEEN 'A' AND 'M'"},
        ComparacaoCase{"dentro_bare_items", ValueKind::Text, "DENTRO", "SP, MG", "", "IN ('SP', 'MG')"},
        ComparacaoCase{"dentro_quoted_items", ValueKind::Text, "DENTRO", "'SP','MG'", "", "IN ('SP', 'MG')"},
        ComparacaoCase{"dentro_comma_inside_quotes", ValueKind::Text, "DENTRO", "'A,B', C", "", "IN ('A,B', 'C')"},
        ComparacaoCase{"dentro_quote_in_a_bare_item", ValueKind::Text, "DENTRO", "D'AVILA", "",
                       "IN ('D''AVILA')"},
        ComparacaoCase{"dentro_doubled_quote_in_a_quoted_item", ValueKind::Text, "DENTRO", "'D''AVILA', X", "",
                       "IN ('D''AVILA', 'X')"},
        ComparacaoCase{"dentro_closing_the_list", ValueKind::Text, "DENTRO", "A') OR ('1'='1", "",
                       "IN ('A'') OR (''1''=''1')"},
        ComparacaoCase{"nulo_ignores_both_values", ValueKind::Text, "NULO", "A", "B", "IS NULL "},
        ComparacaoCase{"single_quote", ValueKind::Text, "IGUAL", "D'AVILA", "", "= 'D''AVILA'"},
        ComparacaoCase{"always_true_attempt", ValueKind::Text, "IGUAL", "x' OR '1'='1", "",
                       "= 'x'' OR ''1''=''1'"},
        ComparacaoCase{"like_with_quote", ValueKind::Text, "CONTENDO", "' OR ''='", "", "LIKE '%'' OR ''''=''%'"},
        ComparacaoCase{"comment_and_semicolon_stay_inside", ValueKind::Text, "IGUAL", "A'; DROP TABLE X; --", "",
                       "= 'A''; DROP TABLE X; --'"}));

INSTANTIATE_TEST_SUITE_P(
    Number, Comparacao,
    ::testing::Values(
        ComparacaoCase{"igual", ValueKind::Other, "IGUAL", "10", "", "= 10"},
        ComparacaoCase{"igual_decimal_point", ValueKind::Other, "IGUAL", "-2.5", "", "= -2.5"},
        ComparacaoCase{"igual_exponent", ValueKind::Other, "IGUAL", "1e3", "", "= 1e3"},
        ComparacaoCase{"diferente", ValueKind::Other, "DIFERENTE", "10", "", "<> 10"},
        ComparacaoCase{"maior", ValueKind::Other, "MAIOR", "10", "", "> 10"},
        ComparacaoCase{"maior_igual", ValueKind::Other, "MAIOR IGUAL", "10", "", ">= 10"},
        ComparacaoCase{"menor", ValueKind::Other, "MENOR", " 10 ", "", "< 10"},
        ComparacaoCase{"menor_igual", ValueKind::Other, "MENOR IGUAL", "10", "", "<= 10"},
        ComparacaoCase{"entre", ValueKind::Other, "ENTRE", "1", "5", "BETWEEN 1 AND 5"},
        ComparacaoCase{"dentro", ValueKind::Other, "DENTRO", "1, 2,3", "", "IN (1, 2, 3)"},
        ComparacaoCase{"dentro_empty", ValueKind::Other, "DENTRO", " ", "", "IN ()"},
        ComparacaoCase{"contendo", ValueKind::Other, "CONTENDO", "5", "", "LIKE '%5%'"},
        ComparacaoCase{"iniciado", ValueKind::Other, "INICIADO", "5", "", "LIKE '5%'"},
        ComparacaoCase{"finalizado", ValueKind::Other, "FINALIZADO", "5", "", "LIKE '%5'"},
        ComparacaoCase{"nulo", ValueKind::Other, "NULO", "5", "", "IS NULL "},
        // What is not a plain number is a literal, for the server to read or refuse.
        ComparacaoCase{"decimal_comma", ValueKind::Other, "IGUAL", "1,5", "", "= '1,5'"},
        ComparacaoCase{"expression", ValueKind::Other, "IGUAL", "1 OR 1=1", "", "= '1 OR 1=1'"},
        ComparacaoCase{"dentro_closing_the_list", ValueKind::Other, "DENTRO", "1) OR (1=1", "",
                       "IN ('1) OR (1=1')"},
        ComparacaoCase{"entre_with_a_subquery", ValueKind::Other, "ENTRE", "1", "(SELECT 9)", "BETWEEN 1 AND '(SELECT 9)'"},
        ComparacaoCase{"empty", ValueKind::Other, "IGUAL", "", "", "= ''"}));

INSTANTIATE_TEST_SUITE_P(
    Date, Comparacao,
    ::testing::Values(
        ComparacaoCase{"igual", ValueKind::Date, "IGUAL", "1/2/2024", "", "= TO_DATE('01/02/2024', " + kData},
        ComparacaoCase{"two_digit_year", ValueKind::Date, "MAIOR", "31/12/24", "",
                       "> TO_DATE('31/12/2024', " + kData},
        ComparacaoCase{"diferente", ValueKind::Date, "DIFERENTE", "01/02/2024", "",
                       "<> TO_DATE('01/02/2024', " + kData},
        ComparacaoCase{"menor_igual", ValueKind::Date, "MENOR IGUAL", " 01/02/2024 ", "",
                       "<= TO_DATE('01/02/2024', " + kData},
        ComparacaoCase{"entre", ValueKind::Date, "ENTRE", "01/02/2024", "29/02/2024",
                       "BETWEEN TO_DATE('01/02/2024', " + kData + " AND TO_DATE('29/02/2024', " + kData},
        ComparacaoCase{"dentro", ValueKind::Date, "DENTRO", "01/02/2024, '03/04/2024'", "",
                       "IN (TO_DATE('01/02/2024', " + kData + ", TO_DATE('03/04/2024', " + kData + ")"},
        ComparacaoCase{"nulo", ValueKind::Date, "NULO", "", "", "IS NULL "}));

struct DataInvalidaCase {
    const char *name;
    QString operador;
    QString valor1;
    QString valor2;
};

void PrintTo(const DataInvalidaCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataInvalida : public ::testing::TestWithParam<DataInvalidaCase> {};

TEST_P(DataInvalida, IsRefused)
{
    const DataInvalidaCase &c = GetParam();
    EXPECT_THROW(filtro::comparacao(c.operador, c.valor1, c.valor2, ValueKind::Date), filtro::DataInvalida);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DataInvalida,
    ::testing::Values(DataInvalidaCase{"like_wild_card_is_no_date", "INICIADO", "01/02/2024", ""},
                      DataInvalidaCase{"contendo", "CONTENDO", "01/02/2024", ""},
                      DataInvalidaCase{"no_such_day", "IGUAL", "31/02/2024", ""},
                      DataInvalidaCase{"words", "IGUAL", "ontem", ""},
                      DataInvalidaCase{"empty", "IGUAL", "", ""},
                      DataInvalidaCase{"second_value", "ENTRE", "01/02/2024", "32/01/2024"},
                      DataInvalidaCase{"quote_after_the_date", "IGUAL", "01/02/2024' OR '1'='1", ""},
                      DataInvalidaCase{"one_item_of_a_list", "DENTRO", "01/02/2024, 2024-02-03", ""}));

TEST(FiltroSql, KindOfValueFollowsTheFieldType)
{
    const std::pair<db::FieldType, ValueKind> cases[] = {
        {db::FieldType::String, ValueKind::Text},    {db::FieldType::Memo, ValueKind::Text},
        {db::FieldType::DateTime, ValueKind::Date},  {db::FieldType::Date, ValueKind::Date},
        {db::FieldType::Integer, ValueKind::Other},  {db::FieldType::Float, ValueKind::Other},
        {db::FieldType::Boolean, ValueKind::Other},  {db::FieldType::Unknown, ValueKind::Other},
    };
    for (const auto &[type, kind] : cases)
        EXPECT_EQ(filtro::valueKind(type), kind) << db::fieldTypeName(type).toStdString();
    EXPECT_EQ(filtro::valueKind(static_cast<const db::Field *>(nullptr)), ValueKind::Other);
}

TEST(FiltroSql, BackslashesAreDoubledOnlyWhereTheServerReadsThemAsEscapes)
{
    EXPECT_EQ(filtro::literal(QStringLiteral("C:\\"), false), QStringLiteral("'C:\\'"));
    EXPECT_EQ(filtro::literal(QStringLiteral("C:\\"), true), QStringLiteral("'C:\\\\'"));
    // With escapes, a backslash before a quote must not swallow the quote's doubling.
    EXPECT_EQ(filtro::literal(QStringLiteral("\\' OR 1=1 --"), true), QStringLiteral("'\\\\'' OR 1=1 --'"));
    EXPECT_EQ(filtro::formatValue(QStringLiteral("\\5"), ValueKind::Other, true), QStringLiteral("'\\\\5'"));
    EXPECT_EQ(filtro::comparacao(QStringLiteral("CONTENDO"), QStringLiteral("\\"), QString(), ValueKind::Text, true),
              QStringLiteral("LIKE '%\\\\\\\\%'"));
}

TEST(FiltroSql, OperatorsAreTheTwelveWordsSorted)
{
    const QStringList words = filtro::operadores();
    EXPECT_EQ(words.size(), 12);
    QStringList sorted = words;
    sorted.sort();
    EXPECT_EQ(words, sorted);
    for (const QString &word : words)
        EXPECT_FALSE(filtro::sqlOperator(word).isEmpty()) << word.toStdString();
    EXPECT_TRUE(filtro::sqlOperator(QStringLiteral("=")).isEmpty());
}

TEST(FiltroSql, LineOfACriterionStartsWithItsConnectorExceptOnTheFirstRow)
{
    struct Case {
        filtro::Criterio criterio;
        bool primeiro;
        const char *expected;
    };
    const Case cases[] = {
        {{"E", "Nome", "IGUAL", "A", ""}, true, "  \"Nome\" = 'A'"},
        {{"OU", "Nome", "IGUAL", "A", ""}, true, "  \"Nome\" = 'A'"},
        {{"E", "Nome", "IGUAL", "A", ""}, false, "AND  \"Nome\" = 'A'"},
        {{"OU", "Nome", "IGUAL", "A", ""}, false, "OR  \"Nome\" = 'A'"},
        {{"", "Nome", "IGUAL", "A", ""}, false, "AND  \"Nome\" = 'A'"},
        {{"E", " Código ", "NULO", "", ""}, false, "AND  \"Código\" IS NULL "},
        // A field name cannot leave its double quotes either.
        {{"E", "A\" OR 1=1 --", "NULO", "", ""}, true, "  \"A\"\" OR 1=1 --\" IS NULL "},
    };
    for (const Case &c : cases) {
        const ValueKind kind = c.criterio.campo.trimmed() == QStringLiteral("Código") ? ValueKind::Other : ValueKind::Text;
        EXPECT_EQ(filtro::linhaCriterio(c.criterio, c.primeiro, kind).toStdString(), std::string(c.expected));
    }
}

TEST(FiltroSql, StatementIsCutAtItsLastMarkerLines)
{
    const QString where = QStringLiteral("/* Clausula WHERE */");
    const QString order = QStringLiteral("/* Clausula ORDER BY */");
    struct Case {
        const char *name;
        QStringList linhas;
        QStringList comando;
        QStringList ordenacao;
    };
    const Case cases[] = {
        {"both_markers_empty", {"SELECT * FROM (X) T", where, order}, {"SELECT * FROM (X) T"}, {order}},
        {"old_criteria_and_ordering",
         {"SELECT * FROM (X) T", where, "WHERE ", "  \"A\" = 1", order, "ORDER BY \"A\""},
         {"SELECT * FROM (X) T"},
         {order, "ORDER BY \"A\""}},
        {"no_markers", {"SELECT *", "FROM T"}, {"SELECT *", "FROM T"}, {}},
        {"where_only", {"SELECT *", "FROM T", where, "WHERE ", "  \"A\" = 1"}, {"SELECT *", "FROM T"}, {}},
        {"order_only", {"SELECT *", "FROM T", order, "ORDER BY 1"}, {"SELECT *", "FROM T"}, {order, "ORDER BY 1"}},
        {"the_last_marker_counts",
         {"SELECT * FROM (", "SELECT A FROM T " + where, ") X", where, "WHERE ", "  \"A\" = 1", order},
         {"SELECT * FROM (", "SELECT A FROM T " + where, ") X"},
         {order}},
        {"marker_on_the_first_line_is_not_a_section", {where + " SELECT * FROM T", "WHERE A = 1"},
         {where + " SELECT * FROM T", "WHERE A = 1"}, {}},
    };
    for (const Case &c : cases) {
        const filtro::Secoes secoes = filtro::separaSecoes(c.linhas);
        EXPECT_EQ(secoes.comando, c.comando) << c.name;
        EXPECT_EQ(secoes.ordenacao, c.ordenacao) << c.name;
    }
}

TEST(FiltroSql, CriteriaBecomeTheWhereSectionAndTheTestStatementReadsNothing)
{
    const QStringList comando{QStringLiteral("SELECT * FROM (X) T")};
    const auto kindOf = [](const QString &campo) {
        return campo == QStringLiteral("Valor") ? ValueKind::Other : ValueKind::Text;
    };

    EXPECT_EQ(filtro::comCriterios(comando, {}, kindOf), comando);
    EXPECT_EQ(filtro::comandoTeste(comando, false),
              (QStringList{"SELECT * FROM (X) T", "WHERE 1 = 0"}));

    const QList<filtro::Criterio> criterios{{"OU", "Nome", "CONTENDO", "SILVA", ""},
                                            {"OU", "Valor", "MAIOR", "10", ""},
                                            {"E", "Nome", "NULO", "", ""}};
    const QStringList filtrado = filtro::comCriterios(comando, criterios, kindOf);
    EXPECT_EQ(filtrado, (QStringList{"SELECT * FROM (X) T", "/* Clausula WHERE */", "WHERE ",
                                     "  \"Nome\" LIKE '%SILVA%'", "OR  \"Valor\" > 10", "AND  \"Nome\" IS NULL "}));
    EXPECT_EQ(filtro::comandoTeste(filtrado, true).last(), QStringLiteral("AND 1 = 0"));
}

} // namespace
