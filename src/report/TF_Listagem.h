#pragma once
// The older listing: the older standard page with a 49-pixel page header (the logo 41 pixels
// high) and neither line, and the column header and detail bands that CriaRelatorio fills
// from a plain grid's visible columns, each caption aligned as the column's title and each
// field as the column. Nothing is printed for an empty list.
#include "report/TF_Relatorio_Default.h"

namespace ui {
class DBGrid;
}

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();
    ~TF_Listagem() override;

    report::Band *ColumnHeaderBand1;
    report::Band *DetailBand1;

    void CriaRelatorio(ui::DBGrid &grid);

    // What the older list form's "&Imprime" runs for a plain grid: the listing, titled,
    // previewed.
    static void Imprime(ui::DBGrid &grid, const QString &title);
};
