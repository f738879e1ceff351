// The monitoring of a property through the stand-in service: a new request carries its priority
// and observation and comes back open with its number and date; refreshes follow it to its
// verdict and read the monitoring; every failure ends in its message, the request's situation,
// a warning and a log row, with the secrets kept out of the log.
#include "MonitoringFixture.h"
#include "ScriptedDialogs.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>

using namespace monitoringtest;
using json = nlohmann::ordered_json;

namespace {

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kCar = QStringLiteral("MT-5107925-3F2A9C1D7E4B4A0B8C6D5E4F3A2B1C0D");
// In the kit, property 12 has its own and its rancher's identifiers at the service.
const QString kPropriedade = QStringLiteral("12");

class MonitoramentoTest : public MonitoringTest {
protected:
    TMonitoramento obter(tNicePlanetAPI &cliente, const QString &idSolicitacao, const QString &prioridade = QStringLiteral("0"),
                         const QString &observacao = QStringLiteral(" "), const QString &propriedade = kPropriedade,
                         const QString &car = kCar)
    {
        return cliente.obterMonitoramento(car, QStringLiteral("U01"), QStringLiteral("0"), idSolicitacao, true,
                                          prioridade, observacao, propriedade);
    }
    TMonitoramento obter(const QString &idSolicitacao, const QString &prioridade = QStringLiteral("0"),
                         const QString &observacao = QStringLiteral(" "), const QString &propriedade = kPropriedade,
                         const QString &car = kCar)
    {
        tNicePlanetAPI cliente(m_database);
        return obter(cliente, idSolicitacao, prioridade, observacao, propriedade, car);
    }

    // A request the service has taken; its number.
    QString novaSolicitacao()
    {
        m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        const TMonitoramento r = obter(QString());
        EXPECT_FALSE(r.idSolicitacao.isEmpty()) << r.smessage.toStdString();
        return r.idSolicitacao;
    }

    // The log row written last: resource | identifier | key | situation | message.
    std::string ultimaLinha(int deTras = 0) const
    {
        return scalar("SELECT concat_ws(' | ', id_integracao_recurso, identificador, chave, situacao,"
                      " mensagem_retorno) FROM vorna_mat.integracao_log ORDER BY id_integracao_log DESC OFFSET "
                      + std::to_string(deTras) + " LIMIT 1");
    }
    json retornoDaUltimaLinha() const
    {
        return json::parse(scalar("SELECT json_retorno FROM vorna_mat.integracao_log"
                                  " ORDER BY id_integracao_log DESC LIMIT 1"),
                           nullptr, false);
    }
    // The body of the last call the service took.
    json corpoRecebido()
    {
        const QStringList linhas = QString::fromStdString(m_service->ultimaChamada()).split(QLatin1Char('\n'));
        return json::parse(linhas.value(3).toStdString(), nullptr, false);
    }

    void TearDown() override
    {
        // Neither the password nor a token in any row of the log.
        const QString log = QString::fromStdString(textoDoLog());
        EXPECT_FALSE(log.contains(QLatin1String(kSenha)));
        static const QRegularExpression token(QStringLiteral("\"X-Token\"\\s*:\\s*\"(?!\\*\\*\\*\")"));
        EXPECT_FALSE(token.match(log).hasMatch()) << log.toStdString();
        EXPECT_EQ(m_dialogs.pending(), 0u);
        MonitoringTest::TearDown();
    }

    vorna::test::ScriptedDialogs m_dialogs;
};

} // namespace

