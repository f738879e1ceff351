// The monitoring of a property: a new request to the monitoring service, or the refresh of an
// open one with the result of its monitoring.
#include "monitoring/Monitoramento.h"

#include "monitoring/JsonTexto.h"
#include "monitoring/NicePlanetAPI.h"
#include "net/CallRunner.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

using namespace monitoramento;

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kPrefixoSolicitacao = QStringLiteral("idSolicitacao: ");

// A value as text: a string as it stands, null as empty text, any other value as JSON.
QString comoTexto(const json &valor)
{
    if (valor.is_null() || valor.is_discarded())
        return {};
    if (valor.is_string())
        return deUtf8(valor.get<std::string>());
    return deUtf8(valor.dump(-1, ' ', false, json::error_handler_t::replace));
}

// A member as text; empty when the value is not an object or has no such member.
QString membro(const json &objeto, const char *nome)
{
    if (!objeto.is_object())
        return {};
    const auto it = objeto.find(nome);
    return it == objeto.end() ? QString() : comoTexto(*it);
}

// The message of a failed exchange ({"status":"error","message":...}), empty for any other reply.
QString falhaDaTroca(const json &resposta)
{
    if (membro(resposta, "status") != QLatin1String("error"))
        return {};
    return membro(resposta, "message");
}

// A situation code of the service: a whole number, as a number or as text. Missing, null or
// blank gives empty text; any other value is not a code.
bool codigoSituacao(const json &objeto, const char *nome, QString &codigo)
{
    codigo.clear();
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return true;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        codigo = deUtf8(it->dump());
        return true;
    }
    if (!it->is_string())
        return false;
    static const QRegularExpression numero(QStringLiteral("^\\d+$"));
    codigo = deUtf8(it->get<std::string>()).trimmed();
    if (codigo.isEmpty() || numero.match(codigo).hasMatch())
        return true;
    codigo.clear();
    return false;
}

// The number of a request: a whole number, as a number or as text; empty when it is neither.
QString numeroInteiro(const json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        return {};
    if (it->is_number_integer() || it->is_number_unsigned())
        return deUtf8(it->dump());
    if (it->is_number_float()) {
        const double valor = it->get<double>();
        if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
            return QString::number(qint64(valor));
        return {};
    }
    if (it->is_string()) {
        bool ok = false;
        const qint64 valor = deUtf8(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? QString::number(valor) : QString();
    }
    return {};
}

// A date of the service, "yyyy-mm-dd hh:mm:ss", read as day/month/year after rearranging it;
// the field keeps its value when the text is blank or cannot be read.
void lerDataApi(const json &objeto, const char *nome, QDateTime &campo)
{
    const QString convertida = tNicePlanetAPI::converterDataApi(membro(objeto, nome));
    if (convertida.trimmed().isEmpty())
        return;
    for (const QString &formato :
         {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime lida = QDateTime::fromString(convertida.trimmed(), formato);
        if (lida.isValid()) {
            campo = lida;
            return;
        }
    }
}

// A date of the monitoring in any of the forms the service has been seen to use; null when it
// cannot be read.
QDateTime lerDataLivre(const json &objeto, const char *nome)
{
    const QString texto = membro(objeto, nome).trimmed();
    if (texto.isEmpty())
        return {};
    for (const QString &formato : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                   QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd"),
                                   QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"),
                                   QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime lida = QDateTime::fromString(texto, formato);
        if (lida.isValid())
            return lida;
    }
    // ISO 8601 with fractions of a second or a zone.
    const QDateTime iso = QDateTime::fromString(texto, Qt::ISODateWithMs);
    return iso.isValid() ? iso.toLocalTime() : QDateTime();
}

bool verdadeiro(const json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string())
        return deUtf8(it->get<std::string>()).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return false;
}

[[noreturn]] void falha(const QString &mensagem)
{
    throw NicePlanetError(mensagem);
}

// A reply that must be a JSON object: a failed exchange fails with its reason, anything else
// that is no object with a word of its own.
json objetoDaResposta(const QString &retorno)
{
    const json resposta = lerJson(retorno);
    if (!resposta.is_object())
        falha(QStringLiteral("A resposta do serviço de monitoramento não é um objeto JSON."));
    return resposta;
}

// A reply that must be a JSON array (of objects).
json listaDaResposta(const QString &retorno)
{
    const json resposta = lerJson(retorno);
    const QString falhou = falhaDaTroca(resposta);
    if (!falhou.isEmpty())
        falha(falhou);
    if (!resposta.is_array())
        falha(QStringLiteral("A resposta do serviço de monitoramento não é uma lista JSON."));
    return resposta;
}

// Whether a request situation is one the service is still working on: "0" Em Aberto, "1" Em
// Análise, or none given.
bool solicitacaoAberta(const QString &codigo)
{
    return codigo.isEmpty() || codigo == QLatin1String("0") || codigo == QLatin1String("1");
}

// The monitoring (the first element of the reply to "monitoramento") into the result.
void lerMonitoramento(const json &m, TMonitoramento &resultado)
{
    if (!m.is_object())
        falha(QStringLiteral("A resposta do serviço de monitoramento não é uma lista de objetos JSON."));
    // Each member on its own: one missing or unreadable leaves only its own field empty.
    if (!codigoSituacao(m, "situacao", resultado.status_monitoramento))
        resultado.status_monitoramento.clear();
    resultado.monitoramento = membro(m, "id");
    resultado.bioma = membro(m, "biomas");
    resultado.latitude = membro(m, "latitude");
    resultado.longitude = membro(m, "longitude");
    resultado.coordenadas_alteradas = membro(m, "coordenadas_alteradas");
    resultado.tipo_monitoramento = membro(m, "tipo_monitoramento");
    resultado.data_monitoramento = lerDataLivre(m, "data_monitoramento");
    resultado.analista = membro(m, "analista");
    resultado.anotacoes = membro(m, "anotacoes");
    resultado.status = membro(m, "status");
    resultado.latitudeDecimal = membro(m, "latitudeDecimal");
    resultado.longitudeDecimal = membro(m, "longitudeDecimal");
    resultado.id_smba = membro(m, "id_smba");
    resultado.nao_teve_comercializacao = membro(m, "nao_teve_comercializacao");
    resultado.data_cadastro_partida = lerDataLivre(m, "data_cadastro_partida");
    resultado.user_alteracao_partida = membro(m, "user_alteracao_partida");
    resultado.blockChainHash = membro(m, "blockChainHash");
    resultado.analise_cartografica_complemento = membro(m, "analise_cartografica_complemento");
    resultado.analise_cartografica_parecer = membro(m, "analise_cartografica_parecer");
    resultado.pdf = membro(m, "PDF").remove(QLatin1Char('\\'));
    resultado.parecer = membro(m, "parecer");
    resultado.status_monitoramento_descricao = descricaoSituacaoMonitoramento(resultado.status_monitoramento);
}

} // namespace

