// The accounting path of the error form and the inconsistency form, on the kit's database.
// The two server routines are wrapped so that each call is logged before the kit's own
// routine runs: the tests see that both blocks ran, in order, on every path.
#include "ErrorFormSession.h"

#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>
#include <stdexcept>

namespace {

using host::TF_ProcessarContabilizacaoInconsistencia;

const char *const kRotinasRegistradas = R"SQL(
CREATE TABLE public.chamada_contabil (ordem serial PRIMARY KEY, rotina text NOT NULL);
ALTER FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RENAME TO grava_inconsistencia_kit;
ALTER FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RENAME TO zera_inconsistencia_kit;
CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO public.chamada_contabil (rotina) VALUES ('grava');
    PERFORM pkg_inconsistencia_contabil.grava_inconsistencia_kit();
END $$;
CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO public.chamada_contabil (rotina) VALUES ('zera');
    PERFORM pkg_inconsistencia_contabil.zera_inconsistencia_kit();
END $$;
-- The online accounting failing as the server reports it.
CREATE FUNCTION public.contabiliza_lote() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'Lote 7 não contabilizado: CTB_ONLINE conta 1.1.2 sem saldo';
END $$;
)SQL";

// Pending accounting errors of company 1 (the session's): out of order, one with a
// description of 300 characters.
const std::string kPendentesDaEmpresa = R"SQL(
INSERT INTO vorna_fis.contabilizacao_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
VALUES (1, '2026-03-02 10:00', 'NF-2', 'NFE', '000002', 'Conta contábil não informada'),
       (1, '2026-03-01 09:00', 'NF-1', 'NFE', '000001', repeat('Centro de custo inexistente. ', 10) || 'FIM');
)SQL";
// One of another company, which this session's accounting never records.
const std::string kPendenteOutraEmpresa = R"SQL(
INSERT INTO vorna_fis.contabilizacao_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
VALUES (2, '2026-03-01 08:00', 'NF-9', 'NFE', '000009', 'Histórico padrão inexistente');
)SQL";

class AccountingSession : public hosterror::ErrorFormSession {
protected:
    void SetUp() override
    {
        ErrorFormSession::SetUp();
        if (!HasFatalFailure())
            testDb->exec(kRotinasRegistradas);
    }

    // The server routines called so far, in order ("grava,zera").
    std::string chamadas() const
    {
        return testDb->scalar("SELECT coalesce(string_agg(rotina, ',' ORDER BY ordem), '') FROM public.chamada_contabil");
    }
    std::string pendentes(int empresa) const
    {
        return testDb->scalar("SELECT count(*) FROM vorna_fis.contabilizacao_pendente WHERE codigo_empresa = "
                              + std::to_string(empresa));
    }
    QString inconsistenciasDaSessao()
    {
        return sessionScalar(QStringLiteral("select count(*) from vorna_fis.inconsistencia_contabilizacao"));
    }
    // Inconsistency forms still alive once released forms have gone.
    static int formulariosVivos()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int vivos = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            vivos += qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w) != nullptr;
        return vivos;
    }
};

// What the inconsistency form showed while it was up.
struct Visto {
    QStringList chaves;
    QStringList descricoes;
    QStringList descricoesCompletas;
    QString rodape;
    int camposSemColuna = -1;
};

struct Caso {
    const char *nome;
    std::string preparo; // run before the failure
    bool mostrado;       // the form is shown
    bool falha;          // the failure goes on out of Translate
};

void PrintTo(const Caso &caso, std::ostream *os)
{
    *os << caso.nome;
}

class AccountingPath : public AccountingSession, public ::testing::WithParamInterface<Caso> {};

