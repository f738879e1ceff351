// vorna-cep-service: a stand-in for the postal-code SOAP service (interface ISDMCep), for the
// tests and the demo. It listens on 127.0.0.1 only, on a port the system chooses, and prints
// that port on stdout (and writes it to --port-file when given).
//
// Its postal codes are generated at start from the municipalities of the database kit's demo
// lists (hostdb/sql/20_demo_listas.sql), 160 codes each (the kit's demo scale has the first
// hundred, its small scale the first four), plus municipalities the kit does
// not have and two fixed codes:
//   79999-901  a municipality that comes without a national municipality code;
//   79999-902  a street written with accents, "&", "<", quotes and non-Latin letters.
// --arquivo FILE writes the generated codes (tab-separated) so that one can pick codes.
//
// Every call must carry the pHashAut given with --hash (one or more); any other answers a
// SOAP fault. The mode (--modo, or POST /controle?modo=NAME at any time) makes it misbehave:
//   normal        answers properly
//   lento         waits --atraso-ms (default 5000) before answering properly
//   fecha         sends the headers of a chunked answer and closes the connection
//   erro500       HTTP 500 with a text body
//   xml-invalido  an answer that is not XML
//   truncado      half of a proper answer, with a matching Content-Length
//   tipos-errados a result that is a number instead of an array of CepStruct
//   enorme        a proper answer with a street of 10 MB
// GET /ultima-chamada answers the operation and the pInfo of the last call (one per line).
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <httplib.h>

#include "standin/ListenOnLoopback.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

const QString kNamespace = QStringLiteral("urn:U_SDM-ISDMCep");
const QString kTypes = QStringLiteral("urn:ActionWebService");
const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const char *kPath = "/WS/ConsultaCepWS.dll/soap/ISDMCep";

struct Municipio {
    QString nome;
    QString uf;
    QString ibge;
    int base;
};

struct Cep {
    QString cod_munic, cep, endereco, uf, nome_munic, bairro;
};

const QStringList kRuas = {
    QStringLiteral("RUA SETE DE SETEMBRO"), QStringLiteral("AVENIDA AFONSO PENA"), QStringLiteral("RUA DOM AQUINO"),
    QStringLiteral("RUA 14 DE JULHO"), QStringLiteral("AVENIDA MATO GROSSO"), QStringLiteral("RUA BARÃO DO RIO BRANCO"),
    QStringLiteral("RUA MARECHAL RONDON"), QStringLiteral("AVENIDA BRASIL"), QStringLiteral("RUA SÃO PAULO"),
    QStringLiteral("RUA JOÃO PESSOA"), QStringLiteral("TRAVESSA DAS PALMEIRAS"), QStringLiteral("RUA DOS IPÊS"),
    QStringLiteral("AVENIDA DOS PIONEIROS"), QStringLiteral("RUA GETÚLIO VARGAS"), QStringLiteral("RUA TIRADENTES"),
    QStringLiteral("ALAMEDA DAS ACÁCIAS"), QStringLiteral("RUA SANTOS DUMONT"), QStringLiteral("RUA RUI BARBOSA"),
};
const QStringList kBairros = {
    QStringLiteral("CENTRO"), QStringLiteral("JARDIM AMÉRICA"), QStringLiteral("VILA NOVA"), QStringLiteral("SÃO FRANCISCO"),
    QStringLiteral("JARDIM DOS ESTADOS"), QStringLiteral("VILA ROSA"), QStringLiteral("PARQUE INDUSTRIAL"),
    QStringLiteral("BAIRRO ALTO"), QStringLiteral("JARDIM PANORAMA"), QStringLiteral("VILA OPERÁRIA"),
};

// Municipalities the kit's tables do not have.
const std::vector<Municipio> kForaDoKit = {
    {QStringLiteral("SONORA"), QStringLiteral("MS"), QStringLiteral("5007935"), 79415},
    {QStringLiteral("ALCINÓPOLIS"), QStringLiteral("MS"), QStringLiteral("5000252"), 79530},
    {QStringLiteral("COSTA RICA"), QStringLiteral("MS"), QStringLiteral("5003256"), 79550},
    {QStringLiteral("PEDRO GOMES"), QStringLiteral("MS"), QStringLiteral("5006408"), 79410},
    {QStringLiteral("SORRISO"), QStringLiteral("MT"), QStringLiteral("5107925"), 78890},
    {QStringLiteral("LUCAS DO RIO VERDE"), QStringLiteral("MT"), QStringLiteral("5105259"), 78455},
    {QStringLiteral("CONCEIÇÃO DO ARAGUAIA"), QStringLiteral("PA"), QStringLiteral("1502707"), 68540},
};

