#pragma once
// The stand-in postal-code service (devhost/cep-service) for tests: started on the loopback
// interface, configured in the environment as the postal-code service of the session, and
// stopped when the object goes. A test program that includes this defines VORNA_CEP_SERVICE
// with the path of the built stand-in.
#include "StandInProcess.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorna::test {

// The stand-in service, stopped when the object goes.
class StandIn : public StandInProcess {
public:
    StandIn(const QString &hash, const QString &modo = QStringLiteral("normal"))
        : StandInProcess(QStringLiteral(VORNA_CEP_SERVICE),
                         {QStringLiteral("--hash"), hash, QStringLiteral("--modo"), modo,
                          QStringLiteral("--atraso-ms"), QStringLiteral("3000")})
    {
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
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
