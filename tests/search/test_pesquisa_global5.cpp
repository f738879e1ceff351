// TF_PesquisaGlobal5 on the test database: what a search finds for what the user types, the
// single-hit accept, cancelling, the title re-order, ROWID columns and the keyboard.
#include "SearchFixture.h"

#include "ui/ToolBarStyle.h"

#include <QAction>
#include <QGuiApplication>

namespace {

using searchtest::kStatement;
using searchtest::SearchTest;

enum class Case { Upper, Lower, Identical };

struct SearchCase {
    const char *name;
    const char *field;
    const char *operador;
    Case mode;
    QString typed;
    std::vector<int> found;  // in the statement's order; one row is accepted at once
    QString condition = {};  // the condition line, when it is worth pinning down
};

void PrintTo(const SearchCase &c, std::ostream *out)
{
    *out << c.name;
}

class PesquisaGlobal5Search : public SearchTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    // Opens the dialog on `statement`, searches as the case says and checks what it found.
    void searchAndCheck(const QString &statement)
    {
        const SearchCase &c = GetParam();
        TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
        const QStringList around{QStringLiteral("SELECT * FROM ("), statement + QStringLiteral(" order by codigo"),
                                 QStringLiteral(") PESQUISA"), QStringLiteral("/* Clausula WHERE */")};
        std::vector<int> listed;
        bool stayedOpen = false;
        QStringList lines;
        whenShown(form, [&] {
            selectItem(form->ComboBox1, QString::fromUtf8(c.field));
            selectItem(form->ComboBox2, QString::fromUtf8(c.operador));
            (c.mode == Case::Upper ? form->RadioMaiuscula
                                   : c.mode == Case::Lower ? form->RadioMinuscula : form->RadioIdentico)
                ->setChecked(true);
            form->Word_Search->setText(c.typed);
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
            lines = form->Query->sql().lines();
            stayedOpen = form->isVisible();
            if (stayedOpen)
                listed = codes(*form->Query);
        });
        const QVariant result = form->Open(statement + QStringLiteral(" order by codigo"), 1, 2, 3, pgWordSearch,
                                           QString());
        form->RadioMaiuscula->setChecked(true);
        ASSERT_TRUE(scriptRan());
        EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(QLatin1Char('\n')).toStdString();

        // The statement around the condition is what it was; the condition is one line.
        ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.mid(0, 4), around);
        EXPECT_TRUE(lines[4].startsWith(QStringLiteral("WHERE "))) << lines[4].toStdString();
        EXPECT_EQ(lines[5], QStringLiteral("/* Clausula ORDER BY */"));
        if (!c.condition.isEmpty()) {
            EXPECT_EQ(lines[4], c.condition);
        }

        if (c.found.size() == 1) {
            EXPECT_FALSE(stayedOpen) << "a single hit is accepted at once";
            EXPECT_EQ(result.toInt(), c.found.front());
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(listed, c.found);
            EXPECT_FALSE(result.isValid()) << "the dialog was cancelled";
        }
        EXPECT_EQ(testScalar("SELECT count(*) FROM public.pesquisa_teste"), "9");
    }
};

