/*
 * Implements the monitoring-service client: it loads connection data from the integration tables,
 * runs HTTP exchanges over libcurl, masks secrets and writes the integration log. An operation
 * first looks up its resource by name (buscarRecurso, then buscarRecursoNoBanco, then
 * carregarApi). That lookup sets FHost, FServicoHost and FServicoIdRecurso, and the operation then
 * sends through executarRequisicao or enviarArquivo, which both go through trocar. trocar moves
 * itself to a worker when called on the interface thread and turns every failed exchange into a
 * JSON error object. Database reads run on the interface thread, while log rows and message boxes
 * raised on a worker wait in m_logsPendentes and m_avisosPendentes until executarForaDaInterface
 * writes and shows them, or drops them on cancel.
 */
#include "monitoring/NicePlanetAPI.h"

#include "db/Field.h"
#include "library/ProtectedSettings.h"
#include "monitoring/DMQuorvixAPI.h"
#include "monitoring/JsonTexto.h"
#include "net/CallRunner.h"
#include "net/Transfer.h"
#include "net/WaitForCall.h"
#include "ui/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <curl/curl.h>

namespace {

using namespace monitoramento;

// Default limit in seconds, used when the store gives none and when the loaded value is zero or
// negative.
constexpr double kTempoLimitePadraoSegundos = 30;

// The object of a reply, or a null value when the text is not a JSON object.
json objetoDe(const QString &texto)
{
    // Parsing without exceptions: text that is not JSON gives a discarded value, which is not an
    // object, so garbage ends as a null json.
    json valor = json::parse(utf8(texto), nullptr, false);
    return valor.is_object() ? valor : json();
}

// A member as text: a string as it stands, any other value as JSON; empty when missing or null.
QString textoDoMembro(const json &objeto, const char *nome)
{
    if (!objeto.is_object())
        return {};
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return {};
    // Example: {"id":12} gives "12", {"ok":true} gives "true", and {"x":"a"} gives "a" without its
    // quotes.
    return it->is_string() ? deUtf8(it->get<std::string>()) : deUtf8(it->dump());
}

// Text of the wait dialog shown while an exchange or a whole operation runs on a worker.
const QString kAguardando = QStringLiteral("Aguardando o serviço de monitoramento...");

// A number written in the current decimal format (or in the C one).
double numero(const QString &texto)
{
    bool ok = false;
    double valor = QLocale().toDouble(texto.trimmed(), &ok);
    // Text the current locale rejects gets a second try in the C format, still trimmed.
    if (!ok)
        valor = texto.trimmed().toDouble(&ok);
    if (!ok)
        throw NicePlanetError(QStringLiteral("'%1' não é um número válido.").arg(texto.left(40)));
    return valor;
}

} // namespace

tNicePlanetAPI::tNicePlanetAPI(db::Database &dataBase)
    : FDataBase(dataBase)
{
    // A settings failure is rethrown as NicePlanetError, so callers handle a single error type.
    try {
        m_tempoLimiteMs = host::ProtectedSettings::load().milliseconds(host::ProtectedSettings::Key::MonitoringTimeout,
                                                                       kTempoLimitePadraoSegundos);
    } catch (const host::ProtectedSettingsError &e) {
        throw NicePlanetError(QString::fromUtf8(e.what()));
    }
    // Every call must end: no limit at all is not offered.
    if (m_tempoLimiteMs <= 0)
        m_tempoLimiteMs = int(kTempoLimitePadraoSegundos * 1000);

    m_dataModule = std::make_unique<TDMQuorvixAPI>();
    // DMQuorvixAPI, declared outside this class, is pointed at the module owned here.
    DMQuorvixAPI = m_dataModule.get();
    // Loads the default API row, so the host and login have values before a resource lookup
    // replaces them with its own API's row.
    carregarApi(0);
    // Resources of the API, or of its main API through NVL, with the lowest API id in the
    // purchase-order parameter table, matched by name regardless of case; the order by id makes
    // the first row read the lowest id.
    SQLBuscaRecurso = QStringList{
        QStringLiteral("SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE"),
        QStringLiteral("  FROM VORNA_MAT.INTEGRACAO_RECURSO R"),
        QStringLiteral("  JOIN VORNA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"),
        QStringLiteral(" WHERE NVL(A.ID_INTEGRACAO_API_PRINCIPAL, A.ID_INTEGRACAO_API) ="),
        QStringLiteral("       (SELECT MIN(P.NICEPLANET_ID_API) FROM VORNA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P)"),
        QStringLiteral("   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)"),
        QStringLiteral(" ORDER BY R.ID_INTEGRACAO_RECURSO"),
    }.join(QLatin1Char('\n'));
    // Prepared once and reused by every lookup with a new parameter value.
    QBuscaRecurso = std::make_unique<db::Query>();
    QBuscaRecurso->setDatabase(&FDataBase);
    QBuscaRecurso->setSql(SQLBuscaRecurso);
}

