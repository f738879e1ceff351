#pragma once
// The listing that every list form prints: the standard page with a taller header (the
// logo 61 pixels high, the title lower, no header line), the footer items higher and its
// line off, and two bands that CriaRelatorio fills from the screen's grid: the column
// header (silver, 20 pixels) and the detail (17 pixels), one line per row.
//
//     TF_Listagem5 listagem;
//     listagem.CriaRelatorio(*DBGrid1, TF_EntryGrid5::GridKind::Plain);
//     listagem.QRLabel1->text = TF_EntryGrid5::IDS_0() + windowTitle();
//     listagem.Preview();
//
// Each column becomes a bold caption over a data field of the column's width, placed 10
// pixels after the previous one. A column that would end beyond a portrait page turns the
// page to landscape (once; the footer items move 328 pixels to the right); a column that
// does not fit even then is left out, while a later, narrower one may still fit.
#include "forms/TF_EntryGrid5.h"
#include "report/TF_Relatorio_Default5.h"

namespace ui {
class DBGrid;
}

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();
    ~TF_Listagem5() override;

    report::Band *ColumnHeaderBand1;
    report::Band *DetailBand1;

    // The columns of the grid as its kind says: a plain grid and a table view give every
    // column, a banded view only the visible ones. Numbers are right-aligned; in the views
    // also text and date-and-time columns.
    void CriaRelatorio(ui::DBGrid &grid, TF_EntryGrid5::GridKind kind);

    // What B_Print of the list forms runs: the listing of the grid, titled, previewed.
    static void Imprime(TF_EntryGrid5::GridKind kind, ui::DBGrid &grid, const QString &title);
};

namespace report {

// One column of a listing: the caption over it, its field, its width in pixels and the
// alignments of the caption and of the field.
struct ColunaListagem {
    QString caption;
    QString fieldName;
    int width = 0;
    Qt::Alignment captionAlignment = Qt::AlignLeft;
    Qt::Alignment fieldAlignment = Qt::AlignLeft;
};

// Appends the columns to the listing's bands in order, turning the page and leaving columns
// out as they fit; the data set feeds the report.
void MontaColunas(TF_Relatorio_Default5 &listagem, report::Band &cabecalho, report::Band &detalhe,
                  const QList<ColunaListagem> &colunas);

// A grid column's width on screen in pixels (the grid's own rule for columns without one).
int LarguraColuna(const ui::DBGrid &grid, int column);

// Makes every list form's "&Imprime" show the listing of its grid (ListFormBase::Listagem,
// and ListFormBase::ListagemSimples for the older list's plain grids).
// Called once by the library's load block.
void InstalaListagens();

} // namespace report
