#pragma once
// The postal-code dialog on a fresh test database, talking to the stand-in postal-code service
// that each test starts on the loopback interface.
#include "CepStandIn.h"
#include "TestDatabase.h"

#include "cep/TF_CEP.h"
#include "db/Database.h"
#include "ui/ActionGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ceptest {

using vorna::test::StandIn;

class CepTest : public ::testing::Test {
protected:
    static constexpr const char *kCodigo = vorna::test::CepServiceEnvironment::kCodigo;

    void SetUp() override
    {
        m_conn = m_testDb.connect();
        m_database.adoptHandle(m_conn);
        m_env = std::make_unique<vorna::test::CepServiceEnvironment>(m_testDb);
        m_service = m_env->service.get();
        m_previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            m_errors << (dbError ? dbError->message() : QString::fromUtf8(e.what()));
        });
        m_dialog = std::make_unique<TF_CEP>();
    }

    void TearDown() override
    {
        m_dialog.reset();
        m_env.reset();
        ui::setExceptionHandler(m_previousHandler);
        m_database.detach();
        PQfinish(m_conn);
    }

    static void useHost(const QString &host) { vorna::test::CepServiceEnvironment::useHost(host); }
    QString hashEsperado() const { return m_env->hashEsperado(); }

    std::string scalar(const std::string &sql) const { return m_testDb.scalar(sql); }
    // Rows of both postal tables and the municipality sequence: what a lookup may change.
    std::string tabelas() const
    {
        return scalar("SELECT (SELECT count(*) FROM vorna_fin.cidade) || '/' || (SELECT count(*) FROM vorna_fin.cep)"
                      " || '/' || (SELECT last_value FROM vorna_fin.sq_cidade)");
    }

    vorna::test::TestDatabase m_testDb;
    PGconn *m_conn = nullptr;
    db::Database m_database{QStringLiteral("Data_Base")};
    std::unique_ptr<vorna::test::CepServiceEnvironment> m_env;
    StandIn *m_service = nullptr;
    std::unique_ptr<TF_CEP> m_dialog;
    QStringList m_errors;
    ui::ExceptionHandler m_previousHandler;
};

} // namespace ceptest
