// Two clerks on one farm: the other commits on his own connection while this clerk has the
// property's record form open. For the property row, its distances and its documents: what
// the other wrote is never overwritten unseen (the clerk is told, with his own changes by
// caption, and reloads or goes back to what he typed), a row deleted meanwhile is not found,
// and the other's change to a row this clerk did not touch (or to a column his save does not
// write) does not stand in the way.
#include "DetailFixture.h"

#include "property/PropertyDistancesTab.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"

#include <QCoreApplication>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;
constexpr double kPropriedade = 31;
const QString kOutroAlterou = QStringLiteral("Outro usuário alterou este registro depois que você o abriu");
const QString kNaoEncontrado = QStringLiteral("O registro não foi encontrado");
const QString kGravar = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Two distances and two documents of property 31 with known keys.
constexpr const char *kLinhas = R"(
DELETE FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = 31;
INSERT INTO vorna_pec.propriedade_rural_distancia
    (id_propriedade_rural_distancia, id_propriedade_rural, codigo_empresa, distancia_asfalto, distancia_terra)
VALUES (9101, 31, 1, 10, 5), (9102, 31, 2, 20, 8);
INSERT INTO vorna_pec.propriedade_rural_documentos
    (id_propriedade_rural_doctos, id_propriedade_rural, descricao, tipo, sub_tipo, numero, excluido)
VALUES (901, 31, 'RECIBO DO CAR', 1, 1, '10', 0), (902, 31, 'DEMONSTRATIVO', 1, 2, '20', 0);
)";

class TwoClerks : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        testDb->exec(kLinhas);
        escolhePecuarista(kPecuarista);
    }

    void outroEscrivao(const std::string &sql) { testDb->exec(sql); }

    std::string propriedade(const char *colunas) const
    {
        return scalar(std::string("SELECT concat_ws('|', ") + colunas
                      + ") FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31");
    }
    std::string distancia(int id) const
    {
        return scalar("SELECT concat_ws('|', distancia_asfalto, distancia_terra) FROM "
                      "vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural_distancia = "
                      + std::to_string(id));
    }
    std::string documento(int id) const
    {
        return scalar("SELECT concat_ws('|', descricao, numero) FROM vorna_pec.propriedade_rural_documentos "
                      "WHERE id_propriedade_rural_doctos = " + std::to_string(id));
    }

    // A distance of the open form changed as the grid does, then posted as leaving the row does.
    void mudaDistancia(int id, const char *campo, double valor)
    {
        db::Query &q = *form->Distancias->Q_Propriedade_Rural_Distancia;
        ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"), id));
        q.edit();
        q.fieldByName(QString::fromUtf8(campo))->setAsFloat(valor);
        ui::guarded([&] { form->Distancias->postaDistanciaEmEdicao(); });
    }

    // The document form opened on document `id` by "Altera Item"; `step` runs inside it.
    void noDocumento(int id, const std::function<void()> &step)
    {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        ASSERT_TRUE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), id));
        TF_PropriedadeRuralDetalheDocumentos *doc = form->F_PropriedadeRuralDetalheDocumentos;
        bool ran = false;
        QTimer::singleShot(0, doc, [&] {
            ran = true;
            QApplication::setActiveWindow(doc);
            step();
            if (doc->isVisible()) {
                ADD_FAILURE() << "the document form stayed open";
                doc->reject();
            }
        });
        form->btnAlterarDocumentos->click();
        EXPECT_TRUE(ran);
    }

    void semErros() { EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString(); }
};

