#pragma once
// The older list form, on which the older registers (the postal-code register) build their
// list screens. It shares the tool bar, context menu, query, grid references, restrictions
// and printable listing with the list form TF_EntryGrid5 (ListFormBase.h); where it differs:
//
//  - it filters with the free-text filter dialog TF_FiltroGlobal and remembers the last
//    criterion, ordering and extra condition as text (ULTIMO_*), always starting from the
//    statement the filtered query had when the form was shown (SQL_INICIAL_Filtro);
//    AplicaFiltro re-applies them with another extra condition, without the dialog; while a
//    filter narrows the list, "&Filtro" is shown pressed and the status line under the list
//    says "Filtro ativo: " and the criterion;
//  - a title click re-orders by that column, ascending then descending on the next click of
//    the same title (OnCliqueTitulo, bound by ligaCliqueTitulo);
//  - AtualizaValueFields reloads the current row from the database without writing it;
//  - the buttons are set once at every showing: "&Novo" and "&Exclui" by the user's
//    restrictions, "&Altera" reads "&Visualiza" for a user who may not change; "&Imprime" is
//    disabled until the register enables it;
//  - Enter always moves to the next control, in a grid too; its texts are Portuguese only.
//
//     class TF_CepCadastro : public TF_EntryGrid2 {
//         TF_CepCadastro() { MainTable->sql() << ...; Grid = DBGrid1; ligaCliqueTitulo(DBGrid1);
//                            B_Print->setEnabled(true); }
//         void B_AlteraClick() override { F_CepCadastroDetalhe->AlteraRegistro(*MainTable); }
//     };
//
// Every handler runs under the action guard.
#include "forms/ListFormBase.h"

#include <QPointer>
#include <QString>

class QAction;

namespace ui {
class DBGrid;
struct GridColumn;
} // namespace ui

class TF_EntryGrid2 : public forms::ListFormBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);
    ~TF_EntryGrid2() override;

    // The statement of the filtered query as it was when the form was shown: the base of
    // every filter.
    QString SQL_INICIAL_Filtro;
    // The last criterion accepted in the filter dialog.
    QString ULTIMO_CRITERIO_Filtro;
    // The last ordering, as the comma text of the filter dialog's "Classificar por" list.
    QString ULTIMO_ORDER_BY_Filtro;
    // The last extra condition applied through AplicaFiltro.
    QString ULTIMA_CONDICAO_EXTRA;
    // The user's restrictions, read from the server at every showing.
    using forms::ListFormBase::NO_Delete;
    using forms::ListFormBase::NO_Insert;
    using forms::ListFormBase::NO_Update;
    // The query that filtering and re-ordering act on; MainTable unless set.
    QPointer<db::Query> MainTableFiltro;

    // "Permissões", the last item of the context menu; no action of its own.
    QAction *Permissoes1;

    void SetMaintableFiltro(db::Query *Query);
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // The last criterion and ordering again, with `Condicao` as the extra condition, without
    // showing the filter dialog. A statement the server refuses is reported by the dialog and
    // ends the action quietly; the list stays as it was.
    void AplicaFiltro(const QString &Condicao);
    // Reloads the current row of MainTable from the database (found by the unique key field
    // `pChaveUnica` among the rows of SQL_INICIAL_Filtro with MainTable's parameters), without
    // writing anything; a key no longer in the database leaves the row as it was. Refused
    // (DatabaseError) while the list is being edited or has changes not yet saved.
    void AtualizaValueFields(const QString &pChaveUnica);
    // Re-orders the column's query by it: ascending, or descending when it is ordered
    // ascending by that column now. The query's statement keeps what comes before its last
    // ORDER BY marker (or is wrapped in an outer select when it has none). When the query is
    // the filtered one of its list form, the column becomes the ordering the next filter
    // starts with. A statement that does not open leaves the list as it was.
    void OnCliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column);
    // Binds a grid's title clicks to OnCliqueTitulo.
    void ligaCliqueTitulo(ui::DBGrid *grid);

    // The filter dialog, over MainTableFiltro. A statement that does not open leaves the list
    // as it was.
    void B_FiltroClick() override;
    // The printable listing of the register's grid: the older listing for a plain grid, the
    // listing of the views otherwise; titled "Listagem " + the caption.
    void B_PrintClick() override;

    // Runs at every showing: takes SQL_INICIAL_Filtro from the filtered query (unless the
    // query still holds what this form's filter or title click gave it), reads the
    // restrictions, sets the buttons and opens MainTable. A register that extends it calls
    // this first.
    void FormShow() override;

protected:
    // Enter: the next control in tab order, whatever the focused control is.
    void FormKeyPress() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The filter dialog's exchange, shown or hidden (then with `condicao` as the extra
    // condition).
    void filtra(bool oculto, const QString &condicao);
    // B_Filtro pressed and the status line with the criterion while a filter narrows the list.
    void mostraFiltro();

    // The statement the last filter or title click gave the filtered query: a showing that
    // finds it there keeps SQL_INICIAL_Filtro, so that a filter can still be taken off.
    QString m_sqlAplicado;
    // The list is narrowed by the last filter (a criterion or an extra condition).
    bool m_filtroAtivo = false;
};

// The older list's re-ordering of a statement's text by a field: see OnCliqueTitulo.
QString ordenaAlternando(const QString &statement, const QString &fieldName);
