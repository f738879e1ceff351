#pragma once
// The parameters of the report search dialog (TF_PesquisaGlobal5Report), set by the caller
// before each Open and back at these defaults after every use.
#include "search/pgStyle.h"

#include <QString>
#include <QVariant>

struct TParametrosPesquisa {
    // The caller's SELECT, without a trailing semicolon.
    QString Sql;
    // 1-based position, among the caller's columns, of the column whose values are returned.
    QVariant ResultField = 1;
    // 1-based position of the pre-selected search field (in the list offered).
    QVariant DefaultField = 2;
    // 1-based position of the pre-selected operator (3: "Contendo").
    QVariant DefaultOperator = 3;
    // Upper-case name of the caller's active-flag column (1 active, 0 inactive); empty for
    // none.
    QString nomeCampoAtivo;
    // Kept for symmetry with the other search dialogs: the search panel is always shown.
    pgStyle Style = pgWordSearch;
    // The user ticks rows (the caller's first column, SEL) and every ticked row is returned.
    bool utilizaMultiplasSelecao = false;
};