tNicePlanetAPI::~tNicePlanetAPI()
{
    // Releases the lookup query before any other member is destroyed.
    QBuscaRecurso.reset();
    // Cleared only while it still points at this client's module, so another module installed
    // since is left alone.
    if (DMQuorvixAPI == m_dataModule.get())
        DMQuorvixAPI = nullptr;
}

void tNicePlanetAPI::carregarApi(qint64 idApi)
{
    // The body runs on the interface thread, where the database is read, also when carregarApi is
    // called from a worker.
    net::onInterfaceThread([&] {
        db::Query api;
        api.setDatabase(&FDataBase);
        const QString colunas = QStringLiteral("SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, DOMINIO"
                                               "  FROM VORNA_MAT.INTEGRACAO_API");
        // Id 0 picks the default row by its name; any other id picks that row.
        if (idApi != 0) {
            api.setSql(colunas + QStringLiteral(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
            api.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsInteger(idApi);
        } else {
            api.setSql(colunas + QStringLiteral(" WHERE NOME = 'SMGEO'"));
        }
        api.open();
        // An id with no row leaves the previous host and login in place.
        if (!api.isEmpty()) {
            m_idApi = api.fieldByName(QStringLiteral("ID_INTEGRACAO_API"))->asInteger();
            m_nomeApi = api.fieldByName(QStringLiteral("NOME"))->asString();
            FHost = api.fieldByName(QStringLiteral("URL"))->asString();
            FUsuario = api.fieldByName(QStringLiteral("USUARIO"))->asString();
            FSenha = api.fieldByName(QStringLiteral("SENHA"))->asString();
            FDominio = api.fieldByName(QStringLiteral("DOMINIO"))->asString();
        }
    });
}

bool tNicePlanetAPI::buscarRecurso(const QString &nome)
{
    return net::onInterfaceThread([&] { return buscarRecursoNoBanco(nome); });
}

bool tNicePlanetAPI::buscarRecursoNoBanco(const QString &nome)
{
    // Closed before the parameter changes, since the same query serves every lookup.
    QBuscaRecurso->close();
    QBuscaRecurso->paramByName(QStringLiteral("NOME_RECURSO")).setAsString(nome);
    QBuscaRecurso->open();
    if (!QBuscaRecurso->isEmpty()) {
        const qint64 idApi = QBuscaRecurso->fieldByName(QStringLiteral("ID_INTEGRACAO_API"))->asInteger();
        const qint64 idRecurso = QBuscaRecurso->fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->asInteger();
        const QString caminho = QBuscaRecurso->fieldByName(QStringLiteral("STORED_PROCEDURE"))->asString();
        QBuscaRecurso->close();
        // The resource's own API row is loaded before the address is built, so the address uses
        // that API's URL.
        carregarApi(idApi);
        FServicoIdRecurso = idRecurso;
        FServico = caminho;
        // Plain concatenation with no separator added: a URL ending ".../v1" and a path "/login"
        // give ".../v1/login".
        FServicoHost = FHost + caminho;
        return true;
    }
    QBuscaRecurso->close();
    FServico.clear();
    db::Query smgeo;
    smgeo.setDatabase(&FDataBase);
    // The throw happens only when the default API row exists; without it, an unknown resource just
    // returns false.
    smgeo.setSql(QStringLiteral("SELECT 1 FROM VORNA_MAT.INTEGRACAO_API A WHERE UPPER(A.NOME) = 'SMGEO'"));
    smgeo.open();
    if (!smgeo.isEmpty())
        throw NicePlanetError(QStringLiteral("Recurso %1 não parametrizado na QuorvixAPI! Por farvor verifique").arg(nome));
    return false;
}

// One exchange over a handle of its own (nothing, not even a cookie, carries over to the next):
// the reply's text, or a JSON object {"status":"error","message":<the reason>} when the
// exchange fails. `prepara` sets the method and the body.
QString tNicePlanetAPI::trocar(const QString &endereco, const QByteArray &tipoConteudo, const QString &token,
                               const std::function<bool(void *)> &prepara) const
{
    const std::chrono::milliseconds limite(m_tempoLimiteMs);
    // The interface never waits on the network: an exchange asked for there runs on a worker.
    if (net::isInterfaceThread()) {
        // Re-enters on a worker under a fresh control with the full limit; runWhileWaiting blocks
        // behind the wait dialog and returns the worker's reply.
        return net::runWhileWaiting(kAguardando, std::make_shared<net::CallControl>(limite),
                                    [&] { return trocar(endereco, tipoConteudo, token, prepara); });
    }
    auto falha = [](const QString &motivo) {
        // Built with the JSON library, so quotes or line breaks in the reason stay escaped.
        return deUtf8(json{{"status", "error"}, {"message", utf8(motivo)}}.dump());
    };

    const QByteArray url = endereco.toUtf8();
    // The login carries the password: in the clear only to this computer.
    const net::Address destino = net::addressOf(url);
    // Only http to a non-loopback host is refused here, before any handle exists; http to a
    // loopback host and every other scheme go on.
    if (destino.scheme == QLatin1String("http") && !net::isLoopback(destino.host)) {
        return falha(QStringLiteral("Endereço recusado: o serviço de monitoramento em %1 está configurado com "
                                    "http://, sem criptografia, que só é aceito para este computador. Corrija para "
                                    "https:// a url da integração \"%2\" (id %3) em VORNA_MAT.INTEGRACAO_API.")
                         .arg(destino.host, m_nomeApi)
                         .arg(m_idApi));
    }

    // The operation's time limit holds for all its exchanges; an exchange on its own has one.
    std::optional<net::CallControl> propria;
    // Inside an operation the exchange uses the operation's control, so all of its exchanges share
    // one remaining time; outside one, the optional keeps a local control with the full limit
    // until return.
    net::CallControl *controle = net::currentCall();
    if (!controle)
        controle = &propria.emplace(limite);

    const QString semConexao = QStringLiteral("Não foi possível preparar a conexão com o serviço de monitoramento.");
    // A body over kTamanhoMaximoResposta ends as TooLarge.
    net::Transfer troca(url, kTamanhoMaximoResposta);
    if (!troca.handle())
        return falha(semConexao);
    QList<QByteArray> cabecalhos;
    if (!tipoConteudo.isEmpty())
        cabecalhos << QByteArray("Content-Type: " + tipoConteudo);
    // An empty "Expect:" header keeps libcurl from sending "Expect: 100-continue" before a body.
    cabecalhos << QByteArrayLiteral("Accept: application/json") << QByteArrayLiteral("Expect:");
    if (!token.isEmpty())
        cabecalhos << QByteArray("X-Token: " + token.toUtf8());
    troca.setHeaders(cabecalhos);
    // An empty cookie file turns on libcurl's cookie engine for this handle only, reading no file;
    // the cookies die with the handle.
    curl_easy_setopt(troca.handle(), CURLOPT_COOKIEFILE, "");
    // A preparation that fails gets the same message as a handle that could not be made.
    if (!prepara(troca.handle()))
        return falha(semConexao);

    const net::Transfer::Result resposta = troca.perform(*controle);
    using Outcome = net::Transfer::Result::Outcome;
    switch (resposta.outcome) {
    case Outcome::Answered:
        break;
    case Outcome::Cancelled:
        return falha(QStringLiteral("Operação cancelada."));
    case Outcome::TimedOut:
        return falha(QStringLiteral("O serviço de monitoramento não respondeu a tempo."));
    case Outcome::TooLarge:
        return falha(QStringLiteral("A resposta do serviço de monitoramento é grande demais."));
    case Outcome::Failed:
        return falha(QStringLiteral("Não foi possível comunicar com o serviço de monitoramento (%1).")
                         .arg(resposta.error));
    }
    // The body is read as UTF-8 whatever charset the reply declares.
    const QString texto = QString::fromUtf8(resposta.body);
    // Any status below 400 returns the body as it came. Example: 500 with {"message":"x"} gives
    // "...erro HTTP 500: x", and 404 with an HTML page gives "...erro HTTP 404.".
    if (resposta.status >= 400) {
        // The service's own message, when its error page is one of its JSON objects; shown as
        // text, never longer than a line.
        const QString mensagem = textoDoMembro(objetoDe(texto), "message").simplified().left(300);
        const QString motivo =
            QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP %1").arg(resposta.status);
        return falha(mensagem.isEmpty() ? motivo + QLatin1Char('.') : motivo + QStringLiteral(": ") + mensagem);
    }
    return texto;
}

void tNicePlanetAPI::executarRequisicao(const QString &endereco, const QString &corpo, QString &retorno,
                                        tMetodo metodo, const QString &token)
{
    // Kept in this scope until trocar returns, because CURLOPT_POSTFIELDS points at the data
    // without copying it.
    const QByteArray dados = corpo.toUtf8();
    retorno = trocar(endereco, QByteArrayLiteral("application/json"), token, [&](void *handle) {
        CURL *c = static_cast<CURL *>(handle);
        switch (metodo) {
        case tMetodo::GET:
            // GET sends no body, even when corpo has one.
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            break;
        case tMetodo::PUT:
            // PUT sets its verb and then falls into the POST setup, so the body goes out the same
            // way under the verb PUT.
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
            [[fallthrough]];
        case tMetodo::POST:
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, dados.constData());
            // The size is given explicitly, so libcurl does not measure the body as a C string.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(dados.size()));
            break;
        }
        return true;
    });
}

void tNicePlanetAPI::enviarArquivo(const QString &endereco, const QString &corpo, QString &retorno, tMetodo metodo,
                                   const QString &token)
{
    auto falha = [&retorno](const QString &motivo) {
        retorno = deUtf8(json{{"status", "error"}, {"message", utf8(motivo)}}.dump());
    };
    // A blank body fails without any exchange; the error object goes to retorno.
    if (corpo.trimmed().isEmpty()) {
        falha(QStringLiteral("JSON de Envio está vazio."));
        return;
    }
    const json campos = objetoDe(corpo);
    if (campos.is_null()) {
        falha(QStringLiteral("JSON de Envio não é um objeto JSON."));
        return;
    }
    // The texts must live until the exchange is over.
    std::vector<std::pair<std::string, std::string>> textos;
    QString arquivo;
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        // Non-string members are sent as their JSON text: 5 becomes "5", and null becomes an empty
        // field.
        const QString valor = textoDoMembro(campos, it.key().c_str());
        // "file" in any case is kept out of the fields, but only the lowercase member gives the
        // path: {"FILE":"a.pdf","nome":"x"} sends "nome" and no file.
        if (deUtf8(it.key()).toUpper() == QLatin1String("FILE")) {
            if (it.key() == "file")
                arquivo = valor;
            continue;
        }
        textos.emplace_back(it.key(), utf8(valor));
    }
    // Path, type and name are computed before the exchange and live until enviarArquivo returns;
    // the type is guessed from the extension alone.
    const QByteArray caminho = QFile::encodeName(arquivo);
    const QByteArray tipo = QMimeDatabase().mimeTypeForFile(arquivo, QMimeDatabase::MatchExtension).name().toUtf8();
    const QByteArray nomeArquivo = QFileInfo(arquivo).fileName().toUtf8();
    // Declared outside the lambda, so the form outlives perform inside trocar and is freed with
    // curl_mime_free on return.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> formulario(nullptr, &curl_mime_free);
    // The multipart body brings its own content type, with its boundary.
    retorno = trocar(endereco, QByteArray(), token, [&](void *handle) {
        CURL *c = static_cast<CURL *>(handle);
        formulario.reset(curl_mime_init(c));
        if (!formulario)
            return false;
        for (const auto &[nome, valor] : textos) {
            curl_mimepart *parte = curl_mime_addpart(formulario.get());
            curl_mime_name(parte, nome.c_str());
            // Given with an explicit size, so a value is sent whole.
            curl_mime_data(parte, valor.data(), valor.size());
        }
        // A file that cannot be read is left out; the form goes without it.
        if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile() && QFileInfo(arquivo).isReadable()) {
            curl_mimepart *parte = curl_mime_addpart(formulario.get());
            curl_mime_name(parte, "file");
            curl_mime_filedata(parte, caminho.constData());
            curl_mime_filename(parte, nomeArquivo.constData());
            curl_mime_type(parte, tipo.constData());
        }
        // Without PUT, the method is the POST that CURLOPT_MIMEPOST sets.
        if (metodo == tMetodo::PUT)
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(c, CURLOPT_MIMEPOST, formulario.get());
        return true;
    });
}

