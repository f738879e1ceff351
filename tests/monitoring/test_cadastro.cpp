// Registrations and changes on the monitoring service: each goes to its own resource with
// the caller's body, gives the service's identifier (or the caller's key back), and ends in a
// failure status, never a success, when the service refuses it or the exchange goes wrong.
#include "CadastroFixture.h"

#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace monitoringtest;

namespace {

// An operation, as the tests call it: identifier and status of its result.
using Chamada = std::function<std::pair<QString, QString>(tNicePlanetAPI &, const QString &, const QString &,
                                                          QString &)>;

// Turns any operation returning a result type R into a Chamada. It takes the member-function
// pointer and a pointer to R's identifier field, so operations with different result types fit one
// table.
template <typename R>
Chamada chamada(R (tNicePlanetAPI::*operacao)(const QString &, const QString &, QString &), QString R::*id)
{
    // Both member pointers are captured by value, so the lambda outlives this call.
    return [operacao, id](tNicePlanetAPI &cliente, const QString &chave, const QString &corpo, QString &retorno) {
        const R resultado = (cliente.*operacao)(chave, corpo, retorno);
        // Every result type used with this has a status field; the id field is picked per type by
        // the pointer.
        return std::pair{resultado.*id, resultado.status};
    };
}

const std::string kCpf = "811.307.335-30";
// Double quotes, an apostrophe, accented letters, a dash outside ASCII and a tab, which must
// survive the round trip checked at the end of the first test.
const std::string kNome = "José \"Zé\" d'Ávila – Fazenda São João\t(sede)";
const std::string kCar = "TO-1716109-C94E5427E72B420CAA7177A96EC144F9";
const std::string kChaveNFe = "35190812345678000190550010000001231000001234";

// A file with every byte value, line breaks and what looks like a form's boundary.
QByteArray conteudoBinario()
{
    // Each of the 3000 rounds adds all 256 byte values plus a 61-byte boundary-like text, so 3000
    // × 317 = 951000 bytes.
    QByteArray dados;
    for (int i = 0; i < 3000; ++i) {
        for (int b = 0; b < 256; ++b)
            dados.append(char(b));
        dados.append("\r\n--boundary\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\n");
    }
    return dados;
}

// Writes dados to a file named nome in pasta and returns its path.
QString gravaArquivo(const QTemporaryDir &pasta, const QString &nome, const QByteArray &dados)
{
    const QString caminho = pasta.filePath(nome);
    QFile arquivo(caminho);
    // EXPECT, not ASSERT, because an ASSERT cannot be used in a function that returns a value; the
    // file is closed, and so flushed, when arquivo goes out of scope before the path is used.
    EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(dados);
    return caminho;
}

} // namespace

