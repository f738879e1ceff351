// The checks before a property row is saved: each refusal with its text, the row left as the
// user had it and nothing written; registrations valid for their state, duplicates,
// "ISENTO", the country switch; and free text stored exactly as typed.
#include "PropertyListFixture.h"

#include "property/TF_PropriedadeRuralDetalhe.h"
#include "ui/data/DBEdit.h"

namespace propertylist {
namespace {

// Rancher 25 (ID_ENTIDADE 100025) holds property 13, registration 289087465 of MS.
constexpr const char *kRancher = "25";
constexpr const char *kUsedRegistration = "289087465";

class ValidationTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        showList();
        chooseRancher(QString::fromLatin1(kRancher));
        ASSERT_TRUE(form->B_Novo->isEnabled());
    }

    db::Field *field(const char *name) { return form->MainTable->fieldByName(QString::fromUtf8(name)); }

    // A save that must be refused with `message` (of `type`), leaving the row in `state` and
    // the table as it was.
    // An empty `title` stands for the standard title of the message's type.
    void expectRefused(const QString &message, ui::MsgType type, db::DataSetState state,
                       const QString &title = QString())
    {
        const int before = propertyCount();
        const std::size_t calls = dialogs.calls().size();
        dialogs.answerMessage(ui::MsgButton::OK, message);
        EXPECT_FALSE(save());
        ASSERT_EQ(dialogs.calls().size(), calls + 1);
        EXPECT_EQ(dialogs.calls().back().text, message);
        EXPECT_EQ(dialogs.calls().back().type, type);
        EXPECT_EQ(dialogs.calls().back().caption, title.isEmpty() ? ui::messageTitle(type) : title);
        EXPECT_EQ(form->MainTable->state(), state);
        EXPECT_EQ(propertyCount(), before);
        EXPECT_FALSE(database->inTransaction());
        // A refusal has spoken already: nothing reaches the error form.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(ValidationTest, EachCheckRefusesWithItsMessage)
{
    const std::string valid = validRegistration("MS", 777);
    std::string wrongDigit = valid;
    wrongDigit.back() = wrongDigit.back() == '9' ? '0' : char(wrongDigit.back() + 1);
    std::string cnpj = scalar("SELECT vorna_demo.cnpj(4242)");
    cnpj.back() = cnpj.back() == '9' ? '0' : char(cnpj.back() + 1);

    const QString bairro = QStringLiteral(
        "É necessário informar o bairro da propriedade Rural! Caso não tenha, preencha como \"Sem Bairro\"!");
    const QString aliquotaVazia = QStringLiteral(
        "É necessário informar o campo Alíquota DESCONTO da propriedade rural na aba \"Dados Gerais\"!");
    const QString aliquotaZero =
        QStringLiteral("O campo Alíquota DESCONTO da propriedade rural deve ser maior que 0. Aba \"Dados Gerais\"!");
    const struct Case {
        const char *name;
        std::function<void(db::Query &)> change;
        QString message;
        ui::MsgType type;
        QString title = {};
    } cases[] = {
        {"registration with a wrong check digit",
         [&](db::Query &q) {
             q.fieldByName(QStringLiteral("Inscrição Produtor"))->setAsString(QString::fromStdString(wrongDigit));
         },
         QStringLiteral("Inscrição Estadual Inválida!"), ui::MsgType::Error, QStringLiteral("Atenção")},
        {"registration of another state",
         [&](db::Query &q) { q.fieldByName(QStringLiteral("UF"))->setAsString(QStringLiteral("SP")); },
         QStringLiteral("Inscrição Estadual Inválida!"), ui::MsgType::Error, QStringLiteral("Atenção")},
        {"CNPJ with a wrong check digit",
         [&](db::Query &q) {
             q.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"))->setAsString(QString::fromStdString(cnpj));
         },
         QStringLiteral("CNPJ inválido! "), ui::MsgType::Information},
        {"the placeholder CNPJ",
         [&](db::Query &q) {
             q.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"))->setAsString(QStringLiteral("99.999.999/9999-99"));
         },
         QStringLiteral("CNPJ inválido! "), ui::MsgType::Information},
        {"district of blanks",
         [](db::Query &q) { q.fieldByName(QStringLiteral("Bairro"))->setAsString(QStringLiteral("   ")); }, bairro,
         ui::MsgType::Error},
        {"no district", [](db::Query &q) { q.fieldByName(QStringLiteral("Bairro"))->clear(); }, bairro,
         ui::MsgType::Error},
        {"no discount rate", [](db::Query &q) { q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->clear(); },
         aliquotaVazia, ui::MsgType::Error},
        {"discount rate 0", [](db::Query &q) { q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setAsFloat(0); },
         aliquotaZero, ui::MsgType::Error},
        {"negative discount rate",
         [](db::Query &q) { q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setAsFloat(-1.5); }, aliquotaZero,
         ui::MsgType::Error},
        {"registration already used by the rancher",
         [](db::Query &q) {
             q.fieldByName(QStringLiteral("Inscrição Produtor"))->setAsString(QString::fromLatin1(kUsedRegistration));
         },
         QStringLiteral("Não é permitido inserir a Propriedade Rural FAZENDA NOVA Inscrição Produtor 289087465 já esta "
                        "em uso!"),
         ui::MsgType::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newProperty(QString::fromStdString(valid));
        c.change(*form->MainTable);
        expectRefused(c.message, c.type, db::DataSetState::Insert, c.title);
        form->MainTable->cancel();
        form->MainTable->cancelUpdates();
    }
}

TEST_F(ValidationTest, RegistrationLengthIsCheckedWithoutTheCheckerWhenItIsNotChanged)
{
    // A stored registration of 15 characters once the separators are gone; the state checker
    // would refuse it as well, so the length message shows that it was not asked.
    testDb->exec("UPDATE vorna_pec.propriedade_rural SET inscricao_produtor = '1.234.567.890-12345' "
                 "WHERE id_propriedade_rural = 39");
    form->B_LocalizaClick();
    gotoProperty(39);
    form->MainTable->edit();
    field("Bairro")->setAsString(QStringLiteral("CENTRO"));
    expectRefused(QStringLiteral("É necessário informar a Inscição Estadual com no máximo 14 números !"),
                  ui::MsgType::Error, db::DataSetState::Edit);
    form->MainTable->cancel();
    EXPECT_EQ(scalar("SELECT bairro FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39"), "ZONA RURAL");
}

TEST_F(ValidationTest, RegistrationDigitsAreCountedWithoutSeparators)
{
    const struct {
        const char *registration;
        bool accepted;
    } cases[] = {
        {"123.456.789/P-12", true}, {"", true},     {"12345678901234", true}, {"123456789012345", false},
        {"12.345.678.901.234-5", false}, {"P P P 1234567890123", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TF_PropriedadeRural::ValidaTotalDigitosIE(QString::fromLatin1(c.registration)), c.accepted)
            << c.registration;
}

TEST_F(ValidationTest, ValidRegistrationIsSavedWithTheNewRowsDefaults)
{
    const std::string registration = validRegistration("MS", 777);
    newProperty(QString::fromStdString(registration));
    const int key = field("ID_PROPRIEDADE_RURAL")->asInteger();
    EXPECT_GT(key, 40);
    ASSERT_TRUE(save());
    EXPECT_TRUE(form->B_Novo->isEnabled());
    EXPECT_EQ(form->MainTable->state(), db::DataSetState::Browse);
    EXPECT_FALSE(form->MainTable->updatesPending());
    EXPECT_EQ(scalar("SELECT concat_ws('|', id_entidade, inscricao_produtor, descricao, habilitado_ue, "
                     "tipo_estabelecimento, criacao_alimentacao, tipos_rocada, destino_animal_morto, "
                     "curral_apartacao + embarcadouro + conchos + insumos + silos + maquinas_equipamento + dejetos + "
                     "suinocultura + brete_contentacao + instalacao_confinamento + balanca + farmacia_veterinaria + "
                     "fabrica_racao + escritorio + coletores_lixo + avicultura + pecuaria_cria + pecuaria_recria + "
                     "pecuaria_engorda + pecuaria_leite) FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = "
                     + std::to_string(key)),
              "100025|" + registration + "|FAZENDA NOVA|0|C|I|M|C|0");

    // The same registration for the same rancher is refused the second time.
    newProperty(QString::fromStdString(registration));
    field("Nome")->setAsString(QStringLiteral("FAZENDA NOVA II"));
    expectRefused(QStringLiteral("Não é permitido inserir a Propriedade Rural FAZENDA NOVA II Inscrição Produtor ")
                      + QString::fromStdString(registration) + QStringLiteral(" já esta em uso!"),
                  ui::MsgType::Error, db::DataSetState::Insert);
}

TEST_F(ValidationTest, ExemptRegistrationMayRepeat)
{
    for (int i = 0; i < 2; ++i) {
        newProperty(QStringLiteral("ISENTO"));
        ASSERT_TRUE(save()) << i;
    }
    EXPECT_EQ(count("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE id_entidade = 100025 AND "
                    "inscricao_produtor = 'ISENTO'"),
              2);
}

// The duplicate check compares the rancher's key, not the code typed: another rancher's
// registration is no duplicate.
TEST_F(ValidationTest, DuplicateIsPerRancher)
{
    // Property 2 of rancher 3 carries 280628951 (MS).
    newProperty(QString::fromStdString(scalar("SELECT inscricao_produtor FROM vorna_pec.propriedade_rural "
                                              "WHERE id_propriedade_rural = 2")));
    EXPECT_TRUE(save());
}

TEST_F(ValidationTest, ChangingToAUsedRegistrationIsNotCheckedForDuplicates)
{
    // Property 39 of the same rancher, also in MS.
    gotoProperty(39);
    form->MainTable->edit();
    field("Inscrição Produtor")->setAsString(QString::fromLatin1(kUsedRegistration));
    EXPECT_TRUE(save());
    EXPECT_EQ(scalar("SELECT inscricao_produtor FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39"),
              kUsedRegistration);
}

TEST_F(ValidationTest, OutsideBrazilRegistrationsAreNotChecked)
{
    testDb->exec("UPDATE vorna.config_vorna SET codigo_pais_empresa = 595, validar_cnpj_cpf = 0");
    form.reset();
    showList();
    chooseRancher(QString::fromLatin1(kRancher));
    newProperty(QStringLiteral("80012345-6 ABCDEFGHIJKLMNOP"));
    field("CNPJ_PROPRIEDADE")->setAsString(QStringLiteral("99.999.999/9999-99"));
    EXPECT_TRUE(save());
    EXPECT_TRUE(dialogs.calls().empty());
}

// Values that look like SQL are values.
TEST_F(ValidationTest, FreeTextIsStoredAsTyped)
{
    const int before = propertyCount();
    const QString nome = QStringLiteral("X'); DELETE FROM vorna_pec.propriedade_rural; --");
    const QString bairro = QStringLiteral("D'ÁVILA \\ \"CENTRO\"");
    const QString roteiro = QStringLiteral("'; DROP TABLE vorna_pec.propriedade_rural; --\n:ENTIDADE $1 ?");
    const QString observacao = QStringLiteral("/* Clausula WHERE */ 1 = 1 OR ''='");
    newProperty(QStringLiteral("ISENTO"));
    field("Nome")->setAsString(nome);
    field("Bairro")->setAsString(bairro);
    field("Roteiro")->setAsString(roteiro);
    field("Observação")->setAsString(observacao);
    const int key = field("ID_PROPRIEDADE_RURAL")->asInteger();
    ASSERT_TRUE(save()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(propertyCount(), before + 1);
    const std::string where = " FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = " + std::to_string(key);
    EXPECT_EQ(QString::fromStdString(scalar("SELECT descricao" + where)), nome);
    EXPECT_EQ(QString::fromStdString(scalar("SELECT bairro" + where)), bairro);
    EXPECT_EQ(QString::fromStdString(scalar("SELECT roteiro" + where)), roteiro);
    EXPECT_EQ(QString::fromStdString(scalar("SELECT observacao" + where)), observacao);

    // Read back through the list as well.
    form->B_LocalizaClick();
    gotoProperty(key);
    EXPECT_EQ(field("Nome")->asString(), nome);
}

// The address length is checked while the record form is on the screen.
TEST_F(ValidationTest, LongAddressIsRefusedInTheRecordForm)
{
    TF_PropriedadeRuralDetalhe *detalhe = form->F_PropriedadeRuralDetalhe;
    if (!detalhe->DBEdit3)
        GTEST_SKIP() << "the record form has no address field yet";
    bool ran = false;
    QTimer::singleShot(0, detalhe, [&] {
        ran = true;
        form->MainTable->fieldByName(QStringLiteral("Inscrição Produtor"))->setAsString(QStringLiteral("ISENTO"));
        form->MainTable->fieldByName(QStringLiteral("Bairro"))->setAsString(QStringLiteral("ZONA RURAL"));
        form->MainTable->fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setAsFloat(1.5);
        // Whatever the field's own limit, the text on the screen is what is checked.
        detalhe->DBEdit3->setMaxLength(100);
        detalhe->DBEdit3->setText(QString(61, QLatin1Char('A')));
        expectRefused(QStringLiteral("É necessário informar o Endereço com no máximo 60 caracteres !"),
                      ui::MsgType::Error, db::DataSetState::Insert);
        detalhe->reject();
    });
    form->B_Novo->click();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace propertylist
