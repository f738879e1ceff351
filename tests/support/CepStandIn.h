#pragma once
// The stand-in postal-code service (devhost/cep-service) for tests: started on the loopback
// interface, configured in the environment as the postal-code service of the session, and
// stopped when the object goes. A test program that includes this defines VORNA_CEP_SERVICE
// with the path of the built stand-in.
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorna::test {

// The stand-in service, stopped when the object goes.
class StandIn {
public:
    StandIn(const QString &hash, const QString &modo = QStringLiteral("normal"))
    {
        m_process.setProgram(QStringLiteral(VORNA_CEP_SERVICE));
        m_process.setArguments({QStringLiteral("--hash"), hash, QStringLiteral("--modo"), modo,
                                QStringLiteral("--atraso-ms"), QStringLiteral("3000")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the stand-in postal-code service did not start";
            return;
        }
        m_port = m_process.readLine().trimmed().toInt();
        EXPECT_GT(m_port, 0);
    }
    ~StandIn() { stop(); }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // Switches the service's behaviour for the next calls.
    void setModo(const std::string &modo)
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + "/controle?modo=" + modo;
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +[](char *, size_t, size_t n, void *) { return n; });
        ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        ASSERT_EQ(status, 200) << modo;
    }

    // The operation and the pInfo of the service's last call, one per line.
    std::string ultimaChamada()
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + "/ultima-chamada";
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        std::string body;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +[](char *data, size_t, size_t n, void *user) {
            static_cast<std::string *>(user)->append(data, n);
            return n;
        });
        EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
        return body;
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// The environment of a session whose postal-code service is a stand-in that accepts the
// digest of this database's name and company. Restores a service-less environment when it goes.
class CepServiceEnvironment {
public:
    static constexpr const char *kPrefixo = "pre:fixo";
    static constexpr const char *kCodigo = "K";
    static constexpr const char *kSufixo = "sufixo;";

    explicit CepServiceEnvironment(const TestDatabase &database)
        : m_database(database)
    {
        // Only the environment configures the service here, never a file of the user.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qunsetenv("VORNA_CONFIG");
        qputenv("VORNA_CEP_HASH_PREFIX", kPrefixo);
        qputenv("VORNA_CEP_HASH_CODE", kCodigo);
        qputenv("VORNA_CEP_HASH_SUFFIX", kSufixo);
        qputenv("VORNA_CEP_TIMEOUT", "1");
        service = std::make_unique<StandIn>(hashEsperado());
        useHost(service->host());
    }
    ~CepServiceEnvironment()
    {
        service.reset();
        for (const char *name : {"VORNA_CEP_HOST", "VORNA_CEP_HASH_PREFIX", "VORNA_CEP_HASH_CODE",
                                 "VORNA_CEP_HASH_SUFFIX", "VORNA_CEP_TIMEOUT"})
            qunsetenv(name);
    }

    static void useHost(const QString &host) { qputenv("VORNA_CEP_HOST", host.toUtf8()); }

    // The digest the service must get: MD5 of prefix, database name in upper case, the
    // company's CNPJ digits, code and suffix.
    QString hashEsperado() const
    {
        const QString cnpj = QString::fromStdString(
                                 m_database.scalar("SELECT cgc FROM vorna_fis.empresa WHERE codigo_empresa = 1"))
                                 .remove(QRegularExpression(QStringLiteral("[^0-9]")));
        EXPECT_FALSE(cnpj.isEmpty());
        const QString texto = QLatin1String(kPrefixo) + QString::fromStdString(m_database.name()).toUpper() + cnpj
            + QLatin1String(kCodigo) + QLatin1String(kSufixo);
        return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    }

    std::unique_ptr<StandIn> service;

private:
    const TestDatabase &m_database;
    QTemporaryDir m_config;
};

} // namespace vorna::test