// Runs every insert, then every change of what was inserted, in table order, because later steps
// read identifiers that earlier ones stored in ids.
TEST_F(CadastroTest, EachRegistrationAndChangeGoesToItsResourceAndIsLogged)
{
    QTemporaryDir pasta;
    // A file name outside ASCII, with a PDF header.
    const QString pdf = gravaArquivo(pasta, QStringLiteral("certidão.pdf"), QByteArray("%PDF-1.4\n%\xE2\xE3\n"));
    // Identifier given by the service for each insert, keyed by resource name.
    std::map<std::string, QString> ids;
    struct Passo {
        const char *recurso;
        const char *rota;
        const char *prefixo;
        const char *rotulo;
        // The caller's key, or (for a change) the insert whose identifier is the key.
        const char *chave;
        Chamada chama;
        std::function<json(const QString &chave)> corpo;
    };
    // Order matters: the link needs the rancher and the property, and each change needs its
    // insert.
    const Passo passos[] = {
        {"pecuarista_novo", "POST /api/v1/pecuarista/novo", "PEC", "Pecuarista - ", "15",
         chamada(&tNicePlanetAPI::inserirPecuarista, &TPecuarista::idPecuarista),
         [](const QString &) { return json{{"cpf", kCpf}, {"nome", kNome}}; }},
        {"propriedade_nova", "POST /api/v1/propriedade/nova", "PRO", "Propriedade - ", "8",
         chamada(&tNicePlanetAPI::inserirPropriedade, &TPropriedade::idPropriedade),
         [](const QString &) { return json{{"car", kCar}, {"nome", "Fazenda São João"}}; }},
        {"vinculo_novo", "POST /api/v1/vinculo/novo", "VCL", "Vinculo - ", "8",
         chamada(&tNicePlanetAPI::inserirVinculo, &TVinculo::idVinculo),
         [&](const QString &) {
             // ids is captured by reference and read when the body is built, after the earlier
             // steps have filled it.
             return json{{"pecuarista", ids["pecuarista_novo"].toStdString()},
                         {"propriedade", ids["propriedade_nova"].toStdString()}};
         }},
        {"nfe_nova", "POST /api/v1/nfe/nova", "NFe", "NFe - ", "77", chamada(&tNicePlanetAPI::inserirNFe, &TNFe::idNFe),
         [](const QString &) { return json{{"chave", kChaveNFe}, {"valor", 12345.67}}; }},
        {"gta_nova", "POST /api/v1/gta/nova", "GTA", "GTA - ", "5", chamada(&tNicePlanetAPI::inserirGTA, &TGTA::idGTA),
         [](const QString &) { return json{{"numero", "123456"}, {"serie", "A"}}; }},
        {"pecuarista_files_novo", "POST /api/v1/pecuarista/files/novo", "APC", "Arquivo Pecuarista - ", "3",
         chamada(&tNicePlanetAPI::inserirArquivoPecuarista, &TArquivo::idArquivo),
         [&](const QString &) {
             // The body names the written PDF's path under "file".
             return json{{"id_pecuarista", ids["pecuarista_novo"].toStdString()}, {"file", pdf.toStdString()}};
         }},
        {"propriedade_files_novo", "POST /api/v1/propriedade/files/novo", "APR", "Arquivo Propriedade - ", "4",
         chamada(&tNicePlanetAPI::inserirArquivoPropriedade, &TArquivo::idArquivo),
         [&](const QString &) {
             return json{{"id_propriedade", ids["propriedade_nova"].toStdString()}, {"file", pdf.toStdString()}};
         }},
        {"pecuarista_editar", "PUT /api/v1/pecuarista/editar", "PEC", "Pecuarista - ", "pecuarista_novo",
         chamada(&tNicePlanetAPI::alterarPecuarista, &TPecuarista::idPecuarista),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"status", "Inativo"}}; }},
        {"propriedade_editar", "PUT /api/v1/propriedade/editar", "PRO", "Propriedade - ", "propriedade_nova",
         chamada(&tNicePlanetAPI::alterarPropriedade, &TPropriedade::idPropriedade),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"nome", "Fazenda São João II"}}; }},
        {"vinculo_editar", "PUT /api/v1/vinculo/editar", "VCL", "Vinculo - ", "vinculo_novo",
         chamada(&tNicePlanetAPI::alterarVinculo, &TVinculo::idVinculo),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"status", "Encerrado"}}; }},
        {"nfe_editar", "PUT /api/v1/nfe/editar", "NFe", "NFe - ", "nfe_nova",
         chamada(&tNicePlanetAPI::alterarNFe, &TNFe::idNFe),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"valor", 1.5}}; }},
        {"pecuarista_files_editar", "PUT /api/v1/pecuarista/files/editar", "APC", "Arquivo Pecuarista - ",
         "pecuarista_files_novo", chamada(&tNicePlanetAPI::alterarArquivoPecuarista, &TArquivo::idArquivo),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"descricao", "2ª via"}}; }},
        {"propriedade_files_editar", "PUT /api/v1/propriedade/files/editar", "APR", "Arquivo Proprietario - ",
         "propriedade_files_novo", chamada(&tNicePlanetAPI::alterarArquivoPropriedade, &TArquivo::idArquivo),
         [](const QString &k) { return json{{"id", k.toStdString()}, {"descricao", "2ª via"}}; }},
    };
    // All steps share one log and one service, so each check reads the newest row or the last
    // call.
    for (const Passo &passo : passos) {
        SCOPED_TRACE(passo.recurso);
        // For example, "pecuarista_editar" has chave "pecuarista_novo", which is in ids, so its
        // key is the service's identifier; "15" is never a key of ids.
        const bool alteracao = ids.count(passo.chave) > 0;
        const QString chave = alteracao ? ids[passo.chave] : QString::fromLatin1(passo.chave);
        // Dumped once, so the exact text sent can be compared with what the log kept.
        const std::string envio = passo.corpo(chave).dump();
        // A fresh client per step, so each step logs in on its own.
        tNicePlanetAPI cliente(m_database);
        QString retorno;
        const auto [id, status] = passo.chama(cliente, chave, q(envio), retorno);

        // An empty status means success; the reply is printed only when it fails.
        EXPECT_EQ(status, QString()) << retorno.toStdString();
        EXPECT_EQ(ultimaRota(), passo.rota);
        const std::string k = chave.toStdString();
        // The row joins rotulo plus key, prefixo plus a space and key, the status and the success
        // text; for the first step this gives "Pecuarista - 15|PEC 15|Executada|…".
        EXPECT_EQ(ultimaLinha(), linha(passo.recurso, passo.rotulo + k + "|" + passo.prefixo + " " + k
                                                          + "|Executada|Operação realizada com sucesso!"));
        EXPECT_EQ(ultimoEnvio(), envio);
        EXPECT_EQ(ultimoRetorno(), retorno.toStdString());
        // Each operation logs in first, under its own labels.
        EXPECT_EQ(coluna("identificador || '|' || chave", 1), std::string(passo.prefixo) + " - " + k + "|"
                                                                   + passo.prefixo + " " + k);
        if (alteracao) {
            // A change gives back the key it was called with, not an identifier read from the
            // reply.
            EXPECT_EQ(id, chave);
            continue;
        }
        // The identifier the service gave, read from a reply that may carry text after it.
        const json resposta = json::parse(tNicePlanetAPI::cortarRetorno(retorno).toStdString());
        const json &dados = resposta.contains("dados") ? resposta["dados"] : resposta;
        ASSERT_TRUE(dados.contains("insert_id")) << retorno.toStdString();
        // insert_id is a number in the reply and a decimal string in the result.
        EXPECT_EQ(id.toStdString(), std::to_string(dados["insert_id"].get<long long>()));
        // Stored under the resource name, which the change steps use as their chave.
        ids[passo.recurso] = id;
    }

    // The changes reached the service, and the text went both ways unharmed.
    tNicePlanetAPI cliente(m_database);
    // Lists the rancher by the CPF sent at insert, with a fresh client.
    const TPecuarista pecuarista = cliente.listarPecuarista(q(kCpf), QStringLiteral("1"));
    EXPECT_EQ(pecuarista.idPecuarista, ids["pecuarista_novo"]);
    // "Inativo" was set by the "pecuarista_editar" step.
    EXPECT_EQ(pecuarista.status, QStringLiteral("Inativo"));
    // The name read back from the last reply's first element is byte for byte the one sent.
    EXPECT_EQ(json::parse(ultimoRetorno()).at(0).value("nome", ""), kNome);
}

