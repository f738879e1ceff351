// The record form's postal code: completing the address from the local tables, the ADEPARA
// field of Pará, the checks when the code is left and when the form closes, and the
// postal-code service (the stand-in, started on the loopback interface) through the form's
// postal-code dialog, and the postal-code register that "Cadastrar Cep" opens.
#include "CepStandIn.h"
#include "DetailFixture.h"
#include "WaitDialogDriver.h"
#include "WhileModal.h"

#include "cep/TF_CEP.h"
#include "cep/TF_CepCadastro.h"
#include "cep/TF_CepCadastroDetalhe.h"
#include "db/MemTable.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

// Rancher 9 owns property 5 in Pará and property 31 in Mato Grosso do Sul.
constexpr int kPecuarista = 9;
constexpr double kPropriedadePA = 5;
constexpr double kPropriedadeMS = 31;

// Tests that never call usaServicoCep leave servico empty and run against the local tables alone.
class CepTest : public DetailTest {
protected:
    // The ADEPARA number counts as shown only when both its edit and its label are not hidden.
    bool adeparaVisivel() const { return !form->DBEdit5->isHidden() && !form->lblNumeroADEPARA->isHidden(); }
    // The plant uses the postal-code service, and the session reaches the stand-in.
    void usaServicoCep()
    {
        // Every test that uses this calls it before escolhePecuarista, so the list and form open
        // with the plant's switch already on.
        testDb->exec("UPDATE vorna.config_vorna SET utiliza_webservice_cep = 1");
        // Built over the test database so the session reaches the local service; kept in servico
        // so a test can change its mode (erro500, normal, fecha, lento) midway.
        servico = std::make_unique<vorna::test::CepServiceEnvironment>(*testDb);
    }

    std::unique_ptr<vorna::test::CepServiceEnvironment> servico;
};

TEST_F(CepTest, AdeparaFieldFollowsTheStateOfThePostalCode)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    // Read from the same table the form completes the address from, so the expectation follows the
    // seeded data rather than a fixed street.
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

        // The second code resolves to PA, and the ADEPARA field comes back: its visibility follows
        // the state of the last code left.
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
    // Both forms were rejected, so property 5 keeps its stored code despite the two lookups.
    EXPECT_EQ(scalar("SELECT cep FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 5"), "68555-037");
}

TEST_F(CepTest, PostalCodeLeftUnchangedDoesNothing)
{
    // No answer is scripted, so the test expects no message: leaving an unchanged code must
    // neither look it up again nor overwrite the street typed by hand.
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
// city and state of the code it replaced go. Saving refuses it (the local tables decide,
// whatever the configuration); leaving without saving is always possible.
struct UnknownCase {
    // Whether the plant uses the postal-code service in this run.
    bool servico;
    // The warning expected when the unknown code is left; its text differs between the service and
    // the local tables.
    const char *aviso;
    ui::MsgType tipo;
};

// Names each instance by its lookup in gtest's output.
void PrintTo(const UnknownCase &c, std::ostream *os)
{
    *os << (c.servico ? "service" : "local tables");
}

class UnknownPostalCode : public CepTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownPostalCode, IsRefusedBySavingAndNeverKeepsTheClerkIn)
{
    const UnknownCase &c = GetParam();
    if (c.servico)
        usaServicoCep();
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    ScriptedDialogs dialogs;
    // Only the warning on leaving is queued up front; each exit question is queued just before the
    // action that raises it.
    dialogs.answerMessage(ui::MsgButton::OK, QString::fromUtf8(c.aviso));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        ASSERT_EQ(field("Cidade"), QStringLiteral("CAMPO GRANDE"));
        digita(form->DBEdit6, QStringLiteral("99999999"));
        sai(form->DBEdit6);
        // Leaving the unknown code raises exactly one message, with OK as its only button.
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().at(0).type, c.tipo);
        EXPECT_EQ(dialogs.calls().at(0).buttons, ui::MsgButtons(ui::MsgButton::OK));
        if (c.servico) {
            EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        }
        EXPECT_EQ(field("CEP"), QStringLiteral("99999-999"));
        // The old city and state are cleared, while the refused code stays as typed, masked as
        // 99999-999.
        EXPECT_EQ(field("Cidade"), QString());
        EXPECT_EQ(field("UF"), QString());

        // Every way out asks first; "Cancelar" stays.
        dialogs.answerMessage(ui::MsgButton::Cancel, pergunta);
        // First way out: B_Sair answered with Cancelar keeps the form open with its edits.
        form->B_Sair->click();
        EXPECT_TRUE(form->isVisible());
        // "Sim" saves, and the save refuses the code, giving it the focus.
        dialogs.answerMessage(ui::MsgButton::Yes, pergunta);
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("CEP não encontrado!"));
        // close() answered with Sim tries to save. The save's own check refuses the code with an
        // error, the form stays open, and focus goes to the code field.
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        EXPECT_EQ(form->DBEdit6->text(), QStringLiteral("99999-999"));
        // "Não" discards, without a word about the code (Esc from the code's own field).
        dialogs.answerMessage(ui::MsgButton::No, pergunta);
        // Esc from the code field answered with Não discards and closes, with no further warning
        // about the code.
        QTest::keyClick(form->DBEdit6, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    // Five messages in all: the warning on leaving (0), the three exit questions (1, 2, 4) and the
    // save's refusal at index 3, which is an error in both lookups.
    ASSERT_EQ(dialogs.calls().size(), 5u);
    EXPECT_EQ(dialogs.calls().at(3).type, ui::MsgType::Error);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Property 31 keeps its stored code, since the only save was refused.
    EXPECT_EQ(scalar("SELECT cep FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31"), "79002-000");
}

