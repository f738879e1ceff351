// Authentication with the monitoring service: the token handed out is carried by later calls,
// every failure ends in a status and a message (or the authentication's failure) and one row
// of the integration log, and neither the password nor the token is ever logged.
#include "MonitoringFixture.h"

#include <QRegularExpression>

using namespace monitoringtest;

namespace {

// The value of a secret member that is not the mask.
const QRegularExpression kSegredoAberto(QStringLiteral(R"#("(senha|X-Token)"\s*:\s*(?!"\*\*\*")["\w])#"),
                                        QRegularExpression::CaseInsensitiveOption);

} // namespace

// Logs in against the test service using the password that SetUp writes into the API row. Then
// checks four things: the record returned, the single log row, that no secret reaches the log, and
// that a later call carries the token.
TEST_F(MonitoringTest, ALoginGivesATokenThatLaterCallsCarry)
{
    // ClienteExposto is needed here because buscarRecurso, executarRequisicao, FServicoHost and
    // FServicoIdRecurso are reached only through its using-declarations.
    ClienteExposto cliente(m_database);
    // The two arguments label the log row: "0" and "OC" become identificador "OC - 0" and chave
    // "OC 0", as the query below expects.
    const TAutenticacao login = cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC"));
    EXPECT_EQ(login.status, QStringLiteral("Autenticado"));
    // On success smessage stays empty; only a refusal fills it.
    EXPECT_TRUE(login.smessage.isEmpty());
    // ASSERT rather than EXPECT, since every step below passes this token on and an empty one
    // would make them meaningless.
    ASSERT_FALSE(login.token.isEmpty());
    // What the record gives back for the log has the secrets masked.
    EXPECT_FALSE(login.jsonEnviado.contains(QLatin1String(kSenha)));
    // The token must not appear in the returned reply text either, so masking covers the reply as
    // well as the request.
    EXPECT_FALSE(login.jsonRetorno.contains(login.token));

    // One row, under the resource "autenticacao", labelled as the caller asked.
    EXPECT_EQ(linhasDoLog(), 1);
    // The six columns are joined with '|' into one scalar; in PostgreSQL a NULL column turns the
    // whole concatenation NULL, so this also proves none of them is NULL.
    EXPECT_EQ(scalar("SELECT id_integracao_recurso || '|' || identificador || '|' || chave || '|' || situacao"
                     " || '|' || resolve_pendencia || '|' || id_quorvixapi_contingencia FROM vorna_mat.integracao_log"),
              idRecurso("autenticacao") + "|OC - 0|OC 0|Executada|0|0");
    // Texts of all log rows, so any secret in any column of any row is caught.
    const QString log = QString::fromStdString(textoDoLog());
    // The login name stays readable in the log; only the password and token are masked.
    EXPECT_TRUE(log.contains(QStringLiteral("\"email\":\"frigorifico\""))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String(kSenha)));
    EXPECT_FALSE(log.contains(login.token));
    // kSegredoAberto matches a "senha" or "X-Token" member, in any letter case, whose value starts
    // with a quote or word character but is not "***". So "X-Token":"abc" or "X-Token":12 match,
    // while "senha":"***" does not.
    EXPECT_FALSE(kSegredoAberto.match(log).hasMatch()) << log.toStdString();

    // Another resource of the service takes the call only with the token.
    ASSERT_TRUE(cliente.buscarRecurso(QStringLiteral("monitoramento")));
    // buscarRecurso loads the row of "monitoramento", and the client keeps that row's id from
    // integracao_recurso.
    EXPECT_EQ(cliente.FServicoIdRecurso, std::stoll(idRecurso("monitoramento")));
    QString resposta;
    // A GET with an empty body on the resource's address plus "/15", carrying the token from the
    // login.
    cliente.executarRequisicao(cliente.FServicoHost + QStringLiteral("/15"), QString(), resposta, tMetodo::GET,
                               login.token);
    // No monitoring for a request the service does not know.
    EXPECT_EQ(resposta, QStringLiteral("[]"));
    // The service records method, path, token and body one per line; the empty body leaves the
    // final "\n\n".
    EXPECT_EQ(m_service->ultimaChamada(), "GET\n/api/v1/monitoramento/15\n" + login.token.toStdString() + "\n\n");

    // The same request without a token.
    cliente.executarRequisicao(cliente.FServicoHost + QStringLiteral("/15"), QString(), resposta, tMetodo::GET,
                               QString());
    // The 401 refusal comes back inside resposta as an error object with the service's message;
    // nothing is thrown.
    EXPECT_EQ(resposta, QStringLiteral("{\"status\":\"error\",\"message\":\"O serviço de monitoramento respondeu com o "
                                       "erro HTTP 401: Token inválido ou expirado.\"}"));
}

