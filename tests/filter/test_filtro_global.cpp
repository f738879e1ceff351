// The older list's filter dialog (TF_FiltroGlobal): the statement it writes around the list's
// base statement, what its operator buttons append for what the user types (and what the
// statement then finds), its proof against the database, its hidden mode and the ordering
// page.
#include "FilterFixture.h"

#include "search/FiltroGlobalSql.h"
#include "search/TF_FiltroGlobal.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using filtertest::Codes;
using filtertest::FilterDb;

TEST(FiltroGlobalSql, TheStatementAroundTheBaseStatement)
{
    struct Case {
        QString memo, extra, ordenacao;
        QString teste, resultado;
    };
    const QString base = QStringLiteral("SELECT * FROM T");
    const std::vector<Case> cases{
        {{}, {}, {}, QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where 1 = 0"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X")},
        {QStringLiteral(" \"A\" = 1"), QStringLiteral("  "), {},
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where ( \"A\" = 1) and 1 = 0"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where ( \"A\" = 1)")},
        {QStringLiteral("\n"), QStringLiteral("B = 2"), {},
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (B = 2) and 1 = 0"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (B = 2)")},
        {QStringLiteral("A = 1"), QStringLiteral("B = 2"), QStringLiteral("\"A\" desc"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (A = 1) AND (B = 2) and 1 = 0"
                        "/* Clausula ORDER BY */ order by \"A\" desc"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (A = 1) AND (B = 2)"
                        "/* Clausula ORDER BY */ order by \"A\" desc")},
    };
    for (const Case &c : cases) {
        const QString criterio = filtro::criterioFiltro(c.memo, c.extra);
        EXPECT_EQ(filtro::comandoFiltro(base, criterio, c.ordenacao, true), c.teste);
        EXPECT_EQ(filtro::comandoFiltro(base, criterio, c.ordenacao, false), c.resultado);
    }
}

TEST(FiltroGlobalSql, TheChosenOrderingAsCommaTextAndAsSql)
{
    struct Case {
        QStringList itens;
        QString commaText;
        QString sql;
    };
    const std::vector<Case> cases{
        {{}, QString(), QString()},
        {{QStringLiteral("Nome desc"), QStringLiteral("Código")}, QStringLiteral("\"Nome desc\",Código"),
         QStringLiteral("\"Nome\" desc,\"Código\"")},
        {{QStringLiteral("Data Nasc"), QStringLiteral("A\"B DESC")}, QStringLiteral("\"Data Nasc\",\"A\"\"B DESC\""),
         QStringLiteral("\"Data Nasc\",\"A\"\"B\" desc")},
        {{QString()}, QStringLiteral("\"\""), QStringLiteral("\"\"")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(filtro::commaText(c.itens), c.commaText);
        EXPECT_EQ(filtro::fromCommaText(c.commaText), c.itens) << c.commaText.toStdString();
        EXPECT_EQ(filtro::ordenacaoFiltro(c.itens), c.sql);
    }
    // Unquoted items end at a blank, as the list forms read them.
    EXPECT_EQ(filtro::fromCommaText(QStringLiteral(" A B, C ,")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString()}));
}

const QString kBase = QStringLiteral("SELECT codigo \"Código\", nome \"Nome\", valor \"Valor\", data \"Data\", "
                                     "cadastro \"Cadastro\" FROM public.filtro_teste WHERE codigo <= :LIMITE");

class FiltroGlobal : public FilterDb {
protected:
    void SetUp() override
    {
        FilterDb::SetUp();
        dialog = std::make_unique<TF_FiltroGlobal>();
        dialog->SQL_MAINTABLE = kBase;
        listLines = list->sql().lines();
        listCodes = codes(*list);
    }
    void TearDown() override
    {
        dialog.reset();
        FilterDb::TearDown();
    }

    // Filtro shown, with `step` run while it is modal; the dialog is accepted afterwards
    // when the step leaves it open and `accept`.
    QString filter(const std::function<void()> &step, bool accept = true)
    {
        QString comando;
        whileModal(
            dialog.get(), [&] { comando = dialog->Filtro(*list, false); },
            [&] {
                step();
                if (dialog->isVisible())
                    (accept ? dialog->B_OK : dialog->B_Cancela)->click();
            });
        return comando;
    }

