// vorna-monitoring-service: a stand-in for the socio-environmental monitoring REST service
// (JSON bodies), for the tests and the demo. It listens on 127.0.0.1 only, on a port the system
// chooses, and prints that port on stdout (and writes it to --port-file when given).
//
// Its resource paths are those of the database kit's integration rows
// (hostdb/sql/08_dados_base.sql, or --kit FILE), appended to the address the client is given.
//
// Authentication (the resource "autenticacao", POST): a JSON object with "email", "senha" and
// "dominio". The login given with --usuario, --senha (or the environment's
// VORNA_MONITORING_SERVICE_SENHA, which keeps it off the command line) and --dominio gets HTTP 200 and
// {"status":"success","X-Token":"<token>"}; a new token for every login, valid while the
// service runs. Any other login gets HTTP 401 with {"status":"error","message":"..."}.
//
// Every other resource of the kit must carry a token it handed out in the header "X-Token";
// without one it answers HTTP 401 with {"status":"error","message":"..."}. With one it answers
// {"status":"success","recurso":NAME,"metodo":METHOD} until the resource gets its own behaviour;
// a multipart form adds "campos" (its text fields) and "arquivos" (name, type and size of its
// files).
//
// Monitoring requests:
//   POST solicitacao            {"pecuarista","propriedade","unidade_origem","prioridade" ("0" or
//                               "1"),"observacoes"}, all strings. Stores the request with its
//                               creation time and answers {"status":"success","error":false,
//                               "insert_id":N,"status_solicitacao":"0","data_solicitacao":
//                               "yyyy-mm-dd hh:mm:ss",...}; a body it cannot take gets
//                               {"status":"error","error":true,"message":"..."}.
//   GET solicitacao_consulta/N  [{"id","status","status_solicitacao","parecer","data_conclusao",...}]
//   GET monitoramento/N         [] until the request is under analysis, then one monitoring:
//                               [{"id","situacao","biomas","latitude",...,"PDF","parecer"}].
// A request moves one situation further at every query of it (0 "Em Aberto", 1 "Em Análise",
// then its verdict) and also with time, one situation every --passo-ms (default 60000; 0: only
// the queries move it). The verdict: 2 "Respondida" with a monitoring "1" Liberado, "2" Alerta
// or "3" Bloqueado, or 3 "Dados Insuficientes" without a monitoring. --veredito (or POST
// /controle?veredito=NAME, for the requests made after it) chooses it: liberado, alerta,
// bloqueado, insuficiente, or variado (the default: by the property's number). GET
// /resultado/N.pdf is the result document a verdict links to. A query of a number the service
// does not know finds nothing, unless --adota-solicitacoes is given: then the number is taken as
// a request made before the service started (as the demo's history has them), made now.
//
// Dates are written in the plant's time zone, America/Sao_Paulo (--fuso ZONE for another IANA
// zone), whatever zone the machine keeps: the database server and the register read them as
// the plant's local time.
//
// The mode (--modo, or POST /controle?modo=NAME at any time) makes it misbehave:
//   normal          answers properly
//   lento           waits --atraso-ms (default 5000) before answering properly
//   fecha           sends the headers of a chunked answer and closes the connection
//   erro401         HTTP 401 with a JSON body
//   erro500         HTTP 500 with a text body
//   html            HTTP 200 with an HTML error page
//   json-invalido   HTTP 200 with a body that is not JSON
//   truncado        half of a proper answer, with a matching Content-Length
//   enorme          a proper answer with a member of 10 MB
//   sem-membros     (monitoring requests) the answer without its members, but "status"
//   tipos-errados   (monitoring requests) every member's value wrapped in an array
//   forma-errada    (monitoring requests) an object where a list belongs, and the reverse
// POST /controle?modo=NAME&recurso=RESOURCE sets the mode of that resource only (the others
// keep theirs); a mode without a resource is every resource's and clears those of single ones.
// GET /ultima-chamada answers, one per line, the method, the path, the X-Token header and the
// body of the last call to a resource.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <httplib.h>

