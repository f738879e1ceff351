// The database routines against the kit's database, on the connection adopted from the host.
#include "HostSession.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "library/DataModule_Library.h"
#include "library/Rotinas.h"

namespace {

class RotinasTest : public hosttest::HostSession {
protected:
    void SetUp() override
    {
        HostSession::SetUp();
        if (!HasFatalFailure())
            host::library::dbSync(m_host);
    }
};

TEST_F(RotinasTest, NomeEmpresa)
{
    hostExec("UPDATE vorna_fis.empresa SET razao_social = 'frigorífico ação ltda' WHERE codigo_empresa = 3");
    const struct {
        double empresa;
        const char *nome;
    } cases[] = {
        {0, "<Todas>"},
        {-1, "<Todas>"},
        {-0.5, "<Todas>"},
        {1, "FRIGORÍFICO BOI PANTANEIRO LTDA"},
        {2.0, "FRIGORÍFICO VALE DO ARAGUAIA S/A"},
        {3, "FRIGORÍFICO AÇÃO LTDA"},
        {999, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(host::NomeEmpresa(c.empresa), QString::fromUtf8(c.nome));
    }
}

TEST(NomeEmpresaWithoutServer, AllCompaniesNeedNoDatabase)
{
    host::library::load();
    // A connection of the library's own would fail at once.
    host::DataModule_Library->Database1->setParams({QStringLiteral("SERVER NAME=host=/nonexistent dbname=none")});
    EXPECT_EQ(host::NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(host::NomeEmpresa(-1), QStringLiteral("<Todas>"));
    EXPECT_THROW(host::NomeEmpresa(1), db::DatabaseError);
    host::library::unload();
}

TEST_F(RotinasTest, SetEmpresaAndEmpresaAtual)
{
    host::DataModule_Library->SetEmpresa(3);
    const QVariant empresa = host::EmpresaAtual();
    EXPECT_EQ(empresa.typeId(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 3);
    // The company is the session's: the host sees it, and what the host sets is seen.
    EXPECT_EQ(hostScalar("SELECT pkg_vorna.get_empresa()"), "3");
    hostExec("SELECT pkg_vorna.set_empresa(2)");
    EXPECT_EQ(host::EmpresaAtual().toInt(), 2);
}

TEST_F(RotinasTest, LogotipoEmpresa)
{
    hostExec("UPDATE vorna_fis.empresa SET logotipo = '\\x0102030405'::bytea WHERE codigo_empresa = 3");
    const struct {
        double empresa;
        bool hasLogo;
    } cases[] = {{1, true}, {2, false} /* null */, {3, false} /* not an image */, {999, false} /* no row */};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.empresa);
        host::DataModule_Library->SetEmpresa(c.empresa);
        const std::unique_ptr<QImage> logo = host::LogotipoEmpresa();
        ASSERT_EQ(logo != nullptr, c.hasLogo);
        if (logo) {
            EXPECT_FALSE(logo->isNull());
        }
    }
    // Any failure is no logo, not an error.
    host::DataModule_Library->SetEmpresa(1);
    m_database->exec("ALTER TABLE vorna_fis.empresa RENAME COLUMN logotipo TO logotipo_antigo");
    EXPECT_EQ(host::LogotipoEmpresa(), nullptr);
}

TEST_F(RotinasTest, UsuarioAtualIsTheUserWhoLoggedIn)
{
    const QString loggedIn = QString::fromStdString(hostScalar("SELECT session_user"));
    EXPECT_EQ(host::UsuarioAtual(), loggedIn);
    hostExec("SET ROLE vorna_user");
    EXPECT_EQ(host::UsuarioAtual(), loggedIn);
}

TEST_F(RotinasTest, BuscaValor)
{
    const QString tabela = QStringLiteral("VORNA_FIS.EMPRESA");
    const QString razao = QStringLiteral("RAZAO_SOCIAL");
    const QString codigo = QStringLiteral("CODIGO_EMPRESA");
    const struct {
        const char *what;
        QString campo, campoChave;
        QVariant chave;
        QString extra;
        QVariant esperado; // invalid: Null
    } cases[] = {
        {"by a number", razao, codigo, 1, QString(), QStringLiteral("FRIGORÍFICO BOI PANTANEIRO LTDA")},
        {"by a floating-point key", razao, codigo, 2.0, QString(), QStringLiteral("FRIGORÍFICO VALE DO ARAGUAIA S/A")},
        {"by a text key", razao, codigo, QStringLiteral("3"), QString(), QStringLiteral("FRIGORÍFICO CERRADO GOIANO LTDA")},
        {"no row", razao, codigo, 99, QString(), QVariant()},
        {"extra condition holds", razao, codigo, 2, QStringLiteral("CODIGO_EMPRESA = 2"),
         QStringLiteral("FRIGORÍFICO VALE DO ARAGUAIA S/A")},
        {"extra condition fails", razao, codigo, 1, QStringLiteral("CODIGO_EMPRESA = 2"), QVariant()},
        // Wrapped in parentheses, an OR in the condition cannot widen the key's match.
        {"extra condition in parentheses", razao, codigo, 99, QStringLiteral("CODIGO_EMPRESA = 2 OR 1 = 1"), QVariant()},
        // The key travels as a value.
        {"key is never SQL", codigo, razao, QStringLiteral("x' OR '1' = '1"), QString(), QVariant()},
        {"first column of the first row", QStringLiteral("CODIGO_EMPRESA, RAZAO_SOCIAL"), razao,
         QStringLiteral("FRIGORÍFICO CERRADO GOIANO LTDA"), QString(), 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant valor = host::BuscaValor(tabela, c.campo, c.campoChave, c.chave, c.extra);
        EXPECT_EQ(valor.isValid(), c.esperado.isValid());
        if (c.esperado.isValid()) {
            EXPECT_EQ(valor.toString(), c.esperado.toString());
        }
    }
}

TEST_F(RotinasTest, ValorConfiguracao)
{
    EXPECT_EQ(host::ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt(), 55);
    EXPECT_EQ(host::ValorConfiguracao(QStringLiteral("MASCARA_CNPJ")).toString(), QStringLiteral("99.999.999/9999-99;1;_"));
    EXPECT_FALSE(host::ValorConfiguracao(QStringLiteral("NOMENCLATURA_INSC_PRODUTOR")).isValid()); // null column
    hostExec("DELETE FROM vorna.config_vorna");
    EXPECT_FALSE(host::ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).isValid());
    EXPECT_THROW(host::ValorConfiguracao(QStringLiteral("COLUNA_INEXISTENTE")), db::DatabaseError);
}

TEST_F(RotinasTest, ProximoSequencial)
{
    const double primeiro = host::ProximoSequencial(QStringLiteral("  VORNA_PEC.SQ_PROPRIEDADE_RURAL  "));
    EXPECT_EQ(host::ProximoSequencial(QStringLiteral("vorna_pec.sq_propriedade_rural")), primeiro + 1);
    EXPECT_EQ(hostScalar("SELECT last_value FROM vorna_pec.sq_propriedade_rural"), QString::number(primeiro + 1).toStdString());

    const struct {
        QString nome;
        std::string mensagem;
    } failures[] = {
        {QStringLiteral("  VORNA_PEC.SQ_NAO_EXISTE \t"), "Sequence VORNA_PEC.SQ_NAO_EXISTE não existe!"},
        {QStringLiteral("vorna_fis.empresa"), "Sequence vorna_fis.empresa não existe!"}, // not a sequence
        {QStringLiteral(" vorna_pec.sq_propriedade_rural'); DROP TABLE vorna_fis.empresa; -- "),
         "Sequence vorna_pec.sq_propriedade_rural'); DROP TABLE vorna_fis.empresa; -- não existe!"},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.mensagem);
        try {
            host::ProximoSequencial(failure.nome);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(e.what(), failure.mensagem);
        }
    }
    EXPECT_EQ(hostScalar("SELECT count(*) FROM vorna_fis.empresa"), "3");
}

TEST_F(RotinasTest, DataHoraServidor)
{
    m_database->exec("CREATE OR REPLACE FUNCTION vorna.sysdate() RETURNS timestamp(0) LANGUAGE sql AS "
                     "$$ SELECT timestamp '2024-02-29 23:59:58' $$");
    EXPECT_EQ(host::DataHoraServidor(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
}

TEST_F(RotinasTest, EntidadeAtiva)
{
    hostExec("UPDATE vorna_ven.entidade SET ativa = 0 WHERE id_entidade = 100002");
    const struct {
        double id;
        int ativa;
    } cases[] = {{100001, 1}, {100002, 0}, {999999999, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(host::EntidadeAtiva(c.id), c.ativa);
    }
}

// RegistroAlterado over a query of the companies with cached updates (so that it can edit).
class RegistroAlteradoTest : public RotinasTest {
protected:
    void openCompanies(const char *where)
    {
        m_query.setCachedUpdates(true);
        m_query.setSql(QStringLiteral("SELECT codigo_empresa, razao_social, nome_fantasia, logotipo FROM vorna_fis.empresa ")
                       + QString::fromLatin1(where) + QStringLiteral(" ORDER BY codigo_empresa"));
        m_query.open();
    }
    db::Field &field(const char *name) { return *m_query.fieldByName(QString::fromLatin1(name)); }

    db::Query m_query;
};

TEST_F(RegistroAlteradoTest, NoQueryNothingOpenNothingThere)
{
    EXPECT_FALSE(host::RegistroAlterado(nullptr));
    EXPECT_FALSE(host::RegistroAlterado(&m_query));
    openCompanies("WHERE 1 = 0");
    EXPECT_FALSE(host::RegistroAlterado(&m_query));
}

TEST_F(RegistroAlteradoTest, EditState)
{
    openCompanies("");
    EXPECT_FALSE(host::RegistroAlterado(&m_query)); // browsing
    m_query.edit();
    EXPECT_FALSE(host::RegistroAlterado(&m_query));

    const QString old = field("razao_social").asString();
    field("razao_social").setAsString(QStringLiteral("OUTRA"));
    EXPECT_TRUE(host::RegistroAlterado(&m_query));
    field("razao_social").setAsString(old); // set back: no change
    EXPECT_FALSE(host::RegistroAlterado(&m_query));

    field("codigo_empresa").setAsFloat(1.0); // the same number
    EXPECT_FALSE(host::RegistroAlterado(&m_query));
    field("nome_fantasia").setAsString(QStringLiteral("BOI"));
    EXPECT_TRUE(host::RegistroAlterado(&m_query));
    m_query.cancel();
    EXPECT_FALSE(host::RegistroAlterado(&m_query));
}

TEST_F(RegistroAlteradoTest, BlobCountsByItsModifiedFlag)
{
    openCompanies("WHERE codigo_empresa = 1");
    m_query.edit();
    const QByteArray logo = field("logotipo").asBytes();
    field("logotipo").setAsBytes(logo); // written, even with the same bytes
    EXPECT_TRUE(host::RegistroAlterado(&m_query));
}

TEST_F(RegistroAlteradoTest, InsertState)
{
    openCompanies("WHERE 1 = 0");
    m_query.insert();
    EXPECT_FALSE(host::RegistroAlterado(&m_query)); // every field null
    field("nome_fantasia").setAsString(QString()); // still null
    EXPECT_FALSE(host::RegistroAlterado(&m_query));
    field("codigo_empresa").setAsFloat(0);
    EXPECT_TRUE(host::RegistroAlterado(&m_query));
}

} // namespace
