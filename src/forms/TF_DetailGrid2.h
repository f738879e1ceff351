#pragma once
// The older record form, on which the older registers (the postal-code register) build their
// record screens. It works as TF_DetailGrid5 does (RecordFormBase.h holds what both share):
// the caller hands it its query (NovoRegistro, AlteraRegistro, ConsultaRegistro,
// ExcluiRegistro), the form puts it into insert or edit state, shows itself modally, and
// saves the row and its cached update in one unit of work; users without update permission
// get it view-only. Where it differs:
//
//  - Novo and Grava may be overridden, and "&Novo", "&Grava" and the save question call the
//    overriding versions; Grava itself first runs the focused data edit's exit handler
//    (ExecutaOnExit);
//  - ExcluiRegistro always asks "Deseja excluir registro?" first;
//  - ConsultaRegistro leaves "&Grava" and "&Novo" enabled afterwards, whatever they were;
//  - closing does not run the focused edit's exit handler before the save question (the
//    text typed into it and not yet written counts as a change all the same);
//  - its messages are Portuguese in every language; the form's captions follow the session's
//    language;
//  - the border is sizeable, and there is no title click of its own.
//
//     class TF_CepCadastroDetalhe : public TF_DetailGrid2 { ... };
//     F_CepCadastroDetalhe->FirstTabField = DBEdit1;
//     F_CepCadastroDetalhe->AlteraRegistro(*F_CepCadastro->MainTable);
//
// Every handler runs under the action guard.
#include "forms/RecordFormBase.h"

class TF_DetailGrid2 : public forms::RecordFormBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget *parent = nullptr);

    // The current row viewed, without saving or creating: B_Grava, B_Novo, Grava1 and Novo1
    // are disabled while the form is shown and all four enabled afterwards.
    void ConsultaRegistro(db::Query &MTable);
    // Asks IDS_0; on Yes deletes MTable's current row in one unit of work (OnCommit with
    // true). The form is not shown. On failure the row comes back and the failure continues
    // to the caller.
    void ExcluiRegistro(db::Query &MTable);

    // The focused data edit's exit handler (once), then the save of the base.
    void Grava() override;

    // "&Grava": Grava, then the form closes.
    void B_GravaClick() override;
    // "&Novo": Grava, Novo, then the show handler again (with the button as sender) to
    // prepare the new row.
    void B_NovoClick() override;

    static QString IDS_0();  // "Deseja excluir registro?"
    static QString IDS_1();  // "Dados alterados. Deseja gravar o registro?"

protected:
    QString perguntaGravar() const override { return IDS_1(); }
    void retranslateUi() override;
};