TEST_F(MonitoringTest, ARefusedLoginGivesTheServicesMessageAndALogRow)
{
    // Only the password in the row changes, so the address and login name still reach the service.
    m_testDb.exec("UPDATE vorna_mat.integracao_api SET senha = 'outra-senha-errada' WHERE nome = 'SMGEO'");
    tNicePlanetAPI cliente(m_database);
    // The key "12" becomes chave "OC 12" in the log row.
    const TAutenticacao login = cliente.autenticacao(QStringLiteral("12"), QStringLiteral("OC"));
    // A refused login leaves status and token empty and puts the service's 401 text in smessage.
    EXPECT_TRUE(login.status.isEmpty());
    EXPECT_TRUE(login.token.isEmpty());
    EXPECT_EQ(login.smessage, QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 401: Usuário ou "
                                             "senha inválidos."));
    // The row's mensagem_retorno is exactly the message handed back to the caller.
    EXPECT_EQ(scalar("SELECT situacao || '|' || mensagem_retorno || '|' || chave FROM vorna_mat.integracao_log"),
              "Falha na Execução|" + login.smessage.toStdString() + "|OC 12");
    // The wrong password is masked just like the right one.
    EXPECT_FALSE(QString::fromStdString(textoDoLog()).contains(QStringLiteral("outra-senha-errada")));
}

TEST_F(MonitoringTest, EveryMisbehaviourOfTheServiceEndsInAMessageAndOneLogRow)
{
    // A way the test service misbehaves, set by mode name, with the message expected for it.
    struct Caso {
        const char *modo;
        // The message of a refused login, or of the failure raised.
        QString mensagem;
        // True when the client throws NicePlanetError, false when it returns the message in
        // smessage.
        bool falha;
    };
    // The three unreadable replies all throw the same message, which carries the authentication's
    // own prefix.
    const QString naoJson = QStringLiteral("Autenticação SMGEO - A resposta do serviço de monitoramento não é um "
                                           "objeto JSON.");
    // The first five modes come back as smessage; "lento" must run past the 2-second
    // VORNA_MONITORING_TIMEOUT set in SetUp.
    const Caso casos[] = {
        {"lento", QStringLiteral("O serviço de monitoramento não respondeu a tempo."), false},
        {"fecha", QStringLiteral("Não foi possível comunicar com o serviço de monitoramento"), false},
        {"erro401", QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 401: Token inválido ou "
                                   "expirado."),
         false},
        {"erro500", QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 500."), false},
        {"enorme", QStringLiteral("A resposta do serviço de monitoramento é grande demais."), false},
        {"html", naoJson, true},
        {"json-invalido", naoJson, true},
        {"truncado", naoJson, true},
    };
    // The resource id is read once, since every row here belongs to the authentication resource.
    const std::string recurso = idRecurso("autenticacao");
    // The log is never cleared between cases, so the expected count grows by exactly one per case.
    int linhas = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.modo);
        // One service process serves all cases; only its mode changes.
        m_service->setModo(caso.modo);
        // A fresh client for each case.
        tNicePlanetAPI cliente(m_database);
        QString mensagem;
        try {
            const TAutenticacao login = cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC"));
            // Reaching here in a throwing case fails the test.
            EXPECT_FALSE(caso.falha);
            EXPECT_TRUE(login.status.isEmpty());
            EXPECT_TRUE(login.token.isEmpty());
            mensagem = login.smessage;
        } catch (const NicePlanetError &e) {
            EXPECT_TRUE(caso.falha);
            mensagem = e.message();
        }
        // startsWith, because a message may carry more text after the expected part.
        EXPECT_TRUE(mensagem.startsWith(caso.mensagem)) << mensagem.toStdString();
        // Exactly one row per case, including the cases that throw.
        EXPECT_EQ(linhasDoLog(), ++linhas);
        // The newest row, by id, must be a failure of the authentication resource.
        EXPECT_EQ(scalar("SELECT id_integracao_recurso || '|' || situacao FROM vorna_mat.integracao_log"
                         " ORDER BY id_integracao_log DESC LIMIT 1"),
                  recurso + "|Falha na Execução");
    }
    // A service that cannot be reached at all.
    m_service->stop();
    // Once the service is stopped nothing listens at its address, and this reads as the same
    // communication failure as "fecha".
    tNicePlanetAPI cliente(m_database);
    EXPECT_TRUE(cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC"))
                    .smessage.startsWith(QStringLiteral("Não foi possível comunicar com o serviço de monitoramento")));
    EXPECT_EQ(linhasDoLog(), ++linhas);

    // A reply cut short in the middle of the token leaves no part of it in the log.
    const QString log = QString::fromStdString(textoDoLog());
    EXPECT_FALSE(log.contains(QLatin1String(kSenha)));
    // This also covers the "truncado" reply cut inside the token, whose open value must still be
    // masked.
    EXPECT_FALSE(kSegredoAberto.match(log).hasMatch()) << log.toStdString();
    // The oversized "enorme" reply is not kept in any log column.
    EXPECT_FALSE(log.contains(QStringLiteral("lixo"))) << "a reply over the limit is not kept";
}

