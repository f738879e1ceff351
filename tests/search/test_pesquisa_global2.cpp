// TF_PesquisaGlobal2: where it parts from TF_PesquisaGlobal5.
#include "SearchFixture.h"

#include <QPushButton>

namespace {

using searchtest::kStatement;
using searchtest::SearchTest;

TEST_F(SearchTest, Global2EnterAnywhereInTheSearchPanelSearchesAndMovesToTheGrid)
{
    TF_PesquisaGlobal2 *form = F_PesquisaGlobal2;
    const std::vector<std::pair<const char *, QWidget *>> places{
        {"value box", form->Word_Search},     {"field list", form->ComboBox1},
        {"operator list", form->ComboBox2},   {"case button", form->RadioIdentico},
        {"search button", form->B_Pesquisa},
    };
    for (const auto &[name, widget] : places) {
        QStringList lines;
        QWidget *focusAfter = nullptr;
        bool open = false;
        whenShown(form, [&, widget = widget] {
            form->Word_Search->setText(QStringLiteral("campo"));
            selectItem(form->ComboBox1, QStringLiteral("Cidade"));
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            lines = form->Query->sql().lines();
            focusAfter = QApplication::focusWidget();
            open = form->isVisible();
        });
        form->Open(kStatement, 1, 2, 1, pgWordSearch);
        EXPECT_TRUE(open) << name;
        ASSERT_EQ(lines.size(), 6) << name;
        EXPECT_EQ(lines[4], QStringLiteral("WHERE Upper(\"Cidade\") LIKE '%CAMPO%' ")) << name;
        EXPECT_EQ(focusAfter, form->DBGrid1) << name;
    }
}

TEST_F(SearchTest, Global2LeavesASingleHitToTheUser)
{
    TF_PesquisaGlobal2 *form = F_PesquisaGlobal2;
    bool open = false;
    std::vector<int> listed;
    whenShown(form, [&] {
        EXPECT_TRUE(form->B_Pesquisa->isEnabled()) << "enabled with an empty value box";
        form->Word_Search->setText(QStringLiteral("d'avila"));
        form->B_Pesquisa->click();
        open = form->isVisible();
        listed = codes(*form->Query);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    });
    const QVariant result = form->Open(kStatement, 1, 2, 1, pgWordSearch);
    EXPECT_TRUE(open);
    EXPECT_EQ(listed, std::vector<int>{3});
    EXPECT_EQ(result.toInt(), 3);
}

TEST_F(SearchTest, Global2ShowsAndOffersRowId)
{
    m_testDb.exec("CREATE TABLE public.com_rowid AS SELECT codigo, nome FROM public.pesquisa_teste");
    TF_PesquisaGlobal2 *form = F_PesquisaGlobal2;
    QStringList offered;
    bool shown = false;
    whenShown(form, [&] {
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            offered << form->ComboBox1->itemText(i);
        const int c = form->DBGrid1->columnOfField(QStringLiteral("rowid"));
        shown = c >= 0 && !form->DBGrid1->isColumnHidden(c);
    });
    form->Open(QStringLiteral("select ctid AS ROWID, codigo \"Código\", nome \"Nome\" from public.com_rowid"), 2, 2, 1,
               pgWordSearch);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("rowid"), QStringLiteral("Código"), QStringLiteral("Nome")}));
    EXPECT_TRUE(shown);
}

TEST_F(SearchTest, Global2TitleClickOrdersAscendingAndKeepsTheCondition)
{
    TF_PesquisaGlobal2 *form = F_PesquisaGlobal2;
    QStringList lines;
    std::vector<int> listed;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("pecuária"));
        form->B_Pesquisa->click();
        clickTitle(form->DBGrid1, 1);
        clickTitle(form->DBGrid1, 1);
        lines = form->Query->sql().lines();
        listed = codes(*form->Query);
    });
    form->Open(kStatement + QStringLiteral(" order by codigo desc"), 1, 2, 1, pgWordSearch);
    EXPECT_EQ(lines.mid(3), (QStringList{QStringLiteral("/* Clausula WHERE */"),
                                         QStringLiteral("WHERE Upper(\"Nome\") LIKE '%PECUÁRIA%' "),
                                         QStringLiteral("/* Clausula ORDER BY */"),
                                         QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_EQ(listed, (std::vector<int>{7, 6, 3}));
}

} // namespace
