#pragma once
// The search dialog of the postal-code register's city lookup. It works as TF_PesquisaGlobal5
// (search/TF_PesquisaGlobal5.h), except that:
//  - the search button B_Pesquisa "&Pesquisar" sits in the search panel and is always enabled;
//  - operators: Contendo, Iniciado, Finalizado, =, <, <=, >, >=, <> (DefaultOperator 1 is
//    "Contendo");
//  - PopupMenu2 (Enter: search, then the grid) belongs to the whole search panel: Enter in the
//    value box, either list or a radio button searches; Enter in the grid accepts;
//  - Open takes no ordering, a ROWID column is shown and offered like any other, and a single
//    hit is not accepted by itself.
#include "search/SearchFormBase.h"

class QPushButton;

class TF_PesquisaGlobal2 : public search::SearchFormBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    QPushButton *B_Pesquisa;

    // As TF_PesquisaGlobal5::Open, without an initial ordering.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void B_PesquisaClick();

protected:
    void FormShow() override;
};