// The kit's codes: the five digits of the municipality (plus the thousands of j) and a
// scattered suffix, so that the first codes of a municipality are those the kit also has.
QString codigo(int base, int j)
{
    return QStringLiteral("%1%2").arg(base + j / 1000, 5, 10, QLatin1Char('0')).arg(j % 1000 * 37 % 1000, 3, 10, QLatin1Char('0'));
}

std::vector<Municipio> municipiosDoKit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vorna-cep-service: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    const QString text = QString::fromUtf8(file.readAll());
    const int inicio = text.indexOf(QStringLiteral("INSERT INTO vorna_demo.municipio"));
    const int fim = text.indexOf(QLatin1Char(';'), inicio);
    static const QRegularExpression linha(
        QStringLiteral(R"(\(\s*\d+\s*,\s*'((?:[^']|'')*)'\s*,\s*'([A-Z]{2})'\s*,\s*(\d+)\s*,\s*(\d+)\s*,)"));
    std::vector<Municipio> result;
    auto it = linha.globalMatch(text.mid(inicio, fim - inicio));
    while (it.hasNext()) {
        const auto m = it.next();
        result.push_back({m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")), m.captured(2),
                          m.captured(3), m.captured(4).toInt()});
    }
    if (result.empty()) {
        std::fprintf(stderr, "vorna-cep-service: no municipality in %s\n", qPrintable(path));
        std::exit(2);
    }
    return result;
}

std::vector<Cep> geraCeps(const std::vector<Municipio> &kit)
{
    std::vector<Cep> ceps;
    auto gera = [&](const Municipio &m, int quantos, int semente) {
        for (int j = 0; j < quantos; ++j) {
            const int h = (semente * 131 + j * 17) & 0x7fffffff;
            ceps.push_back({m.ibge, codigo(m.base, j), kRuas[h % kRuas.size()], m.uf, m.nome,
                            kBairros[(h / 7) % kBairros.size()]});
        }
    };
    int semente = 0;
    for (const Municipio &m : kit)
        gera(m, 160, ++semente);
    for (const Municipio &m : kForaDoKit)
        gera(m, 40, ++semente);
    ceps.push_back({QString(), QStringLiteral("79999901"), QStringLiteral("RUA PRINCIPAL"), QStringLiteral("MS"),
                    QStringLiteral("DISTRITO DE ANHANDUÍ"), QStringLiteral("CENTRO")});
    ceps.push_back({QStringLiteral("5002704"), QStringLiteral("79999902"),
                    QStringLiteral("RUA D'ÁVILA & FILHOS <LTDA> \"SEDE\" 東京 Ωμέγα"), QStringLiteral("MS"),
                    QStringLiteral("CAMPO GRANDE"), QStringLiteral("SÃO JOÃO & <SANTA> \"FÉ\"")});
    return ceps;
}

// ---- SOAP ----

struct Chamada {
    QString operacao;
    std::map<QString, QString> argumentos;
};

// The operation and its arguments, or an empty operation when the text is not a call.
Chamada leChamada(const std::string &body)
{
    Chamada chamada;
    QXmlStreamReader xml(QByteArray::fromStdString(body));
    int nivel = 0;
    QString argumento;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++nivel;
            if (nivel == 3 && xml.namespaceUri() == kNamespace)
                chamada.operacao = xml.name().toString();
            else if (nivel == 4 && !chamada.operacao.isEmpty())
                argumento = xml.name().toString();
        } else if (xml.isCharacters() && nivel == 4 && !argumento.isEmpty()) {
            chamada.argumentos[argumento] += xml.text().toString();
        } else if (xml.isEndElement()) {
            if (nivel == 4)
                chamada.argumentos.emplace(argumento, QString());
            argumento.clear();
            --nivel;
        }
    }
    if (xml.hasError())
        return {};
    return chamada;
}

