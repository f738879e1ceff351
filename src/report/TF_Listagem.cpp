#include "report/TF_Listagem.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "report/TF_Listagem5.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridColumn.h"

using report::px;

TF_Listagem::TF_Listagem()
{
    PageHeaderBand1->height = px(49);
    QRImage1->geometry = QRectF(0, 0, px(145), px(41));
    QRLabel1->setTop(px(20));
    QRShape1->visible = false;
    QRShape2->visible = false;

    ColumnHeaderBand1 = columnHeader();
    ColumnHeaderBand1->height = px(20);
    ColumnHeaderBand1->background = QColor(0xC0, 0xC0, 0xC0);
    DetailBand1 = detail();
    DetailBand1->height = px(17);
}

TF_Listagem::~TF_Listagem() = default;

void TF_Listagem::CriaRelatorio(ui::DBGrid &grid)
{
    db::DataSet *ds = grid.dataSet();
    setDataSet(ds);
    if (!ds)
        return;
    QList<report::ColunaListagem> colunas;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ui::GridColumn &column = grid.column(c);
        if (!column.visible)
            continue;
        report::ColunaListagem coluna;
        coluna.caption = grid.dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        coluna.fieldName = column.fieldName;
        coluna.width = report::LarguraColuna(grid, c);
        coluna.captionAlignment = column.titleAlignment & Qt::AlignHorizontal_Mask;
        Qt::Alignment data = column.alignment & Qt::AlignHorizontal_Mask;
        if (!data) {
            const db::Field *field = ds->findField(column.fieldName);
            data = field ? field->alignment() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        }
        coluna.fieldAlignment = data ? data : Qt::AlignLeft;
        if (!coluna.captionAlignment)
            coluna.captionAlignment = Qt::AlignLeft;
        colunas << coluna;
    }
    report::MontaColunas(*this, *ColumnHeaderBand1, *DetailBand1, colunas);
}

void TF_Listagem::Imprime(ui::DBGrid &grid, const QString &title)
{
    TF_Listagem listagem;
    listagem.CriaRelatorio(grid);
    listagem.QRLabel1->text = title;
    listagem.Preview();
}
