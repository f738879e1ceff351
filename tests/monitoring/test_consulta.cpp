// Lookups on the monitoring service: a rancher by CPF/CNPJ, a property by CAR number with its
// owner found by the owner's document or, failing that, by the property's links.
#include "CadastroFixture.h"

using namespace monitoringtest;

namespace {

// In the kit: purchase order 1 is of the owner of property 8 (CPF 811.307.335-30); order 4 of
// the owner of property 32, whose rancher row holds a CNPJ and whose entity a CPF.
const std::string kCarOrdem1 = "TO-1716109-C94E5427E72B420CAA7177A96EC144F9";
const std::string kCarOrdem4 = "MT-5100201-8F19C7EA4ED65E073081963119BB5078";

} // namespace

TEST_F(CadastroTest, ARancherIsLookedUpByItsDocument)
{
    tNicePlanetAPI inicio(m_database);
    const QString id = registraPecuarista(inicio, "811.307.335-30", "Maria");

    tNicePlanetAPI cliente(m_database);
    const TPecuarista achado = cliente.listarPecuarista(QStringLiteral("81130733530"), QStringLiteral("12"));
    EXPECT_EQ(achado.idPecuarista, id);
    EXPECT_EQ(achado.status, QStringLiteral("Ativo"));
    EXPECT_EQ(ultimaLinha(), linha("pecuarista", "Ordem Compra Gado - 12|OC 12|Executada|"));
    EXPECT_EQ(ultimoEnvio(), R"({"cpf":"81130733530"})");
    EXPECT_EQ(coluna("identificador", 1), "OC - 12") << "the lookup logs in under the order";

    const TPecuarista ausente = cliente.listarPecuarista(QStringLiteral("010.035.159-08"), QStringLiteral("12"));
    EXPECT_EQ(ausente.idPecuarista, QString());
    EXPECT_EQ(ausente.status, QString());
    EXPECT_EQ(ultimaLinha(), linha("pecuarista", "Ordem Compra Gado - 12|OC 12|Falha na Execução|Pecuarista não "
                                                 "localizado!"));

    // Without a document nothing goes out and nothing is logged.
    const int linhas = linhasDoLog();
    EXPECT_EQ(cliente.listarPecuarista(QString(), QStringLiteral("12")).status, QStringLiteral("CPF não Informado"));
    EXPECT_EQ(linhasDoLog(), linhas);

    // A refusal or a failed exchange comes back in the status; a reply that is no list at all
    // is a failure, logged first.
    modoCadastro("erro500");
    const TPecuarista falhou = cliente.listarPecuarista(QStringLiteral("81130733530"), QStringLiteral("12"));
    EXPECT_EQ(falhou.idPecuarista, QString());
    EXPECT_EQ(falhou.status, QStringLiteral("Listar Pecuarista - O serviço de monitoramento respondeu com o erro "
                                            "HTTP 500. - CPF: 81130733530"));
    EXPECT_EQ(ultimaLinha(), linha("pecuarista", "Ordem Compra Gado - 12|OC 12|Falha na Execução|"));
    const std::pair<const char *, QString> estragados[] = {
        {"html", QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON.")},
        {"truncado", QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON.")},
        {"tipos-errados", QStringLiteral("A resposta do serviço de monitoramento traz o membro \"id\" num formato "
                                         "inesperado.")},
    };
    for (const auto &[modo, mensagem] : estragados) {
        SCOPED_TRACE(modo);
        modoCadastro(modo);
        try {
            cliente.listarPecuarista(QStringLiteral("81130733530"), QStringLiteral("12"));
            ADD_FAILURE() << "a reply that is no list was taken";
        } catch (const NicePlanetError &e) {
            EXPECT_EQ(e.message(), mensagem);
        }
        EXPECT_EQ(ultimaLinha(), linha("pecuarista", "Ordem Compra Gado - 12|OC 12|Falha na Execução|")
                                     + mensagem.toStdString());
    }
}

TEST_F(CadastroTest, APropertyIsLookedUpByItsCarWithItsOwner)
{
    tNicePlanetAPI inicio(m_database);
    const QString dono = registraPecuarista(inicio, "811.307.335-30", "Dono");
    const QString propriedade = registraPropriedade(inicio, kCarOrdem1, "Fazenda Um");

    // The owner found by the document the register keeps for the order's owner.
    tNicePlanetAPI cliente(m_database);
    const int antes = linhasDoLog();
    const TPropriedade achada = cliente.listarPropriedade(q(kCarOrdem1), QStringLiteral("1"), QString());
    EXPECT_EQ(achada.idPropriedade, propriedade);
    EXPECT_EQ(achada.status, QStringLiteral("Ativa"));
    EXPECT_EQ(achada.pecuarista.idPecuarista, dono);
    EXPECT_EQ(achada.jsonEnvio.toStdString(), (json{{"car", kCarOrdem1}}.dump()));
    // Login, the property, login, the rancher.
    EXPECT_EQ(linhasDoLog(), antes + 4);
    EXPECT_EQ(coluna("id_integracao_recurso || '|' || situacao", 2), idRecurso("propriedade") + "|Executada");
    EXPECT_EQ(ultimoEnvio(), R"({"cpf":"811.307.335-30"})");

    // A rancher registered under another document is found through the property's link. The
    // owner of order 4 is written as the CNPJ of the rancher row, not the entity's CPF.
    const QString outroDono = registraPecuarista(inicio, "460.353.203-25", "Outro");
    const QString quatro = registraPropriedade(inicio, kCarOrdem4, "Fazenda Quatro");
    QString retorno;
    const json vinculo{{"pecuarista", outroDono.toStdString()}, {"propriedade", quatro.toStdString()}};
    ASSERT_EQ(inicio.inserirVinculo(QStringLiteral("4"), corpo(vinculo), retorno).status, QString());
    // The caller's token spares the property's login.
    const QString token = cliente.autenticacao(QStringLiteral("4"), QStringLiteral("OC")).token;
    const int antesDoVinculo = linhasDoLog();
    const TPropriedade porVinculo = cliente.listarPropriedade(q(kCarOrdem4), QStringLiteral("4"), token);
    EXPECT_EQ(porVinculo.idPropriedade, quatro);
    EXPECT_EQ(porVinculo.pecuarista.idPecuarista, outroDono);
    // The property, login, the rancher not found, the links.
    EXPECT_EQ(linhasDoLog(), antesDoVinculo + 4);
    EXPECT_EQ(coluna("json_envio", 1), R"({"cpf":"07.654.094/0001-61"})");
    EXPECT_EQ(ultimaLinha(), linha("vinculos", "Ordem Compra Gado - 4|OC 4|Executada|"));
    EXPECT_EQ(ultimoEnvio(), "/" + quatro.toStdString());
    EXPECT_EQ(ultimaRota(), "GET /api/v1/vinculos/" + quatro.toStdString());
    EXPECT_FALSE(q(textoDoLog()).contains(token));
}

TEST_F(CadastroTest, APropertyNotFoundOrAReplyThatIsNoListIsAFailureToTheCaller)
{
    tNicePlanetAPI inicio(m_database);
    registraPropriedade(inicio, kCarOrdem1, "Fazenda Um");
    struct Caso {
        const char *modo;
        std::string car;
        QString mensagem;
    };
    const QString naoLista = QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON.");
    const Caso casos[] = {
        {"", "XX-0000000-\"aspas\"",
         QStringLiteral("Propriedade não encontrada para o car XX-0000000-\"aspas\"! Por forvor verifique")},
        {"erro500", kCarOrdem1,
         QStringLiteral("Listar Propriedade - O serviço de monitoramento respondeu com o erro HTTP 500. - CAR: ")
             + q(kCarOrdem1)},
        {"json-invalido", kCarOrdem1, naoLista},
        {"enorme", kCarOrdem1,
         QStringLiteral("Listar Propriedade - A resposta do serviço de monitoramento é grande demais. - CAR: ")
             + q(kCarOrdem1)},
        {"tipos-errados", kCarOrdem1,
         QStringLiteral("A resposta do serviço de monitoramento traz o membro \"id\" num formato inesperado.")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.modo);
        modoCadastro(caso.modo);
        tNicePlanetAPI cliente(m_database);
        try {
            cliente.listarPropriedade(q(caso.car), QStringLiteral("1"), QString());
            ADD_FAILURE() << "the lookup did not fail";
        } catch (const NicePlanetError &e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        EXPECT_EQ(ultimaLinha(), linha("propriedade", "Ordem Compra Gado - 1|OC 1|Falha na Execução|")
                                     + caso.mensagem.toStdString());
        EXPECT_EQ(json::parse(ultimoEnvio()).value("car", ""), caso.car);
    }
}
