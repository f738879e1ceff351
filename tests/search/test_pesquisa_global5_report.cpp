// TF_PesquisaGlobal5Report on the test database: what a search finds for what the user types,
// ticking rows and what comes back, the active-flag choice, and the parameters' reset.
#include "SearchFixture.h"

#include "ScriptedDialogs.h"
#include "db/UpdateSql.h"

#include <QCheckBox>
#include <QToolButton>

namespace {

using searchtest::kStatement;
using searchtest::SearchTest;

const QString kOrdered = kStatement + QStringLiteral(" order by codigo");

class ReportSearch : public SearchTest {
protected:
    // A fresh dialog per test: the shared one keeps its value box between uses.
    TF_PesquisaGlobal5Report form;

    // Clicks the tick box of a row.
    void tick(int row)
    {
        ui::DBGrid *grid = form.cxGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    std::vector<int> listed() { return codes(*form.Query); }
};

struct FindCase {
    const char *name;
    const char *operador;
    QString typed;
    std::vector<int> found; // in the statement's order; one row is accepted at once
};

void PrintTo(const FindCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReportSearchFinds : public ReportSearch, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ReportSearchFinds, WhatTheValueMeansAndNothingElse)
{
    const FindCase &c = GetParam();
    form.parametrosPesquisa.Sql = kOrdered;
    std::vector<int> found;
    QStringList lines;
    bool stayedOpen = false;
    whenShown(&form, [&] {
        selectItem(form.ComboBox2, QString::fromUtf8(c.operador));
        form.Word_Search->setText(c.typed);
        QTest::keyClick(form.Word_Search, Qt::Key_Return);
        lines = form.Query->sql().lines();
        stayedOpen = form.isVisible();
        if (stayedOpen) {
            found = listed();
            form.B_OK->click();
        }
    });
    const std::optional<QStringList> result = form.Open();
    ASSERT_TRUE(scriptRan());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();

    // The caller's statement and the markers around the one condition line are untouched.
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("SELECT T.*  FROM ("), kOrdered, QStringLiteral(") T "),
                                            QStringLiteral("/* Clausula WHERE */")}));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("WHERE Upper(\"Nome\") "))) << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("/* Clausula ORDER BY */"));

    ASSERT_TRUE(result.has_value());
    if (c.found.size() == 1) {
        EXPECT_FALSE(stayedOpen) << "a single hit is accepted at once";
    } else {
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(found, c.found);
    }
    // OK returns the current (first) row; OK on an empty grid returns no value.
    const QStringList expected =
        c.found.empty() ? QStringList() : QStringList{QString::number(c.found.front())};
    EXPECT_EQ(*result, expected);
    EXPECT_EQ(testScalar("SELECT count(*) FROM public.pesquisa_teste"), "9");
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReportSearchFinds,
    ::testing::Values(
        FindCase{"ContainsUpperCased", "Contendo", QStringLiteral("silva"), {1, 2}},
        FindCase{"SingleQuoteSearchedLiterally", "Contendo", QStringLiteral("d'avila"), {3}},
        FindCase{"PercentIsAWildCard", "Iniciado", QStringLiteral("100%"), {4, 5}},
        FindCase{"UnderscoreIsAWildCard", "Iniciado", QStringLiteral("a_b"), {6, 7}},
        FindCase{"QuoteThatTriesToEndTheLiteral", "Contendo", QStringLiteral("x' OR '1'='1"), {}},
        FindCase{"QuoteThatTriesToEndAnEquality", "=", QStringLiteral("' OR ''='"), {}},
        FindCase{"QuoteThatTriesToAddAStatement", "Contendo",
                 QStringLiteral("'; DELETE FROM public.pesquisa_teste; --"), {}},
        FindCase{"MarkerInsideTheValue", "Contendo", QStringLiteral("*/ /* Clausula ORDER BY */ '"), {}}),
    [](const ::testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

const QString kTicking = QStringLiteral("select 0 SEL, codigo \"Código\", nome \"Nome\" from public.pesquisa_teste "
                                        "where codigo <= 5 order by codigo");

// Multiple selection: what the tick buttons and clicks leave ticked is what comes back.
TEST_F(ReportSearch, TickedRowsComeBackInTheirOrderAndNothingIsWritten)
{
    struct Case {
        const char *name;
        std::function<void()> act;
        QStringList expected;
        bool buttonsOnly = false; // the current row stays where it was
    };
    const QStringList all{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5")};
    const std::vector<Case> cases{
        {"nothing ticked", [] {}, {}, true},
        {"two rows clicked", [&] { tick(3); tick(1); }, {QStringLiteral("2"), QStringLiteral("4")}},
        {"a row clicked twice", [&] { tick(1); tick(1); }, {}},
        {"space on the current row", [&] { QTest::keyClick(form.cxGrid1, Qt::Key_Space); }, {QStringLiteral("3")}},
        {"all", [&] { form.b_SelecionarTodos->click(); }, all, true},
        {"all, then none", [&] { form.b_SelecionarTodos->click(); form.b_DesmarcarTodos->click(); }, {}, true},
        {"all, then inverted", [&] { form.b_SelecionarTodos->click(); form.b_InverterSelecao->click(); }, {}, true},
        {"one, then inverted", [&] { tick(0); form.b_InverterSelecao->click(); }, all.mid(1)},
        {"all, on a query left closed: read again first",
         [&] {
             form.Query->close();
             form.b_SelecionarTodos->click();
         },
         all},
    };
    for (const Case &c : cases) {
        form.parametrosPesquisa.Sql = kTicking;
        form.parametrosPesquisa.utilizaMultiplasSelecao = true;
        int current = -1;
        whenShown(&form, [&] {
            EXPECT_TRUE(form.pnlMultiplasSelecao->isVisible());
            EXPECT_EQ(form.ComboBox1->count(), 2) << "SEL is no search field";
            form.Query->setRecNo(3);
            c.act();
            current = form.Query->recNo();
            form.B_OK->click();
        });
        const std::optional<QStringList> result = form.Open();
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.expected) << c.name;
        if (c.buttonsOnly) {
            EXPECT_EQ(current, 3) << c.name << ": the tick buttons go back to the row they left";
        }
        EXPECT_FALSE(form.Query->active());
        EXPECT_FALSE(form.parametrosPesquisa.utilizaMultiplasSelecao) << "the parameters are reset";
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testScalar("SELECT count(*) FROM public.pesquisa_teste"), "9");
}

TEST_F(ReportSearch, ADoubleClickTicksTheRowAndAccepts)
{
    form.parametrosPesquisa.Sql = kTicking;
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    whenShown(&form, [&] {
        tick(0);
        const QRect cell = form.cxGrid1->visualRect(form.cxGrid1->model()->index(2, 2));
        QTest::mouseClick(form.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    const std::optional<QStringList> result = form.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(ReportSearch, ASingleRowIsTheAnswerEvenUnticked)
{
    // The value box keeps its text: the search as the dialog shows finds one row and the
    // dialog is not even shown.
    form.Word_Search->setText(QStringLiteral("d'avila"));
    form.parametrosPesquisa.Sql = kTicking;
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    form.parametrosPesquisa.ResultField = 2;
    const std::optional<QStringList> result = form.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("D'AVILA AGROPECUÁRIA")});
    EXPECT_EQ(form.parametrosPesquisa.ResultField.toInt(), 1);
}

TEST_F(ReportSearch, CancelOrABadStatementGiveNothingAndResetTheParameters)
{
    const auto setAll = [this](const QString &sql) {
        form.parametrosPesquisa.Sql = sql;
        form.parametrosPesquisa.DefaultField = 1;
        form.parametrosPesquisa.DefaultOperator = 1;
        form.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("FLAG");
        form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    };
    const auto expectDefaults = [this](const char *name) {
        const TParametrosPesquisa &p = form.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty() && p.nomeCampoAtivo.isEmpty() && !p.utilizaMultiplasSelecao) << name;
        EXPECT_EQ(p.DefaultField.toInt(), 2) << name;
        EXPECT_EQ(p.DefaultOperator.toInt(), 3) << name;
    };
    setAll(QStringLiteral("select 0 SEL, codigo, nome \"Nome\", 1 flag from public.pesquisa_teste"));
    whenShown(&form, [&] { form.B_Cancela->click(); });
    EXPECT_FALSE(form.Open().has_value());
    expectDefaults("cancelled");

    setAll(QStringLiteral("select nada from"));
    EXPECT_FALSE(form.Open().has_value());
    expectDefaults("a bad statement");
    EXPECT_TRUE(m_errors.isEmpty()) << "a bad statement fails silently: "
                                     << m_errors.join(QLatin1Char('\n')).toStdString();
}

class ActiveFlag : public ReportSearch {
protected:
    void SetUp() override
    {
        ReportSearch::SetUp();
        m_testDb.exec("CREATE TABLE public.pesquisa_ativo (codigo numeric(5), nome varchar(40), ativo numeric(1))");
        m_testDb.exec("INSERT INTO public.pesquisa_ativo VALUES (1, 'ANA', 1), (2, 'BETO', 0), (3, 'CARLA', 1), "
                      "(4, 'DANIEL', 0)");
    }
    const QString sql = QStringLiteral(
        "select codigo \"Código\", nome \"Nome\", ativo from public.pesquisa_ativo order by codigo");
};

TEST_F(ActiveFlag, TheCheckBoxesChooseActiveOrInactiveRows)
{
    struct Case {
        const char *name;
        bool ativos;
        bool inativos;
        std::vector<int> listed;
        QString line;
    };
    const std::vector<Case> cases{
        {"active", true, false, {1, 3}, QStringLiteral(" AND \"ativo\" = 1 ")},
        {"inactive", false, true, {2, 4}, QStringLiteral(" AND \"ativo\" = 0 ")},
        {"both", true, true, {1, 2, 3, 4}, QString()},
    };
    form.parametrosPesquisa.Sql = sql;
    vorna::test::ScriptedDialogs dialogs;
    whenShown(&form, [&] {
        EXPECT_TRUE(form.pnlAtivo->isVisible());
        EXPECT_EQ(listed(), (std::vector<int>{1, 3})) << "as shown: the active ones";
        EXPECT_EQ(form.ComboBox1->count(), 2) << "the flag is no search field";
        EXPECT_FALSE(form.cxGrid1->isColumnHidden(1));
        EXPECT_TRUE(form.cxGrid1->isColumnHidden(form.grdAtivo()));
        for (const Case &c : cases) {
            // Each click searches again; ticking before unticking never leaves both unticked.
            if (form.chkInativos->isChecked() != c.inativos)
                form.chkInativos->click();
            if (form.chkAtivos->isChecked() != c.ativos)
                form.chkAtivos->click();
            EXPECT_EQ(listed(), c.listed) << c.name;
            EXPECT_EQ(form.Query->sql().lines().last(), c.line) << c.name;
        }
        // Inactive rows are red.
        const QVariant colour = form.cxGrid1->model()->index(1, 1).data(Qt::ForegroundRole);
        EXPECT_EQ(colour.value<QBrush>().color(), QColor(Qt::red));
        EXPECT_EQ(form.cxGrid1->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::black));

        // Neither: the message, and the list stays.
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        form.chkAtivos->click();
        EXPECT_EQ(listed(), (std::vector<int>{2, 4}));
        form.chkInativos->click();
        EXPECT_EQ(listed(), (std::vector<int>{2, 4}));
    });
    form.Open();
    EXPECT_EQ(dialogs.pending(), 0u);

    // Next time it shows the active ones again, whatever was ticked before, without a word.
    std::vector<int> shown;
    form.parametrosPesquisa.Sql = sql;
    whenShown(&form, [&] { shown = listed(); });
    form.Open();
    EXPECT_EQ(shown, (std::vector<int>{1, 3}));
    EXPECT_TRUE(form.chkAtivos->isChecked() && !form.chkInativos->isChecked());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ActiveFlag, AStatementThatMerelyMentionsAtivoFiltersOnAColumnAtivo)
{
    form.parametrosPesquisa.Sql =
        QStringLiteral("select codigo \"Código\", nome \"Nome\", ativo AS inativo from public.pesquisa_ativo");
    bool panel = false;
    whenShown(&form, [&] { panel = form.pnlAtivo->isVisible(); });
    form.Open();
    EXPECT_TRUE(panel);
    ASSERT_EQ(m_errors.size(), 1) << "the search as shown names a column that is not there";
    m_errors.clear();
}

} // namespace