TEST_P(PesquisaGlobal5Search, FindsWhatTheValueMeans)
{
    searchAndCheck(kStatement);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PesquisaGlobal5Search,
    ::testing::Values(
        SearchCase{"ContainsUpperCased", "Nome", "Contendo", Case::Upper, QStringLiteral("silva"), {1, 2},
                   QStringLiteral("WHERE Upper(\"Nome\") LIKE '%SILVA%' ")},
        SearchCase{"AccentsUpperCased", "Nome", "Iniciado", Case::Upper, QStringLiteral("joão"), {1}},
        SearchCase{"LowerCased", "Nome", "Finalizado", Case::Lower, QStringLiteral(" SILVA "), {1, 2},
                   QStringLiteral("WHERE Lower(\"Nome\") LIKE '%silva' ")},
        SearchCase{"IdenticalKeepsCase", "Nome", "Contendo", Case::Identical, QStringLiteral("Silva"), {2}},
        SearchCase{"SingleQuoteSearchedLiterally", "Nome", "Contendo", Case::Upper, QStringLiteral("d'avila"), {3},
                   QStringLiteral("WHERE Upper(\"Nome\") LIKE '%D''AVILA%' ")},
        SearchCase{"PercentIsAWildCard", "Nome", "Iniciado", Case::Upper, QStringLiteral("100%"), {4, 5}},
        SearchCase{"UnderscoreIsAWildCard", "Nome", "Iniciado", Case::Upper, QStringLiteral("a_b"), {6, 7}},
        SearchCase{"BackslashIsAnOrdinaryCharacter", "Nome", "Finalizado", Case::Upper, QStringLiteral("c:\\"),
                   {8}},
        SearchCase{"EmptyValueListsEveryNonNullRow", "Nome", "Contendo", Case::Upper, QString(),
                   {1, 2, 3, 4, 5, 6, 7, 8}},
        SearchCase{"QuoteThatTriesToEndTheLiteral", "Nome", "Contendo", Case::Upper,
                   QStringLiteral("x' OR '1'='1"), {},
                   QStringLiteral("WHERE Upper(\"Nome\") LIKE '%X'' OR ''1''=''1%' ")},
        SearchCase{"QuoteThatTriesToEndAnEquality", "Nome", "=", Case::Identical, QStringLiteral("' OR ''='"), {},
                   QStringLiteral("WHERE \"Nome\" = ''' OR ''''=''' ")},
        SearchCase{"QuoteThatTriesToAddAStatement", "Nome", "Contendo", Case::Identical,
                   QStringLiteral("'; DELETE FROM public.pesquisa_teste; --"), {}},
        SearchCase{"MarkerInsideTheValue", "Nome", "Contendo", Case::Identical,
                   QStringLiteral("*/ /* Clausula ORDER BY */ '"), {}},
        SearchCase{"NumberComparedWithTheTypedText", "Código", ">=", Case::Identical, QStringLiteral("8"), {8, 9},
                   QStringLiteral("WHERE \"Código\" >= '8' ")},
        SearchCase{"NumberSearchedAsText", "Código", "Iniciado", Case::Upper, QStringLiteral("7"), {7}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// Dates are searched as the grid shows them and as the user types them, "dd/mm/yyyy": 1 is
// 5 March 2024 (a date-time at midnight), 2 the 15th (a date-time of 5 March at 14:30), 3 is
// 5 December 2023, 4 is 3 May 2024; the others have none.
class PesquisaGlobal5DateSearch : public PesquisaGlobal5Search {};

TEST_P(PesquisaGlobal5DateSearch, FindsTheDatesAsTheUserWritesThem)
{
    searchAndCheck(searchtest::kDateStatement);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PesquisaGlobal5DateSearch,
    ::testing::Values(
        SearchCase{"DateContains", "Cadastro", "Contendo", Case::Upper, QStringLiteral("05/03"), {1},
                   QStringLiteral("WHERE TO_CHAR(\"Cadastro\", 'DD/MM/YYYY') LIKE '%05/03%' ")},
        SearchCase{"DateBeginsWithTheDay", "Cadastro", "Iniciado", Case::Lower, QStringLiteral("05/"), {1, 3}},
        SearchCase{"DateEndsWithTheYear", "Cadastro", "Finalizado", Case::Identical, QStringLiteral("/2023"), {3}},
        SearchCase{"DateEqualsDayFirst", "Cadastro", "=", Case::Identical, QStringLiteral("05/03/2024"), {1},
                   QStringLiteral("WHERE \"Cadastro\" = TO_DATE('05/03/2024', 'DD/MM/YYYY') ")},
        SearchCase{"DateEqualsWhateverTheCase", "Cadastro", "=", Case::Upper, QStringLiteral(" 03/05/2024 "), {4}},
        SearchCase{"DateBeforeComparesDates", "Cadastro", "<", Case::Upper, QStringLiteral("01/01/2024"), {3}},
        SearchCase{"DateFromComparesDates", "Cadastro", ">=", Case::Upper, QStringLiteral("15/03/2024"), {2, 4}},
        SearchCase{"DateEmptyEqualsNothing", "Cadastro", "=", Case::Upper, QString(), {}},
        SearchCase{"DateTimeContainsTheDay", "Alteração", "Contendo", Case::Upper, QStringLiteral("05/03/2024"),
                   {1, 2}},
        SearchCase{"DateTimeAtMidnightShowsTheDateAlone", "Alteração", "Finalizado", Case::Upper,
                   QStringLiteral("/2024"), {1, 4}},
        SearchCase{"DateTimeEndsWithTheTime", "Alteração", "Finalizado", Case::Upper, QStringLiteral("14:30:00"),
                   {2}},
        SearchCase{"DateTimeEqualsTheDayAtMidnight", "Alteração", "=", Case::Upper, QStringLiteral("05/03/2024"),
                   {1}},
        SearchCase{"DateTimeEqualsTheMoment", "Alteração", "=", Case::Identical,
                   QStringLiteral("05/03/2024 14:30:00"), {2}},
        SearchCase{"DateTimeAfter", "Alteração", ">", Case::Upper, QStringLiteral("05/03/2024"), {2, 4}},
        SearchCase{"DateQuoteSearchedLiterally", "Cadastro", "Contendo", Case::Upper, QStringLiteral("x' OR '1'='1"),
                   {}, QStringLiteral("WHERE TO_CHAR(\"Cadastro\", 'DD/MM/YYYY') LIKE '%X'' OR ''1''=''1%' ")}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST_F(SearchTest, TheWrappedStatementCarriesTheMarkersAndTheInitialOrder)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    QStringList lines;
    std::vector<int> listed;
    whenShown(form, [&] {
        lines = form->Query->sql().lines();
        listed = codes(*form->Query);
    });
    form->Open(kStatement, 1, 2, 3, pgWordSearch, QStringLiteral("  Nome "));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), kStatement, QStringLiteral(") PESQUISA"),
                                  QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_EQ(listed, (std::vector<int>{4, 5, 7, 6, 8, 3, 1, 2, 9}));
    EXPECT_FALSE(form->Query->active()) << "Open leaves the query closed";
}

TEST_F(SearchTest, CancellingReturnsNullWhateverRowIsSelected)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"Esc on the grid", [&] { QTest::keyClick(form->DBGrid1, Qt::Key_Escape); }},
        {"Esc on the value box", [&] { QTest::keyClick(form->Word_Search, Qt::Key_Escape); }},
        {"the Cancela button", [&] { form->B_Cancela->click(); }},
        {"closing the window", [&] { form->close(); }},
    };
    for (const auto &[name, cancel] : ways) {
        bool closed = false;
        whenShown(form, [&] {
            form->Query->setRecNo(3);
            cancel();
            closed = !form->isVisible();
        });
        const QVariant result = form->Open(kStatement, 1, 2, 3, pgWordSearch, QString());
        EXPECT_TRUE(closed) << name;
        EXPECT_FALSE(result.isValid()) << name;
    }
}

