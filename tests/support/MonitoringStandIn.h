#pragma once
// The stand-in monitoring service (devhost/monitoring-service) for tests of screens that use
// the monitoring client: started on the loopback interface with a login made up for the test,
// the test database's monitoring API row pointed at it, the client's time limit short, and the
// service stopped when the object goes. A test program that includes this defines
// VORNA_MONITORING_SERVICE with the path of the built stand-in.
#include "StandInProcess.h"
#include "TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace vorna::test {

class MonitoringStandIn : public StandInProcess {
public:
    // `argumentos`: further options of the stand-in (--veredito, --passo-ms, --modo ...).
    MonitoringStandIn(const TestDatabase &database, const QStringList &argumentos)
        : StandInProcess(QStringLiteral(VORNA_MONITORING_SERVICE),
                         QStringList{QStringLiteral("--usuario"), QStringLiteral("frigorifico"),
                                     QStringLiteral("--dominio"), QStringLiteral("vorna"),
                                     QStringLiteral("--senha"), QLatin1String(kSenha)}
                             + argumentos)
    {
        // Only the environment configures the client here, never a file of the user.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qunsetenv("VORNA_CONFIG");
        qputenv("VORNA_MONITORING_TIMEOUT", "2");
        database.exec("UPDATE vorna_mat.integracao_api SET url = '" + address() + "', senha = '" + kSenha
                      + "' WHERE nome = 'SMGEO'");
    }
    ~MonitoringStandIn()
    {
        stop();
        qunsetenv("VORNA_MONITORING_TIMEOUT");
    }

private:
    static constexpr const char *kSenha = "Senha-Do-Teste-4417";

    QTemporaryDir m_config;
};

} // namespace vorna::test