#include "cadastro_resources.h"
#include "standin/ListenOnLoopback.h"
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// The resource names and paths of the kit's integration rows.
std::map<std::string, std::string> recursosDoKit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vorna-monitoring-service: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    const QString text = QString::fromUtf8(file.readAll());
    const int inicio = text.indexOf(QStringLiteral("INSERT INTO vorna_mat.integracao_recurso"));
    const int fim = text.indexOf(QLatin1Char(';'), inicio);
    static const QRegularExpression linha(QStringLiteral(R"(\(\s*'([A-Za-z_]+)'\s*,\s*'(/[^']*)'\s*\))"));
    std::map<std::string, std::string> result;
    if (inicio >= 0) {
        auto it = linha.globalMatch(text.mid(inicio, fim - inicio));
        while (it.hasNext()) {
            const auto m = it.next();
            result.emplace(m.captured(1).toLower().toStdString(), m.captured(2).toStdString());
        }
    }
    if (!result.count("autenticacao")) {
        std::fprintf(stderr, "vorna-monitoring-service: no resource \"autenticacao\" in %s\n", qPrintable(path));
        std::exit(2);
    }
    return result;
}

std::string novoToken()
{
    static std::random_device semente;
    static std::mt19937_64 gerador(semente());
    static const char digitos[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 40; ++i)
        token += digitos[gerador() % 16];
    return token;
}

const std::set<std::string> kModos = {"normal", "lento", "fecha", "erro401", "erro500", "html",
                                      "json-invalido", "truncado", "enorme",
                                      // Known to the monitoring requests only.
                                      "sem-membros", "tipos-errados", "forma-errada"};

const char *kJson = "application/json; charset=utf-8";

void erro(httplib::Response &res, int status, const std::string &mensagem)
{
    res.status = status;
    res.set_content(json{{"status", "error"}, {"message", mensagem}}.dump(), kJson);
}

// ---- Monitoring requests ----------------------------------------------------------------------

const std::set<std::string> kVereditos = {"variado", "liberado", "alerta", "bloqueado", "insuficiente"};

struct Solicitacao {
    long long id = 0;
    std::string pecuarista;
    std::string propriedade;
    std::string unidadeOrigem;
    std::string prioridade;
    std::string observacoes;
    std::string veredito;
    std::chrono::steady_clock::time_point criada;
    std::string dataSolicitacao;
    std::string dataConclusao;
    // The situation the last query showed: 0 open, 1 under analysis, 2 the verdict.
    int etapa = 0;
    int consultas = 0;
};

// The zone the service writes its dates in: the plant's, whatever zone the machine it runs on
// keeps (--fuso).
QTimeZone &fusoDoServico()
{
    static QTimeZone fuso(QByteArrayLiteral("America/Sao_Paulo"));
    return fuso;
}

std::string agora()
{
    const QDateTime momento = QDateTime::currentDateTimeUtc().toTimeZone(fusoDoServico());
    return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// A number drawn from a text, always the same for the same text.
std::uint64_t semente(const std::string &texto)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : texto)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string hex(std::uint64_t valor, int digitos)
{
    static const char d[] = "0123456789abcdef";
    std::string texto;
    for (int i = 0; i < digitos; ++i, valor >>= 4)
        texto.insert(texto.begin(), d[valor & 15]);
    return texto;
}

std::string vereditoDaPropriedade(const std::string &propriedade)
{
    static const char *const vereditos[] = {"liberado", "liberado", "alerta", "bloqueado", "insuficiente"};
    return vereditos[semente(propriedade) % 5];
}

std::string decimal(double valor)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.6f", valor);
    return texto;
}

