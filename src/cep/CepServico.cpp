#include "cep/CepServico.h"

#include "db/Field.h"
#include "db/Query.h"
#include "library/ProtectedSettings.h"
#include "net/CallRunner.h"
#include "net/Transfer.h"
#include "net/WaitForCall.h"
#include "ui/Progress.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace cep {

namespace {

const QString kInterface = QStringLiteral("urn:U_SDM-ISDMCep");
const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

[[noreturn]] void falha(const QString &motivo)
{
    throw CepServicoError(QStringLiteral("Falha na consulta ao serviço de CEP: %1").arg(motivo));
}

[[noreturn]] void respostaInvalida()
{
    falha(QStringLiteral("a resposta do serviço não está no formato esperado."));
}

QByteArray envelope(const QString &operacao, const QList<std::pair<QString, std::pair<QString, bool>>> &args)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelope, QStringLiteral("SOAP-ENV"));
    xml.writeNamespace(kXsd, QStringLiteral("xsd"));
    xml.writeNamespace(kXsi, QStringLiteral("xsi"));
    xml.writeNamespace(kEncoding, QStringLiteral("SOAP-ENC"));
    xml.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelope, QStringLiteral("Body"));
    xml.writeAttribute(kEnvelope, QStringLiteral("encodingStyle"), kEncoding);
    xml.writeNamespace(kInterface, QStringLiteral("NS1"));
    xml.writeStartElement(kInterface, operacao);
    for (const auto &[nome, valor] : args) {
        xml.writeStartElement(nome);
        xml.writeAttribute(kXsi, QStringLiteral("type"), valor.second ? QStringLiteral("xsd:int")
                                                                      : QStringLiteral("xsd:string"));
        xml.writeCharacters(valor.first);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

// Characters between elements must be blank where the answer has structure only.
void exigeSoEstrutura(const QXmlStreamReader &xml)
{
    if (xml.isCharacters() && !xml.isWhitespace())
        respostaInvalida();
}

CepStruct leItem(QXmlStreamReader &xml)
{
    CepStruct item;
    while (!xml.atEnd()) {
        xml.readNext();
        exigeSoEstrutura(xml);
        if (xml.isEndElement())
            return item;
        if (!xml.isStartElement())
            continue;
        const QStringView nome = xml.name();
        QString *membro = nome == u"cod_munic" ? &item.cod_munic
            : nome == u"cep"                   ? &item.cep
            : nome == u"endereco"              ? &item.endereco
            : nome == u"uf"                    ? &item.uf
            : nome == u"nome_munic"            ? &item.nome_munic
            : nome == u"bairro"                ? &item.bairro
                                               : nullptr;
        const QString valor = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml.hasError())
            respostaInvalida();
        if (membro)
            *membro = valor;
    }
    respostaInvalida();
}

// The rows of a proper answer; throws on a fault or on anything else.
QList<CepStruct> leResposta(const QByteArray &corpo, const QString &operacao, long status)
{
    QXmlStreamReader xml(corpo);
    if (!xml.readNextStartElement() || xml.name() != u"Envelope" || xml.namespaceUri() != kEnvelope) {
        if (status != 200)
            falha(QStringLiteral("o serviço respondeu com o erro HTTP %1.").arg(status));
        respostaInvalida();
    }
    bool corpoAchado = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Body" && xml.namespaceUri() == kEnvelope) {
            corpoAchado = true;
            break;
        }
        xml.skipCurrentElement();
    }
    if (!corpoAchado || !xml.readNextStartElement())
        respostaInvalida();

    if (xml.name() == u"Fault" && xml.namespaceUri() == kEnvelope) {
        QString texto;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"faultstring")
                texto = xml.readElementText(QXmlStreamReader::SkipChildElements);
            else
                xml.skipCurrentElement();
        }
        if (xml.hasError())
            respostaInvalida();
        // The fault's text comes from outside: shown as text, never longer than a line.
        falha(QStringLiteral("o serviço recusou a consulta (%1).").arg(texto.simplified().left(200)));
    }
    if (status != 200)
        falha(QStringLiteral("o serviço respondeu com o erro HTTP %1.").arg(status));
    if (xml.name() != QString(operacao + QStringLiteral("Response")) || xml.namespaceUri() != kInterface)
        respostaInvalida();
    if (!xml.readNextStartElement())
        respostaInvalida();

    QList<CepStruct> linhas;
    while (!xml.atEnd()) {
        xml.readNext();
        exigeSoEstrutura(xml);
        if (xml.isStartElement())
            linhas.append(leItem(xml));
        else if (xml.isEndElement())
            break;
    }
    // The rest must be there and well formed too: an answer cut short is no answer.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() && xml.error() != QXmlStreamReader::NoError)
        respostaInvalida();
    return linhas;
}

