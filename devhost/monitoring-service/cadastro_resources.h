#pragma once
// The registration and lookup resources of the stand-in monitoring service: ranchers,
// properties, links, invoices, transit permits and documents kept in memory while the service
// runs, looked up by CPF/CNPJ and by CAR number, and the documents' files served back whole.
//
// Resources (by the kit's names; paths from the kit):
//   pecuarista        POST {"cpf"}: [{"id","status","cpf","nome"}] of the rancher whose digits
//                     match, or false
//   propriedade       POST {"car"}: [{"id","status","car","nome"}], or false
//   vinculos          GET  PATH/<property id>: [{"id","pecuarista","propriedade","status"}]
//   pecuarista_novo   POST {"cpf","nome",...}; propriedade_nova POST {"car",...};
//   vinculo_novo      POST {"pecuarista","propriedade",...} (both registered):
//                     {"error":false,"message","insert_id"}; a record already there gives
//                     {"error":true,"message","dados":[{"id","status"}]}
//   nfe_nova          POST {"chave",...}; gta_nova POST {"numero",...}: {"error":false,
//                     "message","insert_id"}; the invoice's replies carry a comment after the
//                     object, as the real service's do
//   pecuarista_files_novo, propriedade_files_novo
//                     POST multipart/form-data with the text field "id_pecuarista" or
//                     "id_propriedade" (registered) and the file part "file":
//                     {"error":false,"message","dados":{"insert_id","url","tamanho"}}, the url
//                     with its slashes escaped by a backslash; GET /arquivos/<id>[.ext] serves
//                     the file as it was received. Every answer, a refusal too, tells what
//                     arrived: "campos" [{"nome","valor"}] and "arquivos" [{"nome","arquivo",
//                     "tipo","tamanho"}]
//   *_editar          PUT {"id",...}: the members merged into the record of that id;
//                     {"error":false,"message"}, or {"error":true,"message"} for an unknown id
// A body that is not what a resource needs gets {"error":true,"message"}; the wrong method
// HTTP 405.
//
// POST /controle/cadastro?modo=NAME makes only these resources misbehave, over the service's
// own mode (an empty NAME gives them back to it): fecha, erro401, erro500, html,
// json-invalido, truncado, enorme as the service's modes, and tipos-errados, a proper answer
// whose members (all but "message") are wrapped in an array.
#include <httplib.h>

#include <functional>
#include <map>
#include <string>

namespace cadastro {

// What the service around these resources gives them.
struct Servico {
    // Records the call and misbehaves as the service's mode says; true when the answer is
    // given. `modo` receives the service's mode.
    std::function<bool(const httplib::Request &, httplib::Response &, std::string &modo)> comeco;
    // Whether the call carries a token the service handed out.
    std::function<bool(const httplib::Request &)> autorizada;
};

// Registers the resources above that `recursos` (name, lower case, to path) names. Handlers
// registered before others of the same paths take the calls.
void registraRecursos(httplib::Server &server, const std::map<std::string, std::string> &recursos,
                      const Servico &servico);

} // namespace cadastro