TEST_P(AccountingPath, BothServerBlocksRunAndTheFormShowsOnlyWhatWasRecorded)
{
    const Caso &caso = GetParam();
    testDb->exec(kPendenteOutraEmpresa + caso.preparo);
    form->sMensagemTecnica = QStringLiteral("anterior");
    form->Memo1->setPlainText(QStringLiteral("memo anterior"));

    Visto visto;
    spy.reactions[QStringLiteral("F_ProcessarContabilizacaoInconsistencia")] = [&](QDialog &dialog) {
        auto &relatorio = static_cast<TF_ProcessarContabilizacaoInconsistencia &>(dialog);
        ui::DBGrid *grid = relatorio.cxGrid1;
        const int descricao = grid->columnOfField(QStringLiteral("DESCRICAO"));
        const int chave = grid->columnOfField(QStringLiteral("CHAVE"));
        visto.camposSemColuna = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            visto.camposSemColuna += grid->dataModel()->fieldOf(c) == nullptr;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            visto.chaves << grid->dataModel()->displayText(r, chave);
            visto.descricoes << grid->dataModel()->displayText(r, descricao);
        }
        db::Query *q = relatorio.Q_Inconsistencia;
        for (q->first(); !q->eof(); q->next())
            visto.descricoesCompletas << q->fieldByName(QStringLiteral("DESCRICAO_ERRO"))->asString();
        visto.rodape = grid->footerText(grid->columnOfField(QStringLiteral("CODIGO_EMPRESA")));
        relatorio.B_Sair->click();
    };

    const db::DatabaseError erro = serverError(QStringLiteral("select public.contabiliza_lote()"));
    ASSERT_TRUE(erro.message().contains(QStringLiteral("CTB_ONLINE"))) << erro.message().toStdString();
    if (caso.falha)
        EXPECT_THROW(form->Translate(nullptr, erro), db::DatabaseError);
    else
        EXPECT_NO_THROW(form->Translate(nullptr, erro));

    EXPECT_EQ(chamadas(), "grava,zera");
    EXPECT_EQ(inconsistenciasDaSessao(), QStringLiteral("0"));
    // What was recorded is settled; the other company's errors stay pending.
    EXPECT_EQ(pendentes(1), "0");
    EXPECT_EQ(pendentes(2), "1");
    EXPECT_EQ(formulariosVivos(), 0);
    // The error dialog is not part of this path, and keeps the last ordinary error.
    EXPECT_EQ(form->sMensagemTecnica, QStringLiteral("anterior"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("memo anterior"));

    if (!caso.mostrado) {
        EXPECT_TRUE(spy.shown.isEmpty()) << spy.shown.join(QLatin1Char(',')).toStdString();
        return;
    }
    EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(visto.camposSemColuna, 0);
    // Company 1's, by date: the long description cut at 250 characters in the grid, whole in
    // the dataset that the printed report reads.
    EXPECT_EQ(visto.chaves, (QStringList{QStringLiteral("NF-1"), QStringLiteral("NF-2")}));
    const QString longa = QStringLiteral("Centro de custo inexistente. ").repeated(10) + QStringLiteral("FIM");
    ASSERT_EQ(visto.descricoes.size(), 2);
    EXPECT_EQ(visto.descricoes[0], longa.left(250));
    EXPECT_EQ(visto.descricoes[1], QStringLiteral("Conta contábil não informada"));
    ASSERT_EQ(visto.descricoesCompletas.size(), 2);
    EXPECT_EQ(visto.descricoesCompletas[0], longa);
    EXPECT_EQ(visto.rodape, QStringLiteral("Total:2"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AccountingPath,
    ::testing::Values(Caso{"nothing_recorded", "", false, false},
                      Caso{"recorded_and_shown", kPendentesDaEmpresa, true, false},
                      // The form cannot be made (the company's name cannot be read): what was
                      // recorded is settled all the same, and the failure goes on.
                      Caso{"report_fails", kPendentesDaEmpresa + "ALTER TABLE vorna_fis.empresa RENAME TO empresa_fora;",
                           false, true}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// Only the server's own accounting failure takes the accounting path: the marker in the primary
// message of an error a routine raised. The marker in what the clerk typed and the server
// quotes back, in a detail, or in a text the program composed is an ordinary error.
TEST_F(AccountingSession, OnlyTheServersOwnAccountingFailureTakesTheAccountingPath)
{
    closeErrorFormWithOk();
    testDb->exec(R"SQL(
CREATE FUNCTION public.falha(texto text, detalhe text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '%', texto USING DETAIL = detalhe;
END $$;
CREATE TABLE public.codigo_digitado (codigo text PRIMARY KEY);
INSERT INTO public.codigo_digitado VALUES ('CTB_ONLINE');
)SQL");
    const auto server = [this](const char *sql) { return serverError(QString::fromUtf8(sql)); };
    const struct {
        const char *nome;
        std::function<void()> falha;
        bool contabil;
    } casos[] = {
        {"raised by a routine, marker in the middle", [&] { throw server("select public.contabiliza_lote()"); }, true},
        {"raised by a routine, marker alone", [&] { throw server("select public.falha('CTB_ONLINE', '')"); }, true},
        {"raised by a routine, marker at the end",
         [&] { throw server("select public.falha('Lote 7 rejeitado pelo CTB_ONLINE', '')"); }, true},
        {"raised by a routine, marker in lower case",
         [&] { throw server("select public.falha('Falha na integração: ctb_online (lote 7)', '')"); }, false},
        {"raised by a routine, marker only in the detail",
         [&] { throw server("select public.falha('Lote 7 rejeitado', 'CTB_ONLINE')"); }, false},
        {"a typed code the server quotes back as invalid input",
         [&] { throw server("select cast('CTB_ONLINE' as numeric)"); }, false},
        {"a typed key the server quotes back in a detail",
         [&] { throw server("insert into public.codigo_digitado values ('CTB_ONLINE')"); }, false},
        {"a text the program composed around a typed code",
         [] { throw std::runtime_error("'CTB_ONLINE' não é um código de pecuarista válido."); }, false},
        {"a database error the program composed",
         [] { throw db::DatabaseError(QStringLiteral("Sequence CTB_ONLINE não existe!")); }, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        testDb->exec("TRUNCATE public.chamada_contabil");
        spy.shown.clear();
        form->sMensagemTecnica.clear();

        ui::guarded(caso.falha);

        if (caso.contabil) {
            EXPECT_EQ(chamadas(), "grava,zera");
            EXPECT_TRUE(spy.shown.isEmpty()) << spy.shown.join(QLatin1Char(',')).toStdString();
            EXPECT_TRUE(form->sMensagemTecnica.isEmpty());
        } else {
            EXPECT_EQ(chamadas(), "");
            EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_Erro")});
            EXPECT_TRUE(form->sMensagemTecnica.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseInsensitive))
                << form->sMensagemTecnica.toStdString();
        }
    }
}

TEST_F(AccountingSession, CopyingAfterAnAccountingErrorCopiesThePreviousOrdinaryError)
{
    closeErrorFormWithOk();
    failingAction(serverError(
        QStringLiteral("insert into vorna_fis.empresa (codigo_empresa, razao_social) values (2, 'Outra')")));
    form->Copiarinformaestcnicas1Click();
    const QString anterior = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(anterior.contains(QStringLiteral("Código da Empresa = 2"))) << anterior.toStdString();

    testDb->exec(kPendentesDaEmpresa);
    failingAction(serverError(QStringLiteral("select public.contabiliza_lote()")));
    ASSERT_EQ(chamadas(), "grava,zera");
    QGuiApplication::clipboard()->clear();
    form->Copiarinformaestcnicas1Click();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), anterior);
}

TEST_F(AccountingSession, FormCreateReadsTheSessionCompanyAndTheServersDate)
{
    database->callProcedure(QStringLiteral("VORNA.PKG_VORNA.SET_EMPRESA"), {2});
    // The server's clock, not the workstation's, dates the report.
    database->execSql(QStringLiteral("select set_config('vorna.clock_offset', '-3 days', false)"));
    const QString hoje = sessionScalar(QStringLiteral("select to_char(vorna.sysdate(), 'DD/MM/YYYY') from dual"));

    TF_ProcessarContabilizacaoInconsistencia relatorio;

    EXPECT_EQ(relatorio.sEmpresaContabil, QStringLiteral("FRIGORÍFICO VALE DO ARAGUAIA S/A"));
    EXPECT_EQ(relatorio.sPeriodoContabil, hoje + QStringLiteral(" a ") + hoje);
    EXPECT_FALSE(relatorio.Q_Inconsistencia->active());
}

} // namespace
