#include "cadastro_resources.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace cadastro {

namespace {

using json = nlohmann::ordered_json;

const char *kJson = "application/json; charset=utf-8";

const std::set<std::string> kModos = {"normal", "fecha",    "erro401", "erro500",      "html",
                                      "json-invalido", "truncado", "enorme", "tipos-errados"};

std::string comoTexto(const json &valor)
{
    return valor.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string digitos(const std::string &texto)
{
    std::string saida;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            saida += c;
    return saida;
}

json falha(const std::string &mensagem)
{
    return json{{"error", true}, {"message", mensagem}};
}

json sucesso(const std::string &mensagem)
{
    return json{{"error", false}, {"message", mensagem}};
}

std::string textoDe(const json &objeto, const char *nome)
{
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null())
        return {};
    return it->is_string() ? it->get<std::string>() : comoTexto(*it);
}

// An identifier given as a number or as the text of one; 0 when it is neither.
long long idDe(const json &objeto, const char *nome)
{
    const std::string texto = textoDe(objeto, nome);
    if (texto.empty() || digitos(texto) != texto || texto.size() > 15)
        return 0;
    return std::stoll(texto);
}

// Everything the service keeps, under one lock.
struct Estado {
    std::mutex lock;
    std::string modo; // empty: the service's own
    long long ultimoId = 1000;
    std::map<long long, json> pecuaristas, propriedades, vinculos, nfes, gtas;
    std::map<long long, json> arquivosPecuarista, arquivosPropriedade;
    // The files as received: type and bytes.
    std::map<long long, std::pair<std::string, std::string>> conteudos;
};

// A proper answer with its members (all but "message") wrapped in an array.
json trocaTipos(const json &valor)
{
    json saida = valor;
    if (valor.is_object()) {
        for (auto it = saida.begin(); it != saida.end(); ++it)
            if (it.key() != "message")
                it.value() = json::array({it.value()});
    } else if (valor.is_array()) {
        for (auto &elemento : saida)
            elemento = trocaTipos(elemento);
    }
    return saida;
}

// Answers as the service's mode or this resource's own says, what the resource gave.
void entrega(const std::string &modo, httplib::Response &res, json corpo, const std::string &cauda)
{
    if (modo == "tipos-errados")
        corpo = trocaTipos(corpo);
    std::string texto = comoTexto(corpo);
    if (modo == "enorme") {
        const std::string lixo(std::size_t(10) * 1024 * 1024, 'A');
        if (corpo.is_object())
            corpo["lixo"] = lixo;
        else if (corpo.is_array())
            corpo.push_back(json{{"lixo", lixo}});
        texto = corpo.is_structured() ? comoTexto(corpo) : texto + std::string(lixo.size(), ' ');
    }
    texto += cauda;
    if (modo == "truncado")
        texto.resize(texto.size() / 2);
    res.set_content(texto, kJson);
}

// The misbehaviour of these resources' own mode; true when the answer is given.
bool desvia(const std::string &modo, httplib::Response &res)
{
    if (modo == "fecha") {
        res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink &) { return false; });
        return true;
    }
    if (modo == "erro401") {
        res.status = 401;
        res.set_content(comoTexto(json{{"status", "error"}, {"message", "Token inválido ou expirado."}}), kJson);
        return true;
    }
    if (modo == "erro500") {
        res.status = 500;
        res.set_content("Internal Server Error\n", "text/plain");
        return true;
    }
    if (modo == "html") {
        res.set_content("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                        "<body><h1>Bad Gateway</h1></body></html>",
                        "text/html");
        return true;
    }
    if (modo == "json-invalido") {
        res.set_content("{\"error\": false, \"insert_id\": ", kJson);
        return true;
    }
    return false;
}

using Tratador = std::function<json(const httplib::Request &, Estado &)>;

// A resource at `padrao` for one method: the service's beginning, this resource's own mode,
// the token, then the resource itself under the lock.
void atende(httplib::Server &server, const std::string &padrao, const std::string &metodo,
            const std::shared_ptr<Estado> &estado, const Servico &servico, Tratador tratador,
            const std::string &cauda = std::string())
{
    auto recurso = [=](const httplib::Request &req, httplib::Response &res) {
        std::string modo;
        if (servico.comeco(req, res, modo))
            return;
        {
            std::lock_guard guarda(estado->lock);
            if (!estado->modo.empty())
                modo = estado->modo;
        }
        if (desvia(modo, res))
            return;
        if (!servico.autorizada(req)) {
            res.status = 401;
            res.set_content(comoTexto(json{{"status", "error"}, {"message", "Token inválido ou expirado."}}), kJson);
            return;
        }
        if (req.method != metodo) {
            res.status = 405;
            res.set_content(comoTexto(falha("Método " + req.method + " não permitido; use " + metodo + ".")), kJson);
            return;
        }
        json corpo;
        {
            std::lock_guard guarda(estado->lock);
            corpo = tratador(req, *estado);
        }
        entrega(modo, res, std::move(corpo), cauda);
    };
    server.Get(padrao, recurso);
    server.Post(padrao, recurso);
    server.Put(padrao, recurso);
}