// Degrees, minutes and seconds, as the service writes them.
std::string grausMinutosSegundos(double valor)
{
    const double absoluto = std::fabs(valor);
    const int graus = int(absoluto);
    const int minutos = int((absoluto - graus) * 60);
    const double segundos = ((absoluto - graus) * 60 - minutos) * 60;
    char texto[48];
    std::snprintf(texto, sizeof texto, "%s%d°%02d'%05.2f\"", valor < 0 ? "-" : "", graus, minutos, segundos);
    return texto;
}

// The monitoring of a request under analysis (etapa 1) or answered (etapa 2).
json monitoramentoDe(const Solicitacao &s, const std::string &enderecoServico)
{
    const std::uint64_t h = semente(s.propriedade);
    const double lat = -5.0 - double(h % 20000) / 1000.0;
    const double lon = -45.0 - double((h / 20000) % 15000) / 1000.0;
    static const char *const biomas[] = {"Amazônia", "Cerrado", "Pantanal", "Mata Atlântica", "Cerrado; Pantanal"};
    json m;
    m["id"] = std::to_string(90000 + s.id);
    m["id_solicitacao"] = std::to_string(s.id);
    m["situacao"] = "0";
    m["biomas"] = biomas[h % 5];
    m["latitude"] = grausMinutosSegundos(lat);
    m["longitude"] = grausMinutosSegundos(lon);
    m["coordenadas_alteradas"] = "Não";
    m["tipo_monitoramento"] = "Socioambiental";
    m["analista"] = "Equipe de análise geoespacial";
    // Nothing noted yet while under analysis.
    m["anotacoes"] = nullptr;
    m["status"] = "Em análise";
    m["latitudeDecimal"] = decimal(lat);
    m["longitudeDecimal"] = decimal(lon);
    if (s.etapa < 2)
        return m;

    struct Resultado {
        const char *situacao, *status, *parecer, *anotacoes, *cartografica;
    };
    static const std::map<std::string, Resultado> resultados = {
        {"liberado",
         {"1", "Concluído", "Propriedade sem restrições socioambientais. Liberada para compra.",
          "Sem sobreposição com áreas embargadas, terras indígenas ou unidades de conservação.\n"
          "Sem desmatamento após 22/07/2008.",
          "Nenhuma alteração de cobertura vegetal detectada."}},
        {"alerta",
         {"2", "Concluído", "Alerta: supressão de vegetação nativa detectada na área do CAR.",
          "Polígono de 12,4 ha com supressão em 2024 (PRODES).\nRecomenda-se verificar a autorização de "
          "supressão junto ao órgão estadual.",
          "Supressão de vegetação em 12,4 ha; aguarda documento de autorização."}},
        {"bloqueado",
         {"3", "Concluído", "Bloqueado: propriedade com embargo ativo do IBAMA.",
          "Termo de embargo vigente sobre 30% da área do imóvel.\nSobreposição com a lista de áreas embargadas.",
          "Área embargada sobreposta ao perímetro do CAR."}},
    };
    const Resultado &r = resultados.at(s.veredito);
    std::string pdf = enderecoServico + "/resultado/" + std::to_string(s.id) + ".pdf";
    // The service writes the slashes of the address escaped.
    for (std::size_t i = 0; (i = pdf.find('/', i)) != std::string::npos; i += 2)
        pdf.insert(i, 1, '\\');
    const std::uint64_t hash = semente(std::to_string(s.id) + s.propriedade + r.situacao);
    m["situacao"] = r.situacao;
    m["data_monitoramento"] = s.dataConclusao;
    m["anotacoes"] = r.anotacoes;
    m["status"] = r.status;
    m["id_smba"] = "SMBA-" + std::to_string(100000 + s.id);
    m["nao_teve_comercializacao"] = "0";
    m["data_cadastro_partida"] = s.dataSolicitacao;
    m["user_alteracao_partida"] = "analista.geo";
    m["blockChainHash"] = "0x" + hex(hash, 16) + hex(semente(hex(hash, 16)), 16) + hex(hash * 31, 16)
        + hex(semente(s.pecuarista) ^ hash, 16);
    m["analise_cartografica_complemento"] = r.cartografica;
    m["analise_cartografica_parecer"] = r.situacao == std::string("1") ? "Conforme" : "Não conforme";
    m["PDF"] = pdf;
    m["parecer"] = r.parecer;
    return m;
}