QString descricaoSituacaoSolicitacao(const QString &codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Em Análise");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("Respondida");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("Dados Insuficientes");
    return {};
}

QString descricaoSituacaoMonitoramento(const QString &codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Liberado");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("Alerta");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("Bloqueado");
    return {};
}

TMonitoramento tNicePlanetAPI::obterMonitoramento(const QString &car, const QString &unidade_origem,
                                                  const QString &id_ordem_compra_gado, const QString &idSolicitacao,
                                                  bool exibirMensagem, const QString &prioridade,
                                                  const QString &observacao, const QString &id_propriedade_rural)
{
    // Called by the interface, the operation runs on a worker behind the wait dialog.
    if (net::isInterfaceThread()) {
        return foraDaInterface([&] {
            return obterMonitoramento(car, unidade_origem, id_ordem_compra_gado, idSolicitacao, exibirMensagem,
                                      prioridade, observacao, id_propriedade_rural);
        });
    }
    TMonitoramento resultado;
    TResultado log;
    const bool novaSolicitacao = idSolicitacao.isEmpty();
    const QString identificador = QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado;
    // A refresh of a request the service has not answered yet.
    bool emAnalise = false;
    try {
        if (car.trimmed().isEmpty()) {
            resultado.status_servico = QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado");
            falha(resultado.status_servico);
        }

        const TAutenticacao login = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (login.token.isEmpty()) {
            resultado.status_servico = login.smessage;
            log.jsonEnvio = login.jsonEnviado;
            log.jsonRetorno = login.jsonRetorno;
            falha(login.smessage);
        }

        QString retorno;
        if (novaSolicitacao) {
            const TPropriedade propriedade = listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural);
            if (propriedade.idPropriedade.isEmpty()) {
                resultado.status_servico = propriedade.status;
                falha(propriedade.status);
            }
            if (propriedade.pecuarista.idPecuarista.isEmpty()) {
                resultado.status_servico = QStringLiteral("Vínculo não localizado para a propriedade CAR ") + car;
                falha(resultado.status_servico);
            }

            buscarRecurso(QStringLiteral("solicitacao"));
            // Every value a JSON string, whatever characters the observation holds.
            const json pedido{{"pecuarista", utf8(propriedade.pecuarista.idPecuarista)},
                              {"propriedade", utf8(propriedade.idPropriedade)},
                              {"unidade_origem", utf8(unidade_origem)},
                              {"prioridade", utf8(prioridade)},
                              {"observacoes", utf8(observacao)}};
            log.jsonEnvio = deUtf8(pedido.dump(-1, ' ', false, json::error_handler_t::replace));
            executarRequisicao(FServicoHost, log.jsonEnvio, retorno, tMetodo::POST, login.token);
            log.jsonRetorno = retorno;

            const json resposta = objetoDaResposta(retorno);
            if (verdadeiro(resposta, "error")) {
                resultado.smessage = membro(resposta, "message");
                if (resultado.smessage.isEmpty())
                    resultado.smessage = QStringLiteral("O serviço de monitoramento recusou a solicitação.");
                falha(resultado.smessage);
            }
            const QString falhou = falhaDaTroca(resposta);
            if (!falhou.isEmpty() && !resposta.contains("insert_id"))
                falha(falhou);
            if (!codigoSituacao(resposta, "status_solicitacao", resultado.status_solicitacao))
                falha(QStringLiteral("A resposta do serviço de monitoramento traz uma situação da solicitação "
                                     "inválida."));
            const QString numero = numeroInteiro(resposta, "insert_id");
            if (numero.isEmpty())
                falha(QStringLiteral("A resposta do serviço de monitoramento não traz o número da solicitação."));
            resultado.idSolicitacao = numero;
            lerDataApi(resposta, "data_solicitacao", resultado.data_solicitacao);
            lerDataApi(resposta, "data_conclusao", resultado.data_conclusao);
            resultado.status_servico = membro(resposta, "status");
        } else {
            // The number goes into the address as one path segment, whatever it holds.
            const QString segmento = QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(idSolicitacao));
            log.jsonEnvio = kPrefixoSolicitacao + idSolicitacao;

            buscarRecurso(QStringLiteral("solicitacao_consulta"));
            executarRequisicao(FServicoHost + segmento, QString(), retorno, tMetodo::GET, login.token);
            log.jsonRetorno = retorno;
            const json consultas = listaDaResposta(retorno);
            if (consultas.empty())
                falha(QStringLiteral("A solicitação de monitoramento %1 não foi localizada no serviço de "
                                     "monitoramento.")
                          .arg(idSolicitacao));
            const json &consulta = consultas.front();
            if (!consulta.is_object())
                falha(QStringLiteral("A resposta do serviço de monitoramento não é uma lista de objetos JSON."));
            resultado.status_servico = membro(consulta, "status");
            if (!codigoSituacao(consulta, "status_solicitacao", resultado.status_solicitacao))
                falha(QStringLiteral("A resposta do serviço de monitoramento traz uma situação da solicitação "
                                     "inválida."));
            resultado.parecer = membro(consulta, "parecer");
            lerDataApi(consulta, "data_conclusao", resultado.data_conclusao);

            resultado.idSolicitacao = idSolicitacao;
            TResultado logConsulta;
            logConsulta.jsonEnvio = kPrefixoSolicitacao + idSolicitacao;
            logConsulta.chave = logConsulta.jsonEnvio;
            logConsulta.jsonRetorno = retorno;
            logConsulta.mensagemRetorno = kSucesso;
            logConsulta.situacaoIntegracao = kSituacaoExecutada;
            if (FServicoIdRecurso != 0)
                gravarLog(logConsulta.chave, identificador, logConsulta, FServicoIdRecurso);

            buscarRecurso(QStringLiteral("monitoramento"));
            executarRequisicao(FServicoHost + segmento, QString(), retorno, tMetodo::GET, login.token);
            log.jsonRetorno = retorno;
            const json monitoramentos = listaDaResposta(retorno);
            if (monitoramentos.empty()) {
                resultado.status_monitoramento = QStringLiteral("0");
                if (resultado.status_solicitacao == QLatin1String("3") && !resultado.parecer.isEmpty())
                    falha(resultado.parecer);
                // A request still open has no monitoring yet: that is news, not a failure.
                if (!solicitacaoAberta(resultado.status_solicitacao))
                    falha(QStringLiteral("Monitoramento não localizado!"));
                emAnalise = true;
            } else {
                lerMonitoramento(monitoramentos.front(), resultado);
            }
        }

        if (resultado.status_solicitacao.isEmpty())
            resultado.status_solicitacao = QStringLiteral("0");
        resultado.status_solicitacao_descricao = descricaoSituacaoSolicitacao(resultado.status_solicitacao);

        // The entry already holds what was sent: the body, or the number refreshed.
        log.jsonRetorno = retorno;
        // The log in Portuguese, the clerk in the session's language.
        const char *const emAnaliseTexto = QT_TRANSLATE_NOOP("tNicePlanetAPI",
                                                             "Solicitação %1 ainda em análise pelo serviço.");
        log.mensagemRetorno = emAnalise ? QString::fromUtf8(emAnaliseTexto).arg(idSolicitacao) : kSucesso;
        log.situacaoIntegracao = kSituacaoExecutada;
        if (exibirMensagem) {
            avisar(emAnalise ? QCoreApplication::translate("tNicePlanetAPI", emAnaliseTexto).arg(idSolicitacao)
                             : kSucesso,
                   ui::MsgType::Information);
        }
    } catch (const std::exception &e) {
        const QString mensagem = mensagemDoErro(e);
        resultado.status_servico = mensagem;
        resultado.status_monitoramento = QStringLiteral("0");
        resultado.smessage = mensagem;
        if (novaSolicitacao)
            resultado.status_solicitacao = QStringLiteral("3");
        log.situacaoIntegracao = kSituacaoFalha;
        log.mensagemRetorno = mensagem;
        if (exibirMensagem)
            avisar(mensagem, ui::MsgType::Warning);
    }

    log.chave = resultado.idSolicitacao.isEmpty() ? QStringLiteral("OC ") + id_ordem_compra_gado
                                                  : kPrefixoSolicitacao + resultado.idSolicitacao;
    if (FServicoIdRecurso != 0)
        gravarLog(log.chave, identificador, log, FServicoIdRecurso);
    return resultado;
}
