// The record form's monitoring button against the stand-in monitoring service: a property
// without an open request gets a new one after the priority dialog, an open request is
// refreshed until its verdict, a closed one makes the next click ask again, and every failure
// is told, recorded as the service reported it, and leaves the form in use.
#include "DetailFixture.h"
#include "MonitoringStandIn.h"
#include "WaitDialogDriver.h"

#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "ui/LanguageDispatcher.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBLookupComboBox.h"
#include "ui/data/DBRadioGroup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::MonitoringStandIn;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;
constexpr double kPropriedade = 31;

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kSolicitar = QStringLiteral("Solicitar Monitoramento");
const QString kConsultar = QStringLiteral("Consultar Monitoramento");

class MonitoringRequestTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // Property 31 and its rancher are known to the service; it has no request yet.
        testDb->exec(R"(
UPDATE vorna_pec.propriedade_rural SET codigo_fazenda_integracao = 'FAZ-31', id_integracao_vinculo = 'VIN-31'
 WHERE id_propriedade_rural = 31;
UPDATE vorna_pec.pecuarista SET id_integracao = 'PEC-9'
 WHERE id_entidade = (SELECT id_entidade FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31);
DELETE FROM vorna_pec.ordem_compra_monitoramento
 WHERE id_propriedade_rural = 31
    OR id_ordem_compra_gado IN (SELECT id_ordem_compra_gado FROM vorna_pec.ordem_compra_gado
                                 WHERE id_propriedade_rural = 31);
)");
    }

    void iniciaServico(const QStringList &argumentos)
    {
        service = std::make_unique<MonitoringStandIn>(*testDb, argumentos);
    }

    // Presses the monitoring button. `noDialogo` answers the priority dialog, which must open
    // exactly when it is given.
    void clica(const std::function<void(TF_OrdemCompraDetalhePrioridadeMonitoramento &)> &noDialogo = nullptr)
    {
        TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo = *form->F_OrdemCompraDetalhePrioridadeMonitoramento;
        bool mostrado = false;
        {
            QObject vigia;
            QTimer timer(&vigia);
            QObject::connect(&timer, &QTimer::timeout, &vigia, [&] {
                if (!dialogo.isVisible() || mostrado)
                    return;
                mostrado = true;
                QApplication::setActiveWindow(&dialogo);
                if (noDialogo)
                    noDialogo(dialogo);
                if (dialogo.isVisible()) {
                    ADD_FAILURE() << "the priority dialog was left open";
                    dialogo.reject();
                }
            });
            timer.start(5);
            form->btnIntegracaoNicePlanet->click();
        }
        EXPECT_EQ(mostrado, bool(noDialogo));
        EXPECT_EQ(form->Q_Monitoramento->state(), db::DataSetState::Browse);
        EXPECT_TRUE(form->isVisible());
    }

    // Values of the property's newest request as text (null as ""), joined by '|'.
    std::string ultima(std::initializer_list<const char *> expressoes) const
    {
        std::string lista;
        for (const char *expressao : expressoes)
            lista += (lista.empty() ? "" : " || '|' || ") + std::string("coalesce((") + expressao + ")::text, '')";
        return scalar("SELECT " + lista
                      + " FROM vorna_pec.ordem_compra_monitoramento WHERE id_propriedade_rural = 31"
                        " ORDER BY id_ordem_compra_monitoramento DESC LIMIT 1");
    }
    int solicitacoes() const
    {
        return std::stoi(scalar("SELECT count(*) FROM vorna_pec.ordem_compra_monitoramento"
                                " WHERE id_propriedade_rural = 31"));
    }
    // What the grid shows in its first row under a field.
    QString naGrade(const char *campo) const
    {
        ui::DBGrid *grid = form->cxGridDBBandedTableView1;
        return grid->model()->index(0, grid->columnOfField(QString::fromLatin1(campo))).data().toString();
    }

    std::unique_ptr<MonitoringStandIn> service;
};