// The interleaving: the other changes the telephone and saves; this clerk changes the CAR
// number and saves. He is told, goes back to what he typed, then reloads and types again.
TEST_F(TwoClerks, PropertyTheOtherChangedIsNotOverwrittenUnseen)
{
    const std::string car = propriedade("numero_car");
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::No, kOutroAlterou);
    dialogs.answerMessage(ui::MsgButton::Yes, kOutroAlterou);
    naFicha(kPropriedade, [&] {
        outroEscrivao("UPDATE vorna_pec.propriedade_rural SET telefone = '6733334444' WHERE id_propriedade_rural = 31");
        digita(form->DBEdit17, QStringLiteral("MS-5002704-NOVO"));
        form->B_Grava->click();
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->DBEdit17->text(), QStringLiteral("MS-5002704-NOVO"));
        EXPECT_EQ(propriedade("telefone, numero_car"), "6733334444|" + car);

        form->B_Grava->click();
        ASSERT_TRUE(form->isVisible());
        // Reloaded: the other's telephone, the CAR as it was, the row in edit for him.
        EXPECT_EQ(form->DBEdit7->text(), QStringLiteral("6733334444"));
        EXPECT_EQ(form->DBEdit17->text(), QString::fromStdString(car));
        EXPECT_EQ(list->MainTable->state(), db::DataSetState::Edit);
        digita(form->DBEdit17, QStringLiteral("MS-5002704-NOVO"));
        form->B_Grava->click();
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("Suas alterações: Cadastro Ambiental Rura(CAR).")))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(dialogs.calls()[0].defaultButton, ui::MsgButton::No);
    EXPECT_EQ(propriedade("telefone, numero_car"), "6733334444|MS-5002704-NOVO");
    EXPECT_EQ(field("Telefone"), QStringLiteral("6733334444"));
    semErros();
}

TEST_F(TwoClerks, PropertyDeletedMeanwhileIsNotFoundAndLeavesTheList)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kGravar);
    dialogs.answerMessage(ui::MsgButton::Yes, kNaoEncontrado);
    naFicha(kPropriedade, [&] {
        outroEscrivao("DELETE FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = 31;"
                      "DELETE FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural = 31;"
                      "DELETE FROM vorna_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 31;"
                      "DELETE FROM vorna_pec.ordem_compra_monitoramento WHERE id_propriedade_rural = 31;"
                      "DELETE FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31");
        digita(form->DBEdit2, QStringLiteral("FAZENDA RENOMEADA"));
        form->B_Sair->click();
        QCoreApplication::processEvents();  // the form leaves: its property is gone
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31"), "0");
    EXPECT_FALSE(list->MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), kPropriedade));
    EXPECT_FALSE(list->MainTable->updatesPending());
    semErros();
}

TEST_F(TwoClerks, OtherRowsAndColumnsTheSaveDoesNotWriteDoNotStandInTheWay)
{
    ScriptedDialogs dialogs;  // no question
    naFicha(kPropriedade, [&] {
        outroEscrivao("UPDATE vorna_pec.propriedade_rural SET telefone = '1', numero_car = 'X' "
                      "WHERE id_entidade = (SELECT id_entidade FROM vorna_pec.propriedade_rural "
                      "WHERE id_propriedade_rural = 31) AND id_propriedade_rural <> 31");
        outroEscrivao("UPDATE vorna_pec.propriedade_rural SET codigo_fazenda_integracao = 'FZ-31' "
                      "WHERE id_propriedade_rural = 31");
        outroEscrivao("UPDATE vorna_pec.propriedade_rural_distancia SET distancia_terra = 9 "
                      "WHERE id_propriedade_rural_distancia = 9102");
        outroEscrivao("UPDATE vorna_pec.propriedade_rural_documentos SET numero = '11' "
                      "WHERE id_propriedade_rural_doctos = 901");
        digita(form->DBEdit7, QStringLiteral("6799998888"));
        mudaDistancia(9101, "DISTANCIA_ASFALTO", 11);
        noDocumento(902, [&] {
            TF_PropriedadeRuralDetalheDocumentos *doc = form->F_PropriedadeRuralDetalheDocumentos;
            digita(doc->edtDescricao, QStringLiteral("DEMONSTRATIVO NOVO"));
            doc->B_Grava->click();
        });
        form->B_Grava->click();
    });
    EXPECT_EQ(dialogs.calls().size(), 0u) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(propriedade("telefone, codigo_fazenda_integracao"), "6799998888|FZ-31");
    EXPECT_EQ(distancia(9101), "11.00|5.00");
    EXPECT_EQ(distancia(9102), "20.00|9.00");
    EXPECT_EQ(documento(901), "RECIBO DO CAR|11");
    EXPECT_EQ(documento(902), "DEMONSTRATIVO NOVO|20");
    semErros();
}