TEST_F(CadastroTest, ARecordTheServiceHasOrRefusesEndsAsTheServiceSays)
{
    QTemporaryDir pasta;
    const QString pdf = gravaArquivo(pasta, QStringLiteral("a.pdf"), QByteArray("%PDF-1.4\n"));
    tNicePlanetAPI inicio(m_database);
    // registraPecuarista and the NF-e insert below create the records that the "already there"
    // cases run into.
    const QString pecuarista = registraPecuarista(inicio, kCpf, kNome);
    QString retorno;
    ASSERT_FALSE(inicio.inserirNFe(QStringLiteral("1"), corpo(json{{"chave", kChaveNFe}}), retorno).idNFe.isEmpty());

    struct Caso {
        const char *nome;
        Chamada chama;
        json corpo;
        QString id;
        QString status;
    };
    // The CPF here is written without punctuation, yet it still finds the rancher registered
    // above, and the result is the service's own record, status "Ativo".
    const Caso casos[] = {
        // A rancher the service has already comes back as the service keeps it.
        {"rancher already there", chamada(&tNicePlanetAPI::inserirPecuarista, &TPecuarista::idPecuarista),
         json{{"cpf", "81130733530"}, {"nome", "Outro"}}, pecuarista, QStringLiteral("Ativo")},
        {"invoice already there", chamada(&tNicePlanetAPI::inserirNFe, &TNFe::idNFe), json{{"chave", kChaveNFe}},
         QString(), QStringLiteral("NF-e já cadastrado(a) neste domínio.")},
        {"property without CAR", chamada(&tNicePlanetAPI::inserirPropriedade, &TPropriedade::idPropriedade),
         json{{"nome", "Fazenda"}}, QString(), QStringLiteral("Campo obrigatório não informado: car.")},
        {"link to an unknown rancher", chamada(&tNicePlanetAPI::inserirVinculo, &TVinculo::idVinculo),
         json{{"pecuarista", 99999}, {"propriedade", 1}}, QString(),
         QStringLiteral("Pecuarista 99999 não encontrado(a).")},
        {"change of an unknown link", chamada(&tNicePlanetAPI::alterarVinculo, &TVinculo::idVinculo),
         json{{"id", 99999}}, QString(), QStringLiteral("Vínculo 99999 não encontrado(a).")},
        {"change of an unknown invoice", chamada(&tNicePlanetAPI::alterarNFe, &TNFe::idNFe), json{{"id", 99999}},
         QString(), QStringLiteral("NF-e 99999 não encontrado(a).")},
        {"document of an unknown rancher",
         chamada(&tNicePlanetAPI::inserirArquivoPecuarista, &TArquivo::idArquivo),
         json{{"id_pecuarista", "99999"}, {"file", pdf.toStdString()}}, QString(),
         QStringLiteral("Pecuarista 99999 não encontrado(a).")},
        {"document whose file is not there",
         chamada(&tNicePlanetAPI::inserirArquivoPecuarista, &TArquivo::idArquivo),
         json{{"id_pecuarista", pecuarista.toStdString()}, {"file", "/nao/existe.pdf"}}, QString(),
         QStringLiteral("Nenhum arquivo recebido no campo file.")},
    };
    // Every case uses the key "99999", and retorno is overwritten on each call.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        tNicePlanetAPI cliente(m_database);
        const auto [id, status] = caso.chama(cliente, QStringLiteral("99999"), corpo(caso.corpo), retorno);
        EXPECT_EQ(id, caso.id);
        EXPECT_EQ(status, caso.status);
        // The service's own reply is given back and logged as it came.
        EXPECT_EQ(ultimoRetorno(), retorno.toStdString());
        // The raw reply holds the identifier on success and the refusal text otherwise.
        EXPECT_TRUE(retorno.contains(caso.id.isEmpty() ? caso.status : caso.id)) << retorno.toStdString();
        // A refusal logs "Falha" with the service's message; an already existing record logs as
        // executed with an empty-safe message, since coalesce turns NULL into ''.
        EXPECT_EQ(coluna("situacao || '|' || coalesce(mensagem_retorno, '')"),
                  caso.id.isEmpty() ? "Falha|" + status.toStdString() : "Executada|Operação realizada com sucesso!");
        // What was logged as sent is the caller's body unchanged.
        EXPECT_EQ(ultimoEnvio(), caso.corpo.dump());
    }
}