void tNicePlanetAPI::gravarLog(const QString &chave, const QString &identificador, const TResultado &resultado,
                               qint64 idRecurso)
{
    // On a worker the row waits for the operation's end, so that a cancelled one leaves none.
    if (net::currentCall()) {
        // The row is queued as a copy and written later by gravarLogsPendentes.
        m_logsPendentes.push_back({chave, identificador, resultado, idRecurso});
        return;
    }
    escreverLog(chave, identificador, resultado, idRecurso);
}

void tNicePlanetAPI::gravarLogsPendentes()
{
    std::vector<LogPendente> pendentes;
    // The queue is emptied before writing, so a second call never writes a row twice.
    pendentes.swap(m_logsPendentes);
    for (const LogPendente &log : pendentes)
        escreverLog(log.chave, log.identificador, log.resultado, log.idRecurso);
}

void tNicePlanetAPI::escreverLog(const QString &chave, const QString &identificador, const TResultado &resultado,
                                 qint64 idRecurso)
{
    // Whatever the caller gathered, the secrets stay out of the log.
    auto limpo = [this](const QString &texto) {
        // Masks the secret members first, then every occurrence of the last token anywhere in the
        // text, such as inside a message.
        QString saida = mascararSegredos(texto);
        if (!m_token.isEmpty())
            saida.replace(m_token, QStringLiteral("***"));
        return saida;
    };
    // The data module's insert query is shared, and its parameters are overwritten for each row.
    db::Query &q = *m_dataModule->Q_InsereLog;
    q.paramByName(QStringLiteral("p_id_integracao_recurso")).setAsInteger(idRecurso);
    q.paramByName(QStringLiteral("p_identificador")).setAsString(identificador);
    q.paramByName(QStringLiteral("p_chave")).setAsString(chave);
    q.paramByName(QStringLiteral("p_situacao")).setAsString(resultado.situacaoIntegracao);
    q.paramByName(QStringLiteral("p_jsonEnvio")).setAsMemo(limpo(resultado.jsonEnvio));
    q.paramByName(QStringLiteral("p_jsonRetorno")).setAsMemo(limpo(resultado.jsonRetorno));
    q.paramByName(QStringLiteral("p_mensagemRetorno")).setAsMemo(limpo(resultado.mensagemRetorno));
    q.paramByName(QStringLiteral("p_resolve_pendencia")).setAsInteger(0);
    q.paramByName(QStringLiteral("p_id_quorvixapi_contingencia")).setAsInteger(0);
    q.execSql();
}

