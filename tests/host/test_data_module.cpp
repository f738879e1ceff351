// The session data module's own connection: settings from the protected store, and what the
// after-connect step does on the server (role, language conventions, company).
#include "EnvironmentGuard.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "library/DataModule_Library.h"
#include "plugin/Library.h"
#include "library/ProtectedSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <libpq-fe.h>
#include <sys/stat.h>

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rolePassword = qgetenv("VORNA_ROLE_PASSWORD");
        ASSERT_FALSE(m_rolePassword.isEmpty()) << "VORNA_ROLE_PASSWORD is not set: run the tests through "
                                                  "scripts/run-tests.sh";
        ASSERT_TRUE(m_config.isValid());
        m_environment.unset("VORNA_CONFIG");
        m_environment.set("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        m_environment.set("VORNA_DB_SERVER", QByteArray::fromStdString(m_database.conninfo()));
        m_environment.unset("VORNA_DB_USER");
        m_environment.unset("VORNA_DB_PASSWORD");
    }
    void TearDown() override { host::library::unload(); }

    // Opens a query on "Data_Base" before any DBSync: the module connects by itself.
    QVariantMap sessionState()
    {
        db::Query query;
        query.setSql(QStringLiteral("SELECT current_user AS papel, session_user AS usuario, "
                                    "current_setting('DateStyle') AS datas, pkg_vorna.get_empresa() AS empresa"));
        query.open();
        QVariantMap state;
        for (const db::Field *field : query.fields())
            state.insert(field->fieldName(), field->value());
        return state;
    }
    void withDefaultCompany(const char *value)
    {
        const host::ProtectedSettings store = host::ProtectedSettings::load();
        QStringList params = host::TDataModule_Library::designTimeParams(&store);
        params.removeIf([](const QString &line) { return line.startsWith(QLatin1String("DEFAULT COMPANY=")); });
        if (value)
            params.append(QStringLiteral("DEFAULT COMPANY=") + QString::fromUtf8(value));
        host::DataModule_Library->Database1->setParams(params);
    }
    void writeConfig(const QByteArray &contents, mode_t mode)
    {
        const QString path = m_config.filePath(QStringLiteral("vorna/propriedaderural.conf"));
        QDir().mkpath(m_config.filePath(QStringLiteral("vorna")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    vorna::test::TestDatabase m_database;
    QTemporaryDir m_config;
    hosttest::EnvironmentGuard m_environment;
    QByteArray m_rolePassword;
};

TEST_F(DataModuleTest, ConnectionSettingsComeFromTheProtectedStore)
{
    m_environment.set("VORNA_DB_USER", "usuario_da_planta");
    m_environment.set("VORNA_DB_PASSWORD", "segredo-da-planta");
    const host::ProtectedSettings store = host::ProtectedSettings::load();
    const QStringList params = host::TDataModule_Library::designTimeParams(&store);
    EXPECT_TRUE(params.contains(QStringLiteral("SERVER NAME=") + QString::fromStdString(m_database.conninfo())));
    EXPECT_TRUE(params.contains(QStringLiteral("USER NAME=usuario_da_planta")));
    EXPECT_TRUE(params.contains(QStringLiteral("PASSWORD=segredo-da-planta")));
    EXPECT_TRUE(params.contains(QStringLiteral("DEFAULT COMPANY=1")));
}

TEST_F(DataModuleTest, AfterConnectSetsRoleConventionsAndCompany)
{
    const struct {
        const char *defaultCompany; // nullptr: absent
        double empresa;
    } cases[] = {{nullptr, 1}, {"4", 4}, {"abc", 1}, {"", 1}, {"2,0", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultCompany ? c.defaultCompany : "(absent)");
        host::library::load();
        withDefaultCompany(c.defaultCompany);
        const QVariantMap state = sessionState();
        EXPECT_EQ(state.value(QStringLiteral("papel")).toString(), QStringLiteral("vorna_user"));
        EXPECT_EQ(state.value(QStringLiteral("usuario")).toString(),
                  qEnvironmentVariable("VORNA_TEST_PGUSER", state.value(QStringLiteral("usuario")).toString()));
        EXPECT_EQ(state.value(QStringLiteral("datas")).toString(), QStringLiteral("ISO, DMY"));
        EXPECT_EQ(state.value(QStringLiteral("empresa")).toDouble(), c.empresa);
        host::library::unload();
    }
}

TEST_F(DataModuleTest, RolePasswordFromTheProtectedFile)
{
    m_environment.unset("VORNA_ROLE_PASSWORD");
    writeConfig("[role]\npassword=" + m_rolePassword + "\n", 0600);
    host::library::load();
    EXPECT_EQ(sessionState().value(QStringLiteral("papel")).toString(), QStringLiteral("vorna_user"));
}

// The module's statements wait for a lock, and run, only as long as the store allows: 5 and 30
// seconds unless it says otherwise; a setting that is no number of seconds is reported as the
// library loads, and the defaults hold.
TEST_F(DataModuleTest, StatementsRunUnderTheTimeoutsOfTheStore)
{
    const struct {
        const char *file;
        const char *lockVariable; // nullptr: unset
        const char *inForce;
        bool reported;
    } cases[] = {
        {"", nullptr, "5s 30s", false},
        {"[database]\nlock_timeout = 1.5\nstatement_timeout=0\n", nullptr, "1500ms 0", false},
        {"[database]\nlock_timeout = 9\nstatement_timeout = 12\n", "2", "2s 12s", false},
        {"", "cinco", "5s 30s", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeConfig(c.file, 0600);
        if (c.lockVariable)
            m_environment.set("VORNA_LOCK_TIMEOUT", c.lockVariable);
        else
            m_environment.unset("VORNA_LOCK_TIMEOUT");
        vorna::test::ScriptedDialogs dialogs;
        if (c.reported)
            dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("VORNA_LOCK_TIMEOUT"));
        host::library::load();
        EXPECT_EQ(dialogs.calls().size(), c.reported ? 1u : 0u);
        db::Query query;
        query.setSql(QStringLiteral("SELECT current_setting('lock_timeout') || ' ' || "
                                    "current_setting('statement_timeout') AS limites"));
        query.open();
        EXPECT_EQ(query.fieldByName(QStringLiteral("limites"))->asString(), QLatin1String(c.inForce));
        query.close();
        host::library::unload();
    }
}

// The role is enabled without the password in any statement or parameter the client sends (a
// server logging every statement would write it down): every message to the server, as libpq
// traces it, is free of it.
TEST_F(DataModuleTest, TheRolePasswordNeverTravelsToTheServer)
{
    host::library::load();
    db::Database &database = *host::DataModule_Library->Database1;
    QTemporaryFile traceFile;
    ASSERT_TRUE(traceFile.open());
    FILE *trace = std::fopen(QFile::encodeName(traceFile.fileName()).constData(), "w");
    ASSERT_NE(trace, nullptr);
    const auto prepare = database.afterConnect;
    database.afterConnect = [&](db::Database &sender) {
        PQtrace(sender.handle(), trace);
        prepare(sender);
        PQuntrace(sender.handle());
    };
    EXPECT_EQ(sessionState().value(QStringLiteral("papel")).toString(), QStringLiteral("vorna_user"));
    std::fclose(trace);

    const QByteArray sent = traceFile.readAll();
    EXPECT_TRUE(sent.contains("habilitar_papel")) << sent.toStdString();
    EXPECT_FALSE(sent.contains(m_rolePassword)) << "the password went to the server";
}

// What a failed role step says: the reason, never the password.
void expectRefusal(const std::function<void()> &connect, const QString &reason, const QByteArray &password)
{
    try {
        connect();
        ADD_FAILURE() << "the role was enabled";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(reason)) << e.what();
        for (const QString &text : {QString::fromUtf8(e.what()), e.message(), e.technicalText(), e.detail()})
            EXPECT_FALSE(text.contains(QString::fromUtf8(password))) << text.toStdString();
    } catch (const host::ProtectedSettingsError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(reason)) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(password))) << e.what();
    }
}