TEST_F(MonitoramentoTest, ANewRequestCarriesItsPriorityAndObservationAndComesBackOpen)
{
    // Accents, quotes, a tab, a line break and other control characters.
    const QString observacao = QStringLiteral("Fazenda São João – \"sede\"\tlote 3\nconferir c/ Sr. D'Ávila \x01\x1f\\");
    int linhas = linhasDoLog();
    for (const char *prioridade : {"0", "1"}) {
        SCOPED_TRACE(prioridade);
        m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        const TMonitoramento r = obter(QString(), QString::fromLatin1(prioridade), observacao);
        EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Information);

        // What reached the service: valid JSON, every member a string, in order.
        const json corpo = corpoRecebido();
        ASSERT_TRUE(corpo.is_object());
        EXPECT_EQ(corpo, (json{{"pecuarista", "500012"}, {"propriedade", "700012"}, {"unidade_origem", "U01"},
                               {"prioridade", prioridade}, {"observacoes", observacao.toStdString()}}));

        // The request as the service took it.
        const json resposta = retornoDaUltimaLinha();
        ASSERT_TRUE(resposta.is_object());
        EXPECT_EQ(r.idSolicitacao.toStdString(), resposta["insert_id"].dump());
        EXPECT_EQ(r.data_solicitacao.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
                  resposta["data_solicitacao"].get<std::string>());
        EXPECT_FALSE(r.data_conclusao.isValid());
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("0"));
        EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Em Aberto"));
        EXPECT_EQ(r.status_servico, QStringLiteral("success"));
        EXPECT_TRUE(r.smessage.isEmpty());
        EXPECT_TRUE(r.monitoramento.isEmpty());

        // The login and the request, each a row; the request's under its number.
        linhas += 2;
        EXPECT_EQ(linhasDoLog(), linhas);
        EXPECT_EQ(ultimaLinha(), idRecurso("solicitacao") + " | Ordem Compra Gado - 0 | idSolicitacao: "
                                     + r.idSolicitacao.toStdString() + " | Executada | " + kSucesso.toStdString());
        EXPECT_EQ(ultimaLinha(1), idRecurso("autenticacao") + " | OC - 0 | OC 0 | Executada");
        EXPECT_EQ(json::parse(scalar("SELECT json_envio FROM vorna_mat.integracao_log ORDER BY id_integracao_log"
                                     " DESC LIMIT 1")),
                  corpo);
    }
}

