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
// What it shares with the older record form (TF_DetailGrid2) lives in RecordFormBase.h.
//
// A derived form binds its data-aware controls to the caller's data source, names the
// control to focus in FirstTabField, may extend FormShow (which also runs after "&Novo" to
// prepare the next row) and may set OnCommit, which runs inside the saving transaction:
//
//     F_CadastroDetalhe->OnCommit = [](bool exclusao) { ... };
//     F_CadastroDetalhe->AlteraRegistro(*F_Cadastro->MainTable);
//
// Every handler runs under the action guard.
#include "forms/RecordFormBase.h"

namespace ui {
class DBGrid;
struct GridColumn;
} // namespace ui

class TF_DetailGrid5 : public forms::RecordFormBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);

    // The current row viewed, without saving or creating: B_Grava, B_Novo, Grava1 and Novo1
    // are disabled while the form is shown and get their own states back afterwards.
    void ConsultaRegistro(db::Query &MTable);
    // Deletes MTable's current row, after asking IDS_0 when Pergunta is set (the answer then
    // takes Retorno's place); nothing unless Retorno is Yes. The form is not shown. On
    // failure the row comes back and the failure continues to the caller.
    void ExcluiRegistro(db::Query &MTable, bool Pergunta, ui::MsgButton Retorno);

    // "&Grava": the focused edit's exit handler, the save, then the form closes.
    void B_GravaClick() override;
    // "&Novo": the focused edit's exit handler, the save, a new row, and the show handler
    // again (with the button as sender) to prepare it.
    void B_NovoClick() override;

    // Re-orders the grid's query by the column, ascending: the ordering lines are replaced,
    // or, when the statement has no ORDER BY marker, a WHERE marker line is added first.
    void CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column);
    // Binds a child grid's title clicks to CliqueTitulo.
    void ligaCliqueTitulo(ui::DBGrid *grid);

    static QString IDS_0();  // "Deseja excluir registro?"
    static QString IDS_1();  // "Dados alterados. Deseja gravar o registro?"

protected:
    QString perguntaGravar() const override { return IDS_1(); }
    void retranslateUi() override;
};
