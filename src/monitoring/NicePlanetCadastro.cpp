// Registration and lookup on the monitoring service: ranchers and properties looked up by
// CPF/CNPJ and by CAR number, and the registrations and changes of ranchers, properties,
// links, invoices, transit permits and documents. Every exchange leaves its row in the
// integration log.
#include "monitoring/NicePlanetAPI.h"

#include "db/Field.h"
#include "monitoring/JsonTexto.h"
#include "net/CallRunner.h"

#include <QLocale>
#include <QUrl>


namespace {

using namespace monitoramento;


// Throws NicePlanetError with the member's name; being noreturn, it lets the readers below end on
// this call without a return value.
[[noreturn]] void membroInvalido(const char *nome)
{
    throw NicePlanetError(
        QStringLiteral("A resposta do serviço de monitoramento traz o membro \"%1\" num formato inesperado.")
            .arg(QLatin1String(nome)));
}

// A member as text: a string as it stands, a number as written; empty when missing or null.
QString texto(const json &objeto, const char *nome)
{
    // A missing key and a JSON null both give an empty string, so callers cannot tell them apart.
    // An array or object under the name throws.
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return {};
    if (it->is_string())
        return deUtf8(it->get<std::string>());
    // Booleans pass through dump as well, so true becomes "true" and 42 becomes "42".
    if (it->is_number() || it->is_boolean())
        return deUtf8(it->dump());
    membroInvalido(nome);
}

// A member as a yes or no; false when missing or null.
bool logico(const json &objeto, const char *nome)
{
    // Accepts a boolean, any integer (nonzero is true), or one of the strings "true", "1",
    // "false", "0" and "". A float such as 1.0, or a string such as "yes", throws through
    // membroInvalido.
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>() != 0;
    if (it->is_string()) {
        const std::string valor = it->get<std::string>();
        if (valor == "true" || valor == "1")
            return true;
        if (valor == "false" || valor == "0" || valor.empty())
            return false;
    }
    membroInvalido(nome);
}

// A member as a whole number; 0 when missing or null.
qint64 inteiro(const json &objeto, const char *nome)
{
    // A float is accepted only when it has no fraction: 12.0 gives 12, while 12.5 throws. A string
    // must parse whole with toLongLong, so "123" gives 123 but "12.0" throws.
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return 0;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double valor = it->get<double>();
        if (valor == double(qint64(valor)))
            return qint64(valor);
    }
    if (it->is_string()) {
        bool ok = false;
        const qint64 valor = deUtf8(it->get<std::string>()).toLongLong(&ok);
        if (ok)
            return valor;
    }
    membroInvalido(nome);
}

// Whether a reply refuses the operation: "error" true, or, for a reply without "error", the
// status "error" that a failed exchange gives. `mensagem` receives the reply's "message".
bool recusada(const json &resposta, QString &mensagem)
{
    // When "error" is present, it alone decides and "status" is not looked at. So
    // {"error":false,"status":"error"} is accepted, and {"status":"error"} alone is refused.
    const bool recusou = resposta.contains("error") ? logico(resposta, "error")
                                                    : texto(resposta, "status") == QLatin1String("error");
    if (recusou) {
        mensagem = texto(resposta, "message");
        // A refusal with no "message", or an empty one, still gets a non-empty text, so the
        // exceptions built from it never carry an empty message.
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("O serviço de monitoramento recusou a operação.");
    }
    return recusou;
}

// Not found means the bare reply FALSE in any case with surrounding spaces trimmed (" false "
// counts), or an empty JSON array. Callers rely on this to make front() on a non-empty array safe.
bool naoEncontrado(const QString &retorno, const json &resposta)
{
    return retorno.trimmed().toUpper() == QLatin1String("FALSE") || (resposta.is_array() && resposta.empty());
}

// Shared texts for replies of the wrong JSON shape.
const QString kNaoEhObjeto = QStringLiteral("A resposta do serviço de monitoramento não é um objeto JSON.");
const QString kNaoEhLista = QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON.");

} // namespace