TEST_F(MonitoramentoTest, RefreshesFollowTheRequestToItsVerdictAndReadTheMonitoring)
{
    struct Caso {
        const char *veredito;
        const char *situacao;
        const char *descricao;
    };
    const Caso casos[] = {
        {"liberado", "1", "Liberado"},
        {"alerta", "2", "Alerta"},
        {"bloqueado", "3", "Bloqueado"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.veredito);
        m_service->controle(std::string("veredito=") + caso.veredito);
        const QString id = novaSolicitacao();

        // Still open: no monitoring yet. That is news, not a failure: told as information and
        // logged as done, and the request comes back open.
        const QString emAnalise = QStringLiteral("Solicitação %1 ainda em análise pelo serviço.").arg(id);
        m_dialogs.answerMessage(ui::MsgButton::OK, emAnalise);
        TMonitoramento r = obter(id);
        EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Information);
        EXPECT_EQ(m_dialogs.calls().back().text, emAnalise);
        EXPECT_EQ(r.idSolicitacao, id);
        EXPECT_TRUE(r.smessage.isEmpty()) << r.smessage.toStdString();
        EXPECT_EQ(r.status_servico, QStringLiteral("success"));
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("0"));
        EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Em Aberto"));
        EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
        EXPECT_TRUE(r.status_monitoramento_descricao.isEmpty());
        EXPECT_EQ(ultimaLinha(), idRecurso("monitoramento") + " | Ordem Compra Gado - 0 | idSolicitacao: "
                                     + id.toStdString() + " | Executada | " + emAnalise.toStdString());

        // Under analysis: a monitoring without verdict; a member given as null reads empty.
        m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        r = obter(id);
        EXPECT_TRUE(r.smessage.isEmpty()) << r.smessage.toStdString();
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("1"));
        EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Em Análise"));
        EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
        EXPECT_EQ(r.status_monitoramento_descricao, QStringLiteral("Em Aberto"));
        EXPECT_FALSE(r.monitoramento.isEmpty());
        EXPECT_FALSE(r.bioma.isEmpty());
        EXPECT_TRUE(r.anotacoes.isEmpty());
        EXPECT_TRUE(r.pdf.isEmpty());
        EXPECT_FALSE(r.data_monitoramento.isValid());

        // Answered: the verdict and every member of the monitoring.
        const int linhas = linhasDoLog();
        m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
        r = obter(id);
        EXPECT_EQ(r.idSolicitacao, id);
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("2"));
        EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Respondida"));
        EXPECT_EQ(r.status_monitoramento, QString::fromLatin1(caso.situacao));
        EXPECT_EQ(r.status_monitoramento_descricao, QString::fromUtf8(caso.descricao));
        EXPECT_EQ(r.status_servico, QStringLiteral("success"));
        EXPECT_TRUE(r.data_conclusao.isValid());

        const json m = retornoDaUltimaLinha().at(0);
        const std::pair<const char *, const QString *> membros[] = {
            {"id", &r.monitoramento},
            {"biomas", &r.bioma},
            {"latitude", &r.latitude},
            {"longitude", &r.longitude},
            {"coordenadas_alteradas", &r.coordenadas_alteradas},
            {"tipo_monitoramento", &r.tipo_monitoramento},
            {"analista", &r.analista},
            {"anotacoes", &r.anotacoes},
            {"status", &r.status},
            {"latitudeDecimal", &r.latitudeDecimal},
            {"longitudeDecimal", &r.longitudeDecimal},
            {"id_smba", &r.id_smba},
            {"nao_teve_comercializacao", &r.nao_teve_comercializacao},
            {"user_alteracao_partida", &r.user_alteracao_partida},
            {"blockChainHash", &r.blockChainHash},
            {"analise_cartografica_complemento", &r.analise_cartografica_complemento},
            {"analise_cartografica_parecer", &r.analise_cartografica_parecer},
            // The monitoring's opinion replaces the request's.
            {"parecer", &r.parecer},
        };
        for (const auto &[nome, campo] : membros) {
            EXPECT_FALSE(campo->isEmpty()) << nome;
            EXPECT_EQ(campo->toStdString(), m.at(nome).get<std::string>()) << nome;
        }
        const auto data = [](const QDateTime &d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        EXPECT_EQ(data(r.data_monitoramento).toStdString(), m.at("data_monitoramento").get<std::string>());
        EXPECT_EQ(data(r.data_cadastro_partida).toStdString(), m.at("data_cadastro_partida").get<std::string>());
        // The address comes with its slashes escaped by backslashes.
        EXPECT_TRUE(QString::fromStdString(m.at("PDF").get<std::string>()).contains(QLatin1Char('\\')));
        EXPECT_EQ(r.pdf.toStdString(), m_service->address() + "/resultado/" + id.toStdString() + ".pdf");

        // The query of the request and the monitoring, each a row, beside the login's.
        EXPECT_EQ(linhasDoLog(), linhas + 3);
        const std::string resto = " | Ordem Compra Gado - 0 | idSolicitacao: " + id.toStdString() + " | Executada | "
            + kSucesso.toStdString();
        EXPECT_EQ(ultimaLinha(1), idRecurso("solicitacao_consulta") + resto);
        EXPECT_EQ(ultimaLinha(), idRecurso("monitoramento") + resto);
        EXPECT_EQ(scalar("SELECT json_envio FROM vorna_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1"),
                  "idSolicitacao: " + id.toStdString());
    }

    // Insufficient data closes the request without monitoring, with the request's opinion.
    m_service->controle("veredito=insuficiente");
    const QString id = novaSolicitacao();
    for (int i = 0; i < 2; ++i) {
        m_dialogs.answerMessage();
        obter(id);
    }
    m_dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Dados insuficientes"));
    const TMonitoramento r = obter(id);
    EXPECT_EQ(r.idSolicitacao, id);
    EXPECT_EQ(r.status_solicitacao, QStringLiteral("3"));
    EXPECT_TRUE(r.smessage.startsWith(QStringLiteral("Dados insuficientes: o CAR"))) << r.smessage.toStdString();
    EXPECT_EQ(r.parecer, r.smessage);
    EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
    EXPECT_EQ(ultimaLinha(), idRecurso("monitoramento") + " | Ordem Compra Gado - 0 | idSolicitacao: "
                                 + id.toStdString() + " | Falha | " + r.smessage.toStdString());
}