void abreEnvelope(QXmlStreamWriter &xml)
{
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelope, QStringLiteral("SOAP-ENV"));
    xml.writeNamespace(kXsd, QStringLiteral("xsd"));
    xml.writeNamespace(kXsi, QStringLiteral("xsi"));
    xml.writeNamespace(kEncoding, QStringLiteral("SOAP-ENC"));
    xml.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelope, QStringLiteral("Body"));
}

std::string falha(const QString &codigo, const QString &texto)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    abreEnvelope(xml);
    xml.writeStartElement(kEnvelope, QStringLiteral("Fault"));
    xml.writeTextElement(QStringLiteral("faultcode"), codigo);
    xml.writeTextElement(QStringLiteral("faultstring"), texto);
    xml.writeEndDocument();
    return out.toStdString();
}

std::string resposta(const QString &operacao, const std::vector<const Cep *> &linhas, bool tiposErrados,
                     qsizetype ruaEnorme)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    abreEnvelope(xml);
    xml.writeAttribute(kEnvelope, QStringLiteral("encodingStyle"), kEncoding);
    xml.writeNamespace(kNamespace, QStringLiteral("NS1"));
    xml.writeNamespace(kTypes, QStringLiteral("NS2"));
    xml.writeStartElement(kNamespace, operacao + QStringLiteral("Response"));
    xml.writeStartElement(QStringLiteral("return"));
    if (tiposErrados) {
        xml.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:int"));
        xml.writeCharacters(QString::number(linhas.size()));
    } else {
        xml.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("SOAP-ENC:Array"));
        xml.writeAttribute(kEncoding, QStringLiteral("arrayType"),
                           QStringLiteral("NS2:CepStruct[%1]").arg(linhas.size()));
        for (const Cep *c : linhas) {
            xml.writeStartElement(QStringLiteral("item"));
            xml.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("NS2:CepStruct"));
            auto campo = [&](const char *nome, const QString &valor) {
                xml.writeStartElement(QLatin1String(nome));
                xml.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
                xml.writeCharacters(valor);
                xml.writeEndElement();
            };
            campo("cod_munic", c->cod_munic);
            campo("cep", c->cep);
            campo("endereco", ruaEnorme > 0 ? QString(ruaEnorme, QLatin1Char('A')) : c->endereco);
            campo("uf", c->uf);
            campo("nome_munic", c->nome_munic);
            campo("bairro", c->bairro);
            xml.writeEndElement();
        }
    }
    xml.writeEndDocument();
    return out.toStdString();
}

