#pragma once
// What both generations of list form (TF_EntryGrid5 and the older TF_EntryGrid2) do alike:
// the tool bar "&Novo", "&Altera", "&Exclui", "&Filtro", "&Imprime", "&Sair" over the client
// area, with the context menu that repeats it (Ins, Alt+Enter, Ctrl+Del, Ctrl+F, Ctrl+P,
// Alt+F4; each item clicks its button), the register's query MainTable with its data source
// and update statements, the register's grid references, the user's restrictions read from
// the server, the printable listing's hand-over to the listing reports, and the window's
// placement, closing and keys (Esc does not close a list; Enter is each generation's).
//
// A register derives from one of the two generations, never from this class directly.
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QFrame;
class QStatusBar;
class QMenu;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class BevelLine;
class DBGrid;
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

namespace forms {

class ListFormBase : public QDialog {
    Q_OBJECT
public:
    ~ListFormBase() override;

    // Where the register puts its own controls (it sets the layout).
    QWidget *clientArea() const { return m_clientArea; }

    // The status of the list under the client area: shown while a filter narrows the list,
    // saying so (and by which criteria, when the list remembers them), with "&Filtro" shown
    // pressed meanwhile.
    QStatusBar *StatusBar1;

    QFrame *Template_Panel1;
    ui::ToolBarPanel *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ui::BevelLine *Bevel_Panel;
    ui::ToolBarRow *ToolBar1;
    ui::ToolBarSeparator *Template_Separator1;
    ui::ToolBarButton *B_Novo;
    ui::ToolBarButton *B_Altera;
    ui::ToolBarButton *B_Exclui;
    ui::ToolBarSeparator *Template_Separator2;
    ui::ToolBarButton *B_Filtro;
    ui::ToolBarButton *B_Print;
    ui::ToolBarSeparator *Template_Separator3;
    ui::ToolBarButton *B_Sair;

    QMenu *PopupMenu1;
    QAction *Novo1;     // Ins
    QAction *Altera1;   // Alt+Enter
    QAction *Exclui1;   // Ctrl+Del
    QAction *N1;
    QAction *Filtro1;   // Ctrl+F
    QAction *Imprime1;  // Ctrl+P
    QAction *N2;
    QAction *Sair1;     // Alt+F4

    // On "Data_Base", cached updates through UPD_MainTable.
    db::Query *MainTable;
    db::DataSource *DS_MainTable;
    db::UpdateSql *UPD_MainTable;

    // The register's grid, set by the register: a plain grid, a table view or a banded
    // view (a ui::DBGrid with bands). "&Imprime" lists the first one set.
    ui::DBGrid *Grid = nullptr;
    ui::DBGrid *cxGridTV = nullptr;
    ui::DBGrid *cxGridBandTV = nullptr;

    // The printable listings, installed by the listing reports; while none is, "&Imprime"
    // shows nothing. Listagem (TF_Listagem5) builds its columns from a grid or view as the
    // kind of grid says; ListagemSimples (TF_Listagem, the older listing) from a plain grid.
    // Each sets its title, shows its preview and frees itself, also on failure.
    enum class GridKind { Plain, TableView, BandedView };
    using ListagemPreview = std::function<void(GridKind kind, ui::DBGrid &grid, const QString &title)>;
    using ListagemSimplesPreview = std::function<void(ui::DBGrid &grid, const QString &title)>;
    static ListagemPreview &Listagem();
    static ListagemSimplesPreview &ListagemSimples();

    // Handlers. The new / alter / delete ones are empty here: a register overrides them.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() = 0;
    virtual void B_PrintClick() = 0;
    virtual void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

    // Runs at every showing (under the action guard). A register that extends it calls its
    // generation's first.
    virtual void FormShow() = 0;

protected:
    explicit ListFormBase(QWidget *parent);

    // Reads the user's restrictions into NO_Insert, NO_Update and NO_Delete.
    void LePermissoes();
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The grid "&Imprime" lists, and its kind: the first of Grid, cxGridTV, cxGridBandTV that
    // is set; nullptr when none is.
    ui::DBGrid *gradeDaListagem(GridKind &kind) const;

    // B_Filtro and StatusBar1 show whether a filter narrows the list: "Filtro ativo", followed
    // by `criterios` when they are known.
    void mostraFiltroAtivo(bool ativo, const QString &criterios);

    // An item of the context menu whose short cut works anywhere in the form.
    QAction *itemMenu(const char *name, const QString &text, const QKeySequence &shortcut);

    // Runs when the form closes (under the action guard); nothing here.
    virtual void FormClose() {}
    // Closes MainTable; each generation runs it as it is destroyed.
    void FormDestroy();
    // Enter that reaches the form.
    virtual void FormKeyPress() = 0;
    virtual void retranslateUi() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *m_clientArea;
    bool m_centred = false;
};

} // namespace forms