TEST_F(MonitoramentoTest, TheServicesDatesAreThePlantsLocalTimeWhateverZoneItsMachineKeeps)
{
    // The stand-in on a machine kept in Tokyo's time, twelve hours from the plant's.
    const QByteArray zonaAntes = qgetenv("TZ");
    const auto restaura = qScopeGuard([&] {
        if (zonaAntes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes);
    });
    qputenv("TZ", "Asia/Tokyo");
    m_service.reset();
    m_service = std::make_unique<MonitoringStandIn>(QLatin1String(kUsuario), QLatin1String(kSenha),
                                                    QLatin1String(kDominio));
    apontaPara(m_service->address());
    m_service->controle("veredito=liberado");

    // Minutes between a date of the service and the plant's clock now, both as read on a wall.
    const auto minutosDoRelogioDaPlanta = [](const QDateTime &data) {
        const QDateTime planta =
            QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(QByteArrayLiteral("America/Sao_Paulo")));
        const QDateTime parede(planta.date(), planta.time(), Qt::UTC);
        return std::abs(QDateTime(data.date(), data.time(), Qt::UTC).secsTo(parede)) / 60;
    };
    m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
    const TMonitoramento nova = obter(QString());
    ASSERT_FALSE(nova.idSolicitacao.isEmpty()) << nova.smessage.toStdString();
    EXPECT_LT(minutosDoRelogioDaPlanta(nova.data_solicitacao), 10) << nova.data_solicitacao.toString().toStdString();
    TMonitoramento r;
    for (int consulta = 0; consulta < 3; ++consulta) {
        m_dialogs.answerMessage();
        r = obter(nova.idSolicitacao);
    }
    ASSERT_EQ(r.status_solicitacao, QStringLiteral("2")) << r.smessage.toStdString();
    for (const QDateTime &data : {r.data_conclusao, r.data_monitoramento, r.data_cadastro_partida}) {
        ASSERT_TRUE(data.isValid());
        EXPECT_LT(minutosDoRelogioDaPlanta(data), 10) << data.toString().toStdString();
    }
}

TEST_F(MonitoramentoTest, EveryFailureOfANewRequestEndsAsInsufficientDataWithItsMessage)
{
    const QString http = QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP ");
    const QString naoObjeto = QStringLiteral("A resposta do serviço de monitoramento não é um objeto JSON.");
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString mensagem;  // the start of it
        // Rows: the login's and the operation's, or none when nothing was sent.
        int linhas = 2;
        std::string recurso = "solicitacao";
        QString propriedade = kPropriedade;
        QString car = kCar;
        QString prioridade = QStringLiteral("1");
    };
    auto modo = [this](const std::string &m) {
        return [this, m] { m_service->controle("modo=" + m + "&recurso=solicitacao"); };
    };
    auto nada = [] {};
    const Caso casos[] = {
        {"refused connection", [this] { apontaPara("http://127.0.0.1:1"); },
         QStringLiteral("Não foi possível comunicar com o serviço de monitoramento"), 2, "autenticacao"},
        {"refused login",
         [this] { m_testDb.exec("UPDATE vorna_mat.integracao_api SET senha = 'errada' WHERE nome = 'SMGEO'"); },
         http + QStringLiteral("401: Usuário ou senha inválidos."), 2, "autenticacao"},
        {"login answered with HTML", [this] { m_service->controle("modo=html&recurso=autenticacao"); },
         QStringLiteral("Autenticação SMGEO - ") + naoObjeto, 2, "autenticacao"},
        {"time out", modo("lento"), QStringLiteral("O serviço de monitoramento não respondeu a tempo.")},
        {"connection dropped", modo("fecha"), QStringLiteral("Não foi possível comunicar com o serviço")},
        {"401", modo("erro401"), http + QStringLiteral("401: Token inválido ou expirado.")},
        {"500", modo("erro500"), http + QStringLiteral("500.")},
        {"HTML page", modo("html"), naoObjeto},
        {"malformed JSON", modo("json-invalido"), naoObjeto},
        {"truncated JSON", modo("truncado"), naoObjeto},
        {"a list in place of an object", modo("forma-errada"), naoObjeto},
        {"members missing", modo("sem-membros"),
         QStringLiteral("A resposta do serviço de monitoramento não traz o número da solicitação.")},
        {"members of the wrong type", modo("tipos-errados"),
         QStringLiteral("A resposta do serviço de monitoramento traz uma situação da solicitação inválida.")},
        {"a reply of 10 MB", modo("enorme"), QStringLiteral("A resposta do serviço de monitoramento é grande demais.")},
        {"refused by the service", nada, QStringLiteral("Prioridade inválida: use 0 (normal) ou 1 (urgente)."), 2,
         "solicitacao", kPropriedade, kCar, QStringLiteral("2")},
        {"property without identifier", nada, QStringLiteral("Propriedade Rural não encontrado para este domínio!"),
         2, "autenticacao", QStringLiteral("3")},
        {"property without rancher", nada, QStringLiteral("Vínculo não localizado para a propriedade CAR ") + kCar, 2,
         "autenticacao", QStringLiteral("8")},
        {"property not a number", nada, QStringLiteral("'x' não é um número válido."), 2, "autenticacao",
         QStringLiteral("x")},
        {"no CAR", nada, QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"), 0, "", kPropriedade,
         QStringLiteral("  ")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        m_service->controle("modo=normal");
        apontaPara(m_service->address());
        m_testDb.exec(std::string("UPDATE vorna_mat.integracao_api SET senha = '") + kSenha
                      + "' WHERE nome = 'SMGEO'");
        caso.prepara();
        const int linhas = linhasDoLog();

        m_dialogs.answerMessage(ui::MsgButton::OK, caso.mensagem);
        const TMonitoramento r = obter(QString(), caso.prioridade, QStringLiteral("obs"), caso.propriedade, caso.car);
        EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
        EXPECT_TRUE(r.smessage.startsWith(caso.mensagem)) << r.smessage.toStdString();
        EXPECT_EQ(r.status_servico, r.smessage);
        EXPECT_TRUE(r.idSolicitacao.isEmpty());
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("3"));
        EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
        EXPECT_FALSE(r.data_solicitacao.isValid());

        EXPECT_EQ(linhasDoLog(), linhas + caso.linhas);
        if (caso.linhas > 0) {
            EXPECT_EQ(ultimaLinha(), idRecurso(caso.recurso) + " | Ordem Compra Gado - 0 | OC 0 | Falha | "
                                         + r.smessage.toStdString());
        }
    }
}