// The local tables warn with "CEP Inválido!!" and the service with "CEP não encontrado!"; both are
// warnings.
INSTANTIATE_TEST_SUITE_P(Lookups, UnknownPostalCode,
                         ::testing::Values(UnknownCase{false, "CEP Inválido!!", ui::MsgType::Warning},
                                           UnknownCase{true, "CEP não encontrado!", ui::MsgType::Warning}));

TEST_F(CepTest, LeavingACodeTheTablesLackFillsTheAddressFromTheServiceAndKeepsTheCode)
{
    usaServicoCep();
    ScriptedDialogs dialogs;  // no message
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadePA, [&] {
        digita(form->DBEdit6, QStringLiteral("79415037"));
        sai(form->DBEdit6);
        // The code is missing from the local tables, so city and state come from the service, and
        // address and district match what the postal-code dialog holds in Dados.
        EXPECT_EQ(field("Cidade"), QStringLiteral("SONORA"));
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        EXPECT_EQ(field("Endereço"), form->F_CEP->Dados.Endereco);
        EXPECT_EQ(field("Bairro"), form->F_CEP->Dados.Bairro);
        EXPECT_FALSE(field("Endereço").isEmpty());
        EXPECT_FALSE(adeparaVisivel());
        // After a code is filled in, focus moves on to the street field.
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit3);
        form->reject();
    });
    // Discards the changes the rejected form left in the list's table.
    list->MainTable->cancelUpdates();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The code the service returned was written into the local tables with its city, even though
    // the property was never saved; the join requires both id_cidade and codigo to match.
    EXPECT_EQ(scalar("SELECT c.descricao FROM vorna_fin.cep p JOIN vorna_fin.cidade c ON c.id_cidade = p.codigo_cidade"
                     " AND c.codigo = p.codigo_cidade WHERE p.cep = '79415-037'"),
              "SONORA");
}

