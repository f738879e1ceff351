#pragma once
// The search dialog of the rural-property screens: the caller hands over a SELECT, the user
// narrows it by one column and re-orders it by a title, and Open returns one column of the
// chosen row, or Null when the user cancels.
//
//     const QVariant codigo = F_PesquisaGlobal5->Open(
//         QStringLiteral(" Select e.codigo_entidade \"Entidade\", e.nome \"Nome\" from ..."),
//         1, 2, 3, pgWordSearch, QString());
//     if (!codigo.isNull()) { Edit1->setText(...); Edit1Exit(); }
//
// What sets it apart from TF_PesquisaGlobal2:
//  - the search button B_Localiza "&Localizar" is on the tool bar, enabled exactly when the
//    value box is not empty (Enter or F3 search all the same);
//  - operators: Iniciado, Finalizado, Contendo, =, <, <=, >, >=, <> (DefaultOperator 1 is
//    "Iniciado");
//  - PopupMenu2 (Enter: search, then the grid) belongs to the value box alone; Enter anywhere
//    else accepts the current row, Esc cancels, F3 searches;
//  - a ROWID column is hidden in the grid and left out of the field list, but still counts
//    for ResultField and DefaultField;
//  - a search that finds exactly one row accepts it at once;
//  - Open takes an initial ordering;
//  - the value box starts empty at every Open, over the whole list (the case buttons keep
//    their choice from the last use).
#include "search/SearchFormBase.h"

class TF_PesquisaGlobal5 : public search::SearchFormBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    ui::ToolBarButton *B_Localiza;

    // 1 while the search panel is shown (FormShow then focuses the value box).
    int Tag = 0;

    // SQL: a complete SELECT without a trailing semicolon; ResultField, DefaultField,
    // DefaultOperator: 1-based positions (fields in SELECT order, ROWID included; operators
    // in ComboBox2's order); OrderField: a column alias for the initial ordering, or empty.
    // Returns field ResultField of the row accepted with OK, or Null (cancelled, or OK on an
    // empty grid). Errors of the statement propagate; Query is closed afterwards.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // The search: the condition of the value box between the marker lines; a result of exactly
    // one row is accepted at once.
    void B_LocalizaClick();
    void Word_SearchChange(const QString &text);
    void QueryAfterOpen();

protected:
    void FormShow() override;
};