TEST_F(MonitoringTest, AnAuthenticationResourceThatIsNotConfiguredFailsWithoutLogging)
{
    // Without this resource row the client has no resource to send the login to.
    m_testDb.exec("DELETE FROM vorna_mat.integracao_recurso WHERE nome_recurso = 'autenticacao'");
    tNicePlanetAPI cliente(m_database);
    try {
        cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC"));
        // Reached only if autenticacao returned instead of throwing.
        ADD_FAILURE() << "the authentication went on without its resource";
    } catch (const NicePlanetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Autenticação SMGEO - Recurso autenticacao não parametrizado na "
                                              "QuorvixAPI! Por farvor verifique"));
    }
    // The failure happens before anything is logged, so the table stays empty.
    EXPECT_EQ(linhasDoLog(), 0);
}

// No fixture: mascararSegredos is static and needs neither database nor service.
TEST(MonitoringSecrets, TheSecretMembersAreMaskedWholeOrCutShort)
{
    // Cases: an escaped quote inside the value is masked whole; spaces after the colon are kept; a
    // value cut off before its closing quote becomes a closed "***"; a numeric value under a
    // lower-case name becomes "***"; a name itself cut short is left as is.
    const std::pair<const char *, const char *> casos[] = {
        {R"({"email":"a","senha":"x\"y","dominio":"d"})", R"({"email":"a","senha":"***","dominio":"d"})"},
        {R"({"status":"success","X-Token": "abc123"})", R"({"status":"success","X-Token": "***"})"},
        {R"({"status":"success","X-Token":"abc1)", R"({"status":"success","X-Token":"***")"},
        {R"({"x-token":12345,"b":1})", R"({"x-token":"***","b":1})"},
        {R"({"status":"success","X-To)", R"({"status":"success","X-To)"},
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(tNicePlanetAPI::mascararSegredos(QString::fromUtf8(texto)).toStdString(), esperado) << texto;
}

TEST_F(MonitoringTest, PlainHttpGoesToThisComputerOnly)
{
    // The API row's id appears in the refusal message.
    const std::string api = scalar("SELECT id_integracao_api FROM vorna_mat.integracao_api WHERE nome = 'SMGEO'");
    struct Caso {
        const char *url;
        const char *host;
    };
    // None of them is ever reached: the password would travel in the clear.
    const Caso recusados[] = {
        {"http://192.0.2.10:8080", "192.0.2.10"},
        {"HTTP://[2001:db8::10]:8080", "[2001:db8::10]"},
        {"http://127.0.0.1.example.invalid", "127.0.0.1.example.invalid"},
        {"http://localhost.example.invalid:8080", "localhost.example.invalid"},
    };
    // Covers an upper-case scheme, an IPv6 host, and host names that only begin like this
    // computer's address or name; all are refused.
    for (const Caso &caso : recusados) {
        SCOPED_TRACE(caso.url);
        // apontaPara rewrites the url of the API row before the client is built.
        apontaPara(caso.url);
        // Taken before the call, so the check below counts only this case's row.
        const int linhas = linhasDoLog();
        tNicePlanetAPI cliente(m_database);
        // The refusal is returned in smessage, not thrown.
        const TAutenticacao login = cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC"));
        EXPECT_TRUE(login.token.isEmpty());
        // The message names the host as written in the url (IPv6 with its brackets) and the API
        // row's id.
        const QString esperado =
            QStringLiteral("Endereço recusado: o serviço de monitoramento em %1 está configurado com http://, sem "
                           "criptografia, que só é aceito para este computador. Corrija para https:// a url da "
                           "integração \"SMGEO\" (id %2) em VORNA_MAT.INTEGRACAO_API.")
                .arg(QLatin1String(caso.host), QString::fromStdString(api));
        EXPECT_EQ(login.smessage, esperado);
        // ASSERT, so the newest-row query below is known to read this case's row.
        ASSERT_EQ(linhasDoLog(), linhas + 1);
        EXPECT_EQ(scalar("SELECT situacao || '|' || mensagem_retorno FROM vorna_mat.integracao_log"
                         " ORDER BY id_integracao_log DESC LIMIT 1"),
                  "Falha na Execução|" + esperado.toStdString());
    }

    // This computer by its name: the login goes through.
    apontaPara("http://localhost:" + std::to_string(m_service->port()));
    // The name localhost with the service's port is accepted over plain http.
    tNicePlanetAPI cliente(m_database);
    EXPECT_EQ(cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC")).status, QStringLiteral("Autenticado"));
}