// Shared path for every registration and change. It authenticates under the operation's prefix,
// looks up the resource and sends the body. It then reads the reply through lerCadastro and logs
// the exchange. Errors derived from std::exception do not leave this method; they come back as the
// result's status with empty identifier and url.
tNicePlanetAPI::ResultadoCadastro tNicePlanetAPI::cadastrar(const OperacaoCadastro &operacao, const QString &chave,
                                                            const QString &jsonEnvio, QString &jsonRetorno)
{
    // On the interface thread the same call is rerun through foraDaInterface. The lambda captures
    // by reference, so jsonRetorno is filled by the rerun.
    if (net::isInterfaceThread())
        return foraDaInterface([&] { return cadastrar(operacao, chave, jsonEnvio, jsonRetorno); });
    const QString prefixo = QLatin1String(operacao.prefixo);
    ResultadoCadastro resultado;
    TResultado log;
    try {
        // A blank body fails before any authentication or request. Its log row is written only if
        // FServicoIdRecurso already holds a resource.
        if (jsonEnvio.trimmed().isEmpty())
            throw NicePlanetError(QStringLiteral("JSON de Envio está vazio."));
        // A change returns the caller's key as its identifier, because the Confirmacao reading
        // sets no identifier of its own.
        if (operacao.alteracao)
            resultado.identificador = chave;
        const TAutenticacao login = autenticacao(chave, prefixo);
        // When login fails, the log keeps the authentication exchange, so the row shows why no
        // operation was sent.
        if (login.token.isEmpty()) {
            log.jsonEnvio = login.jsonEnviado;
            log.jsonRetorno = login.jsonRetorno;
            throw NicePlanetError(login.smessage);
        }
        // Without a key there is nothing of the caller's to send.
        if (!chave.isEmpty()) {
            // The request goes to FServicoHost and the row is logged under FServicoIdRecurso, so
            // the resource lookup comes before both.
            buscarRecurso(QLatin1String(operacao.recurso));
            // The body goes to the log also when the service refuses it.
            log.jsonEnvio = jsonEnvio;
            QString retorno;
            // Only the two file uploads send as a form (the first flag in their rows below).
            if (operacao.formulario)
                enviarArquivo(FServicoHost, jsonEnvio, retorno, operacao.metodo, login.token);
            else
                executarRequisicao(FServicoHost, jsonEnvio, retorno, operacao.metodo, login.token);
            // The raw reply is stored before parsing. If lerCadastro then throws, the log keeps
            // the service's real text rather than the retornoErro substitute.
            log.jsonRetorno = retorno;
            lerCadastro(operacao, retorno, resultado);
        }
        // With an empty key, the call still ends here as executed after authenticating, with no
        // request sent.
        log.jsonEnvio = jsonEnvio;
        log.mensagemRetorno = QStringLiteral("Operação realizada com sucesso!");
        log.situacaoIntegracao = kSituacaoExecutada;
    } catch (const std::exception &e) {
        const QString mensagem = mensagemDoErro(e);
        // The identifier is cleared on failure, so a change does not hand back its key as if it
        // had succeeded.
        resultado.identificador.clear();
        resultado.url.clear();
        resultado.status = mensagem;
        log.situacaoIntegracao = kSituacaoFalha;
        log.mensagemRetorno = mensagem;
        // When nothing came back from the service, an error reply is built from the message so the
        // log and the caller both get a body.
        if (log.jsonRetorno.isEmpty())
            log.jsonRetorno = retornoErro(mensagem);
    }
    // The caller's out parameter mirrors the logged reply: the service's body, the login reply, or
    // the built error reply.
    jsonRetorno = log.jsonRetorno;
    // Before any resource was found there is nothing to log the exchange under.
    if (FServicoIdRecurso != 0)
        gravarLog(prefixo + QLatin1Char(' ') + chave, QLatin1String(operacao.rotulo) + chave, log, FServicoIdRecurso);
    return resultado;
}

