// The routines that carry a body to the service: a JSON body, and a form with a document.
#include "MonitoringFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace monitoringtest;
using json = nlohmann::ordered_json;

TEST_F(MonitoringTest, ADocumentGoesAsAFormWithItsFieldsAndItsFile)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("matrícula 1.pdf"));
    {
        QFile arquivo(pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(QByteArray(70000, '%'));
    }
    ClienteExposto cliente(m_database);
    const QString token = cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC")).token;
    ASSERT_TRUE(cliente.buscarRecurso(QStringLiteral("pecuarista_files_novo")));

    const QString texto = QStringLiteral("Certidão \"negativa\" – ação\n2ª via");
    struct Caso {
        const char *nome;
        json corpo;
        json campos;
        json arquivos;
    };
    const json campos = json::array({json{{"nome", "descricao"}, {"valor", texto.toStdString()}},
                                     json{{"nome", "id_pecuarista"}, {"valor", "500003"}},
                                     json{{"nome", "tipo"}, {"valor", "7"}}});
    const Caso casos[] = {
        {"with its file",
         json{{"id_pecuarista", "500003"}, {"descricao", texto.toStdString()}, {"tipo", 7},
              {"file", pdf.toStdString()}},
         campos,
         json::array({json{{"nome", "file"}, {"arquivo", "matrícula 1.pdf"}, {"tipo", "application/pdf"},
                           {"tamanho", 70000}}})},
        {"a file that is not there",
         json{{"id_pecuarista", "500003"}, {"descricao", texto.toStdString()}, {"tipo", 7},
              {"file", pasta.filePath(QStringLiteral("nenhum.pdf")).toStdString()}},
         campos, json::array()},
        {"FILE in capitals is not a field",
         json{{"id_pecuarista", "500003"}, {"FILE", pdf.toStdString()}, {"descricao", texto.toStdString()},
              {"tipo", 7}},
         campos, json::array()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString resposta;
        cliente.enviarArquivo(cliente.FServicoHost, QString::fromStdString(caso.corpo.dump()), resposta,
                              tMetodo::POST, token);
        // The service refuses a rancher it does not know, and tells what arrived.
        const json lida = json::parse(resposta.toStdString(), nullptr, false);
        ASSERT_TRUE(lida.is_object()) << resposta.toStdString();
        EXPECT_EQ(lida.value("message", ""), "Pecuarista 500003 não encontrado(a).") << resposta.toStdString();
        EXPECT_EQ(lida["campos"], caso.campos);
        EXPECT_EQ(lida["arquivos"], caso.arquivos);
    }
    const std::string cabeca = "POST\n/api/v1/pecuarista/files/novo\n" + token.toStdString() + "\n";
    EXPECT_EQ(m_service->ultimaChamada().substr(0, cabeca.size()), cabeca);

    // Nothing to send is a failure, told as the service's failures are.
    QString resposta;
    cliente.enviarArquivo(cliente.FServicoHost, QStringLiteral("  "), resposta, tMetodo::POST, token);
    EXPECT_EQ(resposta, QStringLiteral("{\"status\":\"error\",\"message\":\"JSON de Envio está vazio.\"}"));
}

TEST_F(MonitoringTest, AJsonBodyGoesAsUtf8WithTheMethodAsked)
{
    ClienteExposto cliente(m_database);
    const QString token = cliente.autenticacao(QStringLiteral("0"), QStringLiteral("OC")).token;
    ASSERT_TRUE(cliente.buscarRecurso(QStringLiteral("pecuarista_editar")));
    const std::string corpo = json{{"observacoes", "Fazenda São João – \"sede\"\t\x01"}}.dump();
    // The change takes only PUT, and then asks for the record's id.
    const std::tuple<tMetodo, const char *, const char *> casos[] = {
        {tMetodo::POST, "POST", "erro HTTP 405: Método POST não permitido; use PUT."},
        {tMetodo::PUT, "PUT", "Campo obrigatório não informado: id."},
    };
    for (const auto &[metodo, nome, mensagem] : casos) {
        SCOPED_TRACE(nome);
        QString resposta;
        cliente.executarRequisicao(cliente.FServicoHost, QString::fromStdString(corpo), resposta, metodo, token);
        EXPECT_TRUE(json::parse(resposta.toStdString()).value("message", "").ends_with(mensagem))
            << resposta.toStdString();
        EXPECT_EQ(m_service->ultimaChamada(), std::string(nome) + "\n/api/v1/pecuarista/editar\n"
                                                  + token.toStdString() + "\n" + corpo + "\n");
    }
}
