// The record form's postal code: completing the address from the local tables, the ADEPARA
// field of Pará, the checks when the code is left and when the form closes, and the
// postal-code service, which this build cannot reach.
#include "DetailFixture.h"

#include "ui/data/DBEdit.h"

#include <QLabel>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

// Rancher 9 owns property 5 in Pará and property 31 in Mato Grosso do Sul.
constexpr int kPecuarista = 9;
constexpr double kPropriedadePA = 5;
constexpr double kPropriedadeMS = 31;

class CepTest : public DetailTest {
protected:
    bool adeparaVisivel() const { return !form->DBEdit5->isHidden() && !form->lblNumeroADEPARA->isHidden(); }
    void usaServicoCep() { testDb->exec("UPDATE vorna.config_vorna SET utiliza_webservice_cep = 1"); }
};

TEST_F(CepTest, AdeparaFieldFollowsTheStateOfThePostalCode)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    const QString logradouro = QString::fromStdString(scalar("SELECT logradouro FROM vorna_fin.cep WHERE cep = '79002-111'"));
    naFicha(kPropriedadePA, [&] {
        EXPECT_TRUE(adeparaVisivel());
        digita(form->DBEdit6, QStringLiteral("79002111"));
        sai(form->DBEdit6);
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        EXPECT_EQ(field("Cidade"), QString::fromStdString(scalar(
                                       "SELECT c.descricao FROM vorna_fin.cep p JOIN vorna_fin.cidade c "
                                       "ON c.id_cidade = p.codigo_cidade WHERE p.cep = '79002-111'")));
        EXPECT_EQ(field("Endereço"), logradouro);
        EXPECT_FALSE(adeparaVisivel());

        digita(form->DBEdit6, QStringLiteral("68625111"));
        sai(form->DBEdit6);
        EXPECT_EQ(field("UF"), QStringLiteral("PA"));
        EXPECT_TRUE(adeparaVisivel());
        form->reject();
    });
    naFicha(kPropriedadeMS, [&] {
        EXPECT_FALSE(adeparaVisivel());
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT cep FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 5"), "68555-037");
}

TEST_F(CepTest, PostalCodeLeftUnchangedDoesNothing)
{
    ScriptedDialogs dialogs;  // no dialog may open
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        digita(form->DBEdit3, QStringLiteral("RUA DO TESTE"));
        sai(form->DBEdit3);
        form->DBEdit6->setFocus(Qt::TabFocusReason);
        sai(form->DBEdit6);
        EXPECT_EQ(field("Endereço"), QStringLiteral("RUA DO TESTE"));
        EXPECT_EQ(field("CEP"), QStringLiteral("79002-000"));
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// An unknown code is refused when it is left, in the way of the configured lookup, and the
// form cannot be closed with it: the local tables decide, whatever the configuration.
struct UnknownCase {
    bool servico;
    const char *aviso;
    ui::MsgType tipo;
};

class UnknownPostalCode : public CepTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownPostalCode, IsRefusedAndBlocksClosing)
{
    const UnknownCase &c = GetParam();
    if (c.servico)
        usaServicoCep();
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QString::fromUtf8(c.aviso));
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("CEP não encontrado!"));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        digita(form->DBEdit6, QStringLiteral("99999999"));
        sai(form->DBEdit6);
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().at(0).type, c.tipo);
        EXPECT_EQ(dialogs.calls().at(0).buttons, ui::MsgButtons(ui::MsgButton::OK));
        if (c.servico)
            EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        EXPECT_EQ(field("CEP"), QStringLiteral("99999-999"));

        form->B_Sair->click();
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(dialogs.calls().size(), 2u);
        EXPECT_EQ(dialogs.calls().at(1).type, ui::MsgType::Error);
        form->reject();
    });
    list->MainTable->cancelUpdates();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(scalar("SELECT cep FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31"), "79002-000");
}

INSTANTIATE_TEST_SUITE_P(Lookups, UnknownPostalCode,
                         ::testing::Values(UnknownCase{false, "CEP Inválido!!", ui::MsgType::Warning},
                                           UnknownCase{true, "Falha na Comunicação!", ui::MsgType::Error}));

TEST_F(CepTest, SearchThroughTheServiceFailsAsAnUnreachableService)
{
    usaServicoCep();
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Falha na Comunicação!"));
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Falha na Comunicação!"));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        form->DBEdit6->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->DBEdit6, Qt::Key_F3);
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        form->DBEdit3->setFocus(Qt::TabFocusReason);
        form->SpeedButton8->click();
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        EXPECT_EQ(field("CEP"), QStringLiteral("79002-000"));
        form->reject();
    });
    ASSERT_EQ(dialogs.calls().size(), 2u);
    for (const auto &call : dialogs.calls())
        EXPECT_EQ(call.type, ui::MsgType::Error);
    EXPECT_FALSE(form->sbCadastroCep->isEnabled());
    EXPECT_EQ(form->sbCadastroCep->toolTip(), QStringLiteral("Cadastrar Cep"));
}

TEST_F(CepTest, SearchInTheLocalTablesCompletesTheAddress)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadePA, [&] {
        QTimer::singleShot(0, F_PesquisaGlobal5, [&] {
            QApplication::setActiveWindow(F_PesquisaGlobal5);
            EXPECT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("CEP"), QStringLiteral("79002-111")));
            F_PesquisaGlobal5->B_OK->click();
        });
        form->SpeedButton8->click();
        EXPECT_EQ(field("CEP"), QStringLiteral("79002-111"));
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        EXPECT_FALSE(adeparaVisivel());
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, AdeparaNumberTakesDigitsAndBackspaceOnly)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadePA, [&] {
        digita(form->DBEdit5, QStringLiteral("12a-3.4 5x"));
        EXPECT_EQ(form->DBEdit5->text(), QStringLiteral("12345"));
        QTest::keyClick(form->DBEdit5, Qt::Key_Backspace);
        EXPECT_EQ(form->DBEdit5->text(), QStringLiteral("1234"));
        form->reject();
    });
}

} // namespace