TEST_F(TwoClerks, DistanceTheOtherChangedIsReloadedNotOverwritten)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kOutroAlterou);
    naFicha(kPropriedade, [&] {
        outroEscrivao("UPDATE vorna_pec.propriedade_rural_distancia SET distancia_terra = 7 "
                      "WHERE id_propriedade_rural_distancia = 9101");
        mudaDistancia(9101, "DISTANCIA_ASFALTO", 12);
        db::Query &q = *form->Distancias->Q_Propriedade_Rural_Distancia;
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DISTANCIA_ASFALTO"))->asFloat(), 10);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DISTANCIA_TERRA"))->asFloat(), 7);
        form->reject();
    });
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("Suas alterações: Distância Asfalto.")))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(distancia(9101), "10.00|7.00");
    semErros();
}

TEST_F(TwoClerks, DistanceDeletedMeanwhileIsNotFoundAndLeavesTheGrid)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kNaoEncontrado);
    naFicha(kPropriedade, [&] {
        outroEscrivao("DELETE FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural_distancia = 9102");
        mudaDistancia(9102, "DISTANCIA_TERRA", 3);
        db::Query &q = *form->Distancias->Q_Propriedade_Rural_Distancia;
        EXPECT_FALSE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"), 9102));
        EXPECT_FALSE(q.updatesPending());
        form->reject();
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(distancia(9102), "");
    semErros();
}

TEST_F(TwoClerks, DocumentTheOtherChangedIsReloadedAndTypedAgain)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, kOutroAlterou);
    naFicha(kPropriedade, [&] {
        noDocumento(902, [&] {
            TF_PropriedadeRuralDetalheDocumentos *doc = form->F_PropriedadeRuralDetalheDocumentos;
            outroEscrivao("UPDATE vorna_pec.propriedade_rural_documentos SET numero = '21' "
                          "WHERE id_propriedade_rural_doctos = 902");
            digita(doc->edtDescricao, QStringLiteral("DEMONSTRATIVO NOVO"));
            doc->B_Grava->click();
            ASSERT_TRUE(doc->isVisible());
            EXPECT_EQ(doc->edtNumero->text(), QStringLiteral("21"));
            EXPECT_EQ(doc->edtDescricao->text(), QStringLiteral("DEMONSTRATIVO"));
            digita(doc->edtDescricao, QStringLiteral("DEMONSTRATIVO NOVO"));
            doc->B_Grava->click();
        });
        form->reject();
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(dialogs.calls().at(0).text.contains(QStringLiteral("Suas alterações: Descrição.")))
        << dialogs.calls().at(0).text.toStdString();
    EXPECT_EQ(documento(902), "DEMONSTRATIVO NOVO|21");
    semErros();
}

TEST_F(TwoClerks, DocumentDeletedMeanwhileIsNotFoundAndLeavesTheList)
{
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, QStringLiteral("Deseja excluir registro?"));
    dialogs.answerMessage(ui::MsgButton::Yes, kNaoEncontrado);
    naFicha(kPropriedade, [&] {
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        outroEscrivao("DELETE FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural_doctos = 902");
        ASSERT_TRUE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 902));
        form->btnExcluirDocumento->click();
        EXPECT_FALSE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 902));
        EXPECT_TRUE(form->Q_Documentos->locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), 901));
        form->reject();
    });
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(documento(902), "");
    semErros();
}

} // namespace