TEST_F(SearchTest, AcceptingReturnsTheResultFieldOfTheCurrentRow)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
        {"Enter on the grid", [&] { QTest::keyClick(form->DBGrid1, Qt::Key_Return); }},
        {"the keypad's Enter on the grid",
         [&] { QTest::keyClick(form->DBGrid1, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Enter on the field list",
         [&] {
             form->ComboBox1->setFocus();
             QTest::keyClick(form->ComboBox1, Qt::Key_Return);
         }},
        {"the OK button", [&] { form->B_OK->click(); }},
        {"a double click on a cell",
         [&] {
             const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(2, 1));
             QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
         }},
    };
    for (const auto &[name, accept] : ways) {
        whenShown(form, [&] {
            form->Query->setRecNo(3);
            accept();
        });
        const QVariant result = form->Open(kStatement + QStringLiteral(" order by codigo"), 2, 2, 3, pgWordSearch,
                                           QString());
        EXPECT_EQ(result.toString(), QStringLiteral("D'AVILA AGROPECUÁRIA")) << name;
    }
}

TEST_F(SearchTest, OkOnAnEmptyGridReturnsNull)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("no such name"));
        form->B_Localiza->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Query->isEmpty());
        form->B_OK->click();
    });
    EXPECT_FALSE(form->Open(kStatement, 1, 2, 3, pgWordSearch, QString()).isValid());
}

TEST_F(SearchTest, TwoHitsStayOpenOnTheFirstRowWithTheFocusOnTheGrid)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("pecuária"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->Query->recNo(), 1);
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        // Enter now accepts the row under the cursor.
        QTest::keyClick(form->DBGrid1, Qt::Key_Down);
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(form->Open(kStatement + QStringLiteral(" order by codigo"), 1, 2, 3, pgWordSearch, QString()).toInt(),
              6);
}

