// The shared instances' life, and literals on a connection that reads backslashes as escapes.
#include "SearchFixture.h"

namespace {

using searchtest::kStatement;
using searchtest::SearchTest;

TEST(SearchDialogs, CreatedOnceInOrderAndEachReferenceClearedWhenItsDialogGoes)
{
    std::vector<QObject *> owned;
    search::createSearchDialogs([&](QObject *object) { owned.push_back(object); });
    ASSERT_EQ(owned, (std::vector<QObject *>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                             F_PesquisaGlobal5Report}));
    for (QObject *object : owned)
        EXPECT_FALSE(static_cast<QWidget *>(object)->isVisible());

    search::createSearchDialogs([&](QObject *object) { owned.push_back(object); });
    EXPECT_EQ(owned.size(), 4u) << "existing instances are kept";

    // The library's owner may free them when it is unloaded.
    delete F_PesquisaGlobal2;
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_NE(F_PesquisaGlobal, nullptr);

    search::freeSearchDialogs();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);

    // The report search dialog goes with its owner, not with the others.
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    delete F_PesquisaGlobal5Report;
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

struct EscapeCase {
    const char *name;
    const char *operador;
    QString typed;
    std::vector<int> found;
};

void PrintTo(const EscapeCase &c, std::ostream *out)
{
    *out << c.name;
}

class BackslashEscapes : public SearchTest, public ::testing::WithParamInterface<EscapeCase> {};

// With standard_conforming_strings off, a backslash before a doubled quote would end the
// literal; the dialog writes the literal so that it holds exactly what was typed.
TEST_P(BackslashEscapes, TheLiteralStillHoldsExactlyWhatWasTyped)
{
    const EscapeCase &c = GetParam();
    PGresult *set = PQexec(m_conn, "SET standard_conforming_strings = off; SET escape_string_warning = off");
    ASSERT_EQ(PQresultStatus(set), PGRES_COMMAND_OK) << PQresultErrorMessage(set);
    PQclear(set);
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    std::vector<int> listed;
    QVariant result;
    bool open = false;
    whenShown(form, [&] {
        selectItem(form->ComboBox2, QString::fromUtf8(c.operador));
        form->RadioIdentico->setChecked(true);
        form->Word_Search->setText(c.typed);
        form->B_Localiza->click();
        open = form->isVisible();
        if (open)
            listed = codes(*form->Query);
    });
    result = form->Open(kStatement + QStringLiteral(" order by codigo"), 1, 2, 3, pgWordSearch, QString());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();
    if (c.found.size() == 1) {
        EXPECT_FALSE(open);
        EXPECT_EQ(result.toInt(), c.found.front());
    } else {
        EXPECT_TRUE(open);
        EXPECT_EQ(listed, c.found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, BackslashEscapes,
    ::testing::Values(EscapeCase{"BackslashFound", "Finalizado", QStringLiteral("C:\\"), {8}},
                      EscapeCase{"BackslashQuoteInLike", "Contendo", QStringLiteral("\\' OR 1=1 --"), {}},
                      EscapeCase{"BackslashQuoteInEquality", "=", QStringLiteral("\\' OR 1=1 --"), {}},
                      EscapeCase{"QuoteAlone", "Contendo", QStringLiteral("D'AVILA"), {3}}),
    [](const ::testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

} // namespace
