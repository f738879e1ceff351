// Showing the list and choosing the rancher: the empty list, the grid's columns, the code
// field's cases, the search on F3, the list's order and re-ordering by title.
#include "PropertyListFixture.h"

#include "search/TF_FiltroGlobal2.h"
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
        // At least as wide as designed, and no title is cut.
        const QString title = QString::fromUtf8(expected[i].title);
        EXPECT_GE(form->DBGrid1->horizontalHeader()->sectionSize(i),
                  std::max(expected[i].width, form->DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(title)))
            << expected[i].field;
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
    const struct Case {
        const char *code;
        std::vector<int> listed;
        QString message;
        ui::MsgType type;
        bool novo;
        const char *name;
    } cases[] = {
        {"25", {35, 13, 39}, QString(), ui::MsgType::Custom, true, "SANDRA CRISTINA ALVES TAVARES"},
        {"13", {28, 7}, inactive, ui::MsgType::Error, false, "ADRIANA LUIZA CUNHA MACHADO"},
        {"2", {}, notARancher, ui::MsgType::Information, false, nullptr},
        // A code no entity has lists nothing: no other rancher's rows.
        {"99999", {}, notARancher, ui::MsgType::Information, false, ""},
        // A rancher without rancher data still lists.
        {"19", {10}, QString(), ui::MsgType::Custom, true, nullptr},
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
        EXPECT_EQ(keys(), c.listed);
        EXPECT_EQ(form->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(form->Novo1->isEnabled(), c.novo);
        if (c.name && *c.name) {
            EXPECT_EQ(form->DBText1->text(), QString::fromUtf8(c.name));
        }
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
    // The properties go with the name.
    EXPECT_TRUE(keys().empty());
    EXPECT_TRUE(dialogs.calls().empty());
}

// The user types a code and leaves the field by the keyboard: the focus goes on where the
// tab order says (the grid, where the arrows move in the list), or stays in the field when
// the code is refused.
TEST_F(PropertyListTest, LeavingTheCodeByKeyboardGivesTheFocusOn)
{
    const struct Case {
        Qt::Key key;
        const char *code;
        bool refused;
    } cases[] = {
        {Qt::Key_Tab, "25", false},
        {Qt::Key_Return, "25", false},
        {Qt::Key_Enter, "25", false},
        {Qt::Key_Tab, "2", true},
        {Qt::Key_Return, "2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " and key " + std::to_string(c.key));
        form.reset();
        showList();
        if (c.refused)
            dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("O Código selecionado não é um pecuarista valido! "));
        const std::size_t before = dialogs.calls().size();
        QTest::keyClicks(form->Edit1, QString::fromLatin1(c.code));
        QTest::keyClick(form->Edit1, c.key);
        EXPECT_EQ(dialogs.calls().size(), before + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
            continue;
        }
        ASSERT_EQ(QApplication::focusWidget(), form->DBGrid1);
        ASSERT_EQ(keys(), (std::vector<int>{35, 13, 39}));
        QTest::keyClick(form->DBGrid1, Qt::Key_Down);
        EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asInteger(), 13);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

// A code typed over a listed rancher's takes that rancher's properties away at once, and a
// code that is refused on leaving the field lists none: no button can act on another
// rancher's property.
TEST_F(PropertyListTest, ARefusedCodeLeavesNoOtherRanchersProperties)
{
    const QString notARancher = QStringLiteral("O Código selecionado não é um pecuarista valido! ");
    const struct Case {
        const char *code;
        QString message;  // answered in a message box
        QString error;    // reported through the error form
    } cases[] = {
        {"abc", QString(), QStringLiteral("'abc' não é um código de pecuarista válido.")},
        {"99999", notARancher, QString()},
        {"2", notARancher, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        form.reset();
        errors.clear();
        showList();
        const std::size_t before = dialogs.calls().size();
        QTest::keyClicks(form->Edit1, QStringLiteral("25"));
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
        ASSERT_EQ(keys(), (std::vector<int>{35, 13, 39}));
        ASSERT_TRUE(form->B_Altera->isEnabled());

        form->Edit1->setFocus(Qt::MouseFocusReason);
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, QString::fromLatin1(c.code));
        EXPECT_TRUE(form->DBText1->text().isEmpty());
        EXPECT_TRUE(keys().empty());
        for (QWidget *button : {static_cast<QWidget *>(form->B_Novo), static_cast<QWidget *>(form->B_Altera),
                                static_cast<QWidget *>(form->B_Exclui), static_cast<QWidget *>(form->B_Print),
                                static_cast<QWidget *>(form->B_Bloquear)})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        ASSERT_FALSE(form->Altera1->isEnabled());
        // "&Altera" clicked opens nothing.
        QTest::mouseClick(form->B_Altera, Qt::LeftButton);
        EXPECT_FALSE(form->F_PropriedadeRuralDetalhe->isVisible());
        EXPECT_EQ(dialogs.calls().size(), before);

        if (!c.message.isEmpty())
            dialogs.answerMessage(ui::MsgButton::OK, c.message);
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
        EXPECT_EQ(dialogs.calls().size(), before + (c.message.isEmpty() ? 0 : 1));
        EXPECT_EQ(errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_TRUE(keys().empty());
        EXPECT_FALSE(form->B_Altera->isEnabled());
        EXPECT_FALSE(form->B_Novo->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    }
}

// Clicking "&Localiza" after typing a code is leaving the field: the code is listed and
// checked. So is clicking any other button that acts on the list.
TEST_F(PropertyListTest, ClickingAButtonLeavesTheCodeField)
{
    const QString notARancher = QStringLiteral("O Código selecionado não é um pecuarista valido! ");
    const QString inactive = QStringLiteral(
        "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    const struct Case {
        const char *code;
        QString message;
        std::vector<int> listed;
        bool novo;
    } cases[] = {
        {"25", QString(), {35, 13, 39}, true},
        {"13", inactive, {28, 7}, false},
        {"99999", notARancher, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        form.reset();
        showList();
        if (!c.message.isEmpty())
            dialogs.answerMessage(ui::MsgButton::OK, c.message);
        const std::size_t before = dialogs.calls().size();
        QTest::keyClicks(form->Edit1, QString::fromLatin1(c.code));
        QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
        ASSERT_EQ(dialogs.calls().size(), before + (c.message.isEmpty() ? 0 : 1));
        EXPECT_EQ(keys(), c.listed);
        EXPECT_EQ(form->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(QApplication::focusWidget(), c.message.isEmpty() ? static_cast<QWidget *>(form->DBGrid1)
                                                                    : static_cast<QWidget *>(form->Edit1));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }

    // The filter opens on the properties of the rancher typed.
    form.reset();
    showList();
    QTest::keyClicks(form->Edit1, QStringLiteral("25"));
    std::vector<int> listedForTheFilter;
    QTimer::singleShot(0, form.get(), [&] {
        for (TF_FiltroGlobal2 *dialog : form->findChildren<TF_FiltroGlobal2 *>()) {
            if (dialog->isVisible()) {
                listedForTheFilter = keys();
                QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
            }
        }
    });
    QTest::mouseClick(form->B_Filtro, Qt::LeftButton);
    EXPECT_EQ(listedForTheFilter, (std::vector<int>{35, 13, 39}));
    EXPECT_TRUE(form->B_Novo->isEnabled());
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
    // Every rancher's properties, as the list's statement gives them for rancher 0.
    form->MainTable->close();
    form->MainTable->paramByName(QStringLiteral("ENTIDADE")).setAsFloat(0);
    form->MainTable->open();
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
