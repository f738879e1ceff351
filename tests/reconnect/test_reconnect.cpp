// The server goes away while a clerk types a new postal code, and comes back: saving says the
// connection was lost and offers "Reconectar"; that resets the host's own connection and sets
// the session up again (the host's screen program, the company, the language conventions, the
// statement limits), and what was typed is saved with the next "&Grava".
#include "PrivateCluster.h"
#include "ScriptedDialogs.h"
#include "WhileModal.h"

#include "cep/TF_CepCadastro.h"
#include "cep/TF_CepCadastroDetalhe.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "errors/TF_Erro.h"
#include "library/DataModule_Library.h"
#include "plugin/Library.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace {

using vorna::test::PrivateCluster;

std::string hostScalar(PGconn *conn, const std::string &sql)
{
    PGresult *result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
    PQclear(result);
    return value;
}

// What the program's statements run under now, read through the session's connection: the
// host's screen program, the company, the statement time-out.
QString sessionSettings()
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT current_setting('vorna.programa', true) || ' ' || "
                                "VORNA.PKG_VORNA.GET_EMPRESA || ' ' || current_setting('statement_timeout') AS s "
                                "FROM DUAL"));
    query.open();
    return query.field(0)->asString();
}

TEST(Reconnect, AfterTheServerCameBackTheSessionIsSetUpAgainAndTheTypedCodeIsSaved)
{
    PrivateCluster cluster;
    PGconn *host = PQconnectdb(cluster.conninfo().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK) << PQerrorMessage(host);
    // The host's login: its screen program and company, then the session rows it leaves.
    hostScalar(host, "SELECT set_config('vorna.programa', '3397', false)");
    hostScalar(host, "SELECT pkg_vorna.set_empresa(2)");
    hostScalar(host, "INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES "
                     "('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '2', 2)");

    host::library::load();
    host::library::dbSync(host);
    const QString before = sessionSettings();
    EXPECT_EQ(before, QStringLiteral("3397 2 30s"));
    {
        vorna::test::ScriptedDialogs dialogs; // no question
        auto lista = std::make_unique<TF_CepCadastro>();
        lista->show();
        TF_CepCadastroDetalhe &ficha = *lista->F_CepCadastroDetalhe;
        bool offered = false;
        QString afterReconnect;
        vorna::test::whileModal(
            &ficha, [&] { lista->B_Novo->click(); },
            [&] {
                QTest::keyClicks(ficha.DBEdit1, QStringLiteral("79555000"));
                ficha.DBEdit2->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(ficha.DBEdit2, QStringLiteral("RUA DA VOLTA"));

                cluster.stop();
                cluster.start();

                vorna::test::whenShownAgain(host::F_Erro, [&] {
                    offered = host::F_Erro->B_Reconectar->isVisible();
                    host::F_Erro->B_Reconectar->click();
                    afterReconnect = host::F_Erro->Memo1->toPlainText();
                    host::F_Erro->SpeedButton1->click();
                    // Saving again must not fail again.
                    vorna::test::whenShownAgain(host::F_Erro, [&] {
                        ADD_FAILURE() << "failed again: " << host::F_Erro->Memo1->toPlainText().toStdString();
                        host::F_Erro->SpeedButton1->click();
                    });
                });
                ficha.B_Grava->click();
                // The form stays, with what was typed.
                EXPECT_TRUE(ficha.isVisible());
                EXPECT_EQ(ficha.DBEdit1->text(), QStringLiteral("79555-000"));
                EXPECT_EQ(ficha.DBEdit2->text(), QStringLiteral("RUA DA VOLTA"));
                ficha.B_Grava->click();
            });
        EXPECT_TRUE(offered);
        EXPECT_TRUE(afterReconnect.startsWith(QStringLiteral("Conexão com o banco de dados restabelecida.")))
            << afterReconnect.toStdString();
        EXPECT_TRUE(host::F_Erro->B_Reconectar->isHidden());
    }
    // The host's own handle, reset rather than replaced, under the session it had.
    EXPECT_EQ(host::DataModule_Library->Database1->handle(), host);
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    EXPECT_EQ(sessionSettings(), before);
    // The host's conventions of dates and numbers, as its login sets them.
    EXPECT_EQ(hostScalar(host, "SHOW DateStyle"), "ISO, DMY");
    PGconn *other = PQconnectdb(cluster.conninfo().c_str());
    EXPECT_EQ(hostScalar(other, "SELECT logradouro FROM vorna_fin.cep WHERE cep = '79555-000'"), "RUA DA VOLTA");
    PQfinish(other);

    host::library::unload();
    PQfinish(host);
}

} // namespace
