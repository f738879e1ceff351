#pragma once
// The search dialog of the report parameter screens: the user picks one row, or ticks
// several, of the caller's SELECT, optionally only the active or the inactive ones, and Open
// returns the chosen values of one column as texts.
//
//     F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
//         QStringLiteral("select 0 SEL, e.codigo_entidade \"Código\", e.nome \"Nome\", e.ativo from ...");
//     F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//     if (const std::optional<QStringList> codigos = F_PesquisaGlobal5Report->Open()) { ... }
//
// The caller's statement:
//  - with multiple selection its first column is SEL, 0 or 1 (typically a constant 0),
//    shown as the tick column and never offered as a search field; ResultField then counts
//    the column after SEL as 1;
//  - the active-flag column, when there is one (nomeCampoAtivo, or a column ATIVO whenever
//    the statement mentions "ATIVO" anywhere), is hidden, not offered as a search field,
//    and chosen by the "Ativos" / "Inativos" check boxes; inactive rows are drawn in red.
//
// The search is TF_PesquisaGlobal5's (search/SearchFormBase.h): one condition on the chosen
// column between the marker lines, the typed value only as a string literal, a single hit
// accepted at once. Every search starts again from the caller's statement:
//
//     SELECT T.*  FROM (
//     <the caller's statement>
//     ) T
//     /* Clausula WHERE */
//     WHERE Upper("Nome") LIKE '%SILVA%'
//     /* Clausula ORDER BY */
//      AND "ativo" = 1                    (only "Ativos" ticked; " = 0 " for "Inativos")
//
// Ticks live only in the dialog's rows (cached updates that are never applied): nothing is
// written to the database. The rows keep the statement's order (a title click does not
// re-order them, which would lose the ticks). The parameters are back at their defaults
// after every Open, whatever its end.
#include "search/SearchFormBase.h"
#include "search/TParametrosPesquisa.h"

#include <optional>

class QCheckBox;
class QToolButton;

namespace db {
class UpdateSql;
} // namespace db

namespace search {
class ReportGridDelegate;
} // namespace search

class TF_PesquisaGlobal5Report : public search::SearchFormBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    ui::DBGrid *cxGrid1; // the grid (DBGrid1 of the search dialogs)
    db::UpdateSql *UpdateSQL1;
    ui::ToolBarButton *B_Localiza;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QFrame *pnlMultiplasSelecao;
    QToolButton *b_SelecionarTodos;
    QToolButton *b_DesmarcarTodos;
    QToolButton *b_InverterSelecao;

    // 1 while the search panel is shown (FormShow then focuses the value box).
    int Tag = 0;

    // Grid columns: the tick column (bound to the first field with multiple selection,
    // hidden otherwise), then the data columns; grdAtivo is the hidden active-flag column,
    // -1 when there is none.
    static constexpr int grdColunSelecionado = 0;
    int grdAtivo() const { return m_grdAtivo; }

    // Shows the dialog over parametrosPesquisa. Returns the values of the result column of the
    // chosen rows, as texts in the rows' order, or nothing when the user cancelled or the
    // statement failed (silently). The parameters are reset to their defaults.
    std::optional<QStringList> Open();

    void B_LocalizaClick();
    void Word_SearchChange(const QString &text);
    // A click on "Ativos" or "Inativos": the search runs again.
    void chkAtivosClick();
    // Double click on a row: ticks it (multiple selection) and accepts.
    void cxGrid1DblClick();
    // A click on a row's tick box (or Space on the row) turns it over.
    void cxGrid1TickClick(int row);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    void FormShow() override;
    // Space on the grid turns the current row's tick over, as a click on its box does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Marca { Todos, Nenhum, Inverte };
    // Closes Query and gives it the caller's statement with the two marker lines.
    void montaComandoBase();
    // The grid's columns and the search field list for the statement just opened.
    void montaColunas();
    void fitColumns(bool toContent);
    // Sets SEL of the current row (posted at once, in memory only).
    void marcaLinha(bool marcada);
    bool linhaMarcada() const;
    void marcaTodas(Marca marca);
    bool mostraAtivo() const;
    // The active-flag column as the query names it; empty when there is none.
    QString campoAtivo() const;
    QStringList resultado();

    search::ReportGridDelegate *m_delegate;
    int m_grdAtivo = -1;
    bool m_multipla = false;
};
