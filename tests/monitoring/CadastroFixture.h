#pragma once
// Registration and lookup against the stand-in service: reading the log's last row and the
// last call the service took, and the switch that makes only these resources misbehave.
#include "MonitoringFixture.h"

#include <nlohmann/json.hpp>

#include <QFile>

namespace monitoringtest {

using json = nlohmann::ordered_json;

class CadastroTest : public MonitoringTest {
protected:
    // A GET (or an empty POST) of an address: HTTP status and body.
    static std::pair<long, std::string> pede(const std::string &url, bool post = false)
    {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        std::string body;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        if (post)
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +[](char *data, size_t, size_t n, void *user) {
            static_cast<std::string *>(user)->append(data, n);
            return n;
        });
        EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK) << url;
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return {status, body};
    }

    // Only the registration and lookup resources misbehave; "" gives them back to the
    // service's own mode.
    void modoCadastro(const std::string &modo)
    {
        ASSERT_EQ(pede(m_service->address() + "/controle/cadastro?modo=" + modo, true).first, 200) << modo;
    }

    // resource | identifier | key | situation | message of the last log row.
    std::string ultimaLinha() const
    {
        return coluna("coalesce(id_integracao_recurso::text, '') || '|' || coalesce(identificador, '') || '|' ||"
                      " coalesce(chave, '') || '|' || coalesce(situacao, '') || '|' || coalesce(mensagem_retorno, '')");
    }
    std::string ultimoEnvio() const { return coluna("json_envio"); }
    std::string ultimoRetorno() const { return coluna("json_retorno"); }
    std::string coluna(const std::string &expressao, int deTras = 0) const
    {
        return scalar("SELECT " + expressao + " FROM vorna_mat.integracao_log ORDER BY id_integracao_log DESC"
                      " LIMIT 1 OFFSET " + std::to_string(deTras));
    }
    // The expected log row: the resource's id, then the rest as given.
    std::string linha(const std::string &recurso, const std::string &resto) const
    {
        return idRecurso(recurso) + "|" + resto;
    }

    // Method and path of the last call the service took.
    std::string ultimaRota()
    {
        const std::string chamada = m_service->ultimaChamada();
        const auto primeira = chamada.find('\n');
        const auto segunda = chamada.find('\n', primeira + 1);
        return chamada.substr(0, primeira) + " " + chamada.substr(primeira + 1, segunda - primeira - 1);
    }

    static QString q(const std::string &texto) { return QString::fromStdString(texto); }
    static QString corpo(const json &valor) { return q(valor.dump()); }

    // A rancher and a property registered on the service: their identifiers there.
    QString registraPecuarista(tNicePlanetAPI &cliente, const std::string &cpf, const std::string &nome)
    {
        QString retorno;
        const TPecuarista p = cliente.inserirPecuarista(QStringLiteral("1"), corpo(json{{"cpf", cpf}, {"nome", nome}}),
                                                        retorno);
        EXPECT_FALSE(p.idPecuarista.isEmpty()) << p.status.toStdString();
        return p.idPecuarista;
    }
    QString registraPropriedade(tNicePlanetAPI &cliente, const std::string &car, const std::string &nome)
    {
        QString retorno;
        const TPropriedade p = cliente.inserirPropriedade(QStringLiteral("1"),
                                                          corpo(json{{"car", car}, {"nome", nome}}), retorno);
        EXPECT_FALSE(p.idPropriedade.isEmpty()) << p.status.toStdString();
        return p.idPropriedade;
    }
};

} // namespace monitoringtest
