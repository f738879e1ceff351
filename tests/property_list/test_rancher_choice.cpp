// Showing the list and choosing the rancher: the empty list, the grid's columns, the code
// field's cases, the search on F3, the list's order and re-ordering by title.
#include "PropertyListFixture.h"

#include "search/TF_PesquisaGlobal5.h"
#include "ui/data/DBText.h"

#include <QHeaderView>
#include <QLabel>

namespace propertylist {
namespace {

TEST_F(PropertyListTest, ShowingListsNothingAndAsksForTheRancherFirst)
{
    showList();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Propriedades Rurais"));
    EXPECT_TRUE(form->MainTable->active());
    EXPECT_TRUE(form->MainTable->isEmpty());
    EXPECT_FALSE(form->B_Novo->isEnabled());
    EXPECT_FALSE(form->Novo1->isEnabled());
    EXPECT_FALSE(form->B_Localiza->isEnabled());
    EXPECT_TRUE(form->Edit1->hasFocus());
    // The rancher type's description captions the field.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Pecuarista"));
    EXPECT_EQ(form->MASK_CNPJ, QStringLiteral("99.999.999/9999-99;1;_"));
    EXPECT_TRUE(form->Q_ConfigVorna->active());

    const struct {
        const char *field;
        const char *title;
        int width;
    } expected[] = {{"ID_PROPRIEDADE_RURAL", "Código", 69}, {"Inscrição Produtor", "Inscrição Produtor", 159},
                    {"Nome", "Nome", 269},                   {"Cidade", "Cidade", 199},
                    {"Bairro", "Bairro", 189},               {"UF", "UF", 29},
                    {"Distancia KM", "Distância KM", 77}};
    ASSERT_EQ(form->DBGrid1->columnCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const ui::GridColumn &column = form->DBGrid1->column(i);
        EXPECT_EQ(column.fieldName, QString::fromUtf8(expected[i].field));
        EXPECT_EQ(form->DBGrid1->model()->headerData(i, Qt::Horizontal).toString(),
                  QString::fromUtf8(expected[i].title));
        EXPECT_EQ(form->DBGrid1->horizontalHeader()->sectionSize(i), expected[i].width) << expected[i].field;
        EXPECT_EQ(column.titleAlignment, Qt::AlignCenter);
    }

    // A double click on the grid before any rancher is chosen.
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("É necessário selecionar o Pecuarista !"));
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Error);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PropertyListTest, RegistrationTitleFollowsTheCountrysNaming)
{
    testDb->exec("UPDATE vorna.config_vorna SET codigo_pais_empresa = 595, nomenclatura_insc_produtor = 'RUC'");
    showList();
    EXPECT_EQ(form->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("RUC"));
}

