#pragma once
// The older standard page of the listings: the bands and items of TF_Relatorio_Default5, but
// nothing is printed for an empty data set, the report has no title of its own, the footer
// reads "VORNA - Sistemas Corporativos", the date-and-time and page-number fields have fixed
// widths (120 and 30 pixels), and the logo is loaded only when the report starts printing.
#include "report/TF_Relatorio_Default5.h"

class TF_Relatorio_Default : public TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default();
    ~TF_Relatorio_Default() override;
};