TEST_F(MonitoramentoTest, EveryFailureOfARefreshEndsWithItsMessage)
{
    const QString http = QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP ");
    const QString naoLista = QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON.");
    struct Caso {
        const char *nome;
        std::string recurso;  // the one misbehaving
        std::string modo;
        QString mensagem;
        // A failure after the service confirmed the request brings its number back.
        bool confirmada;
    };
    const Caso casos[] = {
        {"query times out", "solicitacao_consulta", "lento",
         QStringLiteral("O serviço de monitoramento não respondeu a tempo."), false},
        {"query answers 500", "solicitacao_consulta", "erro500", http + QStringLiteral("500."), false},
        {"query answers HTML", "solicitacao_consulta", "html", naoLista, false},
        {"query truncated", "solicitacao_consulta", "truncado", naoLista, false},
        {"query answers an object", "solicitacao_consulta", "forma-errada", naoLista, false},
        {"query with a situation of the wrong type", "solicitacao_consulta", "tipos-errados",
         QStringLiteral("A resposta do serviço de monitoramento traz uma situação da solicitação inválida."), false},
        {"query of 10 MB", "solicitacao_consulta", "enorme",
         QStringLiteral("A resposta do serviço de monitoramento é grande demais."), false},
        {"monitoring answers 401", "monitoramento", "erro401", http + QStringLiteral("401: Token inválido ou expirado."),
         true},
        {"monitoring drops the connection", "monitoramento", "fecha",
         QStringLiteral("Não foi possível comunicar com o serviço"), true},
        {"monitoring malformed", "monitoramento", "json-invalido", naoLista, true},
        {"monitoring answers an object", "monitoramento", "forma-errada", naoLista, true},
        {"monitoring of 10 MB", "monitoramento", "enorme",
         QStringLiteral("A resposta do serviço de monitoramento é grande demais."), true},
    };
    m_service->controle("veredito=liberado");
    const QString id = novaSolicitacao();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        m_service->controle("modo=" + caso.modo + "&recurso=" + caso.recurso);
        const int linhas = linhasDoLog();
        m_dialogs.answerMessage(ui::MsgButton::OK, caso.mensagem);
        const TMonitoramento r = obter(id);
        EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
        EXPECT_TRUE(r.smessage.startsWith(caso.mensagem)) << r.smessage.toStdString();
        EXPECT_EQ(r.status_servico, r.smessage);
        EXPECT_EQ(r.idSolicitacao, caso.confirmada ? id : QString());
        EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
        EXPECT_TRUE(r.monitoramento.isEmpty());
        EXPECT_TRUE(r.status_solicitacao_descricao.isEmpty());
        // The login's row, the query's when it went well, and the operation's.
        EXPECT_EQ(linhasDoLog(), linhas + (caso.confirmada ? 3 : 2));
        EXPECT_EQ(ultimaLinha(), idRecurso(caso.recurso) + " | Ordem Compra Gado - 0 | "
                                     + (caso.confirmada ? "idSolicitacao: " + id.toStdString() : std::string("OC 0"))
                                     + " | Falha | " + r.smessage.toStdString());
        m_service->controle("modo=normal");
    }

    // A number the service does not know.
    m_dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("não foi localizada"));
    const TMonitoramento r = obter(QStringLiteral("999999"));
    EXPECT_TRUE(r.idSolicitacao.isEmpty());
    EXPECT_EQ(r.smessage, QStringLiteral("A solicitação de monitoramento 999999 não foi localizada no serviço de "
                                         "monitoramento."));
    // A number that is not one stays one segment of the address: it cannot reach another request.
    m_dialogs.answerMessage(ui::MsgButton::OK, http + QStringLiteral("404."));
    EXPECT_TRUE(obter(id + QStringLiteral("/../") + id).idSolicitacao.isEmpty());
}

