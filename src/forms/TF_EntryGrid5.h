#pragma once
// The list form: the base of every register screen that lists the rows of one table and
// lets the user create, change, delete, filter and print them.
//
// A register derives from it, gives MainTable its statement (with the marker lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" where the user may narrow or re-order
// it) and UPD_MainTable its insert, modify and delete statements, puts its grid into
// clientArea() and names it in Grid (or cxGridTV / cxGridBandTV), and overrides
// B_NovoClick, B_AlteraClick and B_ExcluiClick, which hand MainTable to its record form
// (TF_DetailGrid5::NovoRegistro, AlteraRegistro, ExcluiRegistro):
//
//     TF_Cadastro::TF_Cadastro(QWidget *parent) : TF_EntryGrid5(parent)
//     {
//         setObjectName("F_Cadastro");
//         setWindowTitle("Cadastro");
//         MainTable->sql() << "SELECT * FROM (" << "  SELECT ID \"Código\", NOME \"Nome\" ..."
//                          << ") T" << "/* Clausula WHERE */" << "/* Clausula ORDER BY */";
//         UPD_MainTable->modifySql() << "UPDATE ... WHERE ID = :OLD_Código";
//         DBGrid1 = new ui::DBGrid(clientArea());
//         DBGrid1->setDataSource(DS_MainTable);
//         Grid = DBGrid1;
//         ligaCliqueTitulo(DBGrid1);
//     }
//     void TF_Cadastro::B_AlteraClick() { F_CadastroDetalhe->AlteraRegistro(*MainTable); }
//
// The base supplies the tool bar and its context menu, the user's permissions (read at
// every showing), the enabling of the buttons (after MainTable opens, posts or deletes),
// the exchange with the filter dialog, the printable listing and re-ordering by column
// title. Every handler runs under the action guard. A register that needs MainTable's
// after-open, after-post or after-delete event too keeps the base's handler and calls it
// from its own.
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QFrame;
class QMenu;
class QStatusBar;
class TF_FiltroGlobal2;

namespace db {
class DataSet;
class DataSource;
class MemTable;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class BevelLine;
class DBGrid;
struct GridColumn;
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

class TF_EntryGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    // Where the register puts its own controls (it sets the layout).
    QWidget *clientArea() const { return m_clientArea; }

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
    ui::ToolBarButton *B_Localiza;
    ui::ToolBarButton *B_Pesquisa_Principal;  // hidden
    ui::ToolBarButton *B_Filtro;
    ui::ToolBarButton *B_Print;
    ui::ToolBarSeparator *Template_Separator3;
    ui::ToolBarButton *B_Sair;

    // The status of the list under the client area: shown while a filter narrows the list,
    // saying so (and by which criteria, when the list remembers them).
    QStatusBar *StatusBar1;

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
    // The criteria of the last accepted filter, for the next one; empty at every showing.
    // In memory only: conector (2), campo (30), operador (15), valor1 (40), valor2 (40).
    db::MemTable *Q_Criterio_Filtro2;
    // The criteria table's statements, which are only comments: it is never written to the
    // database.
    db::UpdateSql *Upd_Criterio;

    // The register's grid, set by the register: a plain grid, a table view or a banded
    // view (a ui::DBGrid with bands). B_Print lists the first one set.
    ui::DBGrid *Grid = nullptr;
    ui::DBGrid *cxGridTV = nullptr;
    ui::DBGrid *cxGridBandTV = nullptr;

    // B_Novo follows NO_Insert; a shown B_Altera, B_Exclui (and NO_Delete), B_Print follow
    // whether MainTable has rows; hidden buttons keep their state; the menu items follow
    // their buttons.
    void Ativa_Desativa_Botoes();

    // Handlers. The new / alter / delete ones are empty here: a register overrides them.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    // Takes the focus off the current control; a register may search instead.
    virtual void B_LocalizaClick();
    // The exchange with the filter dialog, which narrows MainTable.
    virtual void B_FiltroClick();
    // The printable listing of the register's grid, titled IDS_0 + the caption.
    virtual void B_PrintClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

    // Re-orders the grid's query by the column, ascending: the ordering lines are replaced,
    // and a WHERE marker line is added first when the statement has none anywhere.
    void CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column);
    // Re-orders the view's query by its focused column (the clicked one when none is
    // focused), descending when the view shows that column ascending, else ascending, and
    // shows that order in the view's header.
    void CliqueTituloCxGrid(ui::DBGrid &view, const ui::GridColumn &column);
    // Binds a grid's title clicks to CliqueTitulo, or a view's to CliqueTituloCxGrid (the
    // clicked column becoming the focused one, as a view's header click does).
    void ligaCliqueTitulo(ui::DBGrid *grid);
    void ligaCliqueTituloCxGrid(ui::DBGrid *view);

    // Whether a filter narrows MainTable now: its statement has a condition after its
    // "/* Clausula WHERE */" line. The filter stays when the list is opened again with
    // other parameters, until the user clears it in the filter dialog; while it is on,
    // B_Filtro is shown pressed and StatusBar1 says so.
    bool FiltroAtivo() const;

    // IDS_0: the listing title's prefix ("Listagem ").
    static QString IDS_0();

    // The printable listing B_Print shows (TF_Listagem5): it builds its columns from the
    // grid as the kind of grid says, sets its title, shows its preview and frees itself,
    // also on failure. Installed by the listing reports; while none is, B_Print shows
    // nothing.
    enum class GridKind { Plain, TableView, BandedView };
    using ListagemPreview = std::function<void(GridKind kind, ui::DBGrid &grid, const QString &title)>;
    static ListagemPreview &Listagem();

    // Runs at every showing: opens the criteria, reads the permissions, opens MainTable and
    // sets the buttons. A register that extends it calls this first.
    virtual void FormShow();

protected:
    // Closing hides the form and forgets the remembered criteria.
    virtual void FormClose();
    // Closes MainTable.
    void FormDestroy();
    // Enter that reaches the form (the focused control left it): on a grid the next column,
    // wrapping; elsewhere the next control in tab order.
    void FormKeyPress();
    virtual void retranslateUi();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // B_Filtro and StatusBar1 as FiltroAtivo() says.
    void mostraFiltro();
    void MainTableAfterOpen(db::DataSet &dataSet);
    void MainTableAfterPost(db::DataSet &dataSet);
    void MainTableAfterDelete(db::DataSet &dataSet);

    QWidget *m_clientArea;
    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool m_centred = false;
};

// Copies the rows of one criteria table into another, which is emptied first: field by
// field by position, row by row from the first.
void CopiaCriterios(db::DataSet &from, db::DataSet &to);

// The list form's re-ordering of a statement by a field, ascending: the last line holding
// the ORDER BY marker, when its index is above 0, goes with every line after it; a WHERE
// marker line is appended when the statement has none anywhere; then the ORDER BY marker
// line and the ORDER BY line (with " ASC" or " DESC" when `direction` is given).
QStringList ordenaListaPor(QStringList statement, const QString &fieldName, const QString &direction = QString());
