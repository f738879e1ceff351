// The filter dialog against the database: what each operator finds on text, number,
// date-and-time and date columns; values that try to leave their literal; the connectors;
// a statement that fails its proof, a date that cannot be read and a cancel, none of which
// touch the list; and the list's own statement after a filter.
#include "FilterFixture.h"

namespace {

using filtertest::Codes;
using filtertest::FilterDb;
using filtertest::Row;
using filtertest::listStatement;

struct FindsCase {
    const char *name;
    std::vector<Row> rows;
    Codes expected;
};

void PrintTo(const FindsCase &c, std::ostream *os)
{
    *os << c.name;
}

Row criterio(const QString &campo, const QString &operador, const QString &valor1 = QString(),
             const QString &valor2 = QString(), const QString &conector = QStringLiteral("E"))
{
    return {conector, campo, operador, valor1, valor2};
}

class Finds : public FilterDb, public ::testing::WithParamInterface<FindsCase> {};

TEST_P(Finds, TheListShowsOnlyTheRowsTheCriteriaSay)
{
    const FindsCase &c = GetParam();
    vorna::test::ScriptedDialogs dialogs; // no message expected
    ASSERT_TRUE(filter(c.rows));
    EXPECT_EQ(codes(*list), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Finds,
    ::testing::Values(
        FindsCase{"igual", {criterio("Nome", "IGUAL", "MARIA SILVA")}, {2}},
        FindsCase{"diferente", {criterio("Nome", "DIFERENTE", "MARIA SILVA")}, {1, 3, 4, 6}},
        FindsCase{"contendo", {criterio("Nome", "CONTENDO", "SILVA")}, {1, 2}},
        FindsCase{"iniciado", {criterio("Nome", "INICIADO", "MARIA")}, {2}},
        FindsCase{"finalizado", {criterio("Nome", "FINALIZADO", "AGRO")}, {3}},
        FindsCase{"entre", {criterio("Nome", "ENTRE", "D", "K")}, {1, 3}},
        FindsCase{"maior", {criterio("Nome", "MAIOR", "M")}, {2, 4}},
        FindsCase{"maior_igual", {criterio("Nome", "MAIOR IGUAL", "MARIA SILVA")}, {2, 4}},
        FindsCase{"menor", {criterio("Nome", "MENOR", "D")}, {6}},
        FindsCase{"menor_igual_with_a_backslash", {criterio("Nome", "MENOR IGUAL", "C:\\")}, {6}},
        FindsCase{"dentro", {criterio("Nome", "DENTRO", "'MARIA SILVA', D'AVILA AGRO")}, {2, 3}},
        FindsCase{"nulo_ignores_a_value_left_in_the_row", {criterio("Nome", "NULO", "MARIA SILVA")}, {5}},
        FindsCase{"contendo_a_backslash", {criterio("Nome", "CONTENDO", "\\")}, {6}},
        FindsCase{"underscore_is_a_wild_card", {criterio("Nome", "INICIADO", "MARIA_SILVA")}, {2}},
        FindsCase{"single_quote_is_compared_literally", {criterio("Nome", "IGUAL", "D'AVILA AGRO")}, {3}},
        FindsCase{"always_true_text_finds_only_the_row_named_so", {criterio("Nome", "IGUAL", "x' OR '1'='1")}, {4}},
        FindsCase{"always_true_text_in_a_like", {criterio("Nome", "CONTENDO", "' OR ''='")}, {}},
        FindsCase{"list_that_tries_to_close_itself", {criterio("Nome", "DENTRO", "A') OR ('1'='1")}, {}}));

INSTANTIATE_TEST_SUITE_P(
    Number, Finds,
    ::testing::Values(FindsCase{"igual", {criterio("Valor", "IGUAL", "20")}, {2}},
                      FindsCase{"diferente", {criterio("Valor", "DIFERENTE", "20")}, {1, 3, 4, 6}},
                      FindsCase{"maior", {criterio("Valor", "MAIOR", "20")}, {3, 4, 6}},
                      FindsCase{"maior_igual", {criterio("Valor", "MAIOR IGUAL", "20")}, {2, 3, 4, 6}},
                      FindsCase{"menor", {criterio("Valor", "MENOR", "20")}, {1}},
                      FindsCase{"menor_igual_decimal", {criterio("Valor", "MENOR IGUAL", "10.5")}, {1}},
                      FindsCase{"entre", {criterio("Valor", "ENTRE", "20", "40")}, {2, 3, 4}},
                      FindsCase{"dentro", {criterio("Valor", "DENTRO", "10.5, 60")}, {1, 6}},
                      FindsCase{"nulo", {criterio("Valor", "NULO")}, {5}}));

INSTANTIATE_TEST_SUITE_P(
    Date, Finds,
    ::testing::Values(
        FindsCase{"igual_at_midnight", {criterio("Data", "IGUAL", "01/02/2024")}, {2}},
        // Days compare at midnight: the 29th at ten o'clock is past the upper bound.
        FindsCase{"entre", {criterio("Data", "ENTRE", "01/02/2024", "29/02/2024")}, {2}},
        FindsCase{"maior", {criterio("Data", "MAIOR", "29/02/2024")}, {3, 4}},
        FindsCase{"menor_two_digit_year", {criterio("Data", "MENOR", "1/1/24")}, {6}},
        FindsCase{"nulo", {criterio("Data", "NULO")}, {5}},
        FindsCase{"date_column_igual", {criterio("Cadastro", "IGUAL", "29/02/2024")}, {3}},
        FindsCase{"date_column_dentro", {criterio("Cadastro", "DENTRO", "15/01/2024, 10/03/2024")}, {1, 4}},
        FindsCase{"date_column_entre", {criterio("Cadastro", "ENTRE", "01/02/2024", "29/02/2024")}, {2, 3}}));

INSTANTIATE_TEST_SUITE_P(
    Connectors, Finds,
    ::testing::Values(
        FindsCase{"ou", {criterio("Nome", "CONTENDO", "SILVA"), criterio("Valor", "IGUAL", "30", "", "OU")}, {1, 2, 3}},
        FindsCase{"e", {criterio("Nome", "CONTENDO", "SILVA"), criterio("Valor", "MAIOR", "15", "", "E")}, {2}},
        FindsCase{"first_row_connector_is_ignored", {criterio("Nome", "IGUAL", "MARIA SILVA", "", "OU")}, {2}},
        // No parentheses are written: AND binds before OR, as the server reads it.
        FindsCase{"and_binds_before_or",
                  {criterio("Valor", "MENOR", "15"), criterio("Valor", "MAIOR", "50", "", "OU"),
                   criterio("Nome", "CONTENDO", "\\", "", "E")},
                  {1, 6}},
        FindsCase{"no_rows_shows_every_row", {}, {1, 2, 3, 4, 5, 6}}));

TEST_F(FilterDb, ListIsReopenedWithTheNewConditionAndKeepsItsMarkersOrderingAndParameter)
{
    vorna::test::ScriptedDialogs dialogs;
    list->paramByName(QStringLiteral("LIMITE")).setAsInteger(3);
    open(*list);

    ASSERT_TRUE(filter({criterio("Valor", "MAIOR", "0"), criterio("Nome", "CONTENDO", "SILVA", "", "OU")}));
    EXPECT_TRUE(list->active());
    EXPECT_EQ(list->sql().lines(),
              (QStringList{"SELECT * FROM (", listStatement()[1], ") T", "/* Clausula WHERE */", "WHERE ",
                           "  \"Valor\" > 0", "OR  \"Nome\" LIKE '%SILVA%'", "/* Clausula ORDER BY */",
                           "ORDER BY \"Código\""}));
    EXPECT_EQ(list->paramByName(QStringLiteral("LIMITE")).asInteger(), 3);
    EXPECT_EQ(codes(*list), (Codes{1, 2, 3}));
    list->first();
    EXPECT_EQ(list->fieldByName(QStringLiteral("Código"))->asInteger(), 1) << "the ordering was lost";

    // The next filter replaces the condition; an empty one removes it.
    ASSERT_TRUE(filter({criterio("Nome", "IGUAL", "MARIA SILVA")}));
    EXPECT_EQ(list->sql().lines().mid(3), (QStringList{"/* Clausula WHERE */", "WHERE ", "  \"Nome\" = 'MARIA SILVA'",
                                                      "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
    EXPECT_EQ(codes(*list), (Codes{2}));
    ASSERT_TRUE(filter({}));
    EXPECT_EQ(list->sql().lines(),
              (QStringList{"SELECT * FROM (", listStatement()[1], ") T", "/* Clausula ORDER BY */",
                           "ORDER BY \"Código\""}));
    EXPECT_EQ(codes(*list), (Codes{1, 2, 3}));
}

struct RefusedCase {
    const char *name;
    std::vector<Row> rows;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class Refused : public FilterDb, public ::testing::WithParamInterface<RefusedCase> {};

// The list was filtered before; a criterion the server refuses leaves it as it was, and the
// dialog comes back with the criteria as typed, to be corrected or given up.
TEST_P(Refused, ShowsTheMessageKeepsTheCriteriaAsTypedAndLeavesTheListAsItWas)
{
    {
        vorna::test::ScriptedDialogs none;
        ASSERT_TRUE(filter({criterio("Valor", "MAIOR", "15")}));
    }
    const QStringList before = list->sql().lines();
    list->first();
    list->moveBy(2);
    ASSERT_EQ(list->fieldByName(QStringLiteral("Código"))->asInteger(), 4);

    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no Critério de Seleção!"));
    TF_FiltroGlobal2 *dialog = dialogWith(GetParam().rows);
    std::vector<Row> shownAgain;
    whileModal(
        dialog, [&] { dialog->Filtro(*list); },
        [&] {
            vorna::test::whenShownAgain(dialog, [&] {
                shownAgain = readRows(*dialog->Q_Criterio);
                QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
        });
    EXPECT_FALSE(dialog->OK);
    delete dialog;
    EXPECT_EQ(shownAgain, GetParam().rows);

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Erro no Critério de Seleção!"));
    EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Error);
    EXPECT_EQ(dialogs.calls()[0].buttons, ui::MsgButtons(ui::MsgButton::OK));
    EXPECT_EQ(list->sql().lines(), before);
    EXPECT_TRUE(list->active());
    EXPECT_EQ(list->fieldByName(QStringLiteral("Código"))->asInteger(), 4) << "the list was reopened";
    EXPECT_EQ(codes(*list), (Codes{2, 3, 4, 6}));
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, Refused,
    ::testing::Values(RefusedCase{"expression_for_a_number", {criterio("Valor", "IGUAL", "1 OR 1=1")}},
                      RefusedCase{"decimal_comma", {criterio("Valor", "IGUAL", "1,5")}},
                      RefusedCase{"like_on_a_number", {criterio("Valor", "CONTENDO", "5")}},
                      RefusedCase{"list_that_tries_to_close_itself", {criterio("Valor", "DENTRO", "1) OR (1=1")}},
                      RefusedCase{"empty_number", {criterio("Valor", "IGUAL", "")}},
                      RefusedCase{"field_not_in_the_list", {criterio("Inexistente", "IGUAL", "1")}},
                      RefusedCase{"second_row_wrong",
                                  {criterio("Nome", "CONTENDO", "SILVA"), criterio("Valor", "ENTRE", "1", "x", "OU")}}));

TEST_F(FilterDb, DateThatCannotBeReadEndsTheActionSilentlyAndLeavesTheList)
{
    const QStringList before = list->sql().lines();
    struct Case {
        const char *name;
        Row row;
    };
    const Case cases[] = {
        {"like_on_a_date", criterio("Data", "INICIADO", "01/02/2024")},
        {"no_such_day", criterio("Cadastro", "IGUAL", "31/02/2024")},
        {"second_value", criterio("Data", "ENTRE", "01/02/2024", "amanhã")},
    };
    for (const Case &c : cases) {
        vorna::test::ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Data Inválida!"));
        TF_FiltroGlobal2 *dialog = dialogWith({c.row});
        whileModal(
            dialog, [&] { EXPECT_THROW(dialog->Filtro(*list), db::Abort) << c.name; },
            [&] { QTest::mouseClick(dialog->B_OK, Qt::LeftButton); });
        EXPECT_FALSE(dialog->OK) << c.name;
        delete dialog;
        ASSERT_EQ(dialogs.calls().size(), 1u) << c.name;
        EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")) << c.name;
        EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Error) << c.name;
        EXPECT_EQ(list->sql().lines(), before) << c.name;
        EXPECT_EQ(codes(*list), (Codes{1, 2, 3, 4, 5, 6})) << c.name;
    }
}

TEST_F(FilterDb, CancelChangesNothing)
{
    vorna::test::ScriptedDialogs dialogs; // no message expected
    const QStringList before = list->sql().lines();
    const std::vector<Row> rows{criterio("Nome", "IGUAL", "MARIA SILVA")};
    TF_FiltroGlobal2 *dialog = dialogWith(rows);
    whileModal(
        dialog, [&] { dialog->Filtro(*list); },
        [&] {
            // Even with a change pending in the grid.
            dialog->Q_Criterio->edit();
            dialog->Q_Criterio->field(TF_FiltroGlobal2::ColValor1)->setAsString(QStringLiteral("JOÃO"));
            QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
        });
    EXPECT_FALSE(dialog->OK);
    delete dialog;
    EXPECT_EQ(list->sql().lines(), before);
    EXPECT_TRUE(list->active());
    EXPECT_EQ(codes(*list), (Codes{1, 2, 3, 4, 5, 6}));

    // Esc is a cancel as well.
    dialog = dialogWith(rows);
    whileModal(dialog, [&] { dialog->Filtro(*list); }, [&] { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(dialog->OK);
    delete dialog;
    EXPECT_EQ(list->sql().lines(), before);
}

} // namespace