const std::set<std::string> kModos = {"normal", "lento", "fecha", "erro500", "xml-invalido", "truncado",
                                      "tipos-errados", "enorme"};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString listas = QStringLiteral(VORNA_KIT_LISTS);
    QString portFile, arquivo;
    std::set<QString> hashes;
    std::string modoInicial = "normal";
    int atrasoMs = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "vorna-cep-service: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args[++i];
        };
        if (a == QLatin1String("--listas"))
            listas = valor();
        else if (a == QLatin1String("--port-file"))
            portFile = valor();
        else if (a == QLatin1String("--arquivo"))
            arquivo = valor();
        else if (a == QLatin1String("--hash"))
            hashes.insert(valor().toUpper());
        else if (a == QLatin1String("--modo"))
            modoInicial = valor().toStdString();
        else if (a == QLatin1String("--atraso-ms"))
            atrasoMs = valor().toInt();
        else {
            std::fprintf(stderr,
                         "usage: vorna-cep-service --hash HEX [--hash HEX...] [--port-file FILE] [--arquivo FILE]\n"
                         "                         [--modo MODE] [--atraso-ms N] [--listas 20_demo_listas.sql]\n");
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    if (hashes.empty() || !kModos.count(modoInicial)) {
        std::fprintf(stderr, "vorna-cep-service: give at least one --hash and a known --modo\n");
        return 2;
    }

    const std::vector<Cep> ceps = geraCeps(municipiosDoKit(listas));
    std::map<QString, const Cep *> porCodigo;
    for (const Cep &c : ceps)
        porCodigo.emplace(c.cep, &c);
    if (!arquivo.isEmpty()) {
        QFile file(arquivo);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "vorna-cep-service: cannot write %s\n", qPrintable(arquivo));
            return 2;
        }
        QTextStream out(&file);
        for (const Cep &c : ceps)
            out << c.cep << '\t' << c.cod_munic << '\t' << c.uf << '\t' << c.nome_munic << '\t' << c.bairro << '\t'
                << c.endereco << '\n';
    }

    std::mutex lock;
    std::string modo = modoInicial;
    std::string ultimaChamada;
    auto modoAtual = [&] {
        std::lock_guard guard(lock);
        return modo;
    };

    httplib::Server server;
    server.Post("/controle", [&](const httplib::Request &req, httplib::Response &res) {
        const std::string novo = req.get_param_value("modo");
        if (!kModos.count(novo)) {
            res.status = 400;
            res.set_content("unknown mode\n", "text/plain");
            return;
        }
        std::lock_guard guard(lock);
        modo = novo;
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/ultima-chamada", [&](const httplib::Request &, httplib::Response &res) {
        std::lock_guard guard(lock);
        res.set_content(ultimaChamada, "text/plain; charset=utf-8");
    });
    server.Post(kPath, [&](const httplib::Request &req, httplib::Response &res) {
        const std::string m = modoAtual();
        const char *xmlType = "text/xml; charset=utf-8";
        if (m == "lento")
            std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs));
        if (m == "fecha") {
            res.set_chunked_content_provider("text/xml", [](size_t, httplib::DataSink &) { return false; });
            return;
        }
        if (m == "erro500") {
            res.status = 500;
            res.set_content("Internal Server Error\n", "text/plain");
            return;
        }
        if (m == "xml-invalido") {
            res.set_content("<SOAP-ENV:Envelope><oops & not xml></", xmlType);
            return;
        }
        const Chamada chamada = leChamada(req.body);
        {
            const auto info = chamada.argumentos.find(QStringLiteral("pInfo"));
            std::lock_guard guard(lock);
            ultimaChamada = (chamada.operacao + QLatin1Char('\n')
                             + (info == chamada.argumentos.end() ? QString() : info->second) + QLatin1Char('\n'))
                                .toStdString();
        }
        const std::string acao = req.get_header_value("SOAPAction");
        if (chamada.operacao.isEmpty()
            || acao.find((kNamespace + QLatin1Char('#') + chamada.operacao).toStdString()) == std::string::npos) {
            res.status = 500;
            res.set_content(falha(QStringLiteral("SOAP-ENV:Client"), QStringLiteral("Requisição inválida.")), xmlType);
            return;
        }
        const auto hash = chamada.argumentos.find(QStringLiteral("pHashAut"));
        if (hash == chamada.argumentos.end() || !hashes.count(hash->second)) {
            res.status = 500;
            res.set_content(falha(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Acesso não autorizado.")),
                            xmlType);
            return;
        }
        auto arg = [&](const char *nome) {
            const auto it = chamada.argumentos.find(QLatin1String(nome));
            return it == chamada.argumentos.end() ? QString() : it->second;
        };
        std::vector<const Cep *> linhas;
        if (chamada.operacao == QLatin1String("ConsultaCep")) {
            const auto it = porCodigo.find(arg("cep"));
            if (it != porCodigo.end())
                linhas.push_back(it->second);
        } else if (chamada.operacao == QLatin1String("ConsultaEndereco")) {
            const QString endereco = arg("endereco"), bairro = arg("bairro"), municipio = arg("nome_munic"),
                          uf = arg("uf");
            const int limite = arg("limit").toInt();
            for (const Cep &c : ceps) {
                if (int(linhas.size()) >= limite)
                    break;
                if (c.endereco.contains(endereco, Qt::CaseInsensitive) && c.bairro.contains(bairro, Qt::CaseInsensitive)
                    && c.nome_munic.contains(municipio, Qt::CaseInsensitive) && (uf.isEmpty() || c.uf == uf))
                    linhas.push_back(&c);
            }
        } else {
            res.status = 500;
            res.set_content(falha(QStringLiteral("SOAP-ENV:Client"), QStringLiteral("Operação desconhecida.")),
                            xmlType);
            return;
        }
        std::string body = resposta(chamada.operacao, linhas, m == "tipos-errados",
                                    m == "enorme" ? qsizetype(10) * 1024 * 1024 : 0);
        if (m == "truncado")
            body.resize(body.size() / 2);
        res.set_content(body, xmlType);
    });

    return standin::listenOnLoopback(server, portFile, "vorna-cep-service");
}