TEST_F(SearchTest, SearchesAndTitleClicksKeepEachOthersClause)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    QStringList afterTitle;
    QStringList afterSecondSearch;
    QStringList afterSecondClick;
    std::vector<int> listed;
    whenShown(form, [&] {
        form->Word_Search->setText(QStringLiteral("a"));
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        clickTitle(form->DBGrid1, 1);  // Nome
        afterTitle = form->Query->sql().lines();
        clickTitle(form->DBGrid1, 1);
        afterSecondClick = form->Query->sql().lines();
        selectItem(form->ComboBox1, QStringLiteral("Cidade"));
        form->Word_Search->setText(QStringLiteral("navira"));
        QTest::keyClick(form->Word_Search, Qt::Key_F3);
        afterSecondSearch = form->Query->sql().lines();
        listed = codes(*form->Query);
    });
    form->Open(kStatement, 1, 2, 3, pgWordSearch, QStringLiteral("Código"));
    const QString where = QStringLiteral("WHERE Upper(\"Nome\") LIKE '%A%' ");
    EXPECT_EQ(afterTitle.mid(3), (QStringList{QStringLiteral("/* Clausula WHERE */"), where,
                                              QStringLiteral("/* Clausula ORDER BY */"),
                                              QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_EQ(afterSecondClick, afterTitle) << "the newer title click always orders ascending";
    EXPECT_EQ(afterSecondSearch.mid(3),
              (QStringList{QStringLiteral("/* Clausula WHERE */"),
                           QStringLiteral("WHERE Upper(\"Cidade\") LIKE '%NAVIRA%' "),
                           QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_EQ(listed, (std::vector<int>{7, 6})) << "ordered by name, byte by byte";
}

TEST_F(SearchTest, RowIdIsHiddenAndLeftOutOfTheFieldListButCounts)
{
    m_testDb.exec("CREATE TABLE public.com_rowid AS SELECT codigo, nome FROM public.pesquisa_teste");
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    const QString sql = QStringLiteral("select ctid AS ROWID, codigo \"Código\", nome \"Nome\" from public.com_rowid "
                                       "order by codigo");
    QStringList offered;
    QString chosen;
    bool rowIdShown = true;
    whenShown(form, [&] {
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            offered << form->ComboBox1->itemText(i);
        chosen = form->ComboBox1->currentText();
        const int c = form->DBGrid1->columnOfField(QStringLiteral("ROWID"));
        rowIdShown = c >= 0 && !form->DBGrid1->isColumnHidden(c);
        form->Query->setRecNo(2);
        // A new opening (a title click) keeps it hidden.
        clickTitle(form->DBGrid1, 0);
        const int after = form->DBGrid1->columnOfField(QStringLiteral("ROWID"));
        rowIdShown = rowIdShown || (after >= 0 && !form->DBGrid1->isColumnHidden(after));
        form->Query->setRecNo(2);
        form->B_OK->click();
    });
    const QVariant result = form->Open(sql, 2, 2, 1, pgWordSearch, QString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome")}));
    EXPECT_EQ(chosen, QStringLiteral("Código")) << "DefaultField counts the ROWID";
    EXPECT_FALSE(rowIdShown);
    EXPECT_EQ(result.toInt(), 2) << "ResultField counts the ROWID";
}

TEST_F(SearchTest, DefaultsSelectTheFieldAndTheOperatorByPosition)
{
    TF_PesquisaGlobal5 *form5 = F_PesquisaGlobal5;
    TF_PesquisaGlobal2 *form2 = F_PesquisaGlobal2;
    QString field5, operator5, field2, operator2;
    whenShown(form5, [&] {
        field5 = form5->ComboBox1->currentText();
        operator5 = form5->ComboBox2->currentText();
    });
    form5->Open(kStatement, 1, 3, 1, pgWordSearch, QString());
    whenShown(form2, [&] {
        field2 = form2->ComboBox1->currentText();
        operator2 = form2->ComboBox2->currentText();
    });
    form2->Open(kStatement, 1, 3, 1, pgWordSearch);
    EXPECT_EQ(field5, QStringLiteral("Cidade"));
    EXPECT_EQ(operator5, QStringLiteral("Iniciado"));
    EXPECT_EQ(field2, QStringLiteral("Cidade"));
    EXPECT_EQ(operator2, QStringLiteral("Contendo"));
}

TEST_F(SearchTest, WithoutTheSearchPanelF3DoesNothing)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    bool panelShown = true, buttonShown = true;
    QStringList before, after;
    whenShown(form, [&] {
        panelShown = form->Panel1->isVisible();
        buttonShown = form->B_Localiza->isVisible();
        EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
        before = form->Query->sql().lines();
        QTest::keyClick(form->DBGrid1, Qt::Key_F3);
        after = form->Query->sql().lines();
    });
    form->Open(kStatement, 1, 2, 3, pgSingle, QString());
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(buttonShown);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(form->Query->sql().lines().size() == 5);
}

// The case buttons carry over to the next use; the value box starts empty over the whole
// list, so that what it says and what the list shows agree (a text kept from the last use
// stood over a list it had not narrowed).
TEST_F(SearchTest, TheCaseButtonsCarryOverAndTheValueBoxStartsEmptyOverTheWholeList)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    bool enabledEmpty = true, enabledTyped = false;
    std::vector<int> all;
    std::vector<int> narrowed;
    whenShown(form, [&] {
        form->Word_Search->clear();
        all = codes(*form->Query);
        enabledEmpty = form->B_Localiza->isEnabled();
        QTest::keyClicks(form->Word_Search, QStringLiteral("silva"));
        enabledTyped = form->B_Localiza->isEnabled();
        form->RadioIdentico->setChecked(true);
        selectItem(form->ComboBox2, QStringLiteral("Contendo"));
        form->B_Localiza->click();
        narrowed = codes(*form->Query);
        form->B_Cancela->click();
    });
    form->Open(kStatement, 1, 2, 3, pgWordSearch, QString());
    EXPECT_FALSE(enabledEmpty);
    EXPECT_TRUE(enabledTyped);
    ASSERT_GT(all.size(), narrowed.size());

    QString text;
    bool identical = false, stillEnabled = true;
    std::vector<int> listed;
    whenShown(form, [&] {
        text = form->Word_Search->text();
        listed = codes(*form->Query);
        identical = form->RadioIdentico->isChecked();
        stillEnabled = form->B_Localiza->isEnabled();
        EXPECT_EQ(QApplication::focusWidget(), form->Word_Search);
    });
    form->Open(kStatement, 1, 2, 3, pgWordSearch, QString());
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    EXPECT_EQ(listed, all);
    EXPECT_TRUE(identical);
    EXPECT_FALSE(stillEnabled);
    form->RadioMaiuscula->setChecked(true);
}

TEST_F(SearchTest, AFailedSearchIsReportedAndTheDialogStaysOpen)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    bool open = false;
    whenShown(form, [&] {
        selectItem(form->ComboBox1, QStringLiteral("Código"));
        selectItem(form->ComboBox2, QStringLiteral("<"));
        form->RadioIdentico->setChecked(true);
        form->Word_Search->setText(QStringLiteral("abc"));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
        open = form->isVisible();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The next search works again.
        form->Word_Search->setText(QStringLiteral("3"));
        selectItem(form->ComboBox2, QStringLiteral("="));
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
    });
    const QVariant result = form->Open(kStatement, 1, 2, 3, pgWordSearch, QString());
    form->RadioMaiuscula->setChecked(true);
    EXPECT_TRUE(open);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(QStringLiteral("numeric"))) << m_errors[0].toStdString();
    EXPECT_EQ(result.toInt(), 3);
}

TEST_F(SearchTest, ABadStatementFailsOpenAndRestoresTheCursor)
{
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    EXPECT_THROW(form->Open(QStringLiteral("select nada from public.nao_existe"), 1, 1, 1, pgWordSearch, QString()),
                 db::DatabaseError);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SearchTest, TheRancherSearchOfThePropertyList)
{
    // A rancher whose name is found in no other entity's name.
    const QString row = QString::fromStdString(testScalar(
        "SELECT e.nome || '|' || e.codigo_entidade FROM vorna_ven.v_entidade e "
        "JOIN vorna_pec.pecuarista p USING (id_entidade) "
        "WHERE (SELECT count(*) FROM vorna_ven.v_entidade x WHERE upper(x.nome) LIKE '%' || upper(e.nome) || '%') = 1 "
        "ORDER BY e.codigo_entidade LIMIT 1"));
    ASSERT_FALSE(row.isEmpty());
    const QString rancher = row.section(QLatin1Char('|'), 0, -2);
    const QString code = row.section(QLatin1Char('|'), -1);
    TF_PesquisaGlobal5 *form = F_PesquisaGlobal5;
    QString field, operador;
    whenShown(form, [&] {
        field = form->ComboBox1->currentText();
        operador = form->ComboBox2->currentText();
        QTest::keyClicks(form->Word_Search, rancher.toLower());
        QTest::keyClick(form->Word_Search, Qt::Key_Return);
    });
    form->Word_Search->clear();
    const QVariant result = form->Open(
        QStringLiteral(" Select /*PRG# 3397*/ e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ \"CPF/CNPJ\"  "
                       "from vorna_ven.v_entidade e, vorna_pec.pecuarista p  where e.id_entidade = p.id_entidade "),
        1, 2, 3, pgWordSearch, QString());
    EXPECT_EQ(field, QStringLiteral("Nome"));
    EXPECT_EQ(operador, QStringLiteral("Contendo"));
    EXPECT_EQ(result.toLongLong(), code.toLongLong());
}

} // namespace
