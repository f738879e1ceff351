#pragma once
// The filter dialog with which a list narrows its rows (TF_FiltroGlobal2). What the list
// form relies on:
//  - it is created owned by the list and released (deleteLater) after one use;
//  - Q_Criterio holds its criteria, one row each, in five text columns: conector (2), campo
//    (30), operador (15), valor1 (40), valor2 (40); the list copies its remembered criteria
//    in before Filtro and copies them back out when OK is set;
//  - Filtro shows the dialog and, when the user accepts, rewrites the condition part of the
//    list's statement (after its "/* Clausula WHERE */" line) and reopens the list; OK tells
//    whether the user accepted.
#include <QDialog>

namespace db {
class MemTable;
class Query;
} // namespace db

class TF_FiltroGlobal2 : public QDialog {
public:
    explicit TF_FiltroGlobal2(QWidget *owner);
    ~TF_FiltroGlobal2() override;

    db::MemTable *Q_Criterio = nullptr;
    bool OK = false;

    void Filtro(db::Query &mainTable);
};
