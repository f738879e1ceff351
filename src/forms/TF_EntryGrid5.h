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
#include "forms/ListFormBase.h"

#include <QString>
#include <QStringList>

class TF_FiltroGlobal2;

namespace db {
class DataSet;
class MemTable;
class UpdateSql;
} // namespace db

namespace ui {
class DBGrid;
struct GridColumn;
} // namespace ui

class TF_EntryGrid5 : public forms::ListFormBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    // The tool bar of the base (ListFormBase.h) with, between its first divider and
    // "&Filtro":
    ui::ToolBarButton *B_Localiza;
    ui::ToolBarButton *B_Pesquisa_Principal;  // hidden

    // The criteria of the last accepted filter, for the next one; empty at every showing.
    // In memory only: conector (2), campo (30), operador (15), valor1 (40), valor2 (40).
    db::MemTable *Q_Criterio_Filtro2;
    // The criteria table's statements, which are only comments: it is never written to the
    // database.
    db::UpdateSql *Upd_Criterio;

    // B_Novo follows NO_Insert; a shown B_Altera, B_Exclui (and NO_Delete), B_Print follow
    // whether MainTable has rows; hidden buttons keep their state; the menu items follow
    // their buttons.
    void Ativa_Desativa_Botoes();

    // Handlers; the new / alter / delete ones are the base's (empty: a register overrides
    // them).
    // Takes the focus off the current control; a register may search instead.
    virtual void B_LocalizaClick();
    // The exchange with the filter dialog, which narrows MainTable.
    void B_FiltroClick() override;
    // The printable listing of the register's grid (Listagem), titled IDS_0 + the caption.
    void B_PrintClick() override;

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

    // Runs at every showing: opens the criteria, reads the permissions, opens MainTable and
    // sets the buttons. A register that extends it calls this first.
    void FormShow() override;

protected:
    // Closing hides the form and forgets the remembered criteria.
    void FormClose() override;
    // Enter that reaches the form (the focused control left it): on a grid the next column,
    // wrapping; elsewhere the next control in tab order.
    void FormKeyPress() override;
    void retranslateUi() override;

private:
    // B_Filtro and StatusBar1 as FiltroAtivo() says.
    void mostraFiltro();
    void MainTableAfterOpen(db::DataSet &dataSet);
    void MainTableAfterPost(db::DataSet &dataSet);
    void MainTableAfterDelete(db::DataSet &dataSet);

    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
};

// Copies the rows of one criteria table into another, which is emptied first: field by
// field by position, row by row from the first.
void CopiaCriterios(db::DataSet &from, db::DataSet &to);

// The list form's re-ordering of a statement by a field, ascending: the last line holding
// the ORDER BY marker, when its index is above 0, goes with every line after it; a WHERE
// marker line is appended when the statement has none anywhere; then the ORDER BY marker
// line and the ORDER BY line (with " ASC" or " DESC" when `direction` is given).
QStringList ordenaListaPor(QStringList statement, const QString &fieldName, const QString &direction = QString());