json corpoJson(const httplib::Request &req)
{
    return json::parse(req.body, nullptr, false);
}

// The first of the members named that is missing or empty; empty when there is none.
std::string falta(const json &corpo, const std::vector<const char *> &obrigatorios)
{
    for (const char *nome : obrigatorios)
        if (textoDe(corpo, nome).empty())
            return nome;
    return {};
}

// A new record of `tabela`, unless one like it (`mesmo`) is there already.
json novo(Estado &estado, std::map<long long, json> &tabela, const json &corpo,
          const std::vector<const char *> &obrigatorios, const std::function<bool(const json &)> &mesmo,
          const std::string &rotulo, const std::string &status, bool devolveExistente)
{
    if (!corpo.is_object())
        return falha("O corpo da requisição não é um objeto JSON.");
    if (const std::string nome = falta(corpo, obrigatorios); !nome.empty())
        return falha("Campo obrigatório não informado: " + nome + ".");
    for (const auto &[id, registro] : tabela) {
        if (!mesmo(registro))
            continue;
        json resposta = falha(rotulo + " já cadastrado(a) neste domínio.");
        if (devolveExistente)
            resposta["dados"] = json::array({json{{"id", id}, {"status", registro["status"]}}});
        return resposta;
    }
    const long long id = ++estado.ultimoId;
    json registro = corpo;
    registro["id"] = id;
    registro["status"] = status;
    tabela.emplace(id, registro);
    json resposta = sucesso(rotulo + " cadastrado(a).");
    resposta["insert_id"] = id;
    return resposta;
}

// The members of the body merged into the record its "id" names.
json editar(std::map<long long, json> &tabela, const json &corpo, const std::string &rotulo)
{
    if (!corpo.is_object())
        return falha("O corpo da requisição não é um objeto JSON.");
    const long long id = idDe(corpo, "id");
    if (id == 0)
        return falha("Campo obrigatório não informado: id.");
    const auto it = tabela.find(id);
    if (it == tabela.end())
        return falha(rotulo + " " + std::to_string(id) + " não encontrado(a).");
    for (auto membro = corpo.begin(); membro != corpo.end(); ++membro)
        if (membro.key() != "id")
            it->second[membro.key()] = membro.value();
    return sucesso(rotulo + " alterado(a).");
}

// A document of a rancher or a property, sent as a form.
json novoArquivo(const httplib::Request &req, Estado &estado, std::map<long long, json> &donos,
                 std::map<long long, json> &arquivos, const std::string &campoDono, const std::string &rotuloDono)
{
    if (!req.is_multipart_form_data())
        return falha("O documento deve vir num formulário multipart/form-data.");
    // Every answer tells what arrived: the text fields (by name) and each file's name, type
    // and size.
    json campos = json::object();
    json recebidos = json::array();
    json arquivosRecebidos = json::array();
    const httplib::MultipartFormData *arquivo = nullptr;
    for (const auto &[nome, parte] : req.files) {
        if (parte.filename.empty()) {
            campos[nome] = parte.content;
            recebidos.push_back(json{{"nome", nome}, {"valor", parte.content}});
        } else {
            arquivosRecebidos.push_back(json{{"nome", nome}, {"arquivo", parte.filename}, {"tipo", parte.content_type},
                                             {"tamanho", parte.content.size()}});
            if (nome == "file")
                arquivo = &parte;
        }
    }
    auto recusa = [&](const std::string &mensagem) {
        json resposta = falha(mensagem);
        resposta["campos"] = recebidos;
        resposta["arquivos"] = arquivosRecebidos;
        return resposta;
    };
    const long long dono = idDe(campos, campoDono.c_str());
    if (dono == 0)
        return recusa("Campo obrigatório não informado: " + campoDono + ".");
    if (!donos.count(dono))
        return recusa(rotuloDono + " " + std::to_string(dono) + " não encontrado(a).");
    if (!arquivo || arquivo->content.empty())
        return recusa("Nenhum arquivo recebido no campo file.");

    const long long id = ++estado.ultimoId;
    json registro = campos;
    registro["id"] = id;
    registro["arquivo"] = arquivo->filename;
    registro["tipo"] = arquivo->content_type;
    registro["tamanho"] = arquivo->content.size();
    arquivos.emplace(id, registro);
    estado.conteudos[id] = {arquivo->content_type, arquivo->content};

    std::string extensao;
    if (const auto ponto = arquivo->filename.rfind('.'); ponto != std::string::npos) {
        extensao = arquivo->filename.substr(ponto);
        for (std::size_t i = 1; i < extensao.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(extensao[i])))
                extensao.clear();
        if (extensao.size() < 2 || extensao.size() > 9)
            extensao.clear();
    }
    std::string host = req.get_header_value("Host");
    if (host.empty())
        host = "127.0.0.1";
    // The real service escapes the slashes of its addresses once more than JSON asks.
    std::string url;
    for (char c : "http://" + host + "/arquivos/" + std::to_string(id) + extensao) {
        if (c == '/')
            url += '\\';
        url += c;
    }
    json resposta = sucesso("Arquivo recebido.");
    resposta["dados"] = json{{"insert_id", id}, {"url", url}, {"tamanho", arquivo->content.size()}};
    resposta["campos"] = recebidos;
    resposta["arquivos"] = arquivosRecebidos;
    return resposta;
}

} // namespace

