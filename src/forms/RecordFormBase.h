#pragma once
// What both generations of record form (TF_DetailGrid5 and the older TF_DetailGrid2) do
// alike: the tool bar "&Novo", "&Grava", "&Sair" with its context menu and the spare menu for
// a child grid, the hand-over of the caller's query (NovoRegistro, AlteraRegistro), saving
// and deleting in one unit of work, the view-only mode of users without update permission
// (see SavedObjects.h), the save question on closing, and the key preview (Enter moves to the
// next control, a child grid's menu short cuts before the form's).
//
// A record form derives from one of the two generations, never from this class directly;
// each generation sets its own captions, hints and texts, and says how it differs through
// the protected settings below.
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
class RecordChangedError;
} // namespace db

namespace ui {
class BevelLine;
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

namespace forms {

class RecordFormBase : public QDialog {
    Q_OBJECT
public:
    ~RecordFormBase() override;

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
    // Modifica1, Exclui1 (Ctrl+Del); no handlers here.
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

    // A new row: view-only mode undone, MTable into insert (Novo), the form shown modally; an
    // insert or edit still pending afterwards is cancelled.
    void NovoRegistro(db::Query &MTable);
    // The current row changed: MTable into edit, the form shown modally (view-only for a
    // user with NO_Update); an insert or edit still pending afterwards is cancelled.
    void AlteraRegistro(db::Query &MTable);

    // MainTable into insert state (a new row).
    virtual void Novo();
    void Altera();
    // Saves the row all or nothing: in a transaction of its own, or, when the caller (the host)
    // has one open, in a savepoint of it, leaving that transaction open. On failure the row is
    // back in edit with the user's values and the failure continues. When somebody else changed
    // or deleted the record meanwhile, nothing is written and the clerk chooses between the
    // record as it is now and what he typed (ui/data/RecordConflict.h); the save then ends
    // silently.
    virtual void Grava();
    // Discards every cached change of MainTable, leaving insert or edit state first.
    void Cancela();
    // Writes the focused data edit's pending text into its field and runs its exit handler
    // once; failures reach the caller.
    void ExecutaOnExit();

    virtual void B_NovoClick() = 0;
    virtual void B_GravaClick() = 0;
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // PopupMenu2 becomes the context menu of `control`; while the focus is inside it, its
    // items' short cuts come before the form's (Ins adds there rather than saving).
    void ligaPopupMenu2(QWidget *control);

    // The show handler: focuses FirstTabField when it can take the focus. A derived form
    // that extends it calls this too.
    virtual void FormShow(QObject *sender);
    // Every activation: after AlteraRegistro by a user with NO_Update, switches the form
    // to view-only. A showing counts as the first activation.
    void FormActivate();

protected:
    // `fixedBorder`: the form keeps the size it is first shown with.
    RecordFormBase(QWidget *parent, bool fixedBorder);

    // Every way of closing: unless the user has NO_Update, changed data (pending updates or
    // a changed row) is offered for saving: Yes saves (a failure keeps the form open), No
    // discards, Cancel keeps the form open. Returns whether the form may close.
    virtual bool FormClose();
    // The save question's text.
    virtual QString perguntaGravar() const = 0;
    // Whether closing first runs the focused data edit's exit handler (ExecutaOnExit) before
    // looking for changes. Without it, the text typed into the controls is written into the
    // fields (no exit handler runs) and counts as a change, also when its field refuses it.
    bool m_executaOnExitAoFechar = true;

    // Deletes MainTable's current row in one unit of work; on failure the deleted row comes
    // back into the query and the failure continues to the caller.
    void excluiRegistroAtual(db::Query &MTable);
    // The current row of MTable viewed: B_Grava, B_Novo, Grava1 and Novo1 disabled while the
    // form is shown; afterwards each gets its own state back (`devolveEstados`) or all four
    // are enabled.
    void consultaRegistro(db::Query &MTable, bool devolveEstados);

    // Enter, seen before the focused control: on a grid the next column (the key goes on),
    // on a memo nothing (a new line), elsewhere the next control in tab order.
    bool FormKeyPress(QWidget *target, QKeyEvent *event);
    // Re-texts the form in the session's language; each generation has its own texts.
    virtual void retranslateUi() {}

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
    // After a save or deletion met a record somebody else changed: the clerk's choice; a
    // reloaded record is edited again, a vanished one closes the form.
    void resolveConflito(const db::RecordChangedError &conflito, bool exclusao);
    // MainTable, or a clear error when the form was shown without one.
    db::Query &tabela() const;
    void LePermissoes();
    void ShowModal();
    // The PopupMenu2 item a key runs with the focus on `target`; nullptr when none.
    QAction *popupMenu2ActionFor(QWidget *target, const QKeyEvent *event) const;

    QWidget *m_clientArea;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QList<QPointer<QWidget>> m_popupMenu2Controls;
    bool m_fixedBorder;
    bool m_shownOnce = false;
    bool m_closing = false;
};

} // namespace forms