TEST_F(CadastroTest, AnEmptyKeyOnlyLogsInAndAnEmptyBodySendsNothing)
{
    tNicePlanetAPI cliente(m_database);
    // Preset so the check below proves the call clears it.
    QString retorno = QStringLiteral("antes");
    // With an empty key the call stops after the login: id, status and retorno all come back
    // empty.
    const TPecuarista semChave = cliente.inserirPecuarista(QString(), corpo(json{{"cpf", kCpf}, {"nome", kNome}}),
                                                           retorno);
    EXPECT_EQ(semChave.idPecuarista, QString());
    EXPECT_EQ(semChave.status, QString());
    EXPECT_EQ(retorno, QString());
    // The login was the last request; the rancher was never posted.
    EXPECT_EQ(ultimaRota(), "POST /api/v1/autenticacao");
    EXPECT_EQ(linhasDoLog(), 2);
    // An empty key leaves the labels as "Pecuarista - " and "PEC ".
    EXPECT_EQ(ultimaLinha(), linha("autenticacao", "Pecuarista - |PEC |Executada|Operação realizada com sucesso!"));
    // The rancher's CPF still lists no rancher, so nothing was registered.
    EXPECT_EQ(cliente.listarPecuarista(q(kCpf), QStringLiteral("1")).idPecuarista, QString())
        << "the rancher was registered without a key";

    // An empty body fails before anything is sent; a client that found no resource yet logs
    // nothing.
    const std::string chamadaAntes = m_service->ultimaChamada();
    const int linhasAntes = linhasDoLog();
    // A new client has not looked up any resource yet.
    tNicePlanetAPI novo(m_database);
    const TPecuarista vazio = novo.alterarPecuarista(QStringLiteral("1001"), QString(), retorno);
    EXPECT_EQ(vazio.idPecuarista, QString());
    EXPECT_EQ(vazio.status, QStringLiteral("JSON de Envio está vazio."));
    // retorno carries the same message as an object under "Erro".
    EXPECT_EQ(retorno, QStringLiteral("{\"Erro\":\"JSON de Envio está vazio.\"}"));
    EXPECT_EQ(m_service->ultimaChamada(), chamadaAntes);
    EXPECT_EQ(linhasDoLog(), linhasAntes);
}