QString valorDoStore(const host::ProtectedSettings &store, host::ProtectedSettings::Key key)
{
    const auto valor = store.value(key);
    if (!valor || valor->isEmpty())
        throw CepServicoError(QStringLiteral("O serviço de CEP não está configurado: defina %1 no ambiente ou %2 "
                                             "no arquivo de configuração protegida.")
                                  .arg(QLatin1String(host::ProtectedSettings::environmentName(key)),
                                       QLatin1String(host::ProtectedSettings::fileEntryName(key))));
    return *valor;
}

} // namespace

ConfiguracaoServico ConfiguracaoServico::carrega()
{
    using Key = host::ProtectedSettings::Key;
    host::ProtectedSettings store;
    try {
        store = host::ProtectedSettings::load();
    } catch (const host::ProtectedSettingsError &e) {
        throw CepServicoError(QString::fromUtf8(e.what()));
    }
    ConfiguracaoServico config;
    config.host = valorDoStore(store, Key::CepHost);
    config.prefixoHash = valorDoStore(store, Key::CepHashPrefix);
    config.codigoHash = valorDoStore(store, Key::CepHashCode);
    config.sufixoHash = valorDoStore(store, Key::CepHashSuffix);
    if (config.codigoHash.size() != 1)
        throw CepServicoError(QStringLiteral("O serviço de CEP está mal configurado: %1 deve ter um só caractere.")
                                  .arg(QLatin1String(host::ProtectedSettings::fileEntryName(Key::CepHashCode))));
    if (const auto tempo = store.value(Key::CepTimeout); tempo && !tempo->trimmed().isEmpty()) {
        bool ok = false;
        const double segundos = tempo->trimmed().toDouble(&ok);
        if (!ok || segundos <= 0 || segundos > 600)
            throw CepServicoError(QStringLiteral("O serviço de CEP está mal configurado: %1 deve ser um número de "
                                                 "segundos entre 0 e 600.")
                                      .arg(QLatin1String(host::ProtectedSettings::fileEntryName(Key::CepTimeout))));
        config.tempoLimiteMs = int(segundos * 1000);
    }
    return config;
}

DadosSessao DadosSessao::le()
{
    DadosSessao dados;
    db::Query ident;
    ident.setSql(QStringList{
        QStringLiteral("SELECT substr(upper(vorna.sys_context('USERENV', 'DB_NAME')), 1, 100)"),
        QStringLiteral("       || coalesce(substr(vorna.so_numero(cgc), 1, 100), '') IDENTIFICACAO"),
        QStringLiteral("  FROM vorna_fis.empresa"),
        QStringLiteral(" WHERE codigo_empresa = pkg_vorna.get_empresa()"),
    });
    ident.open();
    if (!ident.isEmpty())
        dados.identificacao = ident.fieldByName(QStringLiteral("IDENTIFICACAO"))->asString();
    ident.close();

    db::Query info;
    info.setSql(QStringList{
        QStringLiteral("SELECT concat('SR:', vorna.sys_context('USERENV', 'SERVER_HOST'),"),
        QStringLiteral("              ' CL:', vorna.sys_context('USERENV', 'HOST'),"),
        QStringLiteral("              ' DB:', vorna.sys_context('USERENV', 'DB_NAME'),"),
        QStringLiteral("              ' U:', vorna.sys_context('USERENV', 'OS_USER'),"),
        QStringLiteral("              ' UC:', vorna.sys_context('USERENV', 'SESSION_USER')) INFO"),
        QStringLiteral("  FROM dual"),
    });
    info.open();
    if (!info.isEmpty())
        dados.info = info.fieldByName(QStringLiteral("INFO"))->asString();
    return dados;
}

