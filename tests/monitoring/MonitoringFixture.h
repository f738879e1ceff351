#pragma once
// The monitoring client on a fresh test database whose monitoring API row points at the
// stand-in monitoring service, started on the loopback interface for each test.
#include "StandInProcess.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "monitoring/NicePlanetAPI.h"

#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace monitoringtest {

// The stand-in service, stopped when the object goes.
class MonitoringStandIn : public vorna::test::StandInProcess {
public:
    MonitoringStandIn(const QString &usuario, const QString &senha, const QString &dominio)
        : StandInProcess(QStringLiteral(VORNA_MONITORING_SERVICE),
                         {QStringLiteral("--usuario"), usuario, QStringLiteral("--senha"), senha,
                          QStringLiteral("--dominio"), dominio, QStringLiteral("--atraso-ms"),
                          QStringLiteral("3000")})
    {
    }
};

// The client with its private routines in reach of the tests.
class ClienteExposto : public tNicePlanetAPI {
public:
    using tNicePlanetAPI::tNicePlanetAPI;
    using tNicePlanetAPI::buscarRecurso;
    using tNicePlanetAPI::enviarArquivo;
    using tNicePlanetAPI::executarRequisicao;
    using tNicePlanetAPI::FServicoHost;
    using tNicePlanetAPI::FHost;
    using tNicePlanetAPI::FServicoIdRecurso;
};

class MonitoringTest : public ::testing::Test {
protected:
    // The kit's login of the monitoring API row, with a password the test gives it.
    static constexpr const char *kUsuario = "frigorifico";
    static constexpr const char *kDominio = "vorna";
    static constexpr const char *kSenha = "Senha-Secreta-7319";

    void SetUp() override
    {
        // Only the environment configures the client here, never a file of the user.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qunsetenv("VORNA_CONFIG");
        // An operation's calls together, within less than the slow service's three seconds.
        qputenv("VORNA_MONITORING_TIMEOUT", "2");
        m_conn = m_testDb.connect();
        m_database.adoptHandle(m_conn);
        m_service = std::make_unique<MonitoringStandIn>(QLatin1String(kUsuario), QLatin1String(kSenha),
                                                        QLatin1String(kDominio));
        apontaPara(m_service->address());
        m_testDb.exec(std::string("UPDATE vorna_mat.integracao_api SET senha = '") + kSenha
                      + "' WHERE nome = 'SMGEO'");
    }

    void TearDown() override
    {
        m_service.reset();
        qunsetenv("VORNA_MONITORING_TIMEOUT");
        m_database.detach();
        PQfinish(m_conn);
    }

    void apontaPara(const std::string &endereco)
    {
        m_testDb.exec("UPDATE vorna_mat.integracao_api SET url = '" + endereco + "' WHERE nome = 'SMGEO'");
    }

    std::string scalar(const std::string &sql) const { return m_testDb.scalar(sql); }
    int linhasDoLog() const { return std::stoi(scalar("SELECT count(*) FROM vorna_mat.integracao_log")); }
    std::string idRecurso(const std::string &nome) const
    {
        return scalar("SELECT id_integracao_recurso FROM vorna_mat.integracao_recurso WHERE nome_recurso = '" + nome
                      + "'");
    }
    // Every text of every log row, one row a line.
    std::string textoDoLog() const
    {
        return scalar("SELECT string_agg(concat_ws(' | ', identificador, chave, situacao, json_envio, json_retorno,"
                      " mensagem_retorno), E'\\n' ORDER BY id_integracao_log) FROM vorna_mat.integracao_log");
    }

    vorna::test::TestDatabase m_testDb;
    QTemporaryDir m_config;
    PGconn *m_conn = nullptr;
    db::Database m_database{QStringLiteral("Data_Base")};
    std::unique_ptr<MonitoringStandIn> m_service;
};

} // namespace monitoringtest