    // The rows a returned statement finds, with the list's parameter value.
    Codes run(const QString &comando)
    {
        db::Query query;
        query.setSql(comando);
        filtro::aplicaPorNome(query, dialog->ParametersValues);
        open(query);
        return codes(query);
    }

    void choose(const QString &field)
    {
        const QList<QListWidgetItem *> items = dialog->ListFieldWhere->findItems(field, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << field.toStdString();
        dialog->ListFieldWhere->setCurrentItem(items.front());
    }

    // The list the dialog filters is never touched.
    void expectListUntouched()
    {
        EXPECT_EQ(list->sql().lines(), listLines);
        EXPECT_TRUE(list->active());
        EXPECT_EQ(codes(*list), listCodes);
    }

    std::unique_ptr<TF_FiltroGlobal> dialog;
    QStringList listLines;
    Codes listCodes;
};

struct ButtonCase {
    const char *name;
    const char *button;
    const char *field;
    QStringList answers;
    QString appended;
    Codes found;
};

void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << c.name;
}

class FiltroGlobalButtons : public FiltroGlobal, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FiltroGlobalButtons, AppendWhatTheValueMeansAndNothingElse)
{
    const ButtonCase &c = GetParam();
    vorna::test::ScriptedDialogs dialogs;
    for (const QString &answer : c.answers)
        dialogs.answerInput(answer);
    QString memo;
    const QString comando = filter([&] {
        choose(QString::fromUtf8(c.field));
        dialog->findChild<QToolButton *>(QString::fromLatin1(c.button))->click();
        memo = dialog->MemoWhere->toPlainText();
    });
    EXPECT_EQ(memo, c.appended);
    EXPECT_EQ(run(comando), c.found) << comando.toStdString();
    expectListUntouched();
    EXPECT_EQ(testDb->scalar("SELECT count(*) FROM public.filtro_teste"), "6");
}