TAutenticacao tNicePlanetAPI::autenticacao(const QString &chave, const QString &prefixo)
{
    if (net::isInterfaceThread())
        return foraDaInterface([&] { return autenticacao(chave, prefixo); });
    TAutenticacao resultado;
    try {
        buscarRecurso(QStringLiteral("autenticacao"));
        const json login{{"email", utf8(FUsuario)}, {"senha", utf8(FSenha)}, {"dominio", utf8(FDominio)}};
        QString retorno;
        executarRequisicao(FServicoHost, deUtf8(login.dump()), retorno, tMetodo::POST, QString());

        // Only the request carries the password; the result and the log get this masked copy.
        json mascarado = login;
        mascarado["senha"] = "***";
        resultado.jsonEnviado = deUtf8(mascarado.dump());
        TResultado log;
        log.jsonEnvio = resultado.jsonEnviado;
        log.jsonRetorno = mascararSegredos(retorno);
        const QString chaveLog = prefixo + QLatin1Char(' ') + chave;
        const QString identificador = prefixo + QStringLiteral(" - ") + chave;

        const json resposta = objetoDe(retorno);
        if (resposta.is_null()) {
            // A reply that is not a JSON object (an HTML page, a text cut short) is logged as
            // it came, and the authentication fails.
            log.situacaoIntegracao = kSituacaoFalhaExecucao;
            log.mensagemRetorno = QStringLiteral("A resposta do serviço de monitoramento não é um objeto JSON.");
            gravarLog(chaveLog, identificador, log, FServicoIdRecurso);
            // Caught below and rethrown with the "Autenticação SMGEO - " prefix.
            throw NicePlanetError(log.mensagemRetorno);
        }
        const QString token = textoDoMembro(resposta, "X-Token");
        // The token must be a non-empty JSON string: {"X-Token":123} is read as text but still
        // counts as a failure.
        if (resposta.contains("X-Token") && resposta["X-Token"].is_string() && !token.isEmpty()) {
            // Kept so that escreverLog can mask it wherever it is repeated.
            m_token = token;
            resultado.status = QStringLiteral("Autenticado");
            resultado.token = token;
            log.situacaoIntegracao = kSituacaoExecutada;
        } else {
            // A refused login leaves status empty and returns instead of throwing.
            resultado.smessage = textoDoMembro(resposta, "message");
            if (resultado.smessage.isEmpty())
                resultado.smessage = QStringLiteral("O serviço de monitoramento não devolveu o token de acesso.");
            log.situacaoIntegracao = kSituacaoFalhaExecucao;
            log.mensagemRetorno = resultado.smessage;
        }
        resultado.jsonRetorno = mascararSegredos(deUtf8(resposta.dump()));
        log.jsonRetorno = mascararSegredos(retorno);
        gravarLog(chaveLog, identificador, log, FServicoIdRecurso);
    } catch (const std::exception &e) {
        // Any std::exception in the login, including the throw above and database errors, becomes
        // a NicePlanetError with the prefix.
        throw NicePlanetError(QStringLiteral("Autenticação SMGEO - ") + mensagemDoErro(e));
    }
    return resultado;
}