TEST_F(MonitoringRequestTest, NewRequestAfterThePriorityDialogIsRefreshedToItsVerdict)
{
    iniciaServico({QStringLiteral("--veredito"), QStringLiteral("bloqueado"), QStringLiteral("--passo-ms"),
                   QStringLiteral("0")});
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    const QString observacao = QStringLiteral("Embarque \"urgente\" — área norte\nligar antes");
    naFicha(kPropriedade, [&] {
        ASSERT_TRUE(form->btnIntegracaoNicePlanet->isEnabled());
        EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kSolicitar);

        dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        clica([&](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) {
            dialogo.rdgPrioridade->button(1)->click();
            dialogo.edtObservacao->setPlainText(observacao);
            dialogo.btnSolicitar->click();
        });
        // The service got the priority and the observation, and the property and rancher as it
        // knows them.
        const std::string chamada = service->ultimaChamada();
        EXPECT_NE(chamada.find(R"({"pecuarista":"PEC-9","propriedade":"FAZ-31","unidade_origem":"CGR-001",)"
                               R"("prioridade":"1","observacoes":"Embarque \"urgente\" — área norte\nligar antes"})"),
                  std::string::npos)
            << chamada;
        EXPECT_EQ(ultima({"id_solicitacao", "situacao_solicitacao", "usuario_solicitacao = session_user",
                          "data_solicitacao IS NOT NULL", "id_ordem_compra_gado IS NULL", "id_monitoramento IS NULL"}),
                  "7001|0|true|true|true|true");
        EXPECT_EQ(naGrade("ID_SOLICITACAO"), QStringLiteral("7001"));
        EXPECT_EQ(naGrade("DESCRICAO_SOLICITACAO"), QStringLiteral("Em Aberto"));
        EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kConsultar);

        // The open request is refreshed, without asking anything, until the service answers.
        struct Passo {
            QString mensagem;
            const char *linha;  // situation, monitoring situation, message
            const char *situacao;
            const char *monitoramento;
            QString dica;
        };
        const Passo passos[] = {
            {QStringLiteral("Solicitação 7001 ainda em análise pelo serviço."), "0||", "Em Aberto", "", kConsultar},
            {kSucesso, "1||", "Em Análise", "", kConsultar},
            {kSucesso, "2|3|", "Respondida", "Bloqueado", kSolicitar},
        };
        for (const Passo &passo : passos) {
            SCOPED_TRACE(passo.situacao);
            dialogs.answerMessage(ui::MsgButton::OK, passo.mensagem);
            clica();
            EXPECT_EQ(ultima({"situacao_solicitacao", "situacao_monitoramento", "mensagem"}), passo.linha);
            EXPECT_EQ(naGrade("DESCRICAO_SOLICITACAO"), QString::fromUtf8(passo.situacao));
            EXPECT_EQ(naGrade("DESCRICAO_MONITORAMENTO"), QString::fromUtf8(passo.monitoramento));
            EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), passo.dica);
        }
        // The verdict and the monitoring's data filled the same row.
        EXPECT_EQ(solicitacoes(), 1);
        EXPECT_EQ(ultima({"id_solicitacao", "id_monitoramento", "link_pdf_resultado", "data_conclusao IS NOT NULL",
                          "data_monitoramento IS NOT NULL", "left(parecer, 10)", "comercializacao", "id_smba"}),
                  "7001|97001|" + service->address() + "/resultado/7001.pdf|true|true|Bloqueado:|0|SMBA-107001");
        EXPECT_EQ(naGrade("ID_MONITORAMENTO"), QStringLiteral("97001"));

        // An answered request is closed: the next click asks for a new one; cancelled, nothing
        // changes.
        clica([](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) {
            // Asked afresh: normal priority and no observation, whatever the last request had.
            EXPECT_EQ(dialogo.rdgPrioridade->value(), QStringLiteral("0"));
            EXPECT_TRUE(dialogo.edtObservacao->toPlainText().isEmpty());
            dialogo.B_Sair->click();
        });
        EXPECT_EQ(solicitacoes(), 1);
        EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kSolicitar);
        EXPECT_EQ(dialogs.pending(), 0u);
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitoringRequestTest, FailuresAreToldAndRecordedAndTheFormStaysInUse)
{
    iniciaServico({QStringLiteral("--passo-ms"), QStringLiteral("0")});
    struct Case {
        const char *name;
        std::string preparo;  // SQL run before the form opens
        std::function<void()> servico;
        bool novo;            // a new request (else the refresh of request 7001, open)
        QString mensagem;     // warned and stored; empty: any message
        const char *linha;    // what the newest request holds afterwards
    };
    const std::string semCar = "UPDATE vorna_pec.propriedade_rural SET numero_car = NULL WHERE id_propriedade_rural = 31";
    const std::string desconhecida = "UPDATE vorna_pec.propriedade_rural SET codigo_fazenda_integracao = NULL"
                                     " WHERE id_propriedade_rural = 31";
    const std::string aberta = "INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                               " id_propriedade_rural, id_solicitacao, situacao_solicitacao)"
                               " VALUES (8801, 31, '7001', 1)";
    const Case cases[] = {
        {"no CAR", semCar, nullptr, true, QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"),
         "|3|Monitoramento Propriedade Rural - CAR não Informado"},
        {"a property the service does not know", desconhecida, nullptr, true,
         QStringLiteral("Propriedade Rural não encontrado para este domínio!"),
         "|3|Propriedade Rural não encontrado para este domínio!"},
        {"the service answers 500 to a refresh", aberta, [this] { service->setModo("erro500"); }, false, QString(),
         "7001|1|"},
        {"the service is down", "", [this] { service->stop(); }, true, QString(), nullptr},
    };
    const std::string car = scalar("SELECT numero_car FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testDb->exec("DELETE FROM vorna_pec.ordem_compra_monitoramento WHERE id_propriedade_rural = 31;"
                     "UPDATE vorna_pec.propriedade_rural SET codigo_fazenda_integracao = 'FAZ-31', numero_car = '"
                     + car + "' WHERE id_propriedade_rural = 31");
        if (!c.preparo.empty())
            testDb->exec(c.preparo);
        if (c.servico)
            c.servico();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, c.mensagem);
        escolhePecuarista(kPecuarista);
        naFicha(kPropriedade, [&] {
            if (c.novo)
                clica([](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) { dialogo.btnSolicitar->click(); });
            else
                clica();
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Warning);
            const std::string aviso = dialogs.calls().at(0).text.toStdString();
            const std::string esperado = c.linha ? c.linha : "|3|" + aviso;
            EXPECT_EQ(ultima({"id_solicitacao", "situacao_solicitacao", "mensagem"}), esperado);
            EXPECT_EQ(solicitacoes(), 1);
            EXPECT_EQ(naGrade("DESCRICAO_SOLICITACAO"),
                      c.novo ? QStringLiteral("Dados Insuficientes") : QStringLiteral("Em Análise"));
            EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kConsultar);
            EXPECT_TRUE(form->btnIntegracaoNicePlanet->isEnabled());
            form->reject();
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(MonitoringRequestTest, ThePriorityDialogNamesThePropertyBeingRequested)
{
    // The host's list of another purchase's properties, which is not what this request is for.
    testDb->exec("DELETE FROM vorna.clausula_in WHERE chave = 26;"
                 "INSERT INTO vorna.clausula_in (chave, numero) VALUES (26, 5), (26, 7)");
    const QString nome =
        QString::fromStdString(scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31"));
    ASSERT_FALSE(nome.isEmpty());
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        clica([&](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) {
            EXPECT_TRUE(dialogo.pnlPropriedade->isVisible());
            EXPECT_TRUE(dialogo.txtPropriedade->isVisible());
            EXPECT_FALSE(dialogo.cmbPropriedade->isVisible());
            EXPECT_EQ(dialogo.txtPropriedade->text(), QStringLiteral("31 - ") + nome);
            EXPECT_EQ(dialogo.propriedadeMostrada().toDouble(), kPropriedade);
            dialogo.B_Sair->click();
        });
        EXPECT_EQ(solicitacoes(), 0);
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitoringRequestTest, ARowTheDatabaseRefusesIsShownAndTheListIsReadAgain)
{
    iniciaServico({QStringLiteral("--passo-ms"), QStringLiteral("0")});
    testDb->exec("ALTER TABLE vorna_pec.ordem_compra_monitoramento ADD CONSTRAINT recusa_teste"
                 " CHECK (id_solicitacao <> '7001')");
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    const auto solicita = [](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) { dialogo.btnSolicitar->click(); };
    naFicha(kPropriedade, [&] {
        dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        clica(solicita);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.at(0).contains(QLatin1String("recusa_teste"))) << errors.at(0).toStdString();
        EXPECT_EQ(solicitacoes(), 0);
        EXPECT_EQ(form->cxGridDBBandedTableView1->model()->rowCount(), 0);
        EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kSolicitar);

        // The next click works as ever.
        errors.clear();
        testDb->exec("ALTER TABLE vorna_pec.ordem_compra_monitoramento DROP CONSTRAINT recusa_teste");
        dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        clica(solicita);
        EXPECT_EQ(ultima({"id_solicitacao", "situacao_solicitacao"}), "7002|0");
        EXPECT_EQ(naGrade("ID_SOLICITACAO"), QStringLiteral("7002"));
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitoringRequestTest, TheNewestRequestOfAPurchaseOrderIsRefreshedLikeOneMadeHere)
{
    iniciaServico({});
    testDb->exec(R"(
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario,
                                         id_propriedade_rural)
SELECT 9001, 1, id_entidade, id_propriedade_rural FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31;
INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,
                                                  id_solicitacao, situacao_solicitacao)
VALUES (8801, 9001, '6123', 1);
)");
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::OK);
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        clica();
        EXPECT_EQ(service->ultimaChamada().rfind("GET\n/api/v1/solicitacao/consulta/6123\n", 0), 0u)
            << service->ultimaChamada();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls().at(0).type, ui::MsgType::Warning);
        // Not confirmed by the service: the request stays as it was.
        EXPECT_EQ(scalar("SELECT concat_ws('|', id_solicitacao, situacao_solicitacao, coalesce(mensagem, '-'))"
                         " FROM vorna_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 8801"),
                  "6123|1|-");
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitoringRequestTest, AStillOpenRequestIsToldAsNewsInTheClerksLanguage)
{
    iniciaServico({QStringLiteral("--passo-ms"), QStringLiteral("0"), QStringLiteral("--adota-solicitacoes")});
    testDb->exec("INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                 " id_propriedade_rural, id_solicitacao, situacao_solicitacao, mensagem)"
                 " VALUES (8801, 31, '7001', 0, 'Falha antiga')");
    ui::LanguageDispatcher idioma;
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        struct Caso {
            int idioma;
            const char *numero; // a request the service takes up as made now
            QString mensagem;
        };
        const Caso casos[] = {
            {ui::LanguageDispatcher::Portuguese, "7001", QStringLiteral("Solicitação 7001 ainda em análise pelo serviço.")},
            {ui::LanguageDispatcher::English, "7002", QStringLiteral("Request 7002 still under analysis by the service.")},
        };
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.numero);
            idioma.setActiveLanguage(caso.idioma);
            testDb->exec(std::string("UPDATE vorna_pec.ordem_compra_monitoramento SET id_solicitacao = '")
                         + caso.numero + "' WHERE id_ordem_compra_monitoramento = 8801");
            dialogs.answerMessage(ui::MsgButton::OK, caso.mensagem);
            clica();
            ASSERT_FALSE(dialogs.calls().empty());
            EXPECT_EQ(dialogs.calls().back().type, ui::MsgType::Information);
            EXPECT_EQ(dialogs.calls().back().text, caso.mensagem);
            // Still open, without the old failure: the next click refreshes it again.
            EXPECT_EQ(ultima({"id_solicitacao", "situacao_solicitacao", "mensagem"}), std::string(caso.numero) + "|0|");
            EXPECT_EQ(form->btnIntegracaoNicePlanet->toolTip(), kConsultar);
        }
        idioma.setActiveLanguage(ui::LanguageDispatcher::Portuguese);
        form->reject();
    });
    EXPECT_EQ(scalar("SELECT situacao || '|' || mensagem_retorno FROM vorna_mat.integracao_log"
                     " ORDER BY id_integracao_log DESC LIMIT 1"),
              "Executada|Solicitação 7002 ainda em análise pelo serviço.");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MonitoringRequestTest, WhileTheServiceIsSlowTheFormLivesAndCancelarLeavesEverythingAsItWas)
{
    // The service answers after twenty seconds; the operation may take a minute.
    iniciaServico({QStringLiteral("--modo"), QStringLiteral("lento"), QStringLiteral("--atraso-ms"),
                   QStringLiteral("20000")});
    qputenv("VORNA_MONITORING_TIMEOUT", "60");
    testDb->exec("INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                 " id_propriedade_rural, id_solicitacao, situacao_solicitacao)"
                 " VALUES (8801, 31, '7001', 1)");
    const std::string logAntes = scalar("SELECT count(*) FROM vorna_mat.integracao_log");
    ScriptedDialogs dialogs; // no message may show
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        for (const bool novo : {false, true}) {
            SCOPED_TRACE(novo ? "a new request" : "a refresh");
            if (novo)
                testDb->exec("UPDATE vorna_pec.ordem_compra_monitoramento SET situacao_solicitacao = 3");
            const std::string antes = ultima({"id_solicitacao", "situacao_solicitacao", "mensagem"});
            vorna::test::WaitDialogDriver clerk(form);
            if (novo)
                clica([](TF_OrdemCompraDetalhePrioridadeMonitoramento &dialogo) { dialogo.btnSolicitar->click(); });
            else
                clica();
            EXPECT_EQ(clerk.dialogsShown(), 1);
            EXPECT_EQ(clerk.text(), QStringLiteral("Aguardando o serviço de monitoramento..."));
            EXPECT_TRUE(clerk.modal());
            // The form's timers ran and the form repainted while the service kept it waiting.
            EXPECT_GE(clerk.ticksSeen(), 3);
            EXPECT_GE(clerk.repaintsSeen(), 2);
            EXPECT_TRUE(clerk.cancelled());
            EXPECT_EQ(ultima({"id_solicitacao", "situacao_solicitacao", "mensagem"}), antes);
            EXPECT_EQ(solicitacoes(), 1);
            EXPECT_TRUE(form->btnIntegracaoNicePlanet->isEnabled());
        }
        EXPECT_TRUE(dialogs.calls().empty());
        form->reject();
    });
    // Nothing of the cancelled operations in the log.
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_mat.integracao_log"), logAntes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
