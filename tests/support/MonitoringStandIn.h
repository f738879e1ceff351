#pragma once
// The stand-in monitoring service (devhost/monitoring-service) for tests of screens that use
// the monitoring client: started on the loopback interface with a login made up for the test,
// the test database's monitoring API row pointed at it, the client's time limit short, and the
// service stopped when the object goes. A test program that includes this defines
// VORNA_MONITORING_SERVICE with the path of the built stand-in.
#include "TestDatabase.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorna::test {

class MonitoringStandIn {
public:
    // `argumentos`: further options of the stand-in (--veredito, --passo-ms, --modo ...).
    MonitoringStandIn(const TestDatabase &database, const QStringList &argumentos)
    {
        // Only the environment configures the client here, never a file of the user.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qunsetenv("VORNA_CONFIG");
        qputenv("VORNA_MONITORING_TIMEOUT", "2");
        m_process.setProgram(QStringLiteral(VORNA_MONITORING_SERVICE));
        m_process.setArguments(QStringList{QStringLiteral("--usuario"), QStringLiteral("frigorifico"),
                                           QStringLiteral("--dominio"), QStringLiteral("vorna"),
                                           QStringLiteral("--senha"), QLatin1String(kSenha)}
                               + argumentos);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the stand-in monitoring service did not start";
            return;
        }
        m_port = m_process.readLine().trimmed().toInt();
        EXPECT_GT(m_port, 0);
        database.exec("UPDATE vorna_mat.integracao_api SET url = '" + address() + "', senha = '" + kSenha
                      + "' WHERE nome = 'SMGEO'");
    }
    ~MonitoringStandIn()
    {
        stop();
        qunsetenv("VORNA_MONITORING_TIMEOUT");
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Switches the service's behaviour for the next calls.
    void setModo(const std::string &modo) { ASSERT_EQ(chama("/controle?modo=" + modo, true).first, 200) << modo; }
    // Method, path, X-Token header and body of the last call to a resource, one per line.
    std::string ultimaChamada() { return chama("/ultima-chamada", false).second; }

private:
    static constexpr const char *kSenha = "Senha-Do-Teste-4417";

    std::pair<long, std::string> chama(const std::string &caminho, bool post)
    {
        const std::string url = address() + caminho;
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
        EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return {status, body};
    }

    QTemporaryDir m_config;
    QProcess m_process;
    int m_port = 0;
};

} // namespace vorna::test