INSTANTIATE_TEST_SUITE_P(
    Values, FiltroGlobalButtons,
    ::testing::Values(
        ButtonCase{"EqualText", "SpeedButton3", "Nome", {QStringLiteral("D'AVILA AGRO")},
                   QStringLiteral(" \"Nome\" = 'D''AVILA AGRO'"), {3}},
        ButtonCase{"QuoteThatTriesToEndTheLiteral", "SpeedButton3", "Nome", {QStringLiteral("x' OR '1'='1")},
                   QStringLiteral(" \"Nome\" = 'x'' OR ''1''=''1'"), {4}},
        ButtonCase{"NumberAsTyped", "SpeedButton15", "Valor", {QStringLiteral("30")},
                   QStringLiteral(" \"Valor\" >= 30"), {3, 4, 6}},
        ButtonCase{"DateRead", "SpeedButton14", "Data", {QStringLiteral("01/02/2024")},
                   QStringLiteral(" \"Data\" < TO_DATE('01/02/2024', 'DD-MM-YYYY')"), {1, 6}},
        ButtonCase{"PeriodOfDates", "SpeedButton12", "Cadastro",
                   {QStringLiteral("01/01/2024"), QStringLiteral("29/02/2024")},
                   QStringLiteral(" \"Cadastro\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND "
                                  "TO_DATE('29/02/2024', 'DD-MM-YYYY')"),
                   {1, 2, 3}},
        ButtonCase{"StartsWithTrimmed", "SpeedButton7", "Nome", {QStringLiteral(" MARIA ")},
                   QStringLiteral(" \"Nome\" like 'MARIA%'"), {2}},
        ButtonCase{"ContainsAQuote", "SpeedButton11", "Nome", {QStringLiteral("'")},
                   QStringLiteral(" \"Nome\" like '%''%'"), {3, 4}},
        ButtonCase{"PercentIsAWildCard", "SpeedButton11", "Nome", {QStringLiteral("%")},
                   QStringLiteral(" \"Nome\" like '%%%'"), {1, 2, 3, 4, 6}},
        ButtonCase{"BackslashIsAnOrdinaryCharacter", "SpeedButton10", "Nome", {QStringLiteral("C:\\")},
                   QStringLiteral(" \"Nome\" like '%C:\\\\'"), {6}},
        ButtonCase{"NumberComparedByItsText", "SpeedButton7", "Código", {QStringLiteral("4")},
                   QStringLiteral(" CAST(\"Código\" AS VARCHAR) like '4%'"), {4}},
        ButtonCase{"EmptyAnswerAppendsNothing", "SpeedButton3", "Nome", {QString()}, QString(),
                   {1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

TEST_F(FiltroGlobal, ConnectorsParenthesesAndTheCriterionButtons)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerInput(QStringLiteral("10")).answerInput(QStringLiteral("60"));
    dialog->MemoWhere->setPlainText(QStringLiteral("\"Código\" = 1"));
    const QString comando = filter([&] {
        for (const char *name : {"SpeedButton8", "SpeedButton4"})
            dialog->findChild<QToolButton *>(QString::fromLatin1(name))->click();
        choose(QStringLiteral("Valor"));
        dialog->SpeedButton16->click();
        dialog->SpeedButton9->click();
        dialog->SpeedButton14->click();
        dialog->SpeedButton5->click();
        EXPECT_EQ(dialog->MemoWhere->toPlainText(),
                  QStringLiteral("\"Código\" = 1 OR  (  \"Valor\" > 10 AND  \"Valor\" < 60 ) "));
        dialog->SpeedButton1->click();
        EXPECT_TRUE(dialog->MemoWhere->toPlainText().isEmpty()) << "Limpar";
        dialog->MemoWhere->setPlainText(QStringLiteral("typed since"));
        dialog->SpeedButton2->click();
        EXPECT_EQ(dialog->MemoWhere->toPlainText(), QStringLiteral("\"Código\" = 1")) << "Restaurar";
    });
    EXPECT_EQ(run(comando), (Codes{1}));
}

TEST_F(FiltroGlobal, ValuesThatCannotBeWrittenAppendNothing)
{
    struct Case {
        const char *name;
        const char *field; // empty: none chosen
        QToolButton *TF_FiltroGlobal::*button;
        QStringList answers;
        QString message;
    };
    const QString dataInvalida = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
    const QString selecione = QStringLiteral("Selecione um campo disponível!");
    const std::vector<Case> cases{
        {"a date that is not one", "Data", &TF_FiltroGlobal::SpeedButton3, {QStringLiteral("31/02/2024")},
         dataInvalida},
        {"a period ending in no date", "Cadastro", &TF_FiltroGlobal::SpeedButton12,
         {QStringLiteral("01/01/2024"), QStringLiteral("amanhã")}, dataInvalida},
        {"a comparison without a field: the value is asked first", "", &TF_FiltroGlobal::SpeedButton13,
         {QStringLiteral("5")}, selecione},
        {"a period without a field: asked nothing", "", &TF_FiltroGlobal::SpeedButton12, {}, selecione},
    };
    for (const Case &c : cases) {
        vorna::test::ScriptedDialogs dialogs;
        for (const QString &answer : c.answers)
            dialogs.answerInput(answer);
        dialogs.answerMessage(ui::MsgButton::OK, c.message);
        filter(
            [&] {
                if (*c.field)
                    choose(QString::fromLatin1(c.field));
                else
                    dialog->ListFieldWhere->setCurrentItem(nullptr);
                (dialog.get()->*c.button)->click();
                EXPECT_TRUE(dialog->MemoWhere->toPlainText().isEmpty()) << c.name;
            },
            false);
        EXPECT_EQ(dialogs.pending(), 0u) << c.name;
        EXPECT_EQ(dialogs.calls().back().type, ui::MsgType::Error) << c.name;
    }

    // The LIKE buttons refuse before asking, through the error window.
    filter([&] {
        dialog->ListFieldWhere->setCurrentItem(nullptr);
        dialog->SpeedButton11->click();
    }, false);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Nenhum campo foi selecionado !"))) << errors[0].toStdString();
    errors.clear();
}

// A value that is no number, for a number field, goes as a text the server refuses.
TEST_F(FiltroGlobal, AFailedProofKeepsTheDialogOpenAndChangesNothing)
{
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerInput(QStringLiteral("0) OR (1=1"));
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO "
                                                            "não possui erros.\r"));
    dialog->MemoWhere->setPlainText(QStringLiteral("\"Nome\" IS NOT NULL AND"));
    bool stayedOpen = false;
    const QString comando = filter(
        [&] {
            choose(QStringLiteral("Valor"));
            dialog->SpeedButton6->click();
            dialog->B_OK->click();
            stayedOpen = dialog->isVisible();
            EXPECT_EQ(dialog->MemoWhere->toPlainText(),
                      QStringLiteral("\"Nome\" IS NOT NULL AND \"Valor\" <> '0) OR (1=1'"));
        },
        false);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_TRUE(dialogs.calls()[1].text.contains(QStringLiteral("numeric"))) << "the server's own message";
    EXPECT_EQ(comando, list->sqlText()) << "cancelled: the list's statement as it is";
    expectListUntouched();
}

TEST_F(FiltroGlobal, HiddenItReappliesTheCriterionWithTheExtraCondition)
{
    list->close();
    list->paramByName(QStringLiteral("LIMITE")).setAsInteger(3);
    open(*list);
    listCodes = codes(*list);
    dialog->MemoWhere->setPlainText(QStringLiteral("\"Valor\" >= 20"));
    dialog->CONDICAO_EXTRA = QStringLiteral("\"Nome\" IS NOT NULL");
    const QString comando = dialog->Filtro(*list, true);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(comando, QStringLiteral("SELECT * FROM ( ") + kBase
                           + QStringLiteral(") X where (\"Valor\" >= 20) AND (\"Nome\" IS NOT NULL)"));
    ASSERT_EQ(dialog->ParametersCount, 1);
    EXPECT_EQ(dialog->ParametersValues.at(0).nome, QStringLiteral("LIMITE"));
    EXPECT_EQ(dialog->ParametersValues.at(0).valor.toInt(), 3);
    EXPECT_EQ(run(comando), (Codes{2, 3}));

    // A criterion the server refuses: the message, then the caller's action ends quietly.
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no filtro!"));
    dialog->MemoWhere->setPlainText(QStringLiteral("\"Nada\" = 1"));
    EXPECT_THROW(dialog->Filtro(*list, true), db::Abort);
    expectListUntouched();
}

TEST_F(FiltroGlobal, TheOrderingPage)
{
    dialog->setOrdenacaoCommaText(QStringLiteral("\"Valor desc\""));
    const QString comando = filter([&] {
        QListWidget *fields = dialog->ListFieldOrder;
        EXPECT_TRUE(fields->findItems(QStringLiteral("Valor"), Qt::MatchExactly).isEmpty())
            << "a chosen field is not offered again";
        EXPECT_EQ(fields->count(), 4);
        fields->setCurrentItem(fields->findItems(QStringLiteral("Nome"), Qt::MatchExactly).front());
        dialog->ckDesc->setChecked(true);
        dialog->B_adiciona->click();
        fields->setCurrentItem(fields->findItems(QStringLiteral("Código"), Qt::MatchExactly).front());
        dialog->ckDesc->setChecked(false);
        dialog->B_adiciona->click();
        // Removing the first, descending item gives back its bare name.
        dialog->ListFieldOrderSelect->setCurrentRow(0);
        dialog->B_Remove->click();
        EXPECT_EQ(fields->findItems(QStringLiteral("Valor"), Qt::MatchExactly).size(), 1);
    });
    EXPECT_EQ(dialog->ordenacaoCommaText(), QStringLiteral("\"Nome desc\",Código"));
    EXPECT_TRUE(comando.endsWith(QStringLiteral("/* Clausula ORDER BY */ order by \"Nome\" desc,\"Código\"")))
        << comando.toStdString();
    db::Query query;
    query.setSql(comando);
    filtro::aplicaPorNome(query, dialog->ParametersValues);
    open(query);
    std::vector<int> order;
    for (query.first(); !query.eof(); query.next())
        order.push_back(query.fieldByName(QStringLiteral("Código"))->asInteger());
    // Descending puts the null name first, as the server orders nulls.
    EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 1, 3, 6}));
}

} // namespace