TEST_F(CadastroTest, ADocumentArrivesWholeAndItsAddressServesIt)
{
    tNicePlanetAPI inicio(m_database);
    const QString pecuarista = registraPecuarista(inicio, kCpf, kNome);
    const QString propriedade = registraPropriedade(inicio, kCar, "Fazenda São João");
    QTemporaryDir pasta;
    // The file of about 951000 bytes described above, with every byte value and boundary-like text
    // inside.
    const QByteArray binario = conteudoBinario();
    // Quotes, a dash outside ASCII, accented letters and a line break in the description.
    const QString texto = QStringLiteral("Certidão \"negativa\" – ação\n2ª via");

    struct Caso {
        const char *nome;
        TArquivo (tNicePlanetAPI::*insere)(const QString &, const QString &, QString &);
        const char *campoDono;
        QString dono;
        QString arquivo;
        QByteArray conteudo;
    };
    // One binary file with a space and an accent in its name, and one PDF with CRLF line ends and
    // high bytes.
    const Caso casos[] = {
        {"a rancher's document", &tNicePlanetAPI::inserirArquivoPecuarista, "id_pecuarista", pecuarista,
         QStringLiteral("matrícula 1.bin"), binario},
        {"a property's document", &tNicePlanetAPI::inserirArquivoPropriedade, "id_propriedade", propriedade,
         QStringLiteral("car.pdf"), QByteArray("%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = gravaArquivo(pasta, caso.arquivo, caso.conteudo);
        tNicePlanetAPI cliente(m_database);
        QString retorno;
        // The key "3" is only a label for the log.
        const TArquivo arquivo = (cliente.*caso.insere)(
            QStringLiteral("3"),
            corpo(json{{caso.campoDono, caso.dono.toStdString()}, {"descricao", texto.toStdString()},
                       {"file", caminho.toStdString()}}),
            retorno);
        EXPECT_EQ(arquivo.status, QString()) << retorno.toStdString();
        ASSERT_FALSE(arquivo.idArquivo.isEmpty());
        // The address comes without the backslashes the service writes before its slashes.
        const QString esperado = q(m_service->address()) + QStringLiteral("/arquivos/") + arquivo.idArquivo;
        // The url is compared by prefix, because the service may add more after the identifier.
        EXPECT_TRUE(arquivo.url.startsWith(esperado)) << arquivo.url.toStdString();
        // The raw reply keeps the service's escaped slashes; only the url in the result has them
        // removed.
        EXPECT_TRUE(retorno.contains(QStringLiteral("\\\\/"))) << retorno.toStdString();

        // Fetches the url from the service and returns the HTTP code and the body.
        const auto [http, baixado] = pede(arquivo.url.toStdString());
        EXPECT_EQ(http, 200);
        // Size is checked first, since a size mismatch gives a clearer failure than the byte
        // comparison.
        EXPECT_EQ(baixado.size(), std::size_t(caso.conteudo.size()));
        EXPECT_TRUE(QByteArray::fromStdString(baixado) == caso.conteudo) << "the file did not arrive whole";
    }
}

TEST_F(CadastroTest, EveryFailureOfTheExchangeEndsAsAFailureAndALogRow)
{
    QTemporaryDir pasta;
    const QString pdf = gravaArquivo(pasta, QStringLiteral("a.pdf"), QByteArray("%PDF-1.4\n"));
    tNicePlanetAPI inicio(m_database);
    // The document case needs a real property to attach to.
    const QString propriedade = registraPropriedade(inicio, kCar, "Fazenda");

    struct Operacao {
        const char *nome;
        Chamada chama;
        json corpo;
    };
    // One of each way of reading a reply.
    const Operacao operacoes[] = {
        {"pecuarista_novo", chamada(&tNicePlanetAPI::inserirPecuarista, &TPecuarista::idPecuarista),
         json{{"cpf", "010.035.159-08"}, {"nome", "Outro"}}},
        {"nfe_nova", chamada(&tNicePlanetAPI::inserirNFe, &TNFe::idNFe), json{{"chave", kChaveNFe}}},
        {"propriedade_files_novo", chamada(&tNicePlanetAPI::inserirArquivoPropriedade, &TArquivo::idArquivo),
         json{{"id_propriedade", propriedade.toStdString()}, {"file", pdf.toStdString()}}},
        {"propriedade_editar", chamada(&tNicePlanetAPI::alterarPropriedade, &TPropriedade::idPropriedade),
         json{{"id", propriedade.toStdString()}, {"nome", "Outra"}}},
    };
    // The unreadable replies share one message prefix.
    const QString naoObjeto = QStringLiteral("A resposta do serviço de monitoramento não é um objeto JSON.");
    // "tipos-errados" sends an "error" member of an unexpected type.
    const std::pair<const char *, QString> modos[] = {
        {"erro500", QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 500.")},
        {"erro401", QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 401: Token inválido ou "
                                   "expirado.")},
        {"fecha", QStringLiteral("Não foi possível comunicar com o serviço de monitoramento")},
        {"enorme", QStringLiteral("A resposta do serviço de monitoramento é grande demais.")},
        {"html", naoObjeto},
        {"json-invalido", naoObjeto},
        {"truncado", naoObjeto},
        {"tipos-errados", QStringLiteral("A resposta do serviço de monitoramento traz o membro \"error\" num "
                                         "formato inesperado.")},
    };
    // Each mode is applied to all four operations, so 8 × 4 = 32 calls.
    for (const auto &[modo, mensagem] : modos) {
        // Set once per mode, before the inner loop, so it holds for all four operations.
        modoCadastro(modo);
        for (const Operacao &operacao : operacoes) {
            SCOPED_TRACE(std::string(modo) + " " + operacao.nome);
            tNicePlanetAPI cliente(m_database);
            QString retorno;
            const auto [id, status] = operacao.chama(cliente, QStringLiteral("7"), corpo(operacao.corpo), retorno);
            // A failure never yields a partial identifier.
            EXPECT_EQ(id, QString());
            EXPECT_TRUE(status.startsWith(mensagem)) << status.toStdString();
            // Even a failure leaves something in retorno for the caller.
            EXPECT_FALSE(retorno.isEmpty());
            // The failure is logged under the operation's own resource with "Falha", and the
            // message is exactly the status returned.
            EXPECT_EQ(coluna("id_integracao_recurso || '|' || situacao || '|' || mensagem_retorno"),
                      idRecurso(operacao.nome) + "|Falha|" + status.toStdString());
            // The body is logged even when the exchange failed.
            EXPECT_EQ(ultimoEnvio(), operacao.corpo.dump());
        }
    }
}

TEST_F(CadastroTest, ARefusedLoginOrAResourceNotConfiguredEndsTheOperation)
{
    m_testDb.exec("UPDATE vorna_mat.integracao_api SET senha = 'outra-senha-errada' WHERE nome = 'SMGEO'");
    tNicePlanetAPI cliente(m_database);
    QString retorno;
    // The operation starts with a login that the service refuses.
    const TGTA recusado = cliente.inserirGTA(QStringLiteral("5"), corpo(json{{"numero", "1"}}), retorno);
    const QString recusa = QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP 401: Usuário ou senha "
                                          "inválidos.");
    EXPECT_EQ(recusado.idGTA, QString());
    EXPECT_EQ(recusado.status, recusa);
    // The login's row, then the operation's with the login as what was sent, password masked.
    EXPECT_EQ(linhasDoLog(), 2);
    // The operation's row sits under the authentication resource with GTA labels and the service's
    // 401 text.
    EXPECT_EQ(ultimaLinha(), linha("autenticacao", "GTA - 5|GTA 5|Falha|" + recusa.toStdString()));
    // What the row shows as sent is the login request, with the password masked.
    EXPECT_TRUE(q(ultimoEnvio()).contains(QStringLiteral("\"senha\":\"***\""))) << ultimoEnvio();
    EXPECT_EQ(retorno.toStdString(), ultimoRetorno());
    EXPECT_FALSE(q(textoDoLog()).contains(QStringLiteral("outra-senha-errada")));

    // Restores the right password so the next login succeeds.
    m_testDb.exec(std::string("UPDATE vorna_mat.integracao_api SET senha = '") + kSenha + "' WHERE nome = 'SMGEO'");
    m_testDb.exec("DELETE FROM vorna_mat.integracao_recurso WHERE nome_recurso = 'gta_nova'");
    tNicePlanetAPI outro(m_database);
    // The login now succeeds, then the missing resource ends the operation.
    const TGTA semRecurso = outro.inserirGTA(QStringLiteral("5"), corpo(json{{"numero", "1"}}), retorno);
    // Unlike the thrown message for a missing authentication resource, this one has no prefix and
    // comes back in status.
    const std::string falta = "Recurso gta_nova não parametrizado na QuorvixAPI! Por farvor verifique";
    EXPECT_EQ(semRecurso.status.toStdString(), falta);
    EXPECT_EQ(ultimaLinha(), linha("autenticacao", "GTA - 5|GTA 5|Falha|" + falta));
    // retorno is the error object retornoErro builds from the same message.
    EXPECT_EQ(retorno, tNicePlanetAPI::retornoErro(q(falta)));
    // The operation was never sent; the last request is the login.
    EXPECT_EQ(ultimaRota(), "POST /api/v1/autenticacao") << "nothing but the login went out";
}