TEST_F(MonitoramentoTest, ARefreshHasOneTimeLimitForItsLoginAndItsTwoReads)
{
    m_service->controle("veredito=liberado");
    const QString id = novaSolicitacao();
    // Each read alone answers within the limit (three seconds of five), the two together not.
    qputenv("VORNA_MONITORING_TIMEOUT", "5");
    m_service->controle("modo=lento&recurso=solicitacao_consulta");
    m_service->controle("modo=lento&recurso=monitoramento");
    const int linhas = linhasDoLog();
    const QString tempo = QStringLiteral("O serviço de monitoramento não respondeu a tempo.");
    m_dialogs.answerMessage(ui::MsgButton::OK, tempo);
    const TMonitoramento r = obter(id);
    EXPECT_EQ(m_dialogs.calls().back().type, ui::MsgType::Warning);
    EXPECT_EQ(r.smessage, tempo);
    // The query went through: the request's number comes back, its row and the failure's.
    EXPECT_EQ(r.idSolicitacao, id);
    EXPECT_EQ(linhasDoLog(), linhas + 3);
    EXPECT_EQ(ultimaLinha(), idRecurso("monitoramento") + " | Ordem Compra Gado - 0 | idSolicitacao: "
                                 + id.toStdString() + " | Falha | " + tempo.toStdString());
}

TEST_F(MonitoramentoTest, MonitoringMembersAreReadEachOnItsOwn)
{
    m_service->controle("veredito=liberado");
    const QString id = novaSolicitacao();
    for (int i = 0; i < 2; ++i) {
        m_dialogs.answerMessage();
        obter(id);
    }
    // Members missing: each reads empty, the request is still answered.
    m_service->controle("modo=sem-membros&recurso=monitoramento");
    m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
    TMonitoramento r = obter(id);
    EXPECT_EQ(r.status_solicitacao, QStringLiteral("2"));
    EXPECT_EQ(r.status, QStringLiteral("Concluído"));
    EXPECT_TRUE(r.monitoramento.isEmpty());
    EXPECT_TRUE(r.parecer.isEmpty());
    EXPECT_TRUE(r.status_monitoramento.isEmpty());
    EXPECT_TRUE(r.status_monitoramento_descricao.isEmpty());
    EXPECT_FALSE(r.data_monitoramento.isValid());

    // Members of other types: read as their text; a situation that is not a code reads empty.
    m_service->controle("modo=tipos-errados&recurso=monitoramento");
    m_dialogs.answerMessage(ui::MsgButton::OK, kSucesso);
    r = obter(id);
    EXPECT_EQ(r.monitoramento, QStringLiteral("[\"%1\"]").arg(90000 + id.toLongLong()));
    EXPECT_TRUE(r.status_monitoramento.isEmpty());
    EXPECT_FALSE(r.data_monitoramento.isValid());
    EXPECT_TRUE(r.smessage.isEmpty());
}
