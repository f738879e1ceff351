// The error form on the kit's database: the server's wording of real failures, the technical
// text kept for support, and what happens when the server cannot be asked.
#include "ErrorFormSession.h"

#include "plugin/Library.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

using hosterror::ErrorFormSession;

// A company that exists: its key is taken.
const QString kEmpresaDuplicada =
    QStringLiteral("insert into vorna_fis.empresa (codigo_empresa, razao_social) values (1, 'Outra')");
const QString kTecnicaDuplicada = QStringLiteral("duplicate key value violates unique constraint \"pk_empresa\"\n"
                                                 "Key (codigo_empresa)=(1) already exists.");
const QString kExibidaDuplicada =
    QStringLiteral("Registro já cadastrado em \"Empresa\": já existe um registro com Código da Empresa = 1.");

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

TEST_F(ErrorFormSession, OrdinaryErrorShowsTheServersWordingAndKeepsTheTechnicalText)
{
    const struct {
        const char *how;
        std::function<void(host::TF_Erro &)> close;
    } closers[] = {
        {"OK button", [](host::TF_Erro &f) { f.SpeedButton1->click(); }},
        {"Enter", [](host::TF_Erro &f) { QTest::keyClick(f.Memo1, Qt::Key_Return); }},
        {"Fechar in the memo's menu", [](host::TF_Erro &f) { f.Fechar1->trigger(); }},
    };
    for (const auto &closer : closers) {
        SCOPED_TRACE(closer.how);
        spy.shown.clear();
        form->setResult(QDialog::Rejected);
        spy.reactions[QStringLiteral("F_Erro")] = [&](QDialog &) {
            memoWhileShown = form->Memo1->toPlainText();
            closer.close(*form);
        };

        failingAction(serverError(kEmpresaDuplicada));

        EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_Erro")});
        EXPECT_EQ(memoWhileShown, kExibidaDuplicada);
        EXPECT_EQ(form->sMensagemTecnica, kTecnicaDuplicada);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
    }

    form->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("****** Mensagem Exibida ******\n") + kExibidaDuplicada
                                   + QStringLiteral("\n\n\n****** Mensagem Técnica ******\n") + kTecnicaDuplicada
                                   + QStringLiteral("\n"));
}

TEST_F(ErrorFormSession, NullWordingLeavesTheMemoEmptyAndStillShowsTheDialog)
{
    closeErrorFormWithOk();
    failingAction(serverError(kEmpresaDuplicada));
    ASSERT_EQ(form->Memo1->toPlainText(), kExibidaDuplicada);

    testDb->exec("CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text "
                 "LANGUAGE sql AS 'SELECT NULL::text'");
    failingAction(std::runtime_error("Falha sem tradução"));

    EXPECT_EQ(spy.shown, (QStringList{QStringLiteral("F_Erro"), QStringLiteral("F_Erro")}));
    EXPECT_EQ(memoWhileShown, QString());
    EXPECT_EQ(form->sMensagemTecnica, QStringLiteral("Falha sem tradução"));
    form->Copiarinformaestcnicas1Click();
    EXPECT_EQ(clipboardText(), QStringLiteral("****** Mensagem Exibida ******\n\n\n"
                                              "****** Mensagem Técnica ******\nFalha sem tradução\n"));
}

TEST_F(ErrorFormSession, LostConnectionWhileAskingForTheWordingShowsTheTechnicalText)
{
    closeErrorFormWithOk();
    const db::DatabaseError duplicada = serverError(kEmpresaDuplicada);
    testDb->exec("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(handle)) + ", 10000)");

    // The error met before the connection went, then the lost connection itself.
    failingAction(duplicada);
    EXPECT_EQ(memoWhileShown, kTecnicaDuplicada);
    EXPECT_EQ(form->sMensagemTecnica, kTecnicaDuplicada);

    const db::DatabaseError perdida = serverError(QStringLiteral("select 1 from dual"));
    EXPECT_TRUE(perdida.connectionLost()) << perdida.technicalText().toStdString();
    failingAction(perdida);
    EXPECT_EQ(memoWhileShown, perdida.message());
    EXPECT_EQ(form->sMensagemTecnica, perdida.message());

    // Shown once each, in the error form; no plain error box (the scripted dialogs would fail).
    EXPECT_EQ(spy.shown, (QStringList{QStringLiteral("F_Erro"), QStringLiteral("F_Erro")}));
}

TEST_F(ErrorFormSession, SilentAbortShowsNothing)
{
    form->sMensagemTecnica = QStringLiteral("anterior");
    failingAction(db::Abort());
    host::errorFormHandler(form.get())(db::Abort());

    EXPECT_TRUE(spy.shown.isEmpty());
    EXPECT_EQ(form->sMensagemTecnica, QStringLiteral("anterior"));
}

TEST_F(ErrorFormSession, FailureWhileTheDialogIsUpGoesToThePlainErrorBox)
{
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Segunda falha"));
    QString memoAfterSecond;
    spy.reactions[QStringLiteral("F_Erro")] = [&](QDialog &) {
        failingAction(std::runtime_error("Segunda falha"));
        memoAfterSecond = form->Memo1->toPlainText();
        form->SpeedButton1->click();
    };

    failingAction(serverError(kEmpresaDuplicada));

    EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_Erro")});
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].type, ui::MsgType::Error);
    EXPECT_EQ(memoAfterSecond, kExibidaDuplicada);
    EXPECT_EQ(form->sMensagemTecnica, kTecnicaDuplicada);
}

TEST_F(ErrorFormSession, HandlerOutlivingItsFormUsesThePlainErrorBox)
{
    const ui::ExceptionHandler handler = host::errorFormHandler(form.get());
    form.reset();
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("Falha depois do LibExit"));

    handler(std::runtime_error("Falha depois do LibExit"));

    EXPECT_TRUE(spy.shown.isEmpty());
    EXPECT_EQ(dialogs.calls().size(), 1u);
}

TEST_F(ErrorFormSession, DBSyncMakesTheErrorFormTheExceptionHandler)
{
    struct Unload {
        ~Unload() { host::library::unload(); }
    } unload;
    ui::setExceptionHandler(nullptr);
    host::library::load();
    // The shared instance when the load block creates it; otherwise the one created last.
    host::TF_Erro *erro = host::F_Erro ? host::F_Erro : form.get();
    spy.reactions[QStringLiteral("F_Erro")] = [&](QDialog &) {
        memoWhileShown = erro->Memo1->toPlainText();
        erro->SpeedButton1->click();
    };

    // Before DBSync: the plain error box.
    dialogs.answerMessage(ui::MsgButton::OK, QStringLiteral("duplicate key value"));
    failingAction(serverError(kEmpresaDuplicada));
    EXPECT_TRUE(spy.shown.isEmpty());

    host::library::dbSync(handle);
    failingAction(serverError(kEmpresaDuplicada));
    EXPECT_EQ(spy.shown, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(memoWhileShown, kExibidaDuplicada);
    EXPECT_EQ(dialogs.calls().size(), 1u);
}

} // namespace