// Parses the reply according to the operation's reading mode and fills the result. It throws
// NicePlanetError on a refusal or on a reply of the wrong shape.
void tNicePlanetAPI::lerCadastro(const OperacaoCadastro &operacao, const QString &retorno,
                                 ResultadoCadastro &resultado) const
{
    // Only the invoice operations (the last flag in their rows) trim the reply with cortarRetorno
    // before parsing.
    const json resposta = lerJson(operacao.cortar ? cortarRetorno(retorno) : retorno);
    if (!resposta.is_object())
        throw NicePlanetError(kNaoEhObjeto);
    QString mensagem;
    const bool recusou = recusada(resposta, mensagem);
    switch (operacao.leitura) {
    case LeituraCadastro::Registro:
        // A record the service already has comes back in "dados", refused or not.
        if (resposta.contains("dados") && !resposta["dados"].is_null()) {
            const json &dados = resposta["dados"];
            if (!dados.is_array() || dados.empty() || !dados.front().is_object())
                membroInvalido("dados");
            resultado.identificador = texto(dados.front(), "id");
            resultado.status = texto(dados.front(), "status");
        } else if (recusou) {
            throw NicePlanetError(mensagem);
        } else {
            // A missing "insert_id" reads as 0, so the identifier becomes "0" rather than empty.
            resultado.identificador = QString::number(inteiro(resposta, "insert_id"));
        }
        break;
    case LeituraCadastro::Identificador:
        if (recusou)
            throw NicePlanetError(mensagem);
        // Same reading as the accepted Registro case, including "0" when "insert_id" is absent.
        resultado.identificador = QString::number(inteiro(resposta, "insert_id"));
        break;
    case LeituraCadastro::Arquivo: {
        if (recusou)
            throw NicePlanetError(mensagem);
        // The id and url come from "dados" when it holds a non-null value, otherwise from the
        // top-level object.
        const bool temDados = resposta.contains("dados") && !resposta["dados"].is_null();
        const json &fonte = temDados ? resposta["dados"] : resposta;
        if (!fonte.is_object())
            membroInvalido("dados");
        resultado.identificador = QString::number(inteiro(fonte, "insert_id"));
        // Every backslash left in the url text is dropped.
        resultado.url = texto(fonte, "url").remove(QLatin1Char('\\'));
        break;
    }
    case LeituraCadastro::Confirmacao:
        // Only the refusal matters here; the identifier stays the key that cadastrar set.
        if (recusou)
            throw NicePlanetError(mensagem);
        break;
    }
}

// Finds a rancher by CPF, authenticating under the purchase order. A missing CPF or a failed login
// returns a status without any request or log row. Other outcomes are logged, and NicePlanetError
// is rethrown after its row is written.
TPecuarista tNicePlanetAPI::listarPecuarista(const QString &cpf, const QString &id_ordem_compra_gado)
{
    if (net::isInterfaceThread())
        return foraDaInterface([&] { return listarPecuarista(cpf, id_ordem_compra_gado); });
    TPecuarista resultado;
    if (cpf.isEmpty()) {
        resultado.status = QStringLiteral("CPF não Informado");
        return resultado;
    }
    const TAutenticacao login = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
    if (login.token.isEmpty()) {
        resultado.status = login.smessage;
        return resultado;
    }
    buscarRecurso(QStringLiteral("pecuarista"));
    TResultado log;
    log.jsonEnvio = deUtf8(json{{"cpf", utf8(cpf)}}.dump());
    // This request and the parse at 226 run outside the try, so anything they throw leaves without
    // a log row.
    executarRequisicao(FServicoHost, log.jsonEnvio, log.jsonRetorno, tMetodo::POST, login.token);
    const QString chave = QStringLiteral("OC ") + id_ordem_compra_gado;
    const QString identificador = QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado;

    const json resposta = lerJson(log.jsonRetorno);
    try {
        // Not found is logged as a failure but does not throw. The result comes back with empty id
        // and status, and with no mensagemRetorno in the row.
        if (naoEncontrado(log.jsonRetorno, resposta)) {
            log.situacaoIntegracao = kSituacaoFalhaExecucao;
            log.mensagemRetorno = QStringLiteral("Pecuarista não localizado!");
        } else if (resposta.is_array()) {
            // front() cannot hit an empty array here, since naoEncontrado already took that case.
            if (!resposta.front().is_object())
                throw NicePlanetError(kNaoEhLista);
            resultado.idPecuarista = texto(resposta.front(), "id");
            resultado.status = texto(resposta.front(), "status");
            log.situacaoIntegracao = kSituacaoExecutada;
        } else if (resposta.is_object()) {
            // The service's refusal, or a failed exchange.
            resultado.status = QStringLiteral("Listar Pecuarista - ") + texto(resposta, "message")
                + QStringLiteral(" - CPF: ") + cpf;
            log.situacaoIntegracao = kSituacaoFalhaExecucao;
        } else {
            throw NicePlanetError(kNaoEhLista);
        }
    } catch (const NicePlanetError &e) {
        log.situacaoIntegracao = kSituacaoFalhaExecucao;
        log.mensagemRetorno = e.message();
        gravarLog(chave, identificador, log, FServicoIdRecurso);
        throw;
    }
    gravarLog(chave, identificador, log, FServicoIdRecurso);
    return resultado;
}