TEST_F(DataModuleTest, WrongRolePassword)
{
    const QByteArray wrong = "SENHAERRADA123456789ABCDEFGHI";
    m_environment.set("VORNA_ROLE_PASSWORD", wrong);
    host::library::load();
    expectRefusal([this] { sessionState(); }, QStringLiteral("Senha do papel VORNA_USER inválida."), wrong);
    // The connection stays open, without the role.
    ASSERT_TRUE(host::DataModule_Library->Database1->connected());
    EXPECT_NE(sessionState().value(QStringLiteral("papel")).toString(), QStringLiteral("vorna_user"));
}

TEST_F(DataModuleTest, RolePasswordMissingOrUnprotected)
{
    m_environment.unset("VORNA_ROLE_PASSWORD");
    host::library::load();
    expectRefusal([this] { sessionState(); }, QStringLiteral("VORNA_ROLE_PASSWORD"), m_rolePassword);
    host::library::unload();

    // An exposed file is reported as soon as the library loads, and refused again when the
    // role password is needed.
    writeConfig("[role]\npassword=" + m_rolePassword + "\n", 0644);
    {
        vorna::test::ScriptedDialogs dialogs;
        dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("chmod 600"));
        host::library::load();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_FALSE(dialogs.calls().front().text.contains(QString::fromUtf8(m_rolePassword)));
    }
    host::DataModule_Library->Database1->setParams({QStringLiteral("SERVER NAME=")
                                                    + QString::fromStdString(m_database.conninfo())});
    expectRefusal([this] { sessionState(); }, QStringLiteral("chmod 600"), m_rolePassword);
}

} // namespace