// A proper answer spoilt as the monitoring requests' own modes say.
json estraga(const std::string &modo, json corpo)
{
    auto cada = [&](auto &&f) {
        if (corpo.is_object())
            f(corpo);
        else if (corpo.is_array())
            for (json &elemento : corpo)
                if (elemento.is_object())
                    f(elemento);
    };
    if (modo == "sem-membros") {
        cada([](json &objeto) {
            json resto = json::object();
            if (objeto.contains("status"))
                resto["status"] = objeto["status"];
            objeto = resto;
        });
    } else if (modo == "tipos-errados") {
        cada([](json &objeto) {
            for (auto it = objeto.begin(); it != objeto.end(); ++it)
                if (it.key() != "status")
                    it.value() = json::array({it.value()});
        });
    } else if (modo == "forma-errada") {
        if (corpo.is_array())
            return corpo.empty() ? json::object() : corpo.front();
        return json::array({corpo});
    }
    return corpo;
}

void escreve(std::string &pdf, std::vector<std::size_t> &inicios, const std::string &objeto)
{
    inicios.push_back(pdf.size());
    pdf += std::to_string(inicios.size()) + " 0 obj\n" + objeto + "\nendobj\n";
}

// A one-page PDF document with the lines given (plain ASCII).
std::string documentoPdf(const std::vector<std::string> &linhas)
{
    std::string texto = "BT /F1 14 Tf 60 780 Td 18 TL";
    for (const std::string &linha : linhas) {
        std::string escapada;
        for (char c : linha) {
            if (c == '(' || c == ')' || c == '\\')
                escapada += '\\';
            escapada += c;
        }
        texto += " (" + escapada + ") Tj T*";
    }
    texto += " ET";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> inicios;
    escreve(pdf, inicios, "<< /Type /Catalog /Pages 2 0 R >>");
    escreve(pdf, inicios, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    escreve(pdf, inicios,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
            "/Contents 5 0 R >>");
    escreve(pdf, inicios, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    escreve(pdf, inicios, "<< /Length " + std::to_string(texto.size()) + " >>\nstream\n" + texto + "\nendstream");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(inicios.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t inicio : inicios) {
        char linha[24];
        std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", inicio);
        pdf += linha;
    }
    pdf += "trailer\n<< /Size " + std::to_string(inicios.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

using Comeco = std::function<bool(const httplib::Request &, httplib::Response &, std::string &)>;
using Responde = std::function<void(const std::string &, httplib::Response &, json)>;

// The resources "solicitacao", "solicitacao_consulta" and "monitoramento", and the result
// documents. `temToken` tells whether a call carries a token handed out (and answers 401 when
// it does not).
void serveSolicitacoes(httplib::Server &server, const std::map<std::string, std::string> &recursos, std::mutex &lock,
                       const Comeco &comeco, const Responde &responde,
                       const std::function<bool(const httplib::Request &, httplib::Response &)> &temToken,
                       int passoMs, bool adota, std::string &veredito)
{
    struct Estado {
        std::map<long long, Solicitacao> solicitacoes;
        long long proxima = 7001;
    };
    auto estado = std::make_shared<Estado>();

    auto endereco = [](const httplib::Request &req) { return "http://" + req.get_header_value("Host"); };
    auto numero = [](const httplib::Request &req) -> long long {
        if (req.matches.size() < 2)
            return 0;
        try {
            return std::stoll(req.matches[1].str());
        } catch (const std::exception &) {
            return 0;
        }
    };
    auto termina = [responde](const std::string &m, httplib::Response &res, json corpo) {
        responde(m, res, estraga(m, std::move(corpo)));
    };

    server.Post(recursos.at("solicitacao"), [=, &lock, &veredito](const httplib::Request &req,
                                                                    httplib::Response &res) {
        std::string m;
        if (comeco(req, res, m) || !temToken(req, res))
            return;
        const json pedido = json::parse(req.body, nullptr, false);
        auto recusa = [&](const std::string &mensagem) {
            termina(m, res, json{{"status", "error"}, {"error", true}, {"message", mensagem}});
        };
        if (!pedido.is_object())
            return recusa("O corpo da solicitação não é um objeto JSON.");
        for (const char *nome : {"pecuarista", "propriedade", "unidade_origem", "prioridade", "observacoes"}) {
            if (!pedido.contains(nome) || !pedido[nome].is_string())
                return recusa(std::string("O campo ") + nome + " é obrigatório e deve ser texto.");
        }
        if (pedido["pecuarista"].get<std::string>().empty() || pedido["propriedade"].get<std::string>().empty())
            return recusa("Pecuarista e propriedade são obrigatórios.");
        const std::string prioridade = pedido["prioridade"].get<std::string>();
        if (prioridade != "0" && prioridade != "1")
            return recusa("Prioridade inválida: use 0 (normal) ou 1 (urgente).");
        Solicitacao s;
        s.pecuarista = pedido["pecuarista"].get<std::string>();
        s.propriedade = pedido["propriedade"].get<std::string>();
        s.unidadeOrigem = pedido["unidade_origem"].get<std::string>();
        s.prioridade = prioridade;
        s.observacoes = pedido["observacoes"].get<std::string>();
        s.criada = std::chrono::steady_clock::now();
        s.dataSolicitacao = agora();
        {
            std::lock_guard guard(lock);
            s.veredito = veredito == "variado" ? vereditoDaPropriedade(s.propriedade) : veredito;
            // Past the numbers taken from earlier requests.
            while (estado->solicitacoes.count(estado->proxima))
                ++estado->proxima;
            s.id = estado->proxima++;
            estado->solicitacoes[s.id] = s;
        }
        termina(m, res,
                json{{"status", "success"}, {"error", false}, {"message", "Solicitação registrada com sucesso."},
                     {"insert_id", s.id}, {"status_solicitacao", "0"}, {"data_solicitacao", s.dataSolicitacao},
                     {"data_conclusao", nullptr}});
    });

    server.Get(recursos.at("solicitacao_consulta") + "/([^/]+)", [=, &lock](const httplib::Request &req,
                                                                            httplib::Response &res) {
        std::string m;
        if (comeco(req, res, m) || !temToken(req, res))
            return;
        json lista = json::array();
        {
            std::lock_guard guard(lock);
            auto it = estado->solicitacoes.find(numero(req));
            if (it == estado->solicitacoes.end() && adota && numero(req) > 0) {
                // A request made before this service started (the demo's history): taken as
                // made now, for a property known only by the request's number.
                Solicitacao s;
                s.id = numero(req);
                s.propriedade = std::to_string(s.id);
                s.prioridade = "0";
                s.criada = std::chrono::steady_clock::now();
                s.dataSolicitacao = agora();
                s.veredito = veredito == "variado" ? vereditoDaPropriedade(s.propriedade) : veredito;
                it = estado->solicitacoes.emplace(s.id, s).first;
            }
            if (it != estado->solicitacoes.end()) {
                Solicitacao &s = it->second;
                // One situation further at every query, and with time.
                const long long decorrido = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - s.criada)
                                                .count();
                const long long peloTempo = passoMs > 0 ? decorrido / passoMs : 0;
                s.etapa = int(std::min<long long>(2, std::max<long long>(s.consultas, peloTempo)));
                ++s.consultas;
                if (s.etapa == 2 && s.dataConclusao.empty())
                    s.dataConclusao = agora();
                json c{{"id", std::to_string(s.id)},
                       {"status", "success"},
                       {"status_solicitacao", "0"},
                       {"prioridade", s.prioridade},
                       {"observacoes", s.observacoes},
                       {"data_solicitacao", s.dataSolicitacao},
                       {"data_conclusao", nullptr},
                       {"parecer", nullptr}};
                if (s.etapa == 1) {
                    c["status_solicitacao"] = "1";
                } else if (s.etapa == 2) {
                    c["data_conclusao"] = s.dataConclusao;
                    if (s.veredito == "insuficiente") {
                        c["status_solicitacao"] = "3";
                        c["parecer"] = "Dados insuficientes: o CAR da propriedade não foi localizado na base do "
                                       "SICAR; confira o número e solicite novamente.";
                    } else {
                        c["status_solicitacao"] = "2";
                        c["parecer"] = "Monitoramento concluído.";
                    }
                }
                lista.push_back(c);
            }
        }
        termina(m, res, lista);
    });

    server.Get(recursos.at("monitoramento") + "/([^/]+)", [=, &lock](const httplib::Request &req,
                                                                     httplib::Response &res) {
        std::string m;
        if (comeco(req, res, m) || !temToken(req, res))
            return;
        json lista = json::array();
        {
            std::lock_guard guard(lock);
            const auto it = estado->solicitacoes.find(numero(req));
            if (it != estado->solicitacoes.end() && it->second.etapa >= 1 && it->second.veredito != "insuficiente")
                lista.push_back(monitoramentoDe(it->second, endereco(req)));
        }
        termina(m, res, lista);
    });

    server.Get(R"(/resultado/(\d+)\.pdf)", [=, &lock](const httplib::Request &req, httplib::Response &res) {
        std::vector<std::string> linhas;
        {
            std::lock_guard guard(lock);
            const auto it = estado->solicitacoes.find(numero(req));
            if (it == estado->solicitacoes.end() || it->second.etapa < 2) {
                res.status = 404;
                res.set_content("not found\n", "text/plain");
                return;
            }
            const Solicitacao &s = it->second;
            linhas = {"Monitoramento socioambiental", "Solicitacao " + std::to_string(s.id),
                      "Propriedade " + s.propriedade + " - pecuarista " + s.pecuarista,
                      "Concluido em " + s.dataConclusao, "Resultado: " + s.veredito};
        }
        res.set_content(documentoPdf(linhas), "application/pdf");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString kit = QStringLiteral(VORNA_KIT_BASE);
    QString portFile;
    std::string usuario, senha, dominio;
    std::string modoInicial = "normal";
    int atrasoMs = 5000;
    int passoMs = 60000;
    std::string veredito = "variado";
    bool adota = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto valor = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "vorna-monitoring-service: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args[++i];
        };
        if (a == QLatin1String("--kit"))
            kit = valor();
        else if (a == QLatin1String("--port-file"))
            portFile = valor();
        else if (a == QLatin1String("--usuario"))
            usuario = valor().toStdString();
        else if (a == QLatin1String("--senha"))
            senha = valor().toStdString();
        else if (a == QLatin1String("--dominio"))
            dominio = valor().toStdString();
        else if (a == QLatin1String("--modo"))
            modoInicial = valor().toStdString();
        else if (a == QLatin1String("--atraso-ms"))
            atrasoMs = valor().toInt();
        else if (a == QLatin1String("--passo-ms"))
            passoMs = valor().toInt();
        else if (a == QLatin1String("--veredito"))
            veredito = valor().toStdString();
        else if (a == QLatin1String("--adota-solicitacoes"))
            adota = true;
        else if (a == QLatin1String("--fuso")) {
            const QString nome = valor();
            fusoDoServico() = QTimeZone(nome.toUtf8());
            if (!fusoDoServico().isValid()) {
                std::fprintf(stderr, "vorna-monitoring-service: unknown time zone %s\n", qPrintable(nome));
                return 2;
            }
        }
        else {
            std::fprintf(stderr,
                         "usage: vorna-monitoring-service --usuario EMAIL --senha PASSWORD --dominio DOMAIN\n"
                         "       (or the password in VORNA_MONITORING_SERVICE_SENHA)\n"
                         "                                [--port-file FILE] [--modo MODE] [--atraso-ms N]\n"
                         "                                [--passo-ms N] [--veredito VERDICT] [--adota-solicitacoes]\n"
                         "                                [--fuso TIME_ZONE]\n"
                         "                                [--kit 08_dados_base.sql]\n");
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    if (senha.empty())
        senha = qEnvironmentVariable("VORNA_MONITORING_SERVICE_SENHA").toStdString();
    if (!fusoDoServico().isValid()) {
        std::fprintf(stderr, "vorna-monitoring-service: the time zone America/Sao_Paulo is not known here "
                             "(install tzdata, or give --fuso)\n");
        return 2;
    }
    if (usuario.empty() || senha.empty() || !kModos.count(modoInicial) || !kVereditos.count(veredito)) {
        std::fprintf(stderr, "vorna-monitoring-service: give --usuario, --senha, a known --modo and --veredito\n");
        return 2;
    }
    const std::map<std::string, std::string> recursos = recursosDoKit(kit);

    std::mutex lock;
    std::string modo = modoInicial;
    // Modes of single resources, by name.
    std::map<std::string, std::string> modoDoRecurso;
    std::set<std::string> tokens;
    std::string ultimaChamada;

    httplib::Server server;
    server.Post("/controle", [&](const httplib::Request &req, httplib::Response &res) {
        const std::string novo = req.get_param_value("modo");
        const std::string recurso = req.get_param_value("recurso");
        const std::string novoVeredito = req.get_param_value("veredito");
        if ((req.has_param("modo") && !kModos.count(novo)) || (!recurso.empty() && !recursos.count(recurso))
            || (req.has_param("veredito") && !kVereditos.count(novoVeredito))) {
            res.status = 400;
            res.set_content("unknown mode, resource or verdict\n", "text/plain");
            return;
        }
        std::lock_guard guard(lock);
        if (req.has_param("modo") && recurso.empty()) {
            modo = novo;
            modoDoRecurso.clear();
        } else if (req.has_param("modo")) {
            modoDoRecurso[recurso] = novo;
        }
        if (req.has_param("veredito"))
            veredito = novoVeredito;
        res.set_content("ok\n", "text/plain");
    });
    server.Get("/ultima-chamada", [&](const httplib::Request &, httplib::Response &res) {
        std::lock_guard guard(lock);
        res.set_content(ultimaChamada, "text/plain; charset=utf-8");
    });

    // A proper answer, then spoilt as the mode says.
    auto responde = [&](const std::string &m, httplib::Response &res, json corpo) {
        if (m == "enorme") {
            const std::string lixo(std::size_t(10) * 1024 * 1024, 'A');
            if (corpo.is_array())
                corpo.push_back(json{{"lixo", lixo}});
            else
                corpo["lixo"] = lixo;
        }
        std::string texto = corpo.dump();
        if (m == "truncado")
            texto.resize(texto.size() / 2);
        res.set_content(texto, kJson);
    };

    // What every resource does first: records the call and misbehaves when asked to. True
    // when the answer is already given.
    auto comeco = [&](const httplib::Request &req, httplib::Response &res, std::string &m) {
        {
            std::lock_guard guard(lock);
            m = modo;
            // The resource called: the one whose path is the call's, or the call's but its last segment.
            std::string caminho = req.path;
            bool achado = false;
            for (int volta = 0; volta < 2 && !achado; ++volta) {
                for (const auto &[nome, seu] : recursos) {
                    if (seu == caminho) {
                        achado = true;
                        if (modoDoRecurso.count(nome))
                            m = modoDoRecurso[nome];
                    }
                }
                caminho = caminho.substr(0, caminho.rfind('/'));
            }
            ultimaChamada = req.method + '\n' + req.path + '\n' + req.get_header_value("X-Token") + '\n' + req.body
                + '\n';
        }
        if (m == "lento")
            std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs));
        if (m == "fecha") {
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink &) { return false; });
            return true;
        }
        if (m == "erro401") {
            erro(res, 401, "Token inválido ou expirado.");
            return true;
        }
        if (m == "erro500") {
            res.status = 500;
            res.set_content("Internal Server Error\n", "text/plain");
            return true;
        }
        if (m == "html") {
            res.set_content("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                            "<body><h1>Bad Gateway</h1></body></html>",
                            "text/html");
            return true;
        }
        if (m == "json-invalido") {
            res.set_content("{\"status\": \"success\", \"X-Token\": ", kJson);
            return true;
        }
        return false;
    };

    server.Post(recursos.at("autenticacao"), [&](const httplib::Request &req, httplib::Response &res) {
        std::string m;
        if (comeco(req, res, m))
            return;
        const json login = json::parse(req.body, nullptr, false);
        auto texto = [&](const char *nome) {
            return login.is_object() && login.contains(nome) && login[nome].is_string()
                ? login[nome].get<std::string>()
                : std::string();
        };
        if (texto("email") != usuario || texto("senha") != senha || texto("dominio") != dominio) {
            erro(res, 401, "Usuário ou senha inválidos.");
            return;
        }
        const std::string token = novoToken();
        {
            std::lock_guard guard(lock);
            tokens.insert(token);
        }
        responde(m, res, json{{"status", "success"}, {"X-Token", token}});
    });

    // Registrations and lookups have their own resources, ahead of the echo below.
    cadastro::registraRecursos(server, recursos,
                               {comeco, [&](const httplib::Request &req) {
                                    std::lock_guard guard(lock);
                                    return tokens.count(req.get_header_value("X-Token")) > 0;
                                }});
    auto temToken = [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard guard(lock);
        if (tokens.count(req.get_header_value("X-Token")))
            return true;
        erro(res, 401, "Token inválido ou expirado.");
        return false;
    };
    serveSolicitacoes(server, recursos, lock, comeco, responde, temToken, passoMs, adota, veredito);

    for (const auto &[nome, caminho] : recursos) {
        if (nome == "autenticacao" || nome == "solicitacao" || nome == "solicitacao_consulta"
            || nome == "monitoramento")
            continue;
        // The path itself and the path followed by "/" and an identifier.
        const std::string padrao = caminho + "(?:/[^/]+)?";
        auto recurso = [&, nome = nome](const httplib::Request &req, httplib::Response &res) {
            std::string m;
            if (comeco(req, res, m))
                return;
            {
                std::lock_guard guard(lock);
                if (!tokens.count(req.get_header_value("X-Token"))) {
                    erro(res, 401, "Token inválido ou expirado.");
                    return;
                }
            }
            json resposta{{"status", "success"}, {"recurso", nome}, {"metodo", req.method}};
            // A form (a document sent) comes back as it was received: its text fields (by name),
            // and name, type and size of each file.
            if (req.is_multipart_form_data()) {
                json campos = json::array();
                json arquivos = json::array();
                for (const auto &[parte, dados] : req.files) {
                    if (dados.filename.empty())
                        campos.push_back(json{{"nome", parte}, {"valor", dados.content}});
                    else
                        arquivos.push_back(json{{"nome", parte}, {"arquivo", dados.filename},
                                                {"tipo", dados.content_type}, {"tamanho", dados.content.size()}});
                }
                resposta["campos"] = campos;
                resposta["arquivos"] = arquivos;
            }
            responde(m, res, resposta);
        };
        server.Get(padrao, recurso);
        server.Post(padrao, recurso);
        server.Put(padrao, recurso);
    }

    return standin::listenOnLoopback(server, portFile, "vorna-monitoring-service");
}
