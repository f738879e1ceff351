#pragma once
// The printed list of the postal-code register: the older standard page titled "Cep", a
// column header with "Cep" and "Cidade", and one line per row of the register's list, code
// and municipality, in the order the list shows them. Like every report on the older page
// it prints nothing for an empty list.
#include "report/TF_Relatorio_Default.h"

namespace db {
class DataSet;
}

class TF_Relatorio_Cep : public TF_Relatorio_Default {
public:
    // The rows come from `Q_Cep`, the register's list query (fields CEP and CIDADE).
    explicit TF_Relatorio_Cep(db::DataSet *Q_Cep);
    ~TF_Relatorio_Cep() override;

    report::Band *ColumnHeaderBand1;
    report::Label *QRLabel3;  // "Cep"
    report::Label *QRLabel4;  // "Cidade"
    report::Band *DetailBand1;
    report::DataText *QRDBText1;  // CEP
    report::DataText *QRDBText2;  // CIDADE
};