// Finds a property by CAR number, then its rancher by the owner's document. Failing that, it
// searches the property's links. A token passed in skips authentication. Each lookup writes its
// own log row, and a failure in the property or link lookups throws after its row.
TPropriedade tNicePlanetAPI::listarPropriedade(const QString &car, const QString &id_ordem_compra_gado,
                                               const QString &tokenMonitoramento)
{
    if (net::isInterfaceThread())
        return foraDaInterface([&] { return listarPropriedade(car, id_ordem_compra_gado, tokenMonitoramento); });
    TPropriedade resultado;
    QString token = tokenMonitoramento;
    // Authentication happens only when the caller gave no token; a failed login returns a status
    // with nothing logged.
    if (token.isEmpty()) {
        const TAutenticacao login = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (login.token.isEmpty()) {
            resultado.status = login.smessage;
            return resultado;
        }
        token = login.token;
    } else {
        // A token of the caller is kept out of the log as one of our own.
        m_token = token;
    }
    const QString chave = QStringLiteral("OC ") + id_ordem_compra_gado;
    const QString identificador = QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado;

    buscarRecurso(QStringLiteral("propriedade"));
    TResultado log;
    log.jsonEnvio = deUtf8(json{{"car", utf8(car)}}.dump());
    executarRequisicao(FServicoHost, log.jsonEnvio, log.jsonRetorno, tMetodo::POST, token);
    resultado.jsonEnvio = log.jsonEnvio;
    resultado.jsonRetorno = log.jsonRetorno;
    // Always throws after logging, so a call to it ends the enclosing path. It takes the row to
    // log, so property and link failures each record their own exchange.
    auto falha = [&](TResultado &entrada, const QString &mensagem) {
        entrada.situacaoIntegracao = kSituacaoFalhaExecucao;
        entrada.mensagemRetorno = mensagem;
        gravarLog(chave, identificador, entrada, FServicoIdRecurso);
        throw NicePlanetError(mensagem);
    };

    const json resposta = lerJson(log.jsonRetorno);
    // Unlike listarPecuarista, a property that is not found throws.
    if (naoEncontrado(log.jsonRetorno, resposta))
        falha(log, QStringLiteral("Propriedade não encontrada para o car ") + car
                       + QStringLiteral("! Por forvor verifique"));
    try {
        if (resposta.is_object()) {
            // The service's refusal, or a failed exchange.
            throw NicePlanetError(QStringLiteral("Listar Propriedade - ") + texto(resposta, "message")
                                  + QStringLiteral(" - CAR: ") + car);
        }
        if (!resposta.is_array() || !resposta.front().is_object())
            throw NicePlanetError(kNaoEhLista);
        resultado.idPropriedade = texto(resposta.front(), "id");
        resultado.status = texto(resposta.front(), "status");
    } catch (const NicePlanetError &e) {
        // Any NicePlanetError in the reading, including a shape error, is logged and rethrown with
        // the same message.
        falha(log, e.message());
    }
    // The property row is written before listarPecuarista looks up its own resource and writes its
    // own rows.
    log.situacaoIntegracao = kSituacaoExecutada;
    gravarLog(chave, identificador, log, FServicoIdRecurso);

    // An empty document makes listarPecuarista return "CPF não Informado" with no id, which leads
    // on to the links. An invalid purchase order number throws from documentoDoProprietario and
    // leaves this method.
    resultado.pecuarista = listarPecuarista(documentoDoProprietario(car, id_ordem_compra_gado), id_ordem_compra_gado);
    if (!resultado.pecuarista.idPecuarista.isEmpty())
        return resultado;

    // The rancher by the links of the property. The identifier came from the service: it goes
    // into the address as one path segment, whatever it holds.
    buscarRecurso(QStringLiteral("vinculos"));
    // Percent-encoding keeps the id as one segment: an id "12/3" becomes "/12%2F3".
    const QString segmento = QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(resultado.idPropriedade));
    // The member itself is extended, not a copy.
    FServicoHost = FServicoHost + segmento;
    TResultado vinculos;
    // A GET has no body, so the row records the appended segment as what was sent.
    vinculos.jsonEnvio = segmento;
    executarRequisicao(FServicoHost, QString(), vinculos.jsonRetorno, tMetodo::GET, token);
    // An empty reply is logged as a failure without throwing, and the rancher id stays empty.
    if (vinculos.jsonRetorno.isEmpty()) {
        vinculos.situacaoIntegracao = kSituacaoFalhaExecucao;
    } else {
        const json lista = lerJson(vinculos.jsonRetorno);
        try {
            if (lista.is_object()) {
                throw NicePlanetError(QStringLiteral("Listar Vínculos - ") + texto(lista, "message")
                                      + QStringLiteral(" - Propriedade: ") + resultado.idPropriedade);
            }
            if (!lista.is_array())
                throw NicePlanetError(kNaoEhLista);
            // The first object link whose "propriedade" equals the property id supplies the
            // rancher. Other entries are skipped, and finding none still logs the lookup as
            // executed.
            for (const json &vinculo : lista) {
                if (vinculo.is_object() && texto(vinculo, "propriedade") == resultado.idPropriedade) {
                    resultado.pecuarista.idPecuarista = texto(vinculo, "pecuarista");
                    break;
                }
            }
        } catch (const NicePlanetError &e) {
            falha(vinculos, e.message());
        }
        vinculos.situacaoIntegracao = kSituacaoExecutada;
    }
    gravarLog(chave, identificador, vinculos, FServicoIdRecurso);
    return resultado;
}