TPecuarista tNicePlanetAPI::listarPecuaristaOffline(const QString &id_ordem_compra_gado,
                                                    const QString &id_propriedade_rural)
{
    if (net::currentCall())
        return net::onInterfaceThread([&] { return listarPecuaristaOffline(id_ordem_compra_gado, id_propriedade_rural); });
    // Both arguments are parsed before the query, so bad text throws before anything is read.
    const double ordem = numero(id_ordem_compra_gado);
    const double propriedade = numero(id_propriedade_rural);
    db::Query q;
    q.setDatabase(&FDataBase);
    // Row 1 is the order owner's identifier and row 2 the property owner's; ORDER BY 1 puts the
    // order's first. Example: an owner without an identifier but a property whose owner has one
    // gives the property owner's.
    q.setSql(QStringList{
        QStringLiteral("SELECT 1 ORDEM, P.ID_INTEGRACAO"),
        QStringLiteral("  FROM VORNA_PEC.PECUARISTA P"),
        QStringLiteral("  JOIN VORNA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ENTIDADE_PROPRIETARIO = P.ID_ENTIDADE"),
        QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("   AND P.ID_INTEGRACAO IS NOT NULL"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 2 ORDEM, P.ID_INTEGRACAO"),
        QStringLiteral("  FROM VORNA_PEC.PECUARISTA P"),
        QStringLiteral("  JOIN VORNA_PEC.PROPRIEDADE_RURAL R ON R.ID_ENTIDADE = P.ID_ENTIDADE"),
        QStringLiteral(" WHERE R.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
        QStringLiteral("   AND P.ID_INTEGRACAO IS NOT NULL"),
        QStringLiteral(" ORDER BY 1"),
    });
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(ordem);
    q.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propriedade);
    q.open();
    TPecuarista resultado;
    if (!q.isEmpty())
        resultado.idPecuarista = q.fieldByName(QStringLiteral("ID_INTEGRACAO"))->asString();
    else
        resultado.status = QStringLiteral("Pecuarista não encontrado para este domínio!");
    return resultado;
}

TPropriedade tNicePlanetAPI::listarPropriedadeOffline(const QString &id_ordem_compra_gado,
                                                      const QString &id_propriedade_rural)
{
    if (net::currentCall())
        return net::onInterfaceThread([&] { return listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural); });
    // Bad text throws here before the query, as in listarPecuaristaOffline.
    const double ordem = numero(id_ordem_compra_gado);
    const double propriedade = numero(id_propriedade_rural);
    db::Query q;
    q.setDatabase(&FDataBase);
    q.setSql(QStringList{
        QStringLiteral("SELECT 1 ORDEM, R.CODIGO_FAZENDA_INTEGRACAO ID_INTEGRACAO, R.ID_INTEGRACAO_VINCULO"),
        QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL R"),
        QStringLiteral("  JOIN VORNA_PEC.ORDEM_COMPRA_GADO O ON O.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL"),
        QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("   AND R.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 2 ORDEM, R.CODIGO_FAZENDA_INTEGRACAO ID_INTEGRACAO, R.ID_INTEGRACAO_VINCULO"),
        QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL R"),
        QStringLiteral(" WHERE R.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
        QStringLiteral("   AND R.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL"),
        QStringLiteral(" ORDER BY 1"),
    });
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(ordem);
    q.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(propriedade);
    q.open();
    TPropriedade resultado;
    if (!q.isEmpty()) {
        resultado.idPropriedade = q.fieldByName(QStringLiteral("ID_INTEGRACAO"))->asString();
        resultado.idVinculo = q.fieldByName(QStringLiteral("ID_INTEGRACAO_VINCULO"))->asString();
    } else {
        resultado.status = QStringLiteral("Propriedade Rural não encontrado para este domínio!");
    }
    // The rancher is looked up apart, with the same arguments, so each of the two statuses reports
    // its own lookup.
    resultado.pecuarista = listarPecuaristaOffline(id_ordem_compra_gado, id_propriedade_rural);
    return resultado;
}

void tNicePlanetAPI::executarForaDaInterface(std::function<void()> operacao)
{
    // Clears leftovers so that only this operation's rows and messages are flushed.
    m_logsPendentes.clear();
    m_avisosPendentes.clear();
    // One control for the whole operation: every exchange inside shares this limit through
    // net::currentCall.
    const auto controle = std::make_shared<net::CallControl>(std::chrono::milliseconds(m_tempoLimiteMs));
    try {
        // Blocks until the worker ends and rethrows its exception here.
        net::runWhileWaiting(kAguardando, controle, std::move(operacao));
    } catch (const ui::Cancelled &) {
        // A cancelled operation leaves everything as it was.
        m_logsPendentes.clear();
        m_avisosPendentes.clear();
        throw;
    } catch (...) {
        // A failed operation still writes the rows and shows the messages gathered so far, then
        // rethrows.
        gravarLogsPendentes();
        mostrarAvisosPendentes();
        throw;
    }
    // The log first: a message of success is not shown when its row could not be written.
    gravarLogsPendentes();
    mostrarAvisosPendentes();
}

void tNicePlanetAPI::avisar(const QString &texto, ui::MsgType tipo)
{
    if (net::currentCall())
        m_avisosPendentes.push_back({texto, tipo});
    else
        ui::Dialogs::current().messageDlg(texto, tipo, ui::MsgButton::OK);
}

void tNicePlanetAPI::mostrarAvisosPendentes()
{
    std::vector<Aviso> pendentes;
    // Swapped out first, so a message box that reenters the client starts from an empty queue.
    pendentes.swap(m_avisosPendentes);
    for (const Aviso &aviso : pendentes)
        ui::Dialogs::current().messageDlg(aviso.texto, aviso.tipo, ui::MsgButton::OK);
}

QString tNicePlanetAPI::cortarRetorno(const QString &texto)
{
    const qsizetype fim = texto.lastIndexOf(QLatin1Char('}'));
    // Example: "{\"a\":1}junk" gives "{\"a\":1}", and "abc" gives "".
    return fim < 0 ? QString() : texto.left(fim + 1);
}

QString tNicePlanetAPI::retornoErro(const QString &mensagem)
{
    // Escaped, so that a message with quotes or line breaks still makes a JSON object.
    return deUtf8(json{{"Erro", utf8(mensagem)}}.dump());
}

QString tNicePlanetAPI::converterDataApi(const QString &data)
{
    if (data.trimmed().isEmpty())
        return {};
    // No check is made: any non-blank text is cut at these fixed positions, and mid(10, 9) keeps "
    // hh:mm:ss" with its leading space, or nothing for a date alone.
    return data.mid(8, 2) + QLatin1Char('/') + data.mid(5, 2) + QLatin1Char('/') + data.mid(0, 4) + data.mid(10, 9);
}

QString tNicePlanetAPI::mascararSegredos(const QString &texto)
{
    // The member's value up to its closing quote, or to the end of a text cut short.
    static const QRegularExpression segredo(
        QStringLiteral(R"#(("(?:senha|X-Token)"\s*:\s*)("(?:[^"\\]|\\.)*"?|[^,}\s]+))#"),
        QRegularExpression::CaseInsensitiveOption);
    QString saida = texto;
    // "\\1" puts capture group 1 back ahead of the mask.
    saida.replace(segredo, QStringLiteral("\\1\"***\""));
    return saida;
}
