#pragma once
// The error form F_Erro: every failure that reaches the action guard once the session is
// synchronised ends here. Translate asks the server (vorna.pkg_erro.mensagem_erro) for the
// wording meant for the user, shows it in a small borderless dialog and keeps the technical
// text so that the user can copy both for support. Failures of the server's online
// accounting (falhaDaContabilizacao) open the accounting inconsistency form instead.
//
// The library keeps one instance, created hidden by the load block and reused for every
// error; creating it makes it the session's error display (see installErrorForm).
#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace host {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // Builds the form and makes it the session's error display (installErrorForm(this)).
    explicit TF_Erro(QWidget *parent = nullptr);
    // Stops being the session's error display when it is the one installed, and clears
    // F_Erro when it is the shared instance.
    ~TF_Erro() override;

    // The technical message of the last error shown, as the exception carried it.
    QString sMensagemTecnica;

    QLabel *Image1;          // background artwork, the whole form
    QLabel *Image2;          // the icon, 53 x 57
    QPlainTextEdit *Memo1;   // the user's wording; its context menu is PopupMenu1
    QToolButton *SpeedButton1;
    // "&Reconectar": shown with "Conexão com o banco de dados perdida." only.
    QToolButton *B_Reconectar;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;        // Enter

    // The exception handler. An accounting failure (falhaDaContabilizacao) records and shows
    // the inconsistencies and returns without touching sMensagemTecnica or the memo. Any other: the message is kept in sMensagemTecnica, the
    // server's wording of it replaces the memo's text (empty when the server has none) and
    // the form is shown modally.
    //
    // When the server cannot be asked (the connection is gone), the memo shows the technical
    // message itself and the form is shown all the same: the failure to word an error never
    // hides the error. A lost connection also gets B_Reconectar. Called again while its dialog is up, it shows the message in a plain
    // error box rather than entering itself.
    //
    // Failures of the accounting path propagate (after the cleanup on the server).
    void Translate(QObject *sender, const std::exception &exception);

    // Closes the dialog with result OK (also "Fechar").
    void SpeedButton1Click();
    // Connects "Data_Base" again and sets the session up again (db::Database::reconnect). The
    // memo then says the connection is back, and the button goes; when the server cannot be
    // reached yet, it says why and the button stays for another try. What the user typed and
    // did not save stays in the forms, to be saved again.
    void B_ReconectarClick();
    // Puts the texts of the last error on the clipboard, five lines each ending in a line
    // break: "****** Mensagem Exibida ******", the memo's lines, an empty line,
    // "****** Mensagem Técnica ******", sMensagemTecnica.
    void Copiarinformaestcnicas1Click();

    // The clipboard text of Copiarinformaestcnicas1Click.
    QString informacoesTecnicas() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The accounting path of Translate.
    void ProcessaInconsistenciaContabil();
    // The server's wording of the message; throws when the server cannot be asked.
    QString mensagemDoServidor(const QString &mensagem);

    bool m_exibindo = false;
};

// The shared instance (null before the load block and after LibExit).
extern TF_Erro *F_Erro;

// Makes `form` the session's error display: DBSync installs it as the exception handler of
// every guarded action, which passes each failure but the silent abort to form->Translate
// (ui::setSessionExceptionHandler). nullptr: none. TF_Erro calls it itself when
// created (with itself) and when destroyed (with nullptr, if it is still the one installed),
// so the load block only has to create F_Erro. A handler left installed after its form was
// freed shows failures in the plain error box.
void installErrorForm(TF_Erro *form);

// The handler that installErrorForm registers: silent aborts end there; every other failure
// goes to form->Translate, or to the plain error box once the form is gone.
std::function<void(const std::exception &)> errorFormHandler(TF_Erro *form);

// Whether the failure is the server's online accounting failing: an error the server raised
// itself in a routine (SQLSTATE P0001) whose primary message carries the marker "CTB_ONLINE"
// (case-sensitive, anywhere). The marker in a text the program composed, in a value the server
// quotes back (an invalid input, a key in a detail) or in a detail does not count: such texts
// echo what the user typed.
bool falhaDaContabilizacao(const std::exception &exception);

// The message text of an exception as the error form reads it (UTF-8).
QString mensagemDaExcecao(const std::exception &exception);

} // namespace host
