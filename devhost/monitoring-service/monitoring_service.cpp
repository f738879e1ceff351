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
// GET /ultima-chamada answers, one per line, the method, the path, the X-Token header and the
// body of the last call to a resource.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <httplib.h>

#include "cadastro_resources.h"
#include "standin/ListenOnLoopback.h"
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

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

const std::set<std::string> kModos = {"normal", "lento", "fecha", "erro401", "erro500",
                                      "html", "json-invalido", "truncado", "enorme"};

const char *kJson = "application/json; charset=utf-8";

void erro(httplib::Response &res, int status, const std::string &mensagem)
{
    res.status = status;
    res.set_content(json{{"status", "error"}, {"message", mensagem}}.dump(), kJson);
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
        else {
            std::fprintf(stderr,
                         "usage: vorna-monitoring-service --usuario EMAIL --senha PASSWORD --dominio DOMAIN\n"
                         "       (or the password in VORNA_MONITORING_SERVICE_SENHA)\n"
                         "                                [--port-file FILE] [--modo MODE] [--atraso-ms N]\n"
                         "                                [--kit 08_dados_base.sql]\n");
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    if (senha.empty())
        senha = qEnvironmentVariable("VORNA_MONITORING_SERVICE_SENHA").toStdString();
    if (usuario.empty() || senha.empty() || !kModos.count(modoInicial)) {
        std::fprintf(stderr, "vorna-monitoring-service: give --usuario, --senha and a known --modo\n");
        return 2;
    }
    const std::map<std::string, std::string> recursos = recursosDoKit(kit);

    std::mutex lock;
    std::string modo = modoInicial;
    std::set<std::string> tokens;
    std::string ultimaChamada;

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

    // A proper answer, then spoilt as the mode says.
    auto responde = [&](const std::string &m, httplib::Response &res, json corpo) {
        if (m == "enorme")
            corpo["lixo"] = std::string(std::size_t(10) * 1024 * 1024, 'A');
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

    for (const auto &[nome, caminho] : recursos) {
        if (nome == "autenticacao")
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