TEST_F(CepTest, AServiceThatFailsIsReportedAndKeepsTheFocusOnTheCode)
{
    usaServicoCep();
    // With erro500 the service fails, and both the leave and the search below end in "Falha na
    // Comunicação!".
    servico->service->setModo("erro500");
    ScriptedDialogs dialogs;
    // Two identical answers: one for leaving the code, one for the search whose chosen code cannot
    // be fetched.
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Falha na Comunicação!"));
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Falha na Comunicação!"));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        digita(form->DBEdit6, QStringLiteral("79415037"));
        sai(form->DBEdit6);
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit6);
        // A failed lookup leaves the stored city alone.
        EXPECT_EQ(field("Cidade"), QStringLiteral("CAMPO GRANDE"));

        // A search whose chosen code cannot be resolved.
        servico->service->setModo("normal");
        form->DBEdit3->setFocus(Qt::TabFocusReason);
        // F3 on the code field opens the postal-code dialog. The search runs in normal mode, then
        // the mode switches to fecha before OK, so fetching the chosen row fails.
        vorna::test::whileModal(form->F_CEP, [&] { QTest::keyClick(form->DBEdit6, Qt::Key_F3); }, [&] {
            form->F_CEP->edtMunicipio->setText(QStringLiteral("SONORA"));
            form->F_CEP->btnLocalizar->click();
            servico->service->setModo("fecha");
            form->F_CEP->btnOK->click();
        });
        // Focus ends on the code field, not on the street field it was moved to before F3.
        EXPECT_EQ(form->focusWidget(), form->DBEdit6);
        form->reject();
    });
    list->MainTable->cancelUpdates();
    // Both messages are errors, and no queued answer is left over.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    for (const auto &call : dialogs.calls())
        EXPECT_EQ(call.type, ui::MsgType::Error);
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(CepTest, ASlowServiceShowsTheWaitDialogAndCancelarLeavesTheCodeAsTyped)
{
    usaServicoCep();
    // The service answers after three seconds, the lookup may take a minute.
    qputenv("VORNA_CEP_TIMEOUT", "60");
    servico->service->setModo("lento");
    ScriptedDialogs dialogs;  // a cancel says nothing
    escolhePecuarista(kPecuarista);
    // The number of local codes before the lookup, to show that a cancelled lookup writes nothing.
    const std::string tabelas = scalar("SELECT count(*) FROM vorna_fin.cep");
    naFicha(kPropriedadeMS, [&] {
        // The driver is bound to the form and acts when the wait dialog appears while the code is
        // left below.
        vorna::test::WaitDialogDriver clerk(form);
        digita(form->DBEdit6, QStringLiteral("79415037"));
        sai(form->DBEdit6);
        EXPECT_EQ(clerk.text(), QStringLiteral("Aguardando o serviço de CEP..."));
        EXPECT_TRUE(clerk.modal());
        // At least two repaints were seen while the dialog waited, so the interface thread kept
        // running its events.
        EXPECT_GE(clerk.repaintsSeen(), 2);
        EXPECT_TRUE(clerk.cancelled());
        // Back in the form, on the code.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(form->focusWidget(), form->DBEdit6);
        // The code stays as typed, with its mask, and the old city stays: a cancel changes nothing
        // and shows no message.
        EXPECT_EQ(field("CEP"), QStringLiteral("79415-037"));
        EXPECT_EQ(field("Cidade"), QStringLiteral("CAMPO GRANDE"));
        form->reject();
    });
    list->MainTable->cancelUpdates();
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_fin.cep"), tabelas);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, F3SearchesTheServiceAndTheChosenCodeFillsTheAddress)
{
    usaServicoCep();
    ScriptedDialogs dialogs;  // no message
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        // Cancelled: nothing changes.
        form->DBEdit6->setFocus(Qt::TabFocusReason);
        // F3 opens the dialog with focus on the state filter; Cancelar leaves the code as it was.
        vorna::test::whileModal(form->F_CEP, [&] { QTest::keyClick(form->DBEdit6, Qt::Key_F3); }, [&] {
            EXPECT_EQ(form->F_CEP->windowTitle(), QStringLiteral("Pesquisa CEP"));
            EXPECT_EQ(form->F_CEP->focusWidget(), form->F_CEP->edtUF);
            form->F_CEP->btnCancela->click();
        });
        EXPECT_EQ(field("CEP"), QStringLiteral("79002-000"));

        // The second row of a search, chosen with the grid's Enter.
        vorna::test::whileModal(form->F_CEP, [&] { form->SpeedButton8->click(); }, [&] {
            form->F_CEP->edtUF->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(form->F_CEP->edtUF, QStringLiteral("ms"));
            // The state filter turns typed lowercase into uppercase.
            EXPECT_EQ(form->F_CEP->edtUF->text(), QStringLiteral("MS"));
            form->F_CEP->edtMunicipio->setText(QStringLiteral("SONORA"));
            form->F_CEP->btnLocalizar->click();
            // A search moves focus to the result grid; Down then Return picks its second row.
            ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(form->F_CEP->grdResultado));
            QTest::keyClick(form->F_CEP->grdResultado, Qt::Key_Down);
            QTest::keyClick(form->F_CEP->grdResultado, Qt::Key_Return);
        });
        EXPECT_EQ(field("CEP"), QStringLiteral("79415-037"));
        EXPECT_EQ(field("Cidade"), QStringLiteral("SONORA"));
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        EXPECT_FALSE(field("Endereço").isEmpty());
        // As when a resolved code is left, focus moves on to the street field.
        EXPECT_EQ(form->focusWidget(), form->DBEdit3);

        // The dialog is the same one, with its filters and result kept.
        vorna::test::whileModal(form->F_CEP, [&] { form->SpeedButton8->click(); }, [&] {
            EXPECT_EQ(form->F_CEP->edtMunicipio->text(), QStringLiteral("SONORA"));
            // F_CEP is reused on reopening: the city filter and the 30 rows found for SONORA are
            // still there.
            EXPECT_EQ(form->F_CEP->CDS->recordCount(), 30);
            form->F_CEP->btnCancela->click();
        });
        form->reject();
    });
    list->MainTable->cancelUpdates();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, SearchInTheLocalTablesCompletesTheAddress)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadePA, [&] {
        // Without the service, SpeedButton8 opens the shared search dialog F_PesquisaGlobal5
        // modally; this single shot runs inside its loop, picks 79002-111 and confirms.
        QTimer::singleShot(0, F_PesquisaGlobal5, [&] {
            QApplication::setActiveWindow(F_PesquisaGlobal5);
            EXPECT_TRUE(F_PesquisaGlobal5->Query->locate(QStringLiteral("CEP"), QStringLiteral("79002-111")));
            F_PesquisaGlobal5->B_OK->click();
        });
        form->SpeedButton8->click();
        EXPECT_EQ(field("CEP"), QStringLiteral("79002-111"));
        EXPECT_EQ(field("UF"), QStringLiteral("MS"));
        // The chosen code is in MS, so the ADEPARA field shown for property 5 hides.
        EXPECT_FALSE(adeparaVisivel());
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CepTest, CadastrarCepOpensTheRegisterWhereAMissingCodeIsAdded)
{
    ScriptedDialogs dialogs;
    // The first time it is left, 79555000 is refused with the local warning, since it is not
    // registered yet.
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("CEP Inválido!!"));
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadeMS, [&] {
        digita(form->DBEdit6, QStringLiteral("79555000"));
        sai(form->DBEdit6);
        EXPECT_EQ(form->sbCadastroCep->toolTip(), QStringLiteral("Cadastrar Cep"));
        ASSERT_TRUE(form->sbCadastroCep->isEnabled());

        QPointer<TF_CepCadastro> cadastro;
        bool aberto = false;
        // Once the register runs modally (its showing lets pending events run first).
        QTimer espera;
        QObject::connect(&espera, &QTimer::timeout, form, [&] {
            cadastro = qobject_cast<TF_CepCadastro *>(QApplication::activeModalWidget());
            if (!cadastro)
                return;
            espera.stop();
            aberto = true;
            EXPECT_EQ(cadastro->parentWidget(), form);
            EXPECT_EQ(cadastro->windowTitle(), QStringLiteral("Cep"));
            QApplication::setActiveWindow(cadastro);
            TF_CepCadastroDetalhe *ficha = cadastro->F_CepCadastroDetalhe;
            // The missing code is added through the register's detail form, with city 1 typed in
            // DBEdit3.
            vorna::test::whileModal(ficha, [&] { cadastro->B_Novo->click(); }, [&] {
                digita(ficha->DBEdit1, QStringLiteral("79555000"));
                digita(ficha->DBEdit2, QStringLiteral("RUA DOS IPÊS"));
                digita(ficha->DBEdit3, QStringLiteral("1"));
                sai(ficha->DBEdit3);
                ficha->B_Grava->click();
            });
            // Closing the register lets sbCadastroCep's click return.
            cadastro->B_Sair->click();
        });
        espera.start(10);
        form->sbCadastroCep->click();
        ASSERT_TRUE(aberto);
        // Freed once closed.
        EXPECT_TRUE(cadastro.isNull());

        // The code is in the local tables now: leaving it completes the address.
        QApplication::setActiveWindow(form);
        // The same code, left again, now resolves from the local tables without any message.
        digita(form->DBEdit6, QStringLiteral("79555000"));
        sai(form->DBEdit6);
        EXPECT_EQ(field("Endereço"), QStringLiteral("RUA DOS IPÊS"));
        EXPECT_EQ(field("Cidade"), QStringLiteral("CAMPO GRANDE"));
        form->reject();
    });
    list->MainTable->cancelUpdates();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The register wrote the street and city 1 for the new code.
    EXPECT_EQ(scalar("SELECT logradouro || '|' || codigo_cidade FROM vorna_fin.cep WHERE cep = '79555-000'"),
              "RUA DOS IPÊS|1");
}

TEST_F(CepTest, AdeparaNumberTakesDigitsAndBackspaceOnly)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedadePA, [&] {
        // Letters, dash, dot and spaces are dropped as they are typed, so only the digits remain;
        // Backspace still removes the last one.
        digita(form->DBEdit5, QStringLiteral("12a-3.4 5x"));
        EXPECT_EQ(form->DBEdit5->text(), QStringLiteral("12345"));
        QTest::keyClick(form->DBEdit5, Qt::Key_Backspace);
        EXPECT_EQ(form->DBEdit5->text(), QStringLiteral("1234"));
        form->reject();
    });
}

} // namespace