// What leaving the code field does for each kind of code.
TEST_F(PropertyListTest, LeavingTheCodeFieldListsAndChecksTheRancher)
{
    const QString notARancher = QStringLiteral("O Código selecionado não é um pecuarista valido! ");
    const QString inactive = QStringLiteral(
        "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    const int all = propertyCount();
    const struct Case {
        const char *code;
        std::vector<int> listed;  // empty with `everything`: every property
        bool everything;
        QString message;
        ui::MsgType type;
        bool novo;
        const char *name;
    } cases[] = {
        {"25", {35, 13, 39}, false, QString(), ui::MsgType::Custom, true, "SANDRA CRISTINA ALVES TAVARES"},
        {"13", {28, 7}, false, inactive, ui::MsgType::Error, false, "ADRIANA LUIZA CUNHA MACHADO"},
        {"2", {}, false, notARancher, ui::MsgType::Information, false, nullptr},
        {"99999", {}, true, notARancher, ui::MsgType::Information, false, ""},
        // A rancher without rancher data still lists.
        {"19", {10}, false, QString(), ui::MsgType::Custom, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        form.reset();
        showList();
        if (!c.message.isEmpty())
            dialogs.answerMessage(ui::MsgButton::OK, c.message);
        const std::size_t before = dialogs.calls().size();
        chooseRancher(QString::fromLatin1(c.code));
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialogs.calls().size(), before);
        } else {
            ASSERT_EQ(dialogs.calls().size(), before + 1);
            EXPECT_EQ(dialogs.calls().back().type, c.type);
            EXPECT_TRUE(form->Edit1->hasFocus());
        }
        if (c.everything)
            EXPECT_EQ(int(keys().size()), all);
        else
            EXPECT_EQ(keys(), c.listed);
        EXPECT_EQ(form->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(form->Novo1->isEnabled(), c.novo);
        if (c.name && *c.name)
            EXPECT_EQ(form->DBText1->text(), QString::fromUtf8(c.name));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(PropertyListTest, ZeroAndAnEmptyFieldDoNothing)
{
    showList();
    for (const char *code : {"0", ""}) {
        chooseRancher(QString::fromLatin1(code));
        EXPECT_TRUE(form->MainTable->isEmpty()) << code;
        EXPECT_FALSE(form->B_Novo->isEnabled()) << code;
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(PropertyListTest, ChangingTheCodeTakesTheConfirmationAway)
{
    showList();
    chooseRancher(QStringLiteral("25"));
    ASSERT_TRUE(form->B_Novo->isEnabled());
    form->Edit1->setFocus(Qt::MouseFocusReason);
    form->Edit1->setText(QStringLiteral("2"));
    EXPECT_FALSE(form->B_Novo->isEnabled());
    EXPECT_TRUE(form->B_Localiza->isEnabled());
    EXPECT_FALSE(form->Q_Entidade->active());
    EXPECT_TRUE(form->DBText1->text().isEmpty());

    // Listing by the button alone confirms no rancher: every property, and still no "Novo".
    form->Edit1->setText(QStringLiteral("99999"));
    form->B_Localiza->click();
    EXPECT_EQ(int(keys().size()), propertyCount());
    EXPECT_FALSE(form->B_Novo->isEnabled());
    EXPECT_TRUE(form->B_Altera->isEnabled());
    EXPECT_TRUE(dialogs.calls().empty());
}

// Text that tries to end the number and add SQL of its own never reaches the server as SQL.
TEST_F(PropertyListTest, CodeFieldTakesNumbersOnly)
{
    showList();
    const int before = propertyCount();
    for (const char *code : {"1 OR 1=1", "25; DELETE FROM vorna_pec.propriedade_rural", "25) OR (1=1", "'"}) {
        errors.clear();
        chooseRancher(QString::fromLatin1(code));
        ASSERT_EQ(errors.size(), 1) << code;
        // The field keeps at most 15 characters.
        EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(code).left(15));
        EXPECT_EQ(errors.at(0), QStringLiteral("'%1' não é um código de pecuarista válido.").arg(form->Edit1->text()));
        EXPECT_TRUE(form->MainTable->isEmpty()) << code;
        EXPECT_FALSE(form->B_Novo->isEnabled()) << code;
    }
    EXPECT_EQ(propertyCount(), before);
    EXPECT_TRUE(dialogs.calls().empty());
}

// F3 in the code field opens the rancher search; the rancher found comes back into the field
// and is listed at once.
TEST_F(PropertyListTest, F3SearchesTheRancher)
{
    showList();
    bool shown = false;
    QTimer::singleShot(0, F_PesquisaGlobal5, [&] {
        shown = true;
        QApplication::setActiveWindow(F_PesquisaGlobal5);
        EXPECT_TRUE(QTest::qWaitForWindowActive(F_PesquisaGlobal5));
        F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("SANDRA CRISTINA"));
        // One row found is taken at once.
        F_PesquisaGlobal5->B_LocalizaClick();
        if (F_PesquisaGlobal5->isVisible())
            F_PesquisaGlobal5->reject();
    });
    QTest::keyClick(form->Edit1, Qt::Key_F3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("25"));
    EXPECT_EQ(keys(), (std::vector<int>{35, 13, 39}));
    EXPECT_TRUE(form->B_Novo->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PropertyListTest, ListIsOrderedByRancherAndPropertyAndReordersByTitle)
{
    showList();
    // 99999 is no rancher: every property is listed. The field keeps the focus after the
    // message; emptied, it can be left without another look-up.
    dialogs.answerMessage(ui::MsgButton::OK);
    chooseRancher(QStringLiteral("99999"));
    form->Edit1->clear();
    form->DBGrid1->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(int(keys().size()), propertyCount());
    const auto ranchers = column(QStringLiteral("PECUARISTA"));
    const auto names = column(QStringLiteral("Nome"));
    for (std::size_t i = 1; i < ranchers.size(); ++i) {
        const QString a = ranchers[i - 1].toString() + QLatin1Char('\x01') + names[i - 1].toString();
        const QString b = ranchers[i].toString() + QLatin1Char('\x01') + names[i].toString();
        EXPECT_LE(a.toUtf8(), b.toUtf8()) << i;
    }

    // Every column of the grid re-orders, by the alias the grid shows.
    for (int index : {2, 5, 6}) {
        const QString field = form->DBGrid1->column(index).fieldName;
        SCOPED_TRACE(field.toStdString());
        QHeaderView *header = form->DBGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(index) + 4, header->height() / 2));
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        const auto values = column(field);
        ASSERT_EQ(int(values.size()), propertyCount());
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (!values[i - 1].isValid() || !values[i].isValid())
                continue;
            if (values[i].typeId() == QMetaType::Double)
                EXPECT_LE(values[i - 1].toDouble(), values[i].toDouble());
            else
                EXPECT_LE(values[i - 1].toString().toUtf8(), values[i].toString().toUtf8());
        }
    }
}

TEST_F(PropertyListTest, ListedRowCarriesItsDerivedFieldsAndFormats)
{
    showList();
    chooseRancher(QStringLiteral("21"));
    ASSERT_EQ(keys(), std::vector<int>{11});
    db::Query &list = *form->MainTable;
    EXPECT_EQ(list.fieldByName(QStringLiteral("Entidade"))->asFloat(), 100021);
    EXPECT_EQ(list.fieldByName(QStringLiteral("UF"))->asString(), QStringLiteral("MS"));
    EXPECT_FALSE(list.fieldByName(QStringLiteral("Cidade"))->asString().isEmpty());
    EXPECT_EQ(list.fieldByName(QStringLiteral("PECUARISTA"))->asString(),
              QString::fromStdString(scalar("SELECT nome FROM vorna_ven.entidade WHERE id_entidade = 100021")));
    // Paved and dirt road to the session's company.
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("Distancia KM"))->asFloat(),
                     std::stod(scalar("SELECT distancia_asfalto + distancia_terra FROM "
                                      "vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = 11 AND "
                                      "codigo_empresa = 1")));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->displayFormat(), QStringLiteral("##,###,##0.00"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("AREA_PROPRIEDADE"))->displayFormat(), QStringLiteral("##,###,##0.000"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("CEP"))->editMask(), QStringLiteral("99999\\-999;1;_"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"))->editMask(), QStringLiteral("99.999.999/9999-99;1;_"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->displayText(), QStringLiteral("1,50"));

    // A postal code the tables do not know still lists, without a city.
    testDb->exec("UPDATE vorna_pec.propriedade_rural SET cep = '00000-000' WHERE id_propriedade_rural = 11");
    form->B_LocalizaClick();
    ASSERT_EQ(keys(), std::vector<int>{11});
    EXPECT_TRUE(list.fieldByName(QStringLiteral("Cidade"))->isNull());
    EXPECT_TRUE(list.fieldByName(QStringLiteral("UF"))->isNull());
}

} // namespace
} // namespace propertylist