void registraRecursos(httplib::Server &server, const std::map<std::string, std::string> &recursos,
                      const Servico &servico)
{
    auto estado = std::make_shared<Estado>();

    server.Post("/controle/cadastro", [estado](const httplib::Request &req, httplib::Response &res) {
        const std::string modo = req.get_param_value("modo");
        if (!modo.empty() && !kModos.count(modo)) {
            res.status = 400;
            res.set_content("unknown mode\n", "text/plain");
            return;
        }
        std::lock_guard guarda(estado->lock);
        estado->modo = modo;
        res.set_content("ok\n", "text/plain");
    });

    server.Get(R"(/arquivos/(\d{1,15})(?:\.[A-Za-z0-9]+)?)", [estado](const httplib::Request &req,
                                                                       httplib::Response &res) {
        std::lock_guard guarda(estado->lock);
        const auto it = estado->conteudos.find(std::stoll(req.matches[1].str()));
        if (it == estado->conteudos.end()) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        res.set_content(it->second.second, it->second.first.empty() ? "application/octet-stream"
                                                                    : it->second.first.c_str());
    });

    auto caminho = [&](const char *nome) -> const std::string * {
        const auto it = recursos.find(nome);
        return it == recursos.end() ? nullptr : &it->second;
    };
    // The invoice's replies are followed by a comment, as the real service's are.
    const std::string comentario = "\n<!-- processado -->\n";

    if (const std::string *p = caminho("pecuarista"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            const std::string cpf = corpo.is_object() ? digitos(textoDe(corpo, "cpf")) : std::string();
            if (cpf.empty())
                return falha("Informe o CPF ou CNPJ do pecuarista.");
            for (const auto &[id, registro] : e.pecuaristas)
                if (digitos(textoDe(registro, "cpf")) == cpf)
                    return json::array({json{{"id", id}, {"status", registro["status"]}, {"cpf", registro["cpf"]},
                                             {"nome", textoDe(registro, "nome")}}});
            return json(false);
        });
    if (const std::string *p = caminho("propriedade"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            const std::string car = corpo.is_object() ? textoDe(corpo, "car") : std::string();
            if (car.empty())
                return falha("Informe o número do CAR da propriedade.");
            for (const auto &[id, registro] : e.propriedades)
                if (textoDe(registro, "car") == car)
                    return json::array({json{{"id", id}, {"status", registro["status"]}, {"car", car},
                                             {"nome", textoDe(registro, "nome")}}});
            return json(false);
        });
    if (const std::string *p = caminho("vinculos")) {
        atende(server, *p + "/([^/]+)", "GET", estado, servico, [](const httplib::Request &req, Estado &e) {
            json lista = json::array();
            for (const auto &[id, v] : e.vinculos)
                if (textoDe(v, "propriedade") == req.matches[1].str())
                    lista.push_back(json{{"id", id}, {"pecuarista", v["pecuarista"]},
                                         {"propriedade", v["propriedade"]}, {"status", v["status"]}});
            return lista;
        });
        atende(server, *p, "GET", estado, servico, [](const httplib::Request &, Estado &) {
            return falha("Informe a propriedade no endereço: vinculos/<id>.");
        });
    }

    if (const std::string *p = caminho("pecuarista_novo"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            const std::string cpf = corpo.is_object() ? digitos(textoDe(corpo, "cpf")) : std::string();
            if (corpo.is_object() && !cpf.empty() && cpf.size() != 11 && cpf.size() != 14)
                return falha("CPF ou CNPJ inválido: " + textoDe(corpo, "cpf") + ".");
            return novo(e, e.pecuaristas, corpo, {"cpf", "nome"},
                        [&](const json &r) { return digitos(textoDe(r, "cpf")) == cpf; }, "Pecuarista", "Ativo",
                        true);
        });
    if (const std::string *p = caminho("propriedade_nova"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            return novo(e, e.propriedades, corpo, {"car", "nome"},
                        [&](const json &r) { return textoDe(r, "car") == textoDe(corpo, "car"); }, "Propriedade",
                        "Ativa", true);
        });
    if (const std::string *p = caminho("vinculo_novo"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            if (corpo.is_object() && falta(corpo, {"pecuarista", "propriedade"}).empty()) {
                if (!e.pecuaristas.count(idDe(corpo, "pecuarista")))
                    return falha("Pecuarista " + textoDe(corpo, "pecuarista") + " não encontrado(a).");
                if (!e.propriedades.count(idDe(corpo, "propriedade")))
                    return falha("Propriedade " + textoDe(corpo, "propriedade") + " não encontrado(a).");
            }
            return novo(e, e.vinculos, corpo, {"pecuarista", "propriedade"},
                        [&](const json &r) {
                            return idDe(r, "pecuarista") == idDe(corpo, "pecuarista")
                                && idDe(r, "propriedade") == idDe(corpo, "propriedade");
                        },
                        "Vínculo", "Ativo", true);
        });
    if (const std::string *p = caminho("nfe_nova"))
        atende(
            server, *p, "POST", estado, servico,
            [](const httplib::Request &req, Estado &e) {
                const json corpo = corpoJson(req);
                return novo(e, e.nfes, corpo, {"chave"},
                            [&](const json &r) { return textoDe(r, "chave") == textoDe(corpo, "chave"); }, "NF-e",
                            "Recebida", false);
            },
            comentario);
    if (const std::string *p = caminho("gta_nova"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            const json corpo = corpoJson(req);
            return novo(e, e.gtas, corpo, {"numero"},
                        [&](const json &r) {
                            return textoDe(r, "numero") == textoDe(corpo, "numero")
                                && textoDe(r, "serie") == textoDe(corpo, "serie");
                        },
                        "GTA", "Recebida", false);
        });
    if (const std::string *p = caminho("pecuarista_files_novo"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            return novoArquivo(req, e, e.pecuaristas, e.arquivosPecuarista, "id_pecuarista", "Pecuarista");
        });
    if (const std::string *p = caminho("propriedade_files_novo"))
        atende(server, *p, "POST", estado, servico, [](const httplib::Request &req, Estado &e) {
            return novoArquivo(req, e, e.propriedades, e.arquivosPropriedade, "id_propriedade", "Propriedade");
        });

    // The changes: the record of the body's "id".
    const std::pair<const char *, std::pair<std::map<long long, json> Estado::*, const char *>> alteracoes[] = {
        {"pecuarista_editar", {&Estado::pecuaristas, "Pecuarista"}},
        {"propriedade_editar", {&Estado::propriedades, "Propriedade"}},
        {"vinculo_editar", {&Estado::vinculos, "Vínculo"}},
        {"nfe_editar", {&Estado::nfes, "NF-e"}},
        {"pecuarista_files_editar", {&Estado::arquivosPecuarista, "Arquivo"}},
        {"propriedade_files_editar", {&Estado::arquivosPropriedade, "Arquivo"}},
    };
    for (const auto &[nome, alvo] : alteracoes) {
        const std::string *p = caminho(nome);
        if (!p)
            continue;
        const auto [tabela, rotulo] = alvo;
        atende(
            server, *p, "PUT", estado, servico,
            [tabela = tabela, rotulo = std::string(rotulo)](const httplib::Request &req, Estado &e) {
                return editar(e.*tabela, corpoJson(req), rotulo);
            },
            std::string(nome) == "nfe_editar" ? comentario : std::string());
    }
}

} // namespace cadastro