QString hashAutenticacao(const ConfiguracaoServico &config, const QString &identificacao)
{
    const QByteArray texto = (config.prefixoHash + identificacao + config.codigoHash + config.sufixoHash).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex().toUpper());
}

ServicoCep::ServicoCep(ConfiguracaoServico config)
    : m_config(std::move(config))
{
}

const char *ServicoCep::caminho()
{
    return "/WS/ConsultaCepWS.dll/soap/ISDMCep";
}

QList<CepStruct> ServicoCep::ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo) const
{
    return chama(QStringLiteral("ConsultaCep"), {{QStringLiteral("pHashAut"), pHashAut},
                                                 {QStringLiteral("cep"), cep},
                                                 {QStringLiteral("pInfo"), pInfo}});
}

QList<CepStruct> ServicoCep::ConsultaEndereco(const QString &pHashAut, const QString &endereco,
                                              const QString &bairro, const QString &nome_munic,
                                              const QString &uf, int limit, const QString &pInfo) const
{
    return chama(QStringLiteral("ConsultaEndereco"), {{QStringLiteral("pHashAut"), pHashAut},
                                                      {QStringLiteral("endereco"), endereco},
                                                      {QStringLiteral("bairro"), bairro},
                                                      {QStringLiteral("nome_munic"), nome_munic},
                                                      {QStringLiteral("uf"), uf},
                                                      {QStringLiteral("limit"), QString::number(limit), true},
                                                      {QStringLiteral("pInfo"), pInfo}});
}

QList<CepStruct> ServicoCep::chama(const QString &operacao, const QList<Argumento> &argumentos) const
{
    const std::chrono::milliseconds limite(m_config.tempoLimiteMs);
    // The interface never waits on the network: from there the call runs on a worker thread
    // behind the wait dialog, and the clerk may cancel it.
    if (net::isInterfaceThread()) {
        return net::runWhileWaiting(QStringLiteral("Aguardando o serviço de CEP..."),
                                    std::make_shared<net::CallControl>(limite),
                                    [&] { return chama(operacao, argumentos); });
    }
    // On a worker of a batch the batch's control holds; on any other thread the call's own.
    std::optional<net::CallControl> proprio;
    net::CallControl *controle = net::currentCall();
    if (!controle)
        controle = &proprio.emplace(limite);

    QList<std::pair<QString, std::pair<QString, bool>>> args;
    for (const Argumento &a : argumentos)
        args.append({a.nome, {a.valor, a.inteiro}});
    const QByteArray corpo = envelope(operacao, args);

    QString base = m_config.host.trimmed();
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("http://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray url = (base + QLatin1String(caminho())).toUtf8();
    const QByteArray acao = QStringLiteral("SOAPAction: \"%1#%2\"").arg(kInterface, operacao).toUtf8();

    net::Transfer troca(url, m_config.tamanhoMaximoResposta);
    if (!troca.handle())
        falha(QStringLiteral("não foi possível preparar a conexão."));
    troca.setHeaders({QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"), acao, QByteArrayLiteral("Expect:")});
    curl_easy_setopt(troca.handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(troca.handle(), CURLOPT_POSTFIELDS, corpo.constData());
    curl_easy_setopt(troca.handle(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
    const net::Transfer::Result resposta = troca.perform(*controle);
    using Outcome = net::Transfer::Result::Outcome;
    switch (resposta.outcome) {
    case Outcome::Answered:
        break;
    case Outcome::Cancelled:
        throw ui::Cancelled();
    case Outcome::TimedOut:
        falha(QStringLiteral("o serviço não respondeu a tempo."));
    case Outcome::TooLarge:
        falha(QStringLiteral("a resposta do serviço é grande demais."));
    case Outcome::Failed:
        falha(QStringLiteral("não foi possível comunicar com o serviço (%1).").arg(resposta.error));
    }
    return leResposta(resposta.body, operacao, resposta.status);
}

} // namespace cep
