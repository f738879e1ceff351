// TF_PesquisaGlobal, the dialog over a statement of the caller's with a :WordSearch
// parameter, and OrdenaPorColuna, its title click.
#include "SearchFixture.h"

#include "ScriptedDialogs.h"
#include "search/OrdenaPorColuna.h"

#include <QPushButton>

namespace {

using searchtest::SearchTest;

const QString kByName = QStringLiteral(
    "select codigo \"Código\", nome, cidade from public.pesquisa_teste where upper(nome) like :WordSearch");

struct ModeCase {
    const char *name;
    QRadioButton *TF_PesquisaGlobal::*button;
    QString typed;
    std::vector<int> found;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PesquisaGlobalModes : public SearchTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PesquisaGlobalModes, TheValueReachesTheStatementOnlyAsTheParameter)
{
    const ModeCase &c = GetParam();
    TF_PesquisaGlobal *form = F_PesquisaGlobal;
    form->Query->setSql(kByName + QStringLiteral(" order by codigo"));
    form->ResultField = 1;
    form->WordSearch = true;
    std::vector<int> first, found;
    QString sqlAfter;
    whenShown(form, [&] {
        first = codes(*form->Query);
        (form->*c.button)->setChecked(true);
        form->Word_Search->setText(c.typed);
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        found = codes(*form->Query);
        sqlAfter = form->Query->sql().text();
    });
    form->Open();
    form->RadioButton1->setChecked(true);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the first list: every row with a name";
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(sqlAfter, kByName + QStringLiteral(" order by codigo\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PesquisaGlobalModes,
    ::testing::Values(ModeCase{"Content", &TF_PesquisaGlobal::RadioButton1, QStringLiteral(" silva "), {1, 2}},
                      ModeCase{"Start", &TF_PesquisaGlobal::RadioButton2, QStringLiteral("d'avila"), {3}},
                      ModeCase{"End", &TF_PesquisaGlobal::RadioButton3, QStringLiteral("pecuária"), {3, 6, 7}},
                      ModeCase{"QuoteThatTriesToEndTheLiteral", &TF_PesquisaGlobal::RadioButton1,
                               QStringLiteral("x' OR '1'='1"), {}}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

TEST_F(SearchTest, GlobalResultsOfTheAcceptedRowStayUntilTheNextAcceptance)
{
    TF_PesquisaGlobal *form = F_PesquisaGlobal;
    form->Query->setSql(QStringLiteral("select codigo \"Código\", nome, cidade from public.pesquisa_teste order by codigo"));
    form->ResultField = 2;
    form->WordSearch = false;
    bool panelShown = true;
    whenShown(form, [&] {
        panelShown = form->Panel1->isVisible();
        EXPECT_FALSE(form->Pesquisar1->isEnabled());
        form->Query->setRecNo(4);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(form->Open().toString(), QStringLiteral("100% NELORE"));
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(form->GetResults(1).toInt(), 4);
    EXPECT_EQ(form->GetResults(3).toString(), QStringLiteral("TRÊS LAGOAS"));
    EXPECT_THROW(form->GetResults(0), std::out_of_range);
    EXPECT_THROW(form->GetResults(4), std::out_of_range);

    whenShown(form, [&] {
        form->Query->setRecNo(1);
        QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(form->Open().isValid());
    EXPECT_EQ(form->GetResults(1).toInt(), 4) << "a cancelled search keeps the last results";
    EXPECT_FALSE(form->Query->active());
}

TEST_F(SearchTest, OrdenaPorColunaAlternatesOnOneTitleAndKeepsTheCondition)
{
    TF_PesquisaGlobal *form = F_PesquisaGlobal;
    form->Query->setSql(kByName);
    form->WordSearch = true;
    QStringList texts;
    std::vector<std::vector<int>> orders;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("pecuária"));
        form->B_Pesquisa->click();
        for (int column : {0, 0, 0, 1}) {
            clickTitle(form->DBGrid1, column);
            texts << form->Query->sql().lines().join(QLatin1Char('|'));
            orders.push_back(codes(*form->Query));
        }
    });
    form->Open();
    // Each re-order keeps the blank before "where" and writes " where " again.
    const auto base = [](int blanks) {
        return QStringLiteral("select codigo \"Código\", nome, cidade from public.pesquisa_teste") + QString(blanks, QLatin1Char(' '))
            + QStringLiteral("where upper(nome) like :WordSearch");
    };
    EXPECT_EQ(texts, (QStringList{base(2) + QStringLiteral(" order by \"Código\" ASC /* ORDER ASC */"),
                                  base(3) + QStringLiteral(" order by \"Código\" DESC /* ORDER DESC */"),
                                  base(4) + QStringLiteral(" order by \"Código\" ASC /* ORDER ASC */"),
                                  base(5) + QStringLiteral(" order by \"nome\" ASC /* ORDER ASC */")}));
    EXPECT_EQ(orders, (std::vector<std::vector<int>>{{3, 6, 7}, {7, 6, 3}, {3, 6, 7}, {7, 6, 3}}));
    EXPECT_EQ(form->Query->params().at(0).value().toString(), QStringLiteral("%PECUÁRIA%"));
}

TEST_F(SearchTest, OrdenaPorColunaOnTheCallersOwnOrderingLeavesTheListUnordered)
{
    TF_PesquisaGlobal *form = F_PesquisaGlobal;
    form->Query->setSql(kByName + QStringLiteral(" order by \"nome\""));
    form->WordSearch = true;
    QStringList lines;
    whenShown(form, [&] {
        clickTitle(form->DBGrid1, 1);
        lines = form->Query->sql().lines();
    });
    form->Open();
    EXPECT_EQ(lines, QStringList{QStringLiteral("select codigo \"Código\", nome, cidade from public.pesquisa_teste "
                                                " where upper(nome) like :WordSearch")});
}

TEST_F(SearchTest, OrdenaPorColunaThatFailsPutsThePreviousListBack)
{
    // The first "where" of this statement is inside a column alias: the re-ordered text is
    // no statement at all.
    const QString sql = QStringLiteral(
        "select codigo \"Somewhere\", nome from public.pesquisa_teste where upper(nome) like :WordSearch order by codigo");
    TF_PesquisaGlobal *form = F_PesquisaGlobal;
    form->Query->setSql(sql);
    form->WordSearch = true;
    vorna::test::ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Erro no filtro!"));
    QStringList lines;
    std::vector<QVariant> before, after;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("silva"));
        form->B_Pesquisa->click();
        before = column(*form->Query, QStringLiteral("Somewhere"));
        clickTitle(form->DBGrid1, 1);
        lines = form->Query->sql().lines();
        after = column(*form->Query, QStringLiteral("Somewhere"));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    });
    form->Open();
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Error);
    EXPECT_EQ(lines, QStringList{sql});
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.size(), 2u);
    EXPECT_TRUE(m_errors.isEmpty()) << "the failure ends quietly";
}

TEST_F(SearchTest, OrdenaPorColunaLeavesAGridWithoutAQueryAlone)
{
    ui::DBGrid grid;
    ui::GridColumn column{.fieldName = QStringLiteral("nome")};
    OrdenaPorColuna(&grid, column);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