// The CPF or CNPJ of the rancher who owns the property of a CAR number and gives the purchase
// order, written with its punctuation; empty when there is none.
QString tNicePlanetAPI::documentoDoProprietario(const QString &car, const QString &id_ordem_compra_gado)
{
    // Unlike the service calls, this reads the database on the interface thread. From inside a
    // call, it reruns there and returns that result.
    if (net::currentCall())
        return net::onInterfaceThread([&] { return documentoDoProprietario(car, id_ordem_compra_gado); });
    bool ok = false;
    // The order number is parsed in the current locale first, then in the C form. The error quotes
    // at most 40 of its characters.
    double ordem = QLocale().toDouble(id_ordem_compra_gado.trimmed(), &ok);
    if (!ok)
        ordem = id_ordem_compra_gado.trimmed().toDouble(&ok);
    if (!ok)
        throw NicePlanetError(QStringLiteral("'%1' não é um número válido.").arg(id_ordem_compra_gado.left(40)));
    db::Query q;
    q.setDatabase(&FDataBase);
    // Takes the rancher's document when it is neither null nor empty, else the entity's. A stored
    // text longer than 14 characters is formatted as CNPJ, otherwise as CPF; for example,
    // "12.345.678/0001-90", at 18 characters, goes to CNPJ.
    q.setSql(QStringList{
        QStringLiteral("SELECT CASE WHEN LENGTH(D.CPF_CNPJ) > 14 THEN VORNA.FORMATA_CNPJ(VORNA.SO_NUMERO(D.CPF_CNPJ))"),
        QStringLiteral("            ELSE VORNA.FORMATA_CPF(VORNA.SO_NUMERO(D.CPF_CNPJ)) END CPF_CNPJ"),
        QStringLiteral("  FROM (SELECT NVL(NULLIF(PC.CPF_CNPJ, ''), E.CPF_CNPJ) CPF_CNPJ, R.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("          FROM VORNA_PEC.PROPRIEDADE_RURAL R"),
        QStringLiteral("          JOIN VORNA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ENTIDADE_PROPRIETARIO = R.ID_ENTIDADE"),
        QStringLiteral("          JOIN VORNA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE"),
        QStringLiteral("          LEFT JOIN VORNA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = R.ID_ENTIDADE"),
        QStringLiteral("         WHERE R.NUMERO_CAR = :NUMERO_CAR"),
        QStringLiteral("           AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) D"),
        QStringLiteral(" ORDER BY D.ID_PROPRIEDADE_RURAL"),
    });
    q.paramByName(QStringLiteral("NUMERO_CAR")).setAsString(car);
    // The order id is bound as the double parsed above.
    q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(ordem);
    q.open();
    // Rows are ordered by property id and only the first is read; no row gives an empty string.
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CPF_CNPJ"))->asString();
}

// The registrations and changes, one row each of what tells them apart.

TPecuarista tNicePlanetAPI::inserirPecuarista(const QString &idPecuarista, const QString &jsonEnvio,
                                              QString &jsonRetorno)
{
    // In each row, the first flag is true only for the two file uploads, the second for every
    // change, and the last for the invoice operations. The leitura value picks how lerCadastro
    // reads the reply.
    static const OperacaoCadastro operacao{"pecuarista_novo", tMetodo::POST, false, false, "PEC",
                                           "Pecuarista - ", LeituraCadastro::Registro, false};
    const ResultadoCadastro r = cadastrar(operacao, idPecuarista, jsonEnvio, jsonRetorno);
    return TPecuarista{r.identificador, r.status};
}

TPecuarista tNicePlanetAPI::alterarPecuarista(const QString &idPecuarista, const QString &jsonEnvio,
                                              QString &jsonRetorno)
{
    // A change reads only the refusal, so the returned id is idPecuarista itself on success and
    // empty on failure.
    static const OperacaoCadastro operacao{"pecuarista_editar", tMetodo::PUT, false, true, "PEC",
                                           "Pecuarista - ", LeituraCadastro::Confirmacao, false};
    const ResultadoCadastro r = cadastrar(operacao, idPecuarista, jsonEnvio, jsonRetorno);
    return TPecuarista{r.identificador, r.status};
}

TPropriedade tNicePlanetAPI::inserirPropriedade(const QString &idPropriedade, const QString &jsonEnvio,
                                                QString &jsonRetorno)
{
    // As for ranchers, a property the service already holds comes back through "dados" instead of
    // failing.
    static const OperacaoCadastro operacao{"propriedade_nova", tMetodo::POST, false, false, "PRO",
                                           "Propriedade - ", LeituraCadastro::Registro, false};
    const ResultadoCadastro r = cadastrar(operacao, idPropriedade, jsonEnvio, jsonRetorno);
    TPropriedade resultado;
    resultado.idPropriedade = r.identificador;
    resultado.status = r.status;
    return resultado;
}

TPropriedade tNicePlanetAPI::alterarPropriedade(const QString &idPropriedade, const QString &jsonEnvio,
                                                QString &jsonRetorno)
{
    static const OperacaoCadastro operacao{"propriedade_editar", tMetodo::PUT, false, true, "PRO",
                                           "Propriedade - ", LeituraCadastro::Confirmacao, false};
    const ResultadoCadastro r = cadastrar(operacao, idPropriedade, jsonEnvio, jsonRetorno);
    TPropriedade resultado;
    resultado.idPropriedade = r.identificador;
    resultado.status = r.status;
    return resultado;
}

TVinculo tNicePlanetAPI::inserirVinculo(const QString &idVinculo, const QString &jsonEnvio, QString &jsonRetorno)
{
    // Links follow the same Registro and Confirmacao readings as ranchers and properties.
    static const OperacaoCadastro operacao{"vinculo_novo", tMetodo::POST, false, false, "VCL",
                                           "Vinculo - ", LeituraCadastro::Registro, false};
    const ResultadoCadastro r = cadastrar(operacao, idVinculo, jsonEnvio, jsonRetorno);
    return TVinculo{r.identificador, r.status};
}

TVinculo tNicePlanetAPI::alterarVinculo(const QString &idVinculo, const QString &jsonEnvio, QString &jsonRetorno)
{
    static const OperacaoCadastro operacao{"vinculo_editar", tMetodo::PUT, false, true, "VCL",
                                           "Vinculo - ", LeituraCadastro::Confirmacao, false};
    const ResultadoCadastro r = cadastrar(operacao, idVinculo, jsonEnvio, jsonRetorno);
    return TVinculo{r.identificador, r.status};
}

TNFe tNicePlanetAPI::inserirNFe(const QString &idNFe, const QString &jsonEnvio, QString &jsonRetorno)
{
    // Invoices trim the reply before parsing and take the id only from "insert_id"; a refusal
    // throws even when "dados" is present.
    static const OperacaoCadastro operacao{"nfe_nova", tMetodo::POST, false, false, "NFe",
                                           "NFe - ", LeituraCadastro::Identificador, true};
    const ResultadoCadastro r = cadastrar(operacao, idNFe, jsonEnvio, jsonRetorno);
    return TNFe{r.identificador, r.status};
}

TNFe tNicePlanetAPI::alterarNFe(const QString &idNFE, const QString &jsonEnvio, QString &jsonRetorno)
{
    static const OperacaoCadastro operacao{"nfe_editar", tMetodo::PUT, false, true, "NFe",
                                           "NFe - ", LeituraCadastro::Confirmacao, true};
    const ResultadoCadastro r = cadastrar(operacao, idNFE, jsonEnvio, jsonRetorno);
    return TNFe{r.identificador, r.status};
}

TGTA tNicePlanetAPI::inserirGTA(const QString &idGTA, const QString &jsonEnvio, QString &jsonRetorno)
{
    // Read like invoices: trimmed reply, id from "insert_id".
    static const OperacaoCadastro operacao{"gta_nova", tMetodo::POST, false, false, "GTA",
                                           "GTA - ", LeituraCadastro::Identificador, true};
    const ResultadoCadastro r = cadastrar(operacao, idGTA, jsonEnvio, jsonRetorno);
    return TGTA{r.identificador, r.status};
}

TArquivo tNicePlanetAPI::inserirArquivoPecuarista(const QString &idArquivo, const QString &jsonEnvio,
                                                  QString &jsonRetorno)
{
    // Sent as a form upload; the result also carries the stored file's url, from "dados" or from
    // the top level.
    static const OperacaoCadastro operacao{"pecuarista_files_novo", tMetodo::POST, true, false, "APC",
                                           "Arquivo Pecuarista - ", LeituraCadastro::Arquivo, false};
    const ResultadoCadastro r = cadastrar(operacao, idArquivo, jsonEnvio, jsonRetorno);
    return TArquivo{r.identificador, r.url, r.status};
}

TArquivo tNicePlanetAPI::alterarArquivoPecuarista(const QString &idArquivo, const QString &jsonEnvio,
                                                  QString &jsonRetorno)
{
    // A file change is sent as a plain request with no form, and only its refusal is read, so the
    // returned url is always empty.
    static const OperacaoCadastro operacao{"pecuarista_files_editar", tMetodo::PUT, false, true, "APC",
                                           "Arquivo Pecuarista - ", LeituraCadastro::Confirmacao, false};
    const ResultadoCadastro r = cadastrar(operacao, idArquivo, jsonEnvio, jsonRetorno);
    return TArquivo{r.identificador, r.url, r.status};
}

TArquivo tNicePlanetAPI::inserirArquivoPropriedade(const QString &idArquivo, const QString &jsonEnvio,
                                                   QString &jsonRetorno)
{
    // Same form upload and Arquivo reading as the rancher's files, logged under prefix "APR".
    static const OperacaoCadastro operacao{"propriedade_files_novo", tMetodo::POST, true, false, "APR",
                                           "Arquivo Propriedade - ", LeituraCadastro::Arquivo, false};
    const ResultadoCadastro r = cadastrar(operacao, idArquivo, jsonEnvio, jsonRetorno);
    return TArquivo{r.identificador, r.url, r.status};
}

TArquivo tNicePlanetAPI::alterarArquivoPropriedade(const QString &idArquivo, const QString &jsonEnvio,
                                                   QString &jsonRetorno)
{
    static const OperacaoCadastro operacao{"propriedade_files_editar", tMetodo::PUT, false, true, "APR",
                                           "Arquivo Proprietario - ", LeituraCadastro::Confirmacao, false};
    const ResultadoCadastro r = cadastrar(operacao, idArquivo, jsonEnvio, jsonRetorno);
    return TArquivo{r.identificador, r.url, r.status};
}
