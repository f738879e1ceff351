#pragma once
// The record form: the base of every modal form that shows one row for creating, changing or
// viewing it.
//
// The caller (a list form, or another record form for a child table) keeps the query; the
// record form is handed it (NovoRegistro, AlteraRegistro, ConsultaRegistro), puts it into
// insert or edit state, shows itself modally with its data-aware controls bound to the
// query, and on saving posts the row and applies the query's cached update inside a
// transaction. It also deletes rows for its caller (ExcluiRegistro), asks whether to save
// changed data on closing, and for users without update permission turns itself view-only
// by disabling its action controls, remembering how to undo that (see SavedObjects.h).
//
// A derived form binds its data-aware controls to the caller's data source, names the
// control to focus in FirstTabField, may extend FormShow (which also runs after "&Novo" to
// prepare the next row) and may set OnCommit, which runs inside the saving transaction:
//
//     F_CadastroDetalhe->OnCommit = [](bool exclusao) { ... };
//     F_CadastroDetalhe->AlteraRegistro(*F_Cadastro->MainTable);
//
// Every handler runs under the action guard.
#include "forms/SavedObjects.h"
#include "ui/Dialogs.h"
#include "ui/data/FieldLink.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;

namespace db {
class Query;
}

namespace ui {
class BevelLine;
class DBGrid;
struct GridColumn;
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

class TF_DetailGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);
    ~TF_DetailGrid5() override;

    // Where a derived form puts its own controls (it sets the layout).
    QWidget *clientArea() const { return m_clientArea; }

    ui::ToolBarPanel *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ui::BevelLine *Bevel_Panel;
    ui::ToolBarRow *ToolBar1;
    ui::ToolBarSeparator *Template_Separator1;
    ui::ToolBarButton *B_Novo;
    ui::ToolBarButton *B_Grava;
    ui::ToolBarSeparator *Template_Separator2;
    ui::ToolBarButton *B_Sair;

    // The form's context menu: Novo1 (Ins), Grava1 (Ctrl+S), N1, Sair1 (Esc).
    QMenu *PopupMenu1;
    QAction *Novo1;
    QAction *Grava1;
    QAction *N1;
    QAction *Sair1;
    // A spare menu for a derived form's child grid (see ligaPopupMenu2): Adiciona1 (Ins),
    // Modifica1 (Enter), Exclui1 (Ctrl+Del); no handlers here.
    QMenu *PopupMenu2;
    QAction *Adiciona1;
    QAction *Modifica1;
    QAction *Exclui1;

    // The caller's query while the form works on it. Without it, Novo, Altera, Grava and
    // Cancela (and the buttons that run them) end in an error that says so.
    QPointer<db::Query> MainTable;
    // The control focused when the form is shown; none unless a derived form sets it.
    QPointer<QWidget> FirstTabField;
    // Runs inside the saving transaction, after the cached update is applied and before the
    // commit: true for a deletion, false for a save. Does nothing unless set.
    std::function<void(bool exclusao)> OnCommit;
    // The user's restrictions on this screen, read at each NovoRegistro and AlteraRegistro.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The form's show handler: FormShow, unless a view-only showing has detached it.
    ui::NotifyEvent OnShow;

    // A new row: view-only mode undone, MTable into insert, the form shown modally; an
    // insert or edit still pending afterwards is cancelled.
    void NovoRegistro(db::Query &MTable);
    // The current row changed: MTable into edit, the form shown modally (view-only for a
    // user with NO_Update); an insert or edit still pending afterwards is cancelled.
    void AlteraRegistro(db::Query &MTable);
    // The current row viewed, without saving or creating: B_Grava, B_Novo, Grava1 and Novo1
    // are disabled while the form is shown and get their own states back afterwards.
    void ConsultaRegistro(db::Query &MTable);
    // Deletes MTable's current row, after asking IDS_0 when Pergunta is set (the answer then
    // takes Retorno's place); nothing unless Retorno is Yes. The form is not shown. On
    // failure the row comes back and the failure continues to the caller.
    void ExcluiRegistro(db::Query &MTable, bool Pergunta, ui::MsgButton Retorno);

    void Novo();
    void Altera();
    // Saves the row all or nothing: in a transaction of its own, or, when the caller (the host)
    // has one open, in a savepoint of it, leaving that transaction open. On failure the row is
    // back in edit with the user's values and the failure continues.
    void Grava();
    // Discards every cached change of MainTable, leaving insert or edit state first.
    void Cancela();
    // Writes the focused data edit's pending text into its field and runs its exit handler
    // once; failures reach the caller.
    void ExecutaOnExit();

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // Re-orders the grid's query by the column, ascending: the ordering lines are replaced,
    // or, when the statement has no ORDER BY marker, a WHERE marker line is added first.
    void CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column);
    // Binds a child grid's title clicks to CliqueTitulo.
    void ligaCliqueTitulo(ui::DBGrid *grid);
    // PopupMenu2 becomes the context menu of `control`; while the focus is inside it, its
    // items' short cuts come before the form's (Ins adds there rather than saving).
    void ligaPopupMenu2(QWidget *control);

    static QString IDS_0();  // "Deseja excluir registro?"
    static QString IDS_1();  // "Dados alterados. Deseja gravar o registro?"

    // The show handler: focuses FirstTabField when it can take the focus. A derived form
    // that extends it calls this too.
    virtual void FormShow(QObject *sender);
    // Every activation: after AlteraRegistro by a user with NO_Update, switches the form
    // to view-only. A showing counts as the first activation.
    void FormActivate();

protected:
    // Every way of closing: unless the user has NO_Update, changed data (pending updates or
    // a changed row) is offered for saving: Yes saves (a failure keeps the form open), No
    // discards, Cancel keeps the form open. Returns whether the form may close.
    virtual bool FormClose();
    // Enter, seen before the focused control: on a grid the next column (the key goes on),
    // on a memo nothing (a new line), elsewhere the next control in tab order.
    bool FormKeyPress(QWidget *target, QKeyEvent *event);
    virtual void retranslateUi();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs one change of MainTable (a post or a delete) with its applied updates and OnCommit in
    // one db::Transaction; on failure undoes it, runs `undo` and lets the failure continue.
    void gravaEmTransacao(const std::function<void()> &change, bool exclusao, const std::function<void()> &undo);
    // MainTable, or a clear error when the form was shown without one.
    db::Query &tabela() const;
    void LePermissoes();
    void ShowModal();
    // The PopupMenu2 item a key runs with the focus on `target`; nullptr when none.
    QAction *popupMenu2ActionFor(QWidget *target, const QKeyEvent *event) const;

    QWidget *m_clientArea;
    forms::TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QList<QPointer<QWidget>> m_popupMenu2Controls;
    bool m_shownOnce = false;
    bool m_closing = false;
};
