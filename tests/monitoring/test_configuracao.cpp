// What the client reads from the database: the resource lookup over the API rows and the
// identifiers that earlier integrations stored for ranchers and properties.
#include "MonitoringFixture.h"

using namespace monitoringtest;

TEST_F(MonitoringTest, AResourceIsLookedUpInTheMonitoringApiAndTheApisTiedToIt)
{
    // A second API tied to the monitoring one, and an API of another service.
    m_testDb.exec("INSERT INTO vorna_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio,"
                  " id_integracao_api_principal) VALUES (2, 'SMGEO-ARQUIVOS', 'https://arquivos.invalid:8443', 'u2',"
                  " 's2', 'd2', 1), (3, 'OUTRA', 'https://outra.invalid', 'u3', 's3', 'd3', NULL)");
    m_testDb.exec("INSERT INTO vorna_mat.integracao_recurso (id_integracao_api, nome_recurso, stored_procedure)"
                  " VALUES (2, 'Arquivo_Extra', '/extra'), (3, 'alheio', '/alheio')");
    const QString base = QString::fromStdString(m_service->address());
    ClienteExposto cliente(m_database);

    struct Caso {
        const char *nome;
        QString endereco;
        std::string recurso;
    };
    const Caso casos[] = {
        {"AUTENTICACAO", base + QStringLiteral("/api/v1/autenticacao"), idRecurso("autenticacao")},
        {"arquivo_extra", QStringLiteral("https://arquivos.invalid:8443/extra"), idRecurso("Arquivo_Extra")},
        // Back to the monitoring API's own address.
        {"solicitacao_consulta", base + QStringLiteral("/api/v1/solicitacao/consulta"),
         idRecurso("solicitacao_consulta")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_TRUE(cliente.buscarRecurso(QString::fromLatin1(caso.nome)));
        EXPECT_EQ(cliente.FServicoHost, caso.endereco);
        EXPECT_EQ(cliente.FServicoIdRecurso, std::stoll(caso.recurso));
    }

    // A resource of another service is not configured for monitoring.
    try {
        cliente.buscarRecurso(QStringLiteral("alheio"));
        ADD_FAILURE() << "a resource of another API was taken";
    } catch (const NicePlanetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Recurso alheio não parametrizado na QuorvixAPI! Por farvor verifique"));
    }

    // Without an API named SMGEO the lookup only says no, and the previous address stays.
    m_testDb.exec("UPDATE vorna_mat.integracao_api SET nome = 'MONITORAMENTO' WHERE nome = 'SMGEO'");
    EXPECT_TRUE(cliente.buscarRecurso(QStringLiteral("monitoramento")));
    EXPECT_FALSE(cliente.buscarRecurso(QStringLiteral("inexistente")));
    EXPECT_EQ(cliente.FServicoHost, base + QStringLiteral("/api/v1/monitoramento"));
    EXPECT_EQ(cliente.FServicoIdRecurso, std::stoll(idRecurso("monitoramento")));
}

TEST_F(MonitoringTest, TheStoredIdentifiersComeFromTheOrderFirstThenFromTheProperty)
{
    struct Caso {
        const char *ordem;
        const char *propriedade;
        const char *idPropriedade;
        const char *idVinculo;
        const char *statusPropriedade;
        const char *idPecuarista;
        const char *statusPecuarista;
    };
    const char *semPropriedade = "Propriedade Rural não encontrado para este domínio!";
    const char *semPecuarista = "Pecuarista não encontrado para este domínio!";
    // In the kit: order 5 is of owner 100005 (rancher 500003) for property 40; order 1 of an
    // owner without identifier for property 8; property 12 has everything, 3 only its rancher,
    // 8 only its own identifiers.
    const Caso casos[] = {
        {"5", "0", "700040", "800040", "", "500003", ""},
        {"0", "12", "700012", "800012", "", "500012", ""},
        {"0", "3", "", "", semPropriedade, "500003", ""},
        {"0", "8", "700008", "800008", "", "", semPecuarista},
        {"1", "12", "700008", "800008", "", "500012", ""},
        {" 0 ", "99999", "", "", semPropriedade, "", semPecuarista},
    };
    tNicePlanetAPI cliente(m_database);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.ordem) + "/" + caso.propriedade);
        const TPropriedade p = cliente.listarPropriedadeOffline(QString::fromUtf8(caso.ordem),
                                                                QString::fromUtf8(caso.propriedade));
        EXPECT_EQ(p.idPropriedade.toStdString(), caso.idPropriedade);
        EXPECT_EQ(p.idVinculo.toStdString(), caso.idVinculo);
        EXPECT_EQ(p.status.toStdString(), caso.statusPropriedade);
        EXPECT_EQ(p.pecuarista.idPecuarista.toStdString(), caso.idPecuarista);
        EXPECT_EQ(p.pecuarista.status.toStdString(), caso.statusPecuarista);
    }
    for (const char *invalido : {"", "12; DROP TABLE x", "abc"}) {
        SCOPED_TRACE(invalido);
        EXPECT_THROW(cliente.listarPecuaristaOffline(QString::fromUtf8(invalido), QStringLiteral("12")),
                     NicePlanetError);
    }
    EXPECT_EQ(linhasDoLog(), 0);
}
